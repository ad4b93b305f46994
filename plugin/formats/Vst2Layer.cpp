/*
 * Connects a VST 2.4 host to one processor. The entry point checks the host's version and creates
 * a wrapper that embeds the effect record, and the record's object field points back to that
 * wrapper. The host's calls through the record's function pointers land in static functions, which
 * use of() to recover the wrapper. opMainsChanged prepares or releases the processor with the
 * record's current channel counts, and opClose deletes the wrapper together with its record.
 */
#include "Export.h"
#include "Vst2Types.h"
#include "HostedProcessor.h"
#include "plugin/FormatIdentity.h"

#include <cstring>

namespace
{
void copyText (void* destination, const juce::String& text)
{
    if (destination != nullptr)
        text.copyToUTF8 (static_cast<char*> (destination), Vst2::textBufferSize);
}

/** Connects one VST 2.4 host instance to one processor through the effect record. */
class Vst2Wrapper
{
public:
    Vst2Wrapper()
    {
        auto& processor = hosted.processor();
        // Zeroing first leaves every field not set below, including the host's user field, at 0.
        std::memset (&effect, 0, sizeof (effect));
        effect.magic = Vst2::effectMagic;
        effect.dispatcher = dispatch;
        effect.setParameter = setParameter;
        effect.getParameter = getParameter;
        effect.processReplacing = processReplacing;
        effect.numPrograms = processor.getNumPrograms();
        effect.numParams = processor.getNumParameters();
        // The record starts at the largest configuration; setSpeakerArrangement may lower these
        // counts while the effect is suspended.
        effect.numInputs = FormatIdentity::maxInputs();
        effect.numOutputs = FormatIdentity::maxOutputs();
        effect.flags =
            Vst2::flagCanReplacing | Vst2::flagProgramChunks | (processor.hasEditor() ? Vst2::flagHasEditor : 0);
        // Latency is read once, when the record is built.
        effect.initialDelay = processor.getLatencySamples();
        effect.uniqueID = (int32_t) FormatIdentity::pluginCode;
        effect.version = FormatIdentity::vstVersion;
        effect.object = this;
    }

    Vst2::Effect effect;

private:
    // This relies on object having been set in the constructor to the wrapper that owns e.
    static Vst2Wrapper& of (Vst2::Effect* e) { return *static_cast<Vst2Wrapper*> (e->object); }

    static void setParameter (Vst2::Effect* e, int32_t index, float value)
    {
        of (e).hosted.processor().setParameter (index, value);
    }
    static float getParameter (Vst2::Effect* e, int32_t index)
    {
        return of (e).hosted.processor().getParameter (index);
    }

    static void processReplacing (Vst2::Effect* e, float** inputs, float** outputs, int32_t n)
    {
        // The host gives as many channels as the effect record announces.
        of (e).hosted.process (inputs, e->numInputs, outputs, e->numOutputs, n);
    }

