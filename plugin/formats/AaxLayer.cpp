/*
 * Declares the plug-in to an AAX host and serves each instance through a table of calls. When the
 * host scans, ACFRegisterPlugin reports one effect with one component per channel configuration,
 * and ACFRegisterComponent answers for a single plug-in ID. ACFGetClassFactory maps a native or
 * AudioSuite ID back to its configuration index and creates an EffectInstance for it, returning
 * effectInterface as the instance's calls. Every call then reaches the wrapped processor through
 * the instance's HostedProcessor. liveInstances counts open instances so that ACFCanUnloadNow can
 * refuse to unload while any remains.
 */
#include "AaxTypes.h"
#include "Export.h"
#include "HostedProcessor.h"
#include "plugin/FormatIdentity.h"

#include <cstring>

using namespace Aax;

namespace
{
// The bypass parameter's ID; it cannot be confused with the decimal IDs of the processor's
// parameters.
constexpr const char* bypassId = "MasterBypassID";
// The only chunk ID accepted by chunkSize, getChunk and setChunk; any other ID gets unknownChunk.
constexpr uint32_t stateChunkId = FormatIdentity::fourCharCode ("juce");
// Reported by ACFGetSDKVersion.
constexpr uint64_t layerVersion = 1;

// Raised in the EffectInstance constructor and lowered in its destructor.
std::atomic<int> liveInstances { 0 };

/** The bypass parameter's names, longest first, by the shortest display each needs. */
juce::String bypassNameFor (int maxLength)
{
    // With maxLength 10 the second case applies and the result is "Mast Byp"; with 4 the result is
    // "MByp".
    if (maxLength >= 13)
        return "Master Bypass";
    if (maxLength >= 8)
        return "Mast Byp";
    if (maxLength >= 6)
        return "MstByp";
    return "MByp";
}

juce::String bypassValueText (double value, int maxLength)
{
    // Only an exact 0.0 reads as "Off"; any other value, including 0.3, counts as bypassed.
    if (value == 0.0)
        return "Off";
    return maxLength > 7 ? "Bypassed" : "Byp";
}

Result copyText (const juce::String& text, char* destination, int size)
{
    if (destination == nullptr || size <= 0)
        return nullArgument;
    // Writes at most size bytes into the host's buffer, so longer text is cut short.
    text.copyToUTF8 (destination, (size_t) size);
    return ok;
}

ComponentDescription describeComponent (size_t index)
{
    // Index i gets the i-th input stem, a quad output stem, and native and AudioSuite IDs offset
    // by i, so each configuration keeps its own IDs.
    const auto config = FormatIdentity::channelConfiguration (index);
    ComponentDescription component;
    component.hasAudioInput = component.hasAudioOutput = true;
    component.hasBufferLengthField = component.hasBypassPort = component.hasPrivateData = true;
    // The mask 0xffff sets bits 0 to 15, which selects MIDI channels 1 to 16.
    component.midiInput = { PluginIdentity::productName, 0xffff };
    component.properties = {
        { manufacturerId, FormatIdentity::makerCode },
        { productId, FormatIdentity::pluginCode },
        { canBypass, 1 },
        { inputStemFormat, config.aaxInputStem },
        { outputStemFormat, config.aaxOutputStem },
        { nativePluginId, FormatIdentity::aaxNativePluginId (index) },
        { audioSuitePluginId, FormatIdentity::aaxAudioSuitePluginId (index) },
        { supportsMultiMono, 1 },
    };
    return component;
}

/** The component whose native or AudioSuite plug-in ID this is, or -1. */
int componentIndexFor (uint32_t pluginId)
{
    // Checks both ID families for each index; for example, fourCharCode ("jyaa") + 2 returns 2.
    // Any other ID returns -1.
    for (size_t i = 0; i < FormatIdentity::numChannelConfigurations; ++i)
        if (pluginId == FormatIdentity::aaxNativePluginId (i) || pluginId == FormatIdentity::aaxAudioSuitePluginId (i))
            return (int) i;
    return -1;
}
}   // namespace

//==================================================================================================
/** One AAX instance: a processor prepared for its component's channel configuration. */
struct Aax::EffectInstance
{
    explicit EffectInstance (size_t componentIndex)
        : configuration (FormatIdentity::channelConfiguration (componentIndex))
    {
        // Keeps ACFCanUnloadNow answering 0 while this instance exists.
        ++liveInstances;
    }

