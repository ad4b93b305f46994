#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/** The AAX host interface as this plug-in meets it: the effect description a host reads when it
    scans the plug-in, the parameters, the chunk and the processing calls of one instance. These
    are our own declarations of what the plug-in exchanges with an AAX host; the numbering of
    properties and results is this layer's own. */
namespace Aax
{
using Result = int32_t;

enum ResultCode : Result
{
    ok = 0,
    unknownPluginId = -1,
    unknownParameter = -2,
    unknownChunk = -3,
    bufferTooSmall = -4,
    notPrepared = -5,
    nullArgument = -6
};

enum Property : uint32_t
{
    manufacturerId,
    productId,
    canBypass,
    inputStemFormat,
    outputStemFormat,
    nativePluginId,
    audioSuitePluginId,
    supportsMultiMono
};

struct MidiNode
{
    std::string name;
    uint32_t channelMask = 0;   // bit n: MIDI channel n + 1
};

/** One processing component: one channel configuration. */
struct ComponentDescription
{
    bool hasAudioInput = false;
    bool hasAudioOutput = false;
    bool hasBufferLengthField = false;
    bool hasBypassPort = false;
    bool hasPrivateData = false;
    MidiNode midiInput;
    std::map<Property, uint32_t> properties;
};

struct EffectDescription
{
    std::string effectId;
    std::string manufacturerName;
    std::vector<std::string> packageNames;
    uint32_t packageVersion = 0;
    std::vector<std::string> effectNames;
    uint32_t category = 0;
    std::vector<ComponentDescription> components;
    bool hasGuiFactory = false;
    bool hasParameterFactory = false;
};

/** What a host collects when it scans the plug-in. */
struct Collection
{
    std::vector<EffectDescription> effects;
};

enum class Taper
{
    linear
};
enum class Display
{
    numeric,
    text
};

struct ParameterDescription
{
    std::string id;
    std::string name;        // at most 31 characters
    std::string shortName;   // at most 4 characters
    float defaultValue = 0.0f;
    float minimum = 0.0f, maximum = 1.0f;
    Taper taper = Taper::linear;
    Display display = Display::numeric;
    bool automatable = true;
    int steps = 0;
    bool continuous = true;
    bool isBoolean = false;
};

struct EffectInstance;   // one plug-in instance, opaque to the host

/** The calls a host makes on one instance. Texts are copied into the host's buffer of the
        given size; maxLength is the number of characters the host's display can show. */
struct EffectInterface
{
    int (*numParameters) (EffectInstance*);
    Result (*describeParameter) (EffectInstance*, int index, ParameterDescription* out);
    Result (*parameterName) (EffectInstance*, const char* id, int maxLength, char* text, int textSize);
    Result (*valueText) (EffectInstance*, const char* id, double normalisedValue, int maxLength, char* text,
                         int textSize);
    Result (*setParameter) (EffectInstance*, const char* id, double normalisedValue);
    Result (*getParameter) (EffectInstance*, const char* id, double* normalisedValue);
    Result (*chunkSize) (EffectInstance*, uint32_t chunkId, uint32_t* size);
    Result (*getChunk) (EffectInstance*, uint32_t chunkId, void* data, uint32_t size);
    Result (*setChunk) (EffectInstance*, uint32_t chunkId, const void* data, uint32_t size);
    Result (*prepare) (EffectInstance*, double sampleRate, int maximumBlockSize);
    Result (*render) (EffectInstance*, const float* const* inputs, float* const* outputs, int numSamples);
    void (*destroy) (EffectInstance*);
};
}   // namespace Aax

// The library's standard entry points.
using AaxStartup = Aax::Result (*)();
using AaxShutdown = Aax::Result (*)();
using AaxRegisterPlugin = Aax::Result (*) (Aax::Collection*);
using AaxRegisterComponent = Aax::Result (*) (uint32_t pluginId, Aax::ComponentDescription*);
using AaxGetClassFactory = Aax::Result (*) (uint32_t pluginId, const Aax::EffectInterface**, Aax::EffectInstance**);
using AaxCanUnloadNow = Aax::Result (*)();
using AaxGetSdkVersion = Aax::Result (*) (uint64_t*);
