#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

/** The Audio Unit (version 2) host interface as this plug-in meets it: component description,
    selectors, properties, stream formats and the class-info property list. These are our own
    declarations of what the plug-in exchanges with an Audio Unit host; the numbering of
    selectors, properties and status codes is this layer's own. */
namespace Au
{
using Status = int32_t;

enum StatusCode : Status
{
    ok = 0,
    invalidProperty = -1,
    invalidScope = -2,
    invalidParameter = -3,
    invalidFormat = -4,
    invalidPropertyValue = -5,
    invalidClassInfo = -6,
    uninitialised = -7,
    invalidSelector = -8,
    notWritableWhileInitialised = -9
};

struct ComponentDescription
{
    uint32_t type;
    uint32_t subtype;
    uint32_t manufacturer;
};

/** One supported (inputs, outputs) pair. */
struct ChannelInfo
{
    int16_t inChannels;
    int16_t outChannels;
};

/** The audio format of one side: linear PCM. */
struct StreamFormat
{
    double sampleRate;
    uint32_t channelsPerFrame;
    uint32_t bitsPerChannel;
    bool isFloat;
    bool isNonInterleaved;
};

enum Scope : uint32_t
{
    globalScope = 0,
    inputScope = 1,
    outputScope = 2
};

enum Property : uint32_t
{
    propertyClassInfo = 0,           // data: PropertyList*
    propertyStreamFormat,            // data: StreamFormat, input or output scope
    propertySupportedNumChannels,    // data: ChannelInfo[]; size answers the count
    propertyParameterList,           // data: uint32_t[]
    propertyBypassEffect,            // data: uint32_t, 0 or 1
    propertyLatency,                 // data: double, seconds
    propertyTailTime,                // data: double, seconds
    propertyMaximumFramesPerSlice,   // data: uint32_t
    propertySampleRate               // data: double
};

enum Selector : int16_t
{
    selectOpen = -1,
    selectClose = -2,
    selectVersion = -4,
    selectInitialize = 1,
    selectUninitialize = 2,
    selectGetPropertyInfo = 3,
    selectGetProperty = 4,
    selectSetProperty = 5,
    selectGetParameter = 6,
    selectSetParameter = 7,
    selectReset = 9,
    selectRender = 14
};

/** The host's property list (the class-info dictionary hosts keep in presets and projects). */
using PropertyValue = std::variant<int64_t, std::string, std::vector<uint8_t>>;
using PropertyList = std::map<std::string, PropertyValue>;

struct Instance;   // one plug-in instance, opaque to the host

// The functions a host reaches through the factory's lookup, by selector.
using GetPropertyInfoFunction = Status (*) (Instance*, Property, Scope, uint32_t element, uint32_t* size,
                                            bool* writable);
using GetPropertyFunction = Status (*) (Instance*, Property, Scope, uint32_t element, void* data, uint32_t* size);
using SetPropertyFunction = Status (*) (Instance*, Property, Scope, uint32_t element, const void* data, uint32_t size);
using GetParameterFunction = Status (*) (Instance*, uint32_t id, Scope, uint32_t element, float* value);
using SetParameterFunction = Status (*) (Instance*, uint32_t id, Scope, uint32_t element, float value);
using InstanceFunction = Status (*) (Instance*);
using RenderFunction = Status (*) (Instance*, uint32_t frames, const float* const* inputs, float* const* outputs);

/** What the audio-component factory answers. */
struct PlugInInterface
{
    Status (*open) (PlugInInterface* self, Instance** created);
    Status (*close) (Instance* instance);
    void* (*lookup) (int16_t selector);
};

/** One call through the older component entry: the selector and its arguments in order, as
        the functions above take them (after the instance); open stores the new instance in the
        first argument (an Instance**), version answers through the status. */
struct ComponentCall
{
    int16_t selector;
    intptr_t arguments[6];
};
}   // namespace Au

using AudioUnitFactory = Au::PlugInInterface* (*) (const Au::ComponentDescription*);
using AudioUnitEntry = Au::Status (*) (Au::ComponentCall* call, Au::Instance* instance);
