// The Audio Unit, VST 2.4 and AAX layer, met as a host meets it: the library is loaded with
// dlopen and driven only through its exported entry points.

#include "plugin/FormatIdentity.h"
#include "plugin/formats/AaxTypes.h"
#include "plugin/formats/AudioUnitTypes.h"
#include "plugin/formats/Vst2Types.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <tuple>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{
// A function-local static, so dlopen runs once and every caller shares one handle, including a
// null handle if loading fails. RTLD_NOW resolves all of the library's symbols at load time, so an
// unresolved import fails here and not halfway through a test. RTLD_LOCAL keeps the library's
// symbols out of the global namespace, as a host would.
void* layerLibrary()
{
    // Kept loaded for the whole run, as hosts keep a plug-in module loaded.
    static void* handle = dlopen (ORVEL_FORMAT_LAYER_PATH, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Looks up one exported entry point by name in the loaded layer. A missing symbol is recorded as a
// non-fatal failure that names the export, and the null pointer is still cast and returned, so
// callers get a null function pointer in that case.
template <typename Function>
Function entryPoint (const char* name)
{
    auto* symbol = dlsym (layerLibrary(), name);
    EXPECT_NE (symbol, nullptr) << name;
    return reinterpret_cast<Function> (symbol);
}

/** Planar audio: a constant level per input channel, outputs zeroed. */
struct Planar
{
    // Builds channels × samples zero-filled vectors, then takes each channel's data pointer. The
    // pointers are taken only after all vectors exist, and data is never resized afterwards, so
    // they stay valid for the object's lifetime. Callers fill the input levels themselves.
    Planar (int channels, int samples)
        : data ((size_t) channels, std::vector<float> ((size_t) samples))
    {
        for (auto& c : data)
            pointers.push_back (c.data());
    }

    // One vector per channel, owning the samples.
    std::vector<std::vector<float>> data;
    // The float* array a host hands to a process or render call, one entry per channel of data.
    std::vector<float*> pointers;
};

// Used as the VST block size, the Audio Unit maximum frames per slice, and the frame count of
// every process and render call below.
constexpr int blockSize = 256;

/** Channel pointers as a host hands them over, placed so that the memory right after the last
    one cannot be read: a layer that reads a channel pointer the host did not give crashes at
    once instead of reading whatever lies there. */
class GuardedPointers
{
public:
    // Maps two adjacent pages, makes the second one inaccessible, and copies the pointers so the
    // array ends exactly at the page boundary. For example, with a 4096-byte page and 8 pointers
    // of 8 bytes, the array starts 64 bytes before the second page, so array[8] would lie in the
    // protected page. The pointer array must fit in one page. A failed mmap or mprotect is
    // recorded, and construction continues.
    explicit GuardedPointers (const std::vector<float*>& pointers)
    {
        page = (size_t) sysconf (_SC_PAGESIZE);
        region = mmap (nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE (region, MAP_FAILED);
        EXPECT_EQ (mprotect (static_cast<char*> (region) + page, page, PROT_NONE), 0);
        // Steps back pointers.size() float* slots from the start of the protected page, so the
        // last valid slot is the final one in the writable page.
        array = reinterpret_cast<float**> (static_cast<char*> (region) + page) - pointers.size();
        std::copy (pointers.begin(), pointers.end(), array);
    }

    // Unmaps both pages. The pointer from get() must not be used after this, so callers finish
    // their process or render call while the object is still in scope.
    ~GuardedPointers() { munmap (region, 2 * page); }

    // Const, yet it returns a mutable float** because the plug-in entry points take float**.
    float** get() const noexcept { return array; }

private:
    // Page size from sysconf; the mapping is two pages long.
    size_t page = 0;
    // Start of the two-page mapping, kept for munmap.
    void* region = nullptr;
    // Points into region, ending at the protected page.
    float** array = nullptr;
};

/** True if every sample is finite and some sample of the channel is not zero. */
bool carriesSignal (const std::vector<float>& channel)
{
    // Tracks whether any sample so far has been non-zero. An empty or all-zero channel returns
    // false.
    bool nonZero = false;
    for (float sample : channel)
    {
        // A NaN or infinite sample fails at once, however many non-zero samples came before it.
        if (! std::isfinite (sample))
            return false;
        nonZero = nonZero || sample != 0.0f;
    }
    return nonZero;
}

// Reads a NUL-terminated buffer. Callers prefill their buffers with "?", so a buffer the layer
// never wrote reads back as "?".
std::string text (const char* buffer) { return std::string (buffer); }

//==================================================================================================
intptr_t hostAnswering (int32_t version, int32_t opcode) { return opcode == Vst2::hostGetVersion ? version : 0; }
// A host callback that answers the host-version query with 2400 and every other opcode with 0.
intptr_t vst24Host (Vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return hostAnswering (2400, opcode);
}
// A host that reports version 0. The first test expects both VST entry points to return null for
// it.
intptr_t versionlessHost (Vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return hostAnswering (0, opcode);
}

// Owns one effect created through a VST entry point with vst24Host. All requests go through its
// dispatcher via call().
struct VstEffect
{
    // Defaults to the VSTPluginMain export. The first test also passes main_macho.
    explicit VstEffect (const char* entry = "VSTPluginMain")
        : effect (entryPoint<Vst2EntryPoint> (entry) (vst24Host))
    {
    }
    // Sends opClose only when an effect was created, so a null record from a refused entry point
    // is never dispatched to.
    ~VstEffect()
    {
        if (effect != nullptr)
            call (Vst2::opClose);
    }

    // Forwards to the effect's dispatcher. The defaults cover opcodes that need no index, value,
    // pointer or float.
    intptr_t call (int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    // Fills a textBufferSize buffer through a string-returning opcode. The "?" prefill shows up if
    // the layer writes nothing.
    std::string name (int32_t opcode)
    {
        char buffer[Vst2::textBufferSize] = "?";
        call (opcode, 0, 0, buffer);
        return text (buffer);
    }

    // Sets the sample rate and the block size before switching mains on with value 1, so the
    // effect is prepared with both before processing can start.
    void resume()
    {
        call (Vst2::opSetSampleRate, 0, 0, nullptr, 48000.0f);
        call (Vst2::opSetBlockSize, 0, blockSize);
        call (Vst2::opMainsChanged, 0, 1);
    }

    // opGetChunk writes a pointer to layer-held memory into data and returns its size. The bytes
    // are copied into a MemoryBlock at once, so the result does not depend on that memory staying
    // put. A size of zero or less, or a null pointer, gives an empty block.
    juce::MemoryBlock chunk (int32_t isProgram)
    {
        void* data = nullptr;
        const auto size = call (Vst2::opGetChunk, isProgram, 0, &data);
        return size > 0 && data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
    }

    // Created by the entry point and released by opClose in the destructor.
    Vst2::Effect* effect;
};

// Zero-initialises the arrangement and copies at most sizeof(name) - 1 characters, so the last
// byte stays 0 and the name stays terminated even when it fills the field.
Vst2::SpeakerArrangement arrangement (int channels, const char* name)
{
    Vst2::SpeakerArrangement a {};
    a.numChannels = channels;
    std::strncpy (a.name, name, sizeof (a.name) - 1);
    return a;
}
}   // namespace

//==================================================================================================
TEST (Vst2Layer, EffectRecordAndNames)
{
    // A host reporting version 0 gets a null effect from either entry point, so there is nothing
    // to close.
    EXPECT_EQ (entryPoint<Vst2EntryPoint> ("VSTPluginMain") (versionlessHost), nullptr);
    EXPECT_EQ (entryPoint<Vst2EntryPoint> ("main_macho") (versionlessHost), nullptr);

    // Both exports must produce the same effect record and the same answers.
    for (const char* entry : { "VSTPluginMain", "main_macho" })
    {
        VstEffect vst (entry);
        ASSERT_NE (vst.effect, nullptr) << entry;
        const auto& e = *vst.effect;
        EXPECT_EQ (e.magic, FormatIdentity::fourCharCode ("VstP"));
        EXPECT_EQ (e.numPrograms, 1);
        EXPECT_EQ (e.numParams, 6);
        EXPECT_EQ (e.numInputs, 8);
        EXPECT_EQ (e.numOutputs, 4);
        // Exact equality, so no flag beyond these three may be set.
        EXPECT_EQ (e.flags, Vst2::flagHasEditor | Vst2::flagCanReplacing | Vst2::flagProgramChunks);
        // Cast to unsigned because uniqueID is compared with the unsigned four-character code.
        EXPECT_EQ ((uint32_t) e.uniqueID, FormatIdentity::fourCharCode ("TwOP"));
        EXPECT_EQ (e.version, 120);
        EXPECT_EQ (e.initialDelay, 0);

        EXPECT_EQ (vst.name (Vst2::opGetEffectName), "Orvel Pan");
        EXPECT_EQ (vst.name (Vst2::opGetProductString), "Orvel Pan");
        EXPECT_EQ (vst.name (Vst2::opGetVendorString), "Tarnwell");
        EXPECT_EQ (vst.name (Vst2::opGetProgramName), "Default");
        EXPECT_EQ (vst.call (Vst2::opGetVendorVersion), 120);
        EXPECT_EQ (vst.call (Vst2::opGetPlugCategory), 5);
    }
}

TEST (Vst2Layer, CapabilityAnswers)
{
    VstEffect vst;
    struct Case
    {
        const char* capability;
        intptr_t answer;
    };
    // Includes an empty string, which must get 0 like any capability the layer does not know.
    const Case cases[] = {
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
        { "hasCockosViewAsConfig", (intptr_t) 0xbeef0000 },
        { "offline", 0 },
        { "", 0 },
    };
    // The dispatcher takes void*, so the const is cast away. The capability string is only passed
    // through for the layer to read.
    for (const auto& c : cases)
        EXPECT_EQ (vst.call (Vst2::opCanDo, 0, 0, const_cast<char*> (c.capability)), c.answer) << c.capability;
}

// Checks an accepted arrangement, then a series of refused ones made after it.
TEST (Vst2Layer, SpeakerArrangementNegotiation)
{
    VstEffect vst;
    auto in = arrangement (6, "5.1"), out = arrangement (4, "Ambisonic 1st order");
    // Following the VST 2.4 layout, the input arrangement's address goes in the value argument and
    // the output arrangement's address in ptr. A return of 1 means accepted.
    EXPECT_EQ (vst.call (Vst2::opSetSpeakerArrangement, 0, (intptr_t) &in, &out), 1);
    // Acceptance rewrites the channel counts in the effect record itself, which hosts read
    // directly.
    EXPECT_EQ (vst.effect->numInputs, 6);
    EXPECT_EQ (vst.effect->numOutputs, 4);

    Vst2::SpeakerArrangement gotIn {}, gotOut {};
    vst.call (Vst2::opGetSpeakerArrangement, 0, (intptr_t) &gotIn, &gotOut);
    EXPECT_EQ (gotIn.numChannels, 6);   // the processor plays 6 in, 4 out now
    EXPECT_EQ (gotOut.numChannels, 4);
    EXPECT_EQ (text (gotIn.name), "5.1");
    EXPECT_EQ (text (gotOut.name), "Ambisonic 1st order");

    // Each pair must be refused: 2 or 8 outputs where 4 is announced, or 3 inputs. The Audio Unit
    // list further down gives inputs 1, 2, 4, 6 and 8 with 4 outputs.
    for (auto refused : { std::pair { 6, 2 }, std::pair { 3, 4 }, std::pair { 8, 8 } })
    {
        auto badIn = arrangement (refused.first, "x"), badOut = arrangement (refused.second, "y");
        EXPECT_EQ (vst.call (Vst2::opSetSpeakerArrangement, 0, (intptr_t) &badIn, &badOut), 0);
        // After a refusal the counts stay those of the last accepted request, 6 in and 4 out.
        EXPECT_EQ (vst.effect->numInputs, 6);   // counts unchanged
        EXPECT_EQ (vst.effect->numOutputs, 4);
        vst.call (Vst2::opGetSpeakerArrangement, 0, (intptr_t) &gotIn, &gotOut);
        // The stored names are cleared on refusal, even though the counts are kept.
        EXPECT_EQ (text (gotIn.name), "");   // names cleared
        EXPECT_EQ (text (gotOut.name), "");
    }
}

// Checks that while the effect is resumed an arrangement request leaves the record unchanged, so
// processing with the announced counts reads only the pointers given.
TEST (Vst2Layer, ArrangementRequestsWhileResumedAreRefused)
{
    // A host resumes the effect for 7.1, asks for a mono input while it runs, then processes
    // with the channels the effect record announces.
    VstEffect vst;
    auto surround = arrangement (8, "7.1"), mono = arrangement (1, "Mono"), ambisonic = arrangement (4, "Ambisonic");
    // Accepted because the effect has not been resumed yet.
    ASSERT_EQ (vst.call (Vst2::opSetSpeakerArrangement, 0, (intptr_t) &surround, &ambisonic), 1);
    vst.resume();

    // Refused while resumed. The record keeps 8 inputs and 4 outputs.
    EXPECT_EQ (vst.call (Vst2::opSetSpeakerArrangement, 0, (intptr_t) &mono, &ambisonic), 0);
    EXPECT_EQ (vst.effect->numInputs, 8);
    EXPECT_EQ (vst.effect->numOutputs, 4);
    Vst2::SpeakerArrangement gotIn {}, gotOut {};
    vst.call (Vst2::opGetSpeakerArrangement, 0, (intptr_t) &gotIn, &gotOut);
    EXPECT_EQ (gotIn.numChannels, 8);
    EXPECT_EQ (text (gotIn.name), "7.1");

    // Sizes the buffers from the counts the record announces at call time. With guarded pointer
    // arrays, a read past the last given input or output pointer faults at once.
    const auto processWithTheAnnouncedChannels = [&]
    {
        Planar inputs (vst.effect->numInputs, blockSize), outputs (vst.effect->numOutputs, blockSize);
        for (auto& channel : inputs.data)
            std::fill (channel.begin(), channel.end(), 0.25f);
        const GuardedPointers ins (inputs.pointers), outs (outputs.pointers);
        // outputs.data is copied out before ins and outs are unmapped at the end of the lambda.
        vst.effect->processReplacing (vst.effect, ins.get(), outs.get(), blockSize);
        return outputs.data;
    };
    EXPECT_TRUE (carriesSignal (processWithTheAnnouncedChannels()[0]));

    // Suspended, the same request is taken, and the next resume prepares for it.
    vst.call (Vst2::opMainsChanged, 0, 0);
    // The same mono request is accepted while suspended, and numInputs drops to 1.
    EXPECT_EQ (vst.call (Vst2::opSetSpeakerArrangement, 0, (intptr_t) &mono, &ambisonic), 1);
    EXPECT_EQ (vst.effect->numInputs, 1);
    // Resuming prepares for the single input, so the next call passes a one-entry guarded input
    // array.
    vst.call (Vst2::opMainsChanged, 0, 1);
    EXPECT_TRUE (carriesSignal (processWithTheAnnouncedChannels()[0]));
}

// Runs stereo in and four ambisonic outputs, first processing, then bypassed.
TEST (Vst2Layer, BypassPassesTheInputThroughAndProcessingEncodes)
{
    VstEffect vst;
    auto in = arrangement (2, "Stereo"), out = arrangement (4, "Ambisonic");
    ASSERT_EQ (vst.call (Vst2::opSetSpeakerArrangement, 0, (intptr_t) &in, &out), 1);
    vst.resume();

    Planar inputs (2, blockSize), outputs (4, blockSize);
    // 200 × 256 = 51200 samples, a little over one second at the 48 kHz set by resume().
    for (int block = 0; block < 200; ++block)   // long enough for every glide to settle
    {
        std::fill (inputs.data[0].begin(), inputs.data[0].end(), 0.5f);
        std::fill (inputs.data[1].begin(), inputs.data[1].end(), 0.0f);
        // Plain pointer arrays, since the channel counts here match the accepted arrangement.
        vst.effect->processReplacing (vst.effect, inputs.pointers.data(), outputs.pointers.data(), blockSize);
    }
    // Defaults: Stereo at width 0, straight ahead, 0 dB, ambiX: W = 0.5 (distance gain) x 0.5.
    EXPECT_NEAR (outputs.data[0].back(), 0.25f, 1.0e-5f);
    // In ambiX channel order W, Y, Z, X, index 3 is X. Straight ahead, X must equal W and Y must
    // be 0.
    EXPECT_NEAR (outputs.data[3].back(), 0.25f, 1.0e-5f);   // X
    EXPECT_NEAR (outputs.data[1].back(), 0.0f, 1.0e-5f);    // Y

    // Value 1 turns bypass on, and the layer answers 1.
    EXPECT_EQ (vst.call (Vst2::opSetBypass, 0, 1), 1);
    vst.effect->processReplacing (vst.effect, inputs.pointers.data(), outputs.pointers.data(), blockSize);
    // Bypass copies each input channel to the output with the same index, sample for sample.
    EXPECT_EQ (outputs.data[0], inputs.data[0]);
    EXPECT_EQ (outputs.data[1], inputs.data[1]);
    // Outputs with no matching input, 2 and 3 here, are zeroed in bypass.
    for (int channel : { 2, 3 })
        for (float sample : outputs.data[(size_t) channel])
            ASSERT_EQ (sample, 0.0f);
}

// Checks that bank and program chunks hold the same state bytes and restore parameters in a second
// instance.
TEST (Vst2Layer, ChunksAreTheStateBlockAndRoundTrip)
{
    VstEffect first;
    // Moves parameters 0 and 3 away from the defaults the AAX test lists (0.5 and 0.0), so the
    // restore below has something to prove.
    first.effect->setParameter (first.effect, 0, 0.125f);
    first.effect->setParameter (first.effect, 3, 0.75f);
    // The index argument selects bank (0) or program (1). Both must give identical bytes.
    const auto bank = first.chunk (0), program = first.chunk (1);
    ASSERT_GT (bank.getSize(), 8u);
    EXPECT_EQ (bank, program);
    // The state must begin with these four bytes. The Audio Unit and AAX tests expect the same
    // header.
    EXPECT_EQ (std::memcmp (bank.getData(), "VC2!", 4), 0);

    VstEffect second;
    // Restores as a program: index 1, the size in value, the bytes in ptr.
    second.call (Vst2::opSetChunk, 1, (intptr_t) program.getSize(), const_cast<void*> (program.getData()));
    // Compares all six processor parameters.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (second.effect->getParameter (second.effect, i), first.effect->getParameter (first.effect, i)) << i;
    // Serialising the restored instance must reproduce the same bytes.
    EXPECT_EQ (second.chunk (1), program);
}

//==================================================================================================
namespace
{
// Opens one instance through the factory and looks up the function pointers for each selector the
// tests use. Every call then passes unit as its first argument, and the destructor closes it.
struct AudioUnitHost
{
    AudioUnitHost()
    {
        // Type "aumf" with the plug-in and maker codes from FormatIdentity.
        Au::ComponentDescription description { FormatIdentity::fourCharCode ("aumf"), FormatIdentity::pluginCode,
                                               FormatIdentity::makerCode };
        // The factory receives the description's address and returns the interface whose open,
        // lookup and close calls follow.
        plugIn = entryPoint<AudioUnitFactory> ("OrvelPanAUFactory") (&description);
        // open fills unit, the instance every later call is given.
        EXPECT_EQ (plugIn->open (plugIn, &unit), Au::ok);
        // lookup returns an untyped pointer for a selector, cast here to that selector's
        // signature.
        getProperty = reinterpret_cast<Au::GetPropertyFunction> (plugIn->lookup (Au::selectGetProperty));
        setProperty = reinterpret_cast<Au::SetPropertyFunction> (plugIn->lookup (Au::selectSetProperty));
        getParameter = reinterpret_cast<Au::GetParameterFunction> (plugIn->lookup (Au::selectGetParameter));
        setParameter = reinterpret_cast<Au::SetParameterFunction> (plugIn->lookup (Au::selectSetParameter));
        initialise = reinterpret_cast<Au::InstanceFunction> (plugIn->lookup (Au::selectInitialize));
        uninitialise = reinterpret_cast<Au::InstanceFunction> (plugIn->lookup (Au::selectUninitialize));
        render = reinterpret_cast<Au::RenderFunction> (plugIn->lookup (Au::selectRender));
    }

    ~AudioUnitHost() { plugIn->close (unit); }

    // Reads the class-info property into a PropertyList, which the tests treat as a map of keys to
    // variant values.
    Au::PropertyList classInfo()
    {
        Au::PropertyList list;
        EXPECT_EQ (getProperty (unit, Au::propertyClassInfo, Au::globalScope, 0, &list, nullptr), Au::ok);
        return list;
    }

    // Starts at -1 so a get that writes nothing reads as -1 instead of a plausible value.
    float parameter (uint32_t id)
    {
        float value = -1.0f;
        getParameter (unit, id, Au::globalScope, 0, &value);
        return value;
    }

    Au::PlugInInterface* plugIn = nullptr;
    Au::Instance* unit = nullptr;
    Au::GetPropertyFunction getProperty;
    Au::SetPropertyFunction setProperty;
    Au::GetParameterFunction getParameter;
    Au::SetParameterFunction setParameter;
    Au::InstanceFunction initialise;
    Au::InstanceFunction uninitialise;
    Au::RenderFunction render;
};
}   // namespace

// Checks supported channel pairs, the default stream formats, a refused format, the parameter ids,
// and the version answer.
TEST (AudioUnitLayer, ChannelCountsFormatsParametersAndVersion)
{
    AudioUnitHost au;
    uint32_t size = 0;
    // A null data pointer with a size pointer asks for the size alone: 5 ChannelInfo entries.
    ASSERT_EQ (au.getProperty (au.unit, Au::propertySupportedNumChannels, Au::globalScope, 0, nullptr, &size), Au::ok);
    EXPECT_EQ (size / sizeof (Au::ChannelInfo), 5u);   // the count alone

    Au::ChannelInfo pairs[5] {};
    size = sizeof (pairs);
    ASSERT_EQ (au.getProperty (au.unit, Au::propertySupportedNumChannels, Au::globalScope, 0, pairs, &size), Au::ok);
    // Every input count pairs with 4 outputs.
    const int expected[5][2] = { { 1, 4 }, { 2, 4 }, { 4, 4 }, { 6, 4 }, { 8, 4 } };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (pairs[i].inChannels, expected[i][0]);
        EXPECT_EQ (pairs[i].outChannels, expected[i][1]);
    }

    Au::StreamFormat in {}, out {};
    size = sizeof (in);
    // The same size serves both calls, since both read a StreamFormat.
    au.getProperty (au.unit, Au::propertyStreamFormat, Au::inputScope, 0, &in, &size);
    au.getProperty (au.unit, Au::propertyStreamFormat, Au::outputScope, 0, &out, &size);
    // The default input format is mono, the first entry of the list above.
    EXPECT_EQ (in.channelsPerFrame, 1u);
    EXPECT_EQ (out.channelsPerFrame, 4u);
    EXPECT_TRUE (in.isFloat && in.isNonInterleaved && in.bitsPerChannel == 32);

    auto threeIn = in;
    threeIn.channelsPerFrame = 3;
    // 3 is not among the supported input counts, so the format is refused with invalidFormat.
    EXPECT_EQ (au.setProperty (au.unit, Au::propertyStreamFormat, Au::inputScope, 0, &threeIn, sizeof (threeIn)),
               Au::invalidFormat);

    // Parameter ids are 0 through 5, in order.
    uint32_t ids[6] {};
    size = sizeof (ids);
    ASSERT_EQ (au.getProperty (au.unit, Au::propertyParameterList, Au::globalScope, 0, ids, &size), Au::ok);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ (ids[i], i);
    // An exact float match with parameter 4's default, the same 0.9 the AAX test expects for Gain.
    EXPECT_EQ (au.parameter (4), 0.9f);
    float unused = 0.0f;
    // Id 6 is one past the last parameter.
    EXPECT_EQ (au.getParameter (au.unit, 6, Au::globalScope, 0, &unused), Au::invalidParameter);

    // Asked through the component entry with no instance. The expected value equals the AAX
    // packageVersion below.
    Au::ComponentCall version { Au::selectVersion, {} };
    EXPECT_EQ (entryPoint<AudioUnitEntry> ("OrvelPanAUEntry") (&version, nullptr), 0x10200);
}

// Drives one instance only through the component entry, where a ComponentCall carries a selector
// and an array of intptr_t arguments.
TEST (AudioUnitLayer, ComponentEntryDispatchesLikeTheFactory)
{
    const auto entry = entryPoint<AudioUnitEntry> ("OrvelPanAUEntry");
    Au::Instance* unit = nullptr;
    // open takes the address of the instance pointer it fills.
    Au::ComponentCall open { Au::selectOpen, { (intptr_t) &unit } };
    ASSERT_EQ (entry (&open, nullptr), Au::ok);
    ASSERT_NE (unit, nullptr);

    float value = 0.3f;
    // Arguments are id 2, scope, element and value. The float's bits are copied into the fourth
    // slot, since the slot holds an integer.
    Au::ComponentCall set { Au::selectSetParameter, { 2, Au::globalScope, 0, 0 } };
    std::memcpy (&set.arguments[3], &value, sizeof (float));
    EXPECT_EQ (entry (&set, unit), Au::ok);

    float read = 0.0f;
    // For the get, the fourth slot holds the address the value is written to.
    Au::ComponentCall get { Au::selectGetParameter, { 2, Au::globalScope, 0, (intptr_t) &read } };
    EXPECT_EQ (entry (&get, unit), Au::ok);
    EXPECT_EQ (read, 0.3f);

    // 999 is not a selector the entry handles, so it answers invalidSelector.
    Au::ComponentCall unknown { 999, {} };
    EXPECT_EQ (entry (&unknown, unit), Au::invalidSelector);
    // No AudioUnitHost owns this instance, so it is closed here by hand.
    Au::ComponentCall close { Au::selectClose, {} };
    EXPECT_EQ (entry (&close, unit), Au::ok);
}

// Checks that class info carries the state block and that a second instance restores parameters
// from it.
TEST (AudioUnitLayer, ClassInfoCarriesTheStateBlock)
{
    AudioUnitHost first;
    first.setParameter (first.unit, 0, Au::globalScope, 0, 0.2f);
    const auto info = first.classInfo();
    // All seven keys must be present exactly once.
    for (const char* key : { "version", "type", "subtype", "manufacturer", "data", "name", "jucePluginState" })
        EXPECT_EQ (info.count (key), 1u) << key;
    // The state is a byte vector beginning with the same four-byte header as the VST chunk.
    const auto& state = std::get<std::vector<uint8_t>> (info.at ("jucePluginState"));
    ASSERT_FALSE (state.empty());
    EXPECT_EQ (std::memcmp (state.data(), "VC2!", 4), 0);

    AudioUnitHost second;
    // The list's address is passed with size 0.
    EXPECT_EQ (second.setProperty (second.unit, Au::propertyClassInfo, Au::globalScope, 0, &info, 0), Au::ok);
    EXPECT_EQ (second.parameter (0), 0.2f);
    // Re-reading the restored instance's state gives identical bytes.
    EXPECT_EQ (std::get<std::vector<uint8_t>> (second.classInfo().at ("jucePluginState")), state);
}

// Restoring class info must leave parameters alone when the state block is missing or empty, and
// must refuse info with another subtype.
TEST (AudioUnitLayer, PresetsWithoutStateOrFromAnotherPlugInChangeNothing)
{
    AudioUnitHost au;
    au.setParameter (au.unit, 3, Au::globalScope, 0, 0.6f);
    auto info = au.classInfo();
    // With the state block removed, only keys such as "data" remain.
    info.erase ("jucePluginState");

    // "data" holds the base's parameter copy; it must not override the processor's state.
    AudioUnitHost other;
    // Sets parameter 3 to 0.1, distinct from the 0.6 stored in info, so any overwrite would show.
    other.setParameter (other.unit, 3, Au::globalScope, 0, 0.1f);
    EXPECT_EQ (other.setProperty (other.unit, Au::propertyClassInfo, Au::globalScope, 0, &info, 0), Au::ok);
    EXPECT_EQ (other.parameter (3), 0.1f);

    auto empty = info;
    // An empty state block is taken with ok but likewise changes nothing.
    empty["jucePluginState"] = std::vector<uint8_t>();
    EXPECT_EQ (other.setProperty (other.unit, Au::propertyClassInfo, Au::globalScope, 0, &empty, 0), Au::ok);
    EXPECT_EQ (other.parameter (3), 0.1f);

    auto foreign = au.classInfo();
    // A changed subtype marks the info as from another plug-in. It is refused with
    // invalidClassInfo and parameter 3 keeps 0.1.
    foreign["subtype"] = (int64_t) FormatIdentity::fourCharCode ("XXXX");
    EXPECT_EQ (other.setProperty (other.unit, Au::propertyClassInfo, Au::globalScope, 0, &foreign, 0),
               Au::invalidClassInfo);
    EXPECT_EQ (other.parameter (3), 0.1f);
}

// The Audio Unit counterpart of the VST resumed-arrangement test, using initialise and
// uninitialise.
TEST (AudioUnitLayer, StreamFormatChangesWhileInitialisedAreRefused)
{
    // A host initialises the unit for eight inputs, sets a one-channel input format while it is
    // initialised, then renders with the buffers its formats describe.
    AudioUnitHost au;
    uint32_t frames = blockSize;
    // The maximum frames are set before initialise, so render can take blockSize frames.
    au.setProperty (au.unit, Au::propertyMaximumFramesPerSlice, Au::globalScope, 0, &frames, sizeof (frames));

    const auto inputFormat = [&]
    {
        Au::StreamFormat format {};
        uint32_t size = sizeof (format);
        au.getProperty (au.unit, Au::propertyStreamFormat, Au::inputScope, 0, &format, &size);
        return format;
    };
    const auto setInputFormat = [&] (Au::StreamFormat format)
    { return au.setProperty (au.unit, Au::propertyStreamFormat, Au::inputScope, 0, &format, sizeof (format)); };
    const auto setSampleRate = [&] (double rate)
    { return au.setProperty (au.unit, Au::propertySampleRate, Au::globalScope, 0, &rate, sizeof (rate)); };
    // Sizes the input from the current input format and always uses 4 outputs. Guarded arrays make
    // a read past the given pointers fault.
    const auto renderWithTheFormatsChannels = [&]
    {
        Planar inputs ((int) inputFormat().channelsPerFrame, blockSize), outputs (4, blockSize);
        for (auto& channel : inputs.data)
            std::fill (channel.begin(), channel.end(), 0.25f);
        const GuardedPointers ins (inputs.pointers), outs (outputs.pointers);
        const auto status = au.render (au.unit, blockSize, ins.get(), outs.get());
        return std::pair { status, outputs.data };
    };

    auto eight = inputFormat();
    eight.channelsPerFrame = 8;
    auto one = eight;
    one.channelsPerFrame = 1;
    // Accepted because the unit is not yet initialised.
    ASSERT_EQ (setInputFormat (eight), Au::ok);
    ASSERT_EQ (au.initialise (au.unit), Au::ok);

    struct Refused
    {
        const char* what;
        Au::Status status;
    };
    // Both requests run while the list is built, after initialise, and each must answer
    // notWritableWhileInitialised.
    for (const auto& r : { Refused { "one-channel input", setInputFormat (one) },
                           Refused { "another sample rate", setSampleRate (inputFormat().sampleRate * 2.0) } })
        EXPECT_EQ (r.status, Au::notWritableWhileInitialised) << r.what;
    EXPECT_EQ (inputFormat().channelsPerFrame, 8u);
    // Setting the format or rate the unit already has is accepted while initialised.
    EXPECT_EQ (setInputFormat (eight), Au::ok);                     // the format it has
    EXPECT_EQ (setSampleRate (inputFormat().sampleRate), Au::ok);   // the rate it has

    auto [status, outputs] = renderWithTheFormatsChannels();
    ASSERT_EQ (status, Au::ok);
    EXPECT_TRUE (carriesSignal (outputs[0]));

    // Uninitialised, the change is taken; rendering waits for the next initialise.
    ASSERT_EQ (au.uninitialise (au.unit), Au::ok);
    // Accepted once uninitialised, and the input format reads back as mono.
    EXPECT_EQ (setInputFormat (one), Au::ok);
    // Render refuses with uninitialised until the next initialise prepares for the new format.
    EXPECT_EQ (renderWithTheFormatsChannels().first, Au::uninitialised);
    ASSERT_EQ (au.initialise (au.unit), Au::ok);
    // Now renders with a one-entry guarded input array.
    std::tie (status, outputs) = renderWithTheFormatsChannels();
    ASSERT_EQ (status, Au::ok);
    EXPECT_TRUE (carriesSignal (outputs[0]));
}

TEST (AudioUnitLayer, BypassPassesTheInputThrough)
{
    AudioUnitHost au;
    uint32_t frames = blockSize;
    au.setProperty (au.unit, Au::propertyMaximumFramesPerSlice, Au::globalScope, 0, &frames, sizeof (frames));
    Planar inputs (1, blockSize), outputs (4, blockSize);
    // Render before initialise is refused.
    EXPECT_EQ (au.render (au.unit, blockSize, inputs.pointers.data(), outputs.pointers.data()), Au::uninitialised);
    ASSERT_EQ (au.initialise (au.unit), Au::ok);

    uint32_t on = 1;
    ASSERT_EQ (au.setProperty (au.unit, Au::propertyBypassEffect, Au::globalScope, 0, &on, sizeof (on)), Au::ok);
    for (size_t s = 0; s < blockSize; ++s)
        inputs.data[0][s] = std::sin ((float) s * 0.1f);
    // Filled with 7 so the zeros checked below show that bypass overwrote the channel.
    std::fill (outputs.data[1].begin(), outputs.data[1].end(), 7.0f);
    ASSERT_EQ (au.render (au.unit, blockSize, inputs.pointers.data(), outputs.pointers.data()), Au::ok);
    // The mono input reaches output 0 unchanged. Output channels without a matching input are
    // zeroed.
    EXPECT_EQ (outputs.data[0], inputs.data[0]);
    for (float sample : outputs.data[1])
        ASSERT_EQ (sample, 0.0f);

    // Prefilled with 5 so reading back 1 proves the get wrote the value.
    uint32_t bypass = 5;
    uint32_t size = sizeof (bypass);
    au.getProperty (au.unit, Au::propertyBypassEffect, Au::globalScope, 0, &bypass, &size);
    EXPECT_EQ (bypass, 1u);
}

//==================================================================================================
namespace
{
// Creates one AAX effect through ACFGetClassFactory, which fills the call table and the instance.
// The result is kept for the test to assert, and the instance is destroyed only when one was
// created.
struct AaxHost
{
    explicit AaxHost (uint32_t pluginId)
    {
        result = entryPoint<AaxGetClassFactory> ("ACFGetClassFactory") (pluginId, &calls, &effect);
    }

    ~AaxHost()
    {
        if (effect != nullptr)
            calls->destroy (effect);
    }

    // maxLength is the display width the host allows. The buffer's own size is passed separately.
    std::string name (const char* id, int maxLength)
    {
        char buffer[64] = "?";
        calls->parameterName (effect, id, maxLength, buffer, sizeof (buffer));
        return text (buffer);
    }

    std::string valueText (const char* id, double value, int maxLength)
    {
        char buffer[64] = "?";
        calls->valueText (effect, id, value, maxLength, buffer, sizeof (buffer));
        return text (buffer);
    }

    // Two-step read: the size for the "juce" chunk, then the bytes into a vector of that size. A
    // size of 0 gives an empty vector.
    std::vector<char> chunk()
    {
        uint32_t size = 0;
        calls->chunkSize (effect, FormatIdentity::fourCharCode ("juce"), &size);
        std::vector<char> data (size);
        calls->getChunk (effect, FormatIdentity::fourCharCode ("juce"), data.data(), size);
        return data;
    }

    // The factory's status. The tests assert it before using calls or effect.
    Aax::Result result;
    const Aax::EffectInterface* calls = nullptr;
    Aax::EffectInstance* effect = nullptr;
};
}   // namespace

// Checks the module entry points and the registered description, with one component per supported
// input layout.
TEST (AaxLayer, EffectDescriptionAndComponents)
{
    EXPECT_EQ (entryPoint<AaxStartup> ("ACFStartup")(), Aax::ok);
    uint64_t sdk = 0;
    EXPECT_EQ (entryPoint<AaxGetSdkVersion> ("ACFGetSDKVersion") (&sdk), Aax::ok);
    EXPECT_GT (sdk, 0u);

    Aax::Collection collection;
    ASSERT_EQ (entryPoint<AaxRegisterPlugin> ("ACFRegisterPlugin") (&collection), Aax::ok);
    ASSERT_EQ (collection.effects.size(), 1u);
    const auto& effect = collection.effects[0];
    EXPECT_EQ (effect.effectId, "example.tarnwell.orvelpan");
    EXPECT_EQ (effect.manufacturerName, "Tarnwell");
    EXPECT_EQ (effect.packageNames, (std::vector<std::string> { "Orvel Pan", "Orvel Pan" }));
    EXPECT_EQ (effect.effectNames, (std::vector<std::string> { "Orvel Pan", "Orvel Pan" }));
    EXPECT_EQ (effect.packageVersion, 0x10200u);
    EXPECT_EQ (effect.category, 0x200u);
    EXPECT_TRUE (effect.hasGuiFactory && effect.hasParameterFactory);

    // Expected input stems, in the same order as the components, and as the Audio Unit's input
    // list.
    const uint32_t stems[5] = { 0x00000001, 0x00010002, 0x00040004, 0x00060006, 0x000c0008 };
    // Native and AudioSuite ids for the same five components, by index.
    const char* nativeIds[5] = { "jcaa", "jcab", "jcac", "jcad", "jcae" };
    const char* audioSuiteIds[5] = { "jyaa", "jyab", "jyac", "jyad", "jyae" };
    ASSERT_EQ (effect.components.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        const auto& c = effect.components[i];
        EXPECT_TRUE (c.hasAudioInput && c.hasAudioOutput && c.hasBufferLengthField && c.hasBypassPort &&
                     c.hasPrivateData);
        EXPECT_EQ (c.midiInput.name, "Orvel Pan");
        EXPECT_EQ (c.midiInput.channelMask, 0xffffu);
        // Every component shares these identifiers, the bypass and multi-mono flags, and the
        // output stem.
        EXPECT_EQ (c.properties.at (Aax::manufacturerId), FormatIdentity::fourCharCode ("TaWl"));
        EXPECT_EQ (c.properties.at (Aax::productId), FormatIdentity::fourCharCode ("TwOP"));
        EXPECT_EQ (c.properties.at (Aax::canBypass), 1u);
        EXPECT_EQ (c.properties.at (Aax::inputStemFormat), stems[i]);
        EXPECT_EQ (c.properties.at (Aax::outputStemFormat), 0x00040004u);
        EXPECT_EQ (c.properties.at (Aax::nativePluginId), FormatIdentity::fourCharCode (nativeIds[i]));
        EXPECT_EQ (c.properties.at (Aax::audioSuitePluginId), FormatIdentity::fourCharCode (audioSuiteIds[i]));
        EXPECT_EQ (c.properties.at (Aax::supportsMultiMono), 1u);
    }

    // A session saved with the 5.1 component reopens it by its plug-in ID.
    Aax::ComponentDescription reopened;
    // Looks up a single component by native id. "jcad" is index 3, whose input stem in the table
    // above is 0x00060006.
    ASSERT_EQ (
        entryPoint<AaxRegisterComponent> ("ACFRegisterComponent") (FormatIdentity::fourCharCode ("jcad"), &reopened),
        Aax::ok);
    EXPECT_EQ (reopened.properties.at (Aax::inputStemFormat), 0x00060006u);
    // "jcaf" is not among the five ids, so it gets unknownPluginId.
    EXPECT_EQ (
        entryPoint<AaxRegisterComponent> ("ACFRegisterComponent") (FormatIdentity::fourCharCode ("jcaf"), &reopened),
        Aax::unknownPluginId);
    EXPECT_EQ (entryPoint<AaxShutdown> ("ACFShutdown")(), Aax::ok);
}

// Checks the six processor parameters, the added bypass parameter, and their name and value texts.
TEST (AaxLayer, ParametersAndTheBypassParameter)
{
    AaxHost aax (FormatIdentity::fourCharCode ("jcab"));
    ASSERT_EQ (aax.result, Aax::ok);
    // Seven parameters: the six processor ones plus Master Bypass at index 6.
    ASSERT_EQ (aax.calls->numParameters (aax.effect), 7);

    const char* names[] = { "Azimuth", "Elevation", "Distance", "Width", "Gain", "showOnOrvelScene" };
    const char* shortNames[] = { "Azim", "Elev", "Dist", "Widt", "Gain", "show" };
    const float defaults[] = { 0.5f, 0.5f, 0.25f, 0.0f, 0.9f, 1.0f };
    for (int i = 0; i < 6; ++i)
    {
        Aax::ParameterDescription d;
        ASSERT_EQ (aax.calls->describeParameter (aax.effect, i, &d), Aax::ok);
        // Parameter ids are the decimal index as a string.
        EXPECT_EQ (d.id, std::to_string (i));
        EXPECT_EQ (d.name, names[i]);
        EXPECT_EQ (d.shortName, shortNames[i]);
        EXPECT_EQ (d.defaultValue, defaults[i]);
        EXPECT_EQ (d.taper, Aax::Taper::linear);
        EXPECT_EQ (d.display, Aax::Display::numeric);
        EXPECT_EQ (d.minimum, 0.0f);
        EXPECT_EQ (d.maximum, 1.0f);
        EXPECT_TRUE (d.continuous && d.automatable);
    }
    EXPECT_EQ (aax.valueText ("4", 0.9, 31), "0.9");

    Aax::ParameterDescription bypass;
    ASSERT_EQ (aax.calls->describeParameter (aax.effect, 6, &bypass), Aax::ok);
    EXPECT_EQ (bypass.id, "MasterBypassID");
    EXPECT_EQ (bypass.name, "Master Bypass");
    EXPECT_TRUE (bypass.isBoolean && ! bypass.continuous && bypass.steps == 2 && bypass.defaultValue == 0.0f);

    struct NameCase
    {
        int maxLength;
        const char* name;
    };
    // Each width gives the longest form that fits: 13 characters, then 8, then 6, then 4. For
    // example, maxLength 12 is too short for "Master Bypass" (13), so it gets "Mast Byp".
    for (auto c : { NameCase { 31, "Master Bypass" }, NameCase { 13, "Master Bypass" }, NameCase { 12, "Mast Byp" },
                    NameCase { 8, "Mast Byp" }, NameCase { 7, "MstByp" }, NameCase { 6, "MstByp" },
                    NameCase { 5, "MByp" }, NameCase { 4, "MByp" } })
        EXPECT_EQ (aax.name ("MasterBypassID", c.maxLength), c.name) << c.maxLength;

    EXPECT_EQ (aax.valueText ("MasterBypassID", 0.0, 4), "Off");
    EXPECT_EQ (aax.valueText ("MasterBypassID", 1.0, 4), "Byp");
    EXPECT_EQ (aax.valueText ("MasterBypassID", 1.0, 7), "Byp");
    // "Bypassed" needs 8 characters, so widths 4 and 7 both get "Byp".
    EXPECT_EQ (aax.valueText ("MasterBypassID", 1.0, 8), "Bypassed");
    // Index 6 is the bypass, yet id "6" is unknown. Bypass is reached only through
    // "MasterBypassID".
    EXPECT_EQ (aax.calls->setParameter (aax.effect, "6", 0.5), Aax::unknownParameter);
}

// Checks the chunk round trip between instances, the render order rule, bypass audio, and the
// unload answer.
TEST (AaxLayer, ChunkRoundTripAndBypass)
{
    AaxHost first (FormatIdentity::fourCharCode ("jcab"));
    ASSERT_EQ (first.calls->setParameter (first.effect, "1", 0.8), Aax::ok);
    const auto chunk = first.chunk();
    ASSERT_GT (chunk.size(), 8u);
    EXPECT_EQ (std::memcmp (chunk.data(), "VC2!", 4), 0);
    // An unknown chunk id is refused with unknownChunk, here with a null size pointer.
    EXPECT_EQ (first.calls->chunkSize (first.effect, FormatIdentity::fourCharCode ("abcd"), nullptr),
               Aax::unknownChunk);

    AaxHost second (FormatIdentity::fourCharCode ("jcab"));
    ASSERT_EQ (second.calls->setChunk (second.effect, FormatIdentity::fourCharCode ("juce"), chunk.data(),
                                       (uint32_t) chunk.size()),
               Aax::ok);
    double elevation = 0.0;
    second.calls->getParameter (second.effect, "1", &elevation);
    // getParameter returns a double, so the value is compared as a float.
    EXPECT_FLOAT_EQ ((float) elevation, 0.8f);
    EXPECT_EQ (second.chunk(), chunk);

    Planar inputs (2, blockSize), outputs (4, blockSize);
    // Input 1 ramps from 0 to 0.255. Input 0 stays zero.
    for (size_t s = 0; s < blockSize; ++s)
        inputs.data[1][s] = 0.001f * (float) s;
    // Render before prepare is refused with notPrepared.
    EXPECT_EQ (second.calls->render (second.effect, inputs.pointers.data(), outputs.pointers.data(), blockSize),
               Aax::notPrepared);
    ASSERT_EQ (second.calls->prepare (second.effect, 48000.0, blockSize), Aax::ok);
    ASSERT_EQ (second.calls->setParameter (second.effect, "MasterBypassID", 1.0), Aax::ok);
    ASSERT_EQ (second.calls->render (second.effect, inputs.pointers.data(), outputs.pointers.data(), blockSize),
               Aax::ok);
    // In bypass the input reaches the output with the same index, and output 3, which has no
    // input, is zeroed.
    EXPECT_EQ (outputs.data[1], inputs.data[1]);
    for (float sample : outputs.data[3])
        ASSERT_EQ (sample, 0.0f);

    // first and second still hold live instances, so the module reports it cannot unload.
    EXPECT_EQ (entryPoint<AaxCanUnloadNow> ("ACFCanUnloadNow")(), 0);   // instances are alive
}
