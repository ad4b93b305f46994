/*
 * Presents the processor to a host as an Audio Unit. The host gets plugInInterface from
 * OrvelPanAUFactory, or it sends calls to OrvelPanAUEntry, which opens and closes instances and
 * routes each selector to a handler. The handlers act on one Instance, which holds the input and
 * output stream formats, the largest slice and the preset name. A host sets formats, sample rate
 * and slice size while the unit is uninitialised, and then initialise prepares the HostedProcessor
 * with them. Once prepared, render processes with the same channel counts, and the class-info
 * property saves and restores the processor's state.
 */
#include "AudioUnitTypes.h"
#include "Export.h"
#include "HostedProcessor.h"
#include "plugin/FormatIdentity.h"

#include <cstring>

using namespace Au;

// Per-instance state shared by every handler. initialise reads the formats and maximumFrames, and
// setProperty may change them only while the processor is not prepared.
struct Au::Instance
{
    HostedProcessor hosted;
    // Both formats start at 44100 Hz, 32-bit float, with the channel counts of the first host
    // layout.
    StreamFormat inputFormat { 44100.0, (uint32_t) InputConfigurations::hostLayouts[0].inputs, 32, true, true };
    StreamFormat outputFormat { 44100.0, (uint32_t) InputConfigurations::hostLayouts[0].outputs, 32, true, true };
    uint32_t maximumFrames = 1156;
    // Saved under "name" in the class info and replaced from it on restore.
    juce::String presetName { "Untitled" };
};