    ~EffectInstance() { --liveInstances; }

    /** The processor's parameter with this ID ("0".."5"), or nullptr. */
    juce::AudioProcessorParameter* parameter (const char* id)
    {
        if (id == nullptr)
            return nullptr;
        // The parameter's index as decimal text is its ID, so "3" finds params[3], and the bypass
        // ID finds nothing.
        const auto& params = hosted.processor().getParameters();
        for (int i = 0; i < params.size(); ++i)
            if (juce::String (i) == id)
                return params[i];
        return nullptr;
    }

    bool isBypass (const char* id) const { return id != nullptr && std::strcmp (id, bypassId) == 0; }

    HostedProcessor hosted;
    FormatIdentity::ChannelConfiguration configuration;
    juce::MemoryBlock chunk;
};

namespace
{
// Adds one for the bypass parameter, which takes the last index.
int numParameters (EffectInstance* e) { return e->hosted.processor().getParameters().size() + 1; }

Result describeParameter (EffectInstance* e, int index, ParameterDescription* out)
{
    if (out == nullptr)
        return nullArgument;

    const auto& params = e->hosted.processor().getParameters();
    // The index one past the processor's parameters describes bypass as a two-step boolean shown
    // as text.
    if (index == params.size())
    {
        *out = {};
        out->id = bypassId;
        out->name = bypassNameFor (31).toStdString();
        out->shortName = bypassNameFor (4).toStdString();
        out->steps = 2;
        out->continuous = false;
        out->isBoolean = true;
        out->display = Display::text;
        return ok;
    }

    if (index < 0 || index > params.size())
        return unknownParameter;

    const auto* param = params[index];
    *out = {};
    out->id = juce::String (index).toStdString();
    out->name = param->getName (31).toStdString();
    out->shortName = param->getName (4).toStdString();
    out->defaultValue = param->getDefaultValue();
    out->automatable = param->isAutomatable();
    out->steps = param->getNumSteps();
    // Parameters with more than 1000 steps are declared continuous.
    out->continuous = out->steps > 1000;
    return ok;
}

Result parameterName (EffectInstance* e, const char* id, int maxLength, char* text, int size)
{
    if (e->isBypass (id))
        return copyText (bypassNameFor (maxLength), text, size);
    if (auto* param = e->parameter (id))
        return copyText (param->getName (maxLength), text, size);
    return unknownParameter;
}

Result valueText (EffectInstance* e, const char* id, double value, int maxLength, char* text, int size)
{
    if (e->isBypass (id))
        return copyText (bypassValueText (value, maxLength), text, size);
    if (auto* param = e->parameter (id))
        return copyText (param->getText ((float) value, maxLength), text, size);
    return unknownParameter;
}

Result setParameter (EffectInstance* e, const char* id, double value)
{
    if (e->isBypass (id))
    {
        e->hosted.bypassed = value != 0.0;
        return ok;
    }
    if (auto* param = e->parameter (id))
    {
        param->setValue ((float) value);
        return ok;
    }
    return unknownParameter;
}

Result getParameter (EffectInstance* e, const char* id, double* value)
{
    if (value == nullptr)
        return nullArgument;
    if (e->isBypass (id))
    {
        *value = e->hosted.bypassed ? 1.0 : 0.0;
        return ok;
    }
    if (auto* param = e->parameter (id))
    {
        *value = param->getValue();
        return ok;
    }
    return unknownParameter;
}

Result chunkSize (EffectInstance* e, uint32_t chunkId, uint32_t* size)
{
    if (chunkId != stateChunkId)
        return unknownChunk;
    if (size == nullptr)
        return nullArgument;
    // Serialises the state afresh on every call and keeps it in chunk.
    e->chunk.reset();
    e->hosted.processor().getStateInformation (e->chunk);
    *size = (uint32_t) e->chunk.getSize();
    return ok;
}

Result getChunk (EffectInstance* e, uint32_t chunkId, void* data, uint32_t size)
{
    if (chunkId != stateChunkId)
        return unknownChunk;
    if (data == nullptr)
        return nullArgument;
    e->chunk.reset();
    // Serialises again instead of reusing the bytes from chunkSize, so the size check is made
    // against the current state.
    e->hosted.processor().getStateInformation (e->chunk);
    if (size < e->chunk.getSize())
        return bufferTooSmall;
    std::memcpy (data, e->chunk.getData(), e->chunk.getSize());
    return ok;
}

Result setChunk (EffectInstance* e, uint32_t chunkId, const void* data, uint32_t size)
{
    if (chunkId != stateChunkId)
        return unknownChunk;
    // Sizes above the largest int are refused here because setStateInformation takes an int.
    if (data == nullptr || size > (uint32_t) std::numeric_limits<int>::max())
        return nullArgument;
    e->hosted.processor().setStateInformation (data, (int) size);
    return ok;
}

Result prepare (EffectInstance* e, double sampleRate, int maximumBlockSize)
{
    // Always prepares for the channel counts of the component the instance was created for.
    e->hosted.prepare (e->configuration.inputs, e->configuration.outputs, sampleRate, maximumBlockSize);
    return ok;
}

Result render (EffectInstance* e, const float* const* inputs, float* const* outputs, int n)
{
    if (inputs == nullptr || outputs == nullptr)
        return nullArgument;
    if (! e->hosted.isPrepared())
        return notPrepared;
    // Processes with the configuration's channel counts, not with counts passed by the host.
    e->hosted.process (inputs, e->configuration.inputs, outputs, e->configuration.outputs, n);
    return ok;
}

void destroy (EffectInstance* e) { delete e; }

// The order of these functions must follow the order of EffectInterface's fields, because it is
// aggregate-initialised by position.
constexpr EffectInterface effectInterface { numParameters, describeParameter, parameterName, valueText,
                                            setParameter,  getParameter,      chunkSize,     getChunk,
                                            setChunk,      prepare,           render,        destroy };

EffectDescription describeEffect()
{
    EffectDescription effect;
    effect.effectId = PluginIdentity::bundleId;
    effect.manufacturerName = PluginIdentity::makerName;
    effect.packageNames = { PluginIdentity::productName, PluginIdentity::productName };
    effect.packageVersion = FormatIdentity::versionCode;
    effect.effectNames = { PluginIdentity::productName, PluginIdentity::productName };
    effect.category = PluginIdentity::aaxCategory;
    effect.hasGuiFactory = effect.hasParameterFactory = true;
    // Adds one component per configuration in index order, so each component's position matches
    // its plug-in IDs.
    for (size_t i = 0; i < FormatIdentity::numChannelConfigurations; ++i)
        effect.components.push_back (describeComponent (i));
    return effect;
}
}   // namespace