    static intptr_t dispatch (Vst2::Effect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
    {
        if (e == nullptr || e->object == nullptr)
            return 0;

        if (opcode == Vst2::opClose)
        {
            // The record lives inside the wrapper, so e is dangling after this and nothing may
            // touch it before returning.
            delete &of (e);
            return 1;
        }

        return of (e).handle (opcode, index, value, ptr, opt);
    }

    intptr_t handle (int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
    {
        auto& processor = hosted.processor();

        switch (opcode)
        {
            case Vst2::opOpen: return 1;
            // The sample rate and block size are only stored here; they take effect at the next
            // resume.
            case Vst2::opSetSampleRate: sampleRate = opt; return 1;
            case Vst2::opSetBlockSize: blockSize = (int) value; return 1;
            case Vst2::opMainsChanged:
                resumed = value != 0;
                if (resumed)
                    hosted.prepare (effect.numInputs, effect.numOutputs, sampleRate, blockSize);
                else
                    hosted.release();
                return 1;
            // copyText writes at most textBufferSize bytes, the size of the host's buffer.
            case Vst2::opGetParameterName: copyText (ptr, processor.getParameterName (index)); return 1;
            case Vst2::opGetParameterDisplay: copyText (ptr, processor.getParameterText (index)); return 1;
            case Vst2::opGetProgramName:
                copyText (ptr, processor.getProgramName (processor.getCurrentProgram()));
                return 1;
            case Vst2::opGetEffectName:
            // The effect name and the product string both answer with the product name.
            case Vst2::opGetProductString: copyText (ptr, PluginIdentity::productName); return 1;
            case Vst2::opGetVendorString: copyText (ptr, PluginIdentity::makerName); return 1;
            case Vst2::opGetVendorVersion: return FormatIdentity::vstVersion;
            case Vst2::opGetPlugCategory: return PluginIdentity::vst2Category;
            // A null capability name answers 0, the same as an unknown one.
            case Vst2::opCanDo: return ptr != nullptr ? canDo (static_cast<const char*> (ptr)) : 0;
            case Vst2::opSetSpeakerArrangement:
                return setSpeakerArrangement (reinterpret_cast<const Vst2::SpeakerArrangement*> (value),
                                              static_cast<const Vst2::SpeakerArrangement*> (ptr));
            case Vst2::opGetSpeakerArrangement:
                // The counts come from the processor, while the names are those of the last
                // accepted request, or empty.
                describeArrangement (reinterpret_cast<Vst2::SpeakerArrangement*> (value),
                                     processor.getTotalNumInputChannels(), arrangementNames.first);
                describeArrangement (static_cast<Vst2::SpeakerArrangement*> (ptr),
                                     processor.getTotalNumOutputChannels(), arrangementNames.second);
                return 1;
            case Vst2::opSetBypass: hosted.bypassed = value != 0; return 1;
            case Vst2::opGetChunk: return getChunk (ptr);
            case Vst2::opSetChunk:
                // The size must be positive and fit the int that setStateInformation takes. The
                // call answers 1 whether or not the state was applied.
                if (ptr != nullptr && value > 0 && value <= std::numeric_limits<int>::max())
                    processor.setStateInformation (ptr, (int) value);
                return 1;
            // Unhandled requests answer 0.
            default: return 0;
        }
    }

    static intptr_t canDo (const char* capability)
    {
        struct Answer
        {
            const char* capability;
            intptr_t answer;
        };
        // An answer of 1 means yes and -1 means no. Names are matched exactly, and any name not
        // listed falls through to 0.
        static constexpr Answer answers[] = {
            { "receiveVstEvents", 1 },
            { "receiveVstMidiEvent", 1 },
            { "receiveVstMidiEvents", 1 },
            { "sendVstEvents", -1 },
            { "sendVstMidiEvent", -1 },
            { "sendVstMidiEvents", -1 },
            { "receiveVstTimeInfo", 1 },
            { "conformsToWindowRules", 1 },
            { "bypass", 1 },
            { "openCloseAnyThread", -1 },
            { "hasCockosViewAsConfig", Vst2::cockosViewAsConfigAnswer },
        };
        for (const auto& a : answers)
            if (std::strcmp (a.capability, capability) == 0)
                return a.answer;
        return 0;
    }

    intptr_t setSpeakerArrangement (const Vst2::SpeakerArrangement* in, const Vst2::SpeakerArrangement* out)
    {
        auto& processor = hosted.processor();

        // The channel counts may change only while the effect is suspended: the record's counts
        // are what the host's next process call brings, and a resumed processor was prepared for
        // the current ones. A request now is refused and changes nothing.
        if (resumed)
            return 0;

        if (in != nullptr && out != nullptr)
        {
            // This visits indices from count-1 down to 0, and with no configurations the body
            // never runs.
            for (size_t i = FormatIdentity::numChannelConfigurations; i-- > 0;)
            {
                const auto config = FormatIdentity::channelConfiguration (i);
                // Only an exact match of both counts is accepted; for example, a host asking for 1
                // in and 2 out needs a configuration with exactly those counts.
                if (config.inputs == in->numChannels && config.outputs == out->numChannels)
                {
                    effect.numInputs = config.inputs;
                    effect.numOutputs = config.outputs;
                    // Only the channel counts change here; the processor keeps its current sample
                    // rate and block size.
                    processor.setPlayConfigDetails (config.inputs, config.outputs, processor.getSampleRate(),
                                                    processor.getBlockSize());
                    // strnlen stops at the 64-byte array, so a name without a terminator is still
                    // read safely.
                    arrangementNames = { juce::String::fromUTF8 (in->name, (int) strnlen (in->name, sizeof (in->name))),
                                         juce::String::fromUTF8 (out->name,
                                                                 (int) strnlen (out->name, sizeof (out->name))) };
                    return 1;
                }
            }
        }

        // A refused request leaves the record's counts as they were and clears only the remembered
        // names.
        arrangementNames = {};
        return 0;
    }

    static void describeArrangement (Vst2::SpeakerArrangement* arrangement, int numChannels, const juce::String& name)
    {
        if (arrangement == nullptr)
            return;
        arrangement->numChannels = numChannels;
        copyText (arrangement->name, name);
    }

    intptr_t getChunk (void* ptr)
    {
        if (ptr == nullptr)
            return 0;
        // The host receives a pointer into chunk, which stays valid until the next opGetChunk or
        // until the wrapper is deleted.
        chunk.reset();
        hosted.processor().getStateInformation (chunk);
        *static_cast<void**> (ptr) = chunk.getData();
        return (intptr_t) chunk.getSize();
    }

    HostedProcessor hosted;
    juce::MemoryBlock chunk;   // kept alive for the host until the next request
    // These defaults apply if the host resumes without setting a rate or block size first.
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool resumed = false;
    std::pair<juce::String, juce::String> arrangementNames;   // of the last accepted request
};

Vst2::Effect* createEffect (Vst2::HostCallback host)
{
    // A missing host callback or a version answer of 0 yields no effect record.
    if (host == nullptr || host (nullptr, Vst2::hostGetVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;

    // The host owns the wrapper from here on through the record, and frees it with opClose.
    return &(new Vst2Wrapper())->effect;
}
}   // namespace

ORVEL_ENTRY_POINT Vst2::Effect* VSTPluginMain (Vst2::HostCallback host) { return createEffect (host); }
// This is the same entry under a second name, for hosts that look for it.
ORVEL_ENTRY_POINT Vst2::Effect* main_macho (Vst2::HostCallback host) { return createEffect (host); }