namespace
{
// Type, subtype and manufacturer that restoreBaseClassInfo requires before it accepts a class-info
// list.
constexpr ComponentDescription ownDescription { FormatIdentity::fourCharCode (PluginIdentity::audioUnitType),
                                                FormatIdentity::pluginCode, FormatIdentity::makerCode };

template <typename T>
Status answer (void* data, uint32_t* size, const T& value)
{
    // A host buffer smaller than T is refused; with data null, only the size is reported, which
    // lets the host ask for the size first.
    if (size != nullptr && data != nullptr && *size < sizeof (T))
        return invalidPropertyValue;
    if (data != nullptr)
        std::memcpy (data, &value, sizeof (T));
    if (size != nullptr)
        *size = sizeof (T);
    return ok;
}

template <typename T>
bool read (const void* data, uint32_t size, T& value)
{
    // Accepts a larger buffer and reads only its first sizeof (T) bytes.
    if (data == nullptr || size < sizeof (T))
        return false;
    std::memcpy (&value, data, sizeof (T));
    return true;
}

//==================================================================================================
// The class-info dictionary: the Audio Unit base writes its standard keys and restores from them;
// the processor's state block travels beside them under "jucePluginState".
constexpr const char* stateKey = "jucePluginState";

void writeBaseClassInfo (Instance& unit, PropertyList& list)
{
    // Numbers are stored as int64_t because restoreBaseClassInfo only reads values held as
    // int64_t.
    list["version"] = (int64_t) FormatIdentity::versionCode;
    list["type"] = (int64_t) ownDescription.type;
    list["subtype"] = (int64_t) ownDescription.subtype;
    list["manufacturer"] = (int64_t) ownDescription.manufacturer;
    list["name"] = unit.presetName.toStdString();

    // The base's own copy of the global parameter values: index, then value, as 32-bit words.
    std::vector<uint8_t> values;
    auto& processor = unit.hosted.processor();
    for (int i = 0; i < processor.getNumParameters(); ++i)
    {
        const float value = processor.getParameter (i);
        const auto* bytes = reinterpret_cast<const uint8_t*> (&value);
        // Each parameter takes 8 bytes: its index in the first byte followed by three zero bytes,
        // then the float's bytes in memory order. For example, parameter 2 begins 02 00 00 00.
        values.insert (values.end(), { (uint8_t) i, 0, 0, 0 });
        values.insert (values.end(), bytes, bytes + sizeof (float));
    }
    list["data"] = std::move (values);
}

Status restoreBaseClassInfo (Instance& unit, const PropertyList& list)
{
    // A key that is missing or does not hold an int64_t reads as -1, which fails the checks below.
    const auto code = [&list] (const char* key) -> int64_t
    {
        const auto found = list.find (key);
        const auto* number = found != list.end() ? std::get_if<int64_t> (&found->second) : nullptr;
        return number != nullptr ? *number : -1;
    };

    // A negative version, or a list made by a different type, subtype or manufacturer, is refused
    // with invalidClassInfo before anything changes.
    if (code ("version") < 0 || code ("type") != ownDescription.type || code ("subtype") != ownDescription.subtype ||
        code ("manufacturer") != ownDescription.manufacturer)
        return invalidClassInfo;

    // Parameter values under "data" are never restored here: the caller removes that key, so
    // that the state block alone decides the instance's settings.
    if (const auto name = list.find ("name"); name != list.end())
        if (const auto* text = std::get_if<std::string> (&name->second))
            unit.presetName = juce::String::fromUTF8 (text->c_str());

    // A missing or non-text "name" leaves the current preset name in place.
    return ok;
}

void saveClassInfo (Instance& unit, PropertyList& list)
{
    writeBaseClassInfo (unit, list);

    juce::MemoryBlock state;
    // State goes beside the base keys; writeBaseClassInfo runs first so both share the caller's
    // list.
    unit.hosted.processor().getStateInformation (state);
    if (state.getSize() > 0)
        list[stateKey] = std::vector<uint8_t> (static_cast<const uint8_t*> (state.getData()),
                                               static_cast<const uint8_t*> (state.getData()) + state.getSize());
    else
        list.erase (stateKey);
}

Status restoreClassInfo (Instance& unit, const PropertyList& received)
{
    // Without "data" the base restores no parameter values of its own: the state block is the
    // one source of the instance's settings.
    auto copy = received;
    // Works on a copy, because the received list is const and belongs to the host.
    copy.erase ("data");

    if (const auto status = restoreBaseClassInfo (unit, copy); status != ok)
        return status;

    // Missing, empty or over-large state leaves the processor's settings unchanged, but the result
    // is still ok.
    if (const auto state = received.find (stateKey); state != received.end())
        if (const auto* bytes = std::get_if<std::vector<uint8_t>> (&state->second);
            bytes != nullptr && ! bytes->empty() && bytes->size() <= (size_t) std::numeric_limits<int>::max())
            unit.hosted.processor().setStateInformation (bytes->data(), (int) bytes->size());

    return ok;
}

//==================================================================================================
bool isSameFormat (const StreamFormat& a, const StreamFormat& b)
{
    // Compares the sample rate exactly, so even a slightly different rate counts as a change.
    return a.sampleRate == b.sampleRate && a.channelsPerFrame == b.channelsPerFrame &&
           a.bitsPerChannel == b.bitsPerChannel && a.isFloat == b.isFloat && a.isNonInterleaved == b.isNonInterleaved;
}

bool isSupportedPair (uint32_t inputs, uint32_t outputs)
{
    // Only pairs that InputConfigurations lists as host layouts are accepted.
    return InputConfigurations::isHostLayout ((int) inputs, (int) outputs);
}

Status getPropertyInfo (Instance*, Property property, Scope, uint32_t, uint32_t* size, bool* writable)
{
    uint32_t bytes = 0;
    bool canWrite = false;
    switch (property)
    {
        case propertyClassInfo:
            // Class info is exchanged through a PropertyList rather than raw bytes, so this is
            // only the size reported for it.
            bytes = sizeof (PropertyList*);
            canWrite = true;
            break;
        case propertyStreamFormat:
            bytes = sizeof (StreamFormat);
            canWrite = true;
            break;
        case propertySupportedNumChannels:
            // One ChannelInfo per configuration. This size matches what getProperty writes for
            // supported channel counts.
            bytes = (uint32_t) (FormatIdentity::numChannelConfigurations * sizeof (ChannelInfo));
            break;
        case propertyParameterList:
            bytes = (uint32_t) (CorvaneAudioProcessor::numParameterIndices * sizeof (uint32_t));
            break;
        case propertyBypassEffect:
            bytes = sizeof (uint32_t);
            canWrite = true;
            break;
        case propertyLatency:
        // Latency and tail time are read-only; setProperty refuses them.
        case propertyTailTime: bytes = sizeof (double); break;
        case propertyMaximumFramesPerSlice:
            bytes = sizeof (uint32_t);
            canWrite = true;
            break;
        case propertySampleRate:
            bytes = sizeof (double);
            canWrite = true;
            break;
        default: return invalidProperty;
    }
    if (size != nullptr)
        *size = bytes;
    if (writable != nullptr)
        *writable = canWrite;
    return ok;
}

Status getProperty (Instance* unit, Property property, Scope scope, uint32_t, void* data, uint32_t* size)
{
    auto& processor = unit->hosted.processor();
    switch (property)
    {
        case propertyClassInfo:
            if (data == nullptr)
                return invalidPropertyValue;
            saveClassInfo (*unit, *static_cast<PropertyList*> (data));
            return ok;

        case propertyStreamFormat:
            if (scope == inputScope)
                return answer (data, size, unit->inputFormat);
            if (scope == outputScope)
                return answer (data, size, unit->outputFormat);
            return invalidScope;

        case propertySupportedNumChannels:
        {
            // The count is answered whether or not the host asks for the pairs themselves.
            constexpr auto count = FormatIdentity::numChannelConfigurations;
            // With data null, only the needed size is returned, so a host can ask for the size and
            // then allocate.
            if (data != nullptr)
            {
                if (size != nullptr && *size < count * sizeof (ChannelInfo))
                    return invalidPropertyValue;
                auto* pairs = static_cast<ChannelInfo*> (data);
                for (size_t i = 0; i < count; ++i)
                {
                    const auto config = FormatIdentity::channelConfiguration (i);
                    // Each pair is written as int16_t counts, in configuration index order.
                    pairs[i] = { (int16_t) config.inputs, (int16_t) config.outputs };
                }
            }
            if (size != nullptr)
                *size = (uint32_t) (count * sizeof (ChannelInfo));
            return ok;
        }

        case propertyParameterList:
        {
            const auto count = (uint32_t) processor.getNumParameters();
            if (data != nullptr)
            {
                if (size != nullptr && *size < count * sizeof (uint32_t))
                    return invalidPropertyValue;
                // Parameter IDs are simply 0 to count - 1, the same indices getParameter and
                // setParameter accept.
                for (uint32_t id = 0; id < count; ++id)
                    static_cast<uint32_t*> (data)[id] = id;
            }
            if (size != nullptr)
                *size = count * (uint32_t) sizeof (uint32_t);
            return ok;
        }

        case propertyBypassEffect: return answer (data, size, (uint32_t) (unit->hosted.bypassed ? 1 : 0));
        case propertyLatency:
            // Converts samples to seconds at the output rate, so 480 samples at 48000 Hz gives
            // 0.01. The jmax keeps a zero rate from being used as a divisor.
            return answer (data, size, processor.getLatencySamples() / juce::jmax (1.0, unit->outputFormat.sampleRate));
        case propertyTailTime: return answer (data, size, processor.getTailLengthSeconds());
        case propertyMaximumFramesPerSlice: return answer (data, size, unit->maximumFrames);
        case propertySampleRate: return answer (data, size, unit->outputFormat.sampleRate);
        default: return invalidProperty;
    }
}

Status setProperty (Instance* unit, Property property, Scope scope, uint32_t, const void* data, uint32_t size)
{
    switch (property)
    {
        case propertyClassInfo:
            if (data == nullptr)
                return invalidPropertyValue;
            return restoreClassInfo (*unit, *static_cast<const PropertyList*> (data));

        case propertyStreamFormat:
        {
            StreamFormat format;
            // Only 32-bit, non-interleaved float with a positive rate is accepted; the negated
            // comparison also refuses a NaN rate.
            if (! read (data, size, format) || ! format.isFloat || ! format.isNonInterleaved ||
                format.bitsPerChannel != 32 || ! (format.sampleRate > 0.0))
                return invalidFormat;
            const bool input = scope == inputScope;
            if (! input && scope != outputScope)
                return invalidScope;
            // Checks the new count against the other side's current count: setting the input to 2
            // channels checks 2 against the current output count.
            const auto ins = input ? format.channelsPerFrame : unit->inputFormat.channelsPerFrame;
            const auto outs = input ? unit->outputFormat.channelsPerFrame : format.channelsPerFrame;
            if (! isSupportedPair (ins, outs))
                return invalidFormat;
            auto& current = input ? unit->inputFormat : unit->outputFormat;
            // Resending the current format succeeds even while initialised.
            if (isSameFormat (current, format))
                return ok;
            // An initialised unit renders with the channels it was initialised for: the format
            // changes only between uninitialise and the next initialise.
            if (unit->hosted.isPrepared())
                return notWritableWhileInitialised;
            current = format;
            return ok;
        }

        case propertyBypassEffect:
        {
            uint32_t on;
            if (! read (data, size, on))
                return invalidPropertyValue;
            // Any nonzero word turns bypass on.
            unit->hosted.bypassed = on != 0;
            return ok;
        }

        case propertyMaximumFramesPerSlice:
        {
            uint32_t frames;
            // Accepts 1 to 1u << 20 frames, which is 1048576; the value takes effect at the next
            // initialise.
            if (! read (data, size, frames) || frames == 0 || frames > 1u << 20)
                return invalidPropertyValue;
            unit->maximumFrames = frames;
            return ok;
        }

        case propertySampleRate:
        {
            double rate;
            // Accepts rates between 0 and 10 MHz, both excluded; NaN fails the comparison.
            if (! read (data, size, rate) || ! (rate > 0.0 && rate < 10.0e6))
                return invalidPropertyValue;
            if (rate == unit->inputFormat.sampleRate && rate == unit->outputFormat.sampleRate)
                return ok;
            if (unit->hosted.isPrepared())
                return notWritableWhileInitialised;
            // One rate is applied to both formats, so input and output never run at different
            // rates.
            unit->inputFormat.sampleRate = unit->outputFormat.sampleRate = rate;
            return ok;
        }

        case propertySupportedNumChannels:
        case propertyParameterList:
        case propertyLatency:
        case propertyTailTime:   // read-only
        default: return invalidProperty;
    }
}

Status getParameter (Instance* unit, uint32_t id, Scope, uint32_t, float* value)
{
    auto& processor = unit->hosted.processor();
    if (value == nullptr || id >= (uint32_t) processor.getNumParameters())
        return invalidParameter;
    *value = processor.getParameter ((int) id);
    return ok;
}

Status setParameter (Instance* unit, uint32_t id, Scope, uint32_t, float value)
{
    auto& processor = unit->hosted.processor();
    if (id >= (uint32_t) processor.getNumParameters())
        return invalidParameter;
    processor.setParameter ((int) id, value);
    return ok;
}

Status initialise (Instance* unit)
{
    // Prepares the processor at the output format's rate; the setters keep both formats at the
    // same rate.
    unit->hosted.prepare ((int) unit->inputFormat.channelsPerFrame, (int) unit->outputFormat.channelsPerFrame,
                          unit->outputFormat.sampleRate, (int) unit->maximumFrames);
    return ok;
}

Status uninitialise (Instance* unit)
{
    unit->hosted.release();
    return ok;
}

// Does nothing and always reports success.
Status reset (Instance*) { return ok; }

Status render (Instance* unit, uint32_t frames, const float* const* inputs, float* const* outputs)
{
    if (! unit->hosted.isPrepared())
        return uninitialised;
    // The frame count must fit in an int, because it is passed on as one.
    if (inputs == nullptr || outputs == nullptr || frames > (uint32_t) std::numeric_limits<int>::max())
        return invalidPropertyValue;
    // The host's buffers follow the stream formats, which cannot change while initialised.
    unit->hosted.process (inputs, (int) unit->inputFormat.channelsPerFrame, outputs,
                          (int) unit->outputFormat.channelsPerFrame, (int) frames);
    return ok;
}

void* lookup (int16_t selector)
{
    switch (selector)
    {
        // Maps each selector to its handler's address; the host must call it with the handler's
        // own signature. Unknown selectors give nullptr.
        case selectInitialize: return reinterpret_cast<void*> (&initialise);
        case selectUninitialize: return reinterpret_cast<void*> (&uninitialise);
        case selectGetPropertyInfo: return reinterpret_cast<void*> (&getPropertyInfo);
        case selectGetProperty: return reinterpret_cast<void*> (&getProperty);
        case selectSetProperty: return reinterpret_cast<void*> (&setProperty);
        case selectGetParameter: return reinterpret_cast<void*> (&getParameter);
        case selectSetParameter: return reinterpret_cast<void*> (&setParameter);
        case selectReset: return reinterpret_cast<void*> (&reset);
        case selectRender: return reinterpret_cast<void*> (&render);
        default: return nullptr;
    }
}

Status openInstance (PlugInInterface*, Instance** created)
{
    if (created == nullptr)
        return invalidPropertyValue;
    *created = new Instance();
    return ok;
}

Status closeInstance (Instance* unit)
{
    delete unit;
    return ok;
}

PlugInInterface plugInInterface { openInstance, closeInstance, lookup };

template <typename T>
T argument (const ComponentCall& call, int index)
{
    return (T) call.arguments[index];
}
}   // namespace