//==================================================================================================
ORVEL_ENTRY_POINT Result ACFStartup() { return ok; }
ORVEL_ENTRY_POINT Result ACFShutdown() { return ok; }

// Appends the effect, so each call adds another copy to the collection.
ORVEL_ENTRY_POINT Result ACFRegisterPlugin (Collection* collection)
{
    if (collection == nullptr)
        return nullArgument;
    collection->effects.push_back (describeEffect());
    return ok;
}

ORVEL_ENTRY_POINT Result ACFRegisterComponent (uint32_t pluginId, ComponentDescription* component)
{
    // An unknown ID is reported before the pointer is checked.
    const int index = componentIndexFor (pluginId);
    if (index < 0)
        return unknownPluginId;
    if (component == nullptr)
        return nullArgument;
    *component = describeComponent ((size_t) index);
    return ok;
}

ORVEL_ENTRY_POINT Result ACFGetClassFactory (uint32_t pluginId, const EffectInterface** calls, EffectInstance** created)
{
    const int index = componentIndexFor (pluginId);
    if (index < 0)
        return unknownPluginId;
    if (calls == nullptr || created == nullptr)
        return nullArgument;
    *calls = &effectInterface;
    *created = new EffectInstance ((size_t) index);
    return ok;
}

// Returns 1 only when no instance is alive, and 0 otherwise.
ORVEL_ENTRY_POINT Result ACFCanUnloadNow() { return liveInstances.load() == 0 ? 1 : 0; }

ORVEL_ENTRY_POINT Result ACFGetSDKVersion (uint64_t* version)
{
    if (version == nullptr)
        return nullArgument;
    *version = layerVersion;
    return ok;
}