ORVEL_ENTRY_POINT PlugInInterface* OrvelPanAUFactory (const ComponentDescription*) { return &plugInInterface; }

ORVEL_ENTRY_POINT Status OrvelPanAUEntry (ComponentCall* call, Instance* unit)
{
    if (call == nullptr)
        return invalidSelector;

    const auto& c = *call;
    switch (c.selector)
    {
        // Open, close and version need no instance, so they are handled before the null check
        // below.
        case selectOpen: return openInstance (&plugInInterface, argument<Instance**> (c, 0));
        case selectClose: return closeInstance (unit);
        // The version code is returned as the status value itself.
        case selectVersion: return (Status) FormatIdentity::versionCode;
        default: break;
    }

    if (unit == nullptr)
        return invalidSelector;

    // Each argument slot is cast to the type the handler expects, in the handler's parameter
    // order.
    switch (c.selector)
    {
        case selectInitialize: return initialise (unit);
        case selectUninitialize: return uninitialise (unit);
        case selectReset: return reset (unit);
        case selectGetPropertyInfo:
            return getPropertyInfo (unit, argument<Property> (c, 0), argument<Scope> (c, 1), argument<uint32_t> (c, 2),
                                    argument<uint32_t*> (c, 3), argument<bool*> (c, 4));
        case selectGetProperty:
            return getProperty (unit, argument<Property> (c, 0), argument<Scope> (c, 1), argument<uint32_t> (c, 2),
                                argument<void*> (c, 3), argument<uint32_t*> (c, 4));
        case selectSetProperty:
            return setProperty (unit, argument<Property> (c, 0), argument<Scope> (c, 1), argument<uint32_t> (c, 2),
                                argument<const void*> (c, 3), argument<uint32_t> (c, 4));
        case selectGetParameter:
            return getParameter (unit, argument<uint32_t> (c, 0), argument<Scope> (c, 1), argument<uint32_t> (c, 2),
                                 argument<float*> (c, 3));
        case selectSetParameter:
        {
            float value;
            // Copies the slot's first four bytes as a float instead of converting its value, so
            // the value's bit pattern is kept.
            std::memcpy (&value, &c.arguments[3], sizeof (float));
            return setParameter (unit, argument<uint32_t> (c, 0), argument<Scope> (c, 1), argument<uint32_t> (c, 2),
                                 value);
        }
        case selectRender:
            return render (unit, argument<uint32_t> (c, 0), argument<const float* const*> (c, 1),
                           argument<float* const*> (c, 2));
        default: return invalidSelector;
    }
}
