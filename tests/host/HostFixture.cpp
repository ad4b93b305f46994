/*
 * Helpers the host tests share: they list the built plug-ins, load one through a lazily created
 * format manager, drive its audio in blocks, and render the same input through the external
 * renderer for comparison. They also edit the plug-in's own state block inside a saved LV2 host
 * state. The format manager is one file-level object: formats() creates it on first use and
 * releaseFormats() destroys it, and main calls the latter before its JUCE initialiser goes out of
 * scope. pluginBlockFor and xmlOfPluginBlock write and read one layout: a four-byte marker, a
 * four-byte little-endian length, the UTF-8 text and a zero byte.
 */
#include "HostFixture.h"

#include <gtest/gtest.h>

#include <cmath>

// Null until formats() first runs, and null again after releaseFormats().
static std::unique_ptr<juce::AudioPluginFormatManager> formatManager;

// The build passes paths as UTF-8 C strings, and fromUTF8 keeps any non-ASCII characters in them.
juce::File buildFile (const char* path) { return juce::File (juce::String::fromUTF8 (path)); }

// Labels become test names, so each must be unique and made only of letters, digits and
// underscores. Each LV2 layout is the base URI with a suffix such as "/mono", while the VST3 entry
// is the bundle's full path.
std::vector<PluginUnderTest> allPluginsUnderTest()
{
    const juce::String uri (ORVEL_LV2_URI);
    return {
        { "VST3", "VST3", buildFile (ORVEL_VST3_BUNDLE).getFullPathName(), "Orvel Pan", 2, "Stereo" },
        { "LV2", "LV2", uri, "Orvel Pan", 2, "Stereo" },
        { "LV2_Mono", "LV2", uri + "/mono", "Orvel Pan (Mono)", 1, "Mono" },
        // Each layout's plug-in starts on that layout's configuration.
        { "LV2_Quad", "LV2", uri + "/quad", "Orvel Pan (Quad)", 4, "4.0 - L R Ls Rs" },
        { "LV2_5_1", "LV2", uri + "/5.1", "Orvel Pan (5.1)", 6, "5.1 - L R C Lfe Ls Rs" },
        { "LV2_7_1", "LV2", uri + "/7.1", "Orvel Pan (7.1)", 8, "7.1 - L R C Lfe Ls Rs Sl Sr" },
    };
}

juce::AudioPluginFormatManager& formats()
{
    // The manager is created on the first call only, and later calls return the same one. The
    // manager takes ownership of the formats added to it.
    if (formatManager == nullptr)
    {
        formatManager = std::make_unique<juce::AudioPluginFormatManager>();
        formatManager->addFormat (new juce::VST3PluginFormat());
        formatManager->addFormat (new juce::LV2PluginFormat());
    }
    return *formatManager;
}

// Destroys the manager and its formats; a later formats() call would build a new one.
void releaseFormats() { formatManager.reset(); }

std::unique_ptr<juce::AudioPluginInstance> instantiate (const PluginUnderTest& plugin, double sampleRate, int blockSize,
                                                        juce::PluginDescription* descriptionOut)
{
    // Only the first format whose name matches is tried, since every path inside the loop returns.
    // If no format matches, the result is null.
    for (auto* format : formats().getFormats())
    {
        if (format->getName() != plugin.formatName)
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        // The identifier is a URI for LV2 and a file path for VST3; either way, the first
        // description found is the one loaded.
        format->findAllTypesForFile (found, plugin.fileOrIdentifier);
        if (found.isEmpty())
            return nullptr;

        if (descriptionOut != nullptr)
            *descriptionOut = *found[0];

        juce::String error;
        auto instance = formats().createPluginInstance (*found[0], sampleRate, blockSize, error);
        // A creation error is recorded as a non-fatal test failure. The instance, null or not, is
        // still returned, so the caller's own check decides whether to stop.
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }
    return nullptr;
}

std::vector<juce::AudioProcessorParameter*> panParameters (juce::AudioPluginInstance& instance)
{
    // Formats may add parameters of their own (bypass, LV2's enable port): keep the processor's.
    static const juce::StringArray names { "Azimuth", "Elevation", "Distance", "Width", "Gain", "showOnOrvelScene" };
    // There are six slots in the order of names, so index 4 is the "Gain" parameter. A name the
    // instance lacks leaves its slot null, and a name seen twice keeps the later parameter.
    std::vector<juce::AudioProcessorParameter*> result (6, nullptr);
    for (auto* param : instance.getParameters())
        if (const int index = names.indexOf (param->getName (100)); index >= 0)
            result[(size_t) index] = param;
    return result;
}

void processInBlocks (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    // Each pass wraps a slice of the caller's channels without copying, so processing writes
    // straight into audio. With 48000 samples and blocks of 512, that is 93 full blocks and a last
    // one of 384 samples.
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        instance.processBlock (block, midi);
    }
}

juce::AudioBuffer<float> testSignal (int channels, int samples, int seed)
{
    juce::AudioBuffer<float> audio (channels, samples);
    juce::Random random (seed);
    // Channel c is a sine stepping 0.01·(c+1) radians per sample at amplitude 0.4, plus noise
    // spread evenly over ±0.025, so samples stay within ±0.425. The same seed always gives the
    // same buffer.
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < samples; ++s)
            audio.setSample (
                c, s, 0.4f * std::sin (0.01f * (float) (c + 1) * (float) s) + 0.05f * (random.nextFloat() - 0.5f));
    return audio;
}

juce::AudioBuffer<float> renderWithTheEngine (const juce::AudioBuffer<float>& input, const char* layoutName)
{
    // Both temporary files are deleted when this function returns.
    const juce::TemporaryFile in (".wav"), out (".wav");
    {
        // The writer lives in its own scope so it is destroyed, and the file finished, before the
        // renderer opens it. The file is marked as 48 kHz whatever rate the caller uses.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            new juce::FileOutputStream (in.getFile()), 48000.0, (unsigned int) input.getNumChannels(), 32, {}, 0));
        // A failed write returns an empty buffer without recording a test failure.
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (input, 0, input.getNumSamples()))
            return {};
    }

    juce::ChildProcess renderer;
    const juce::StringArray command { buildFile (ORVEL_RENDERER).getFullPathName(),
                                      "--quiet",
                                      "--layout",
                                      layoutName,
                                      in.getFile().getFullPathName(),
                                      out.getFile().getFullPathName() };
    // The renderer gets 60 seconds. Failing to start, timing out or a non-zero exit code each
    // record a failure with the renderer's output and give an empty buffer.
    if (! renderer.start (command) || ! renderer.waitForProcessToFinish (60000) || renderer.getExitCode() != 0)
    {
        ADD_FAILURE() << "renderer failed: " << renderer.readAllProcessOutput();
        return {};
    }

    juce::AudioFormatManager manager;
    manager.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (out.getFile()));
    if (reader == nullptr)
        return {};
    // The result takes the channel count and length of the rendered file, which need not match the
    // input's.
    juce::AudioBuffer<float> result ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&result, 0, result.getNumSamples(), 0, true, true);
    return result;
}

namespace
{
/** Where the block's text sits in the host state: start and end of the string literal. */
juce::Range<int> pluginBlockLiteral (const juce::String& state)
{
    // JUCE's LV2 wrapper stores its block under "<plug-in URI>:StateString".
    const int key = state.indexOf (":StateString>");
    if (key < 0)
        return {};
    int start = state.indexOfChar (key, '"');
    if (start < 0)
        return {};
    // Every quote of the opening delimiter is skipped, so a triple-quoted literal works as well as
    // a single-quoted one. For `:StateString> """xyz"""`, start lands on x and end on the first
    // closing quote.
    while (state[start] == '"')
        ++start;
    const int end = state.indexOfChar (start, '"');
    // An empty literal or a missing closing quote gives an empty range, which both callers treat
    // as "no block".
    return end > start ? juce::Range<int> (start, end) : juce::Range<int>();
}
}   // namespace

juce::MemoryBlock pluginBlockInLv2State (const juce::MemoryBlock& hostState)
{
    const auto state = hostState.toString();
    const auto literal = pluginBlockLiteral (state);
    juce::MemoryBlock block;
    // Decodes with MemoryBlock's own text encoding, the one toBase64Encoding writes in
    // lv2StateWithPluginBlock. With no literal, the block stays empty.
    if (! literal.isEmpty())
        block.fromBase64Encoding (state.substring (literal.getStart(), literal.getEnd()));
    return block;
}

juce::MemoryBlock lv2StateWithPluginBlock (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlock)
{
    const auto state = hostState.toString();
    const auto literal = pluginBlockLiteral (state);
    // With no block to replace, the result is empty rather than the unchanged state.
    if (literal.isEmpty())
        return {};
    const auto replaced =
        state.replaceSection (literal.getStart(), literal.getLength(), pluginBlock.toBase64Encoding());
    // Copies the UTF-8 bytes without a terminating zero.
    return juce::MemoryBlock (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
}

juce::MemoryBlock pluginBlockFor (const juce::String& xml)
{
    juce::MemoryBlock block;
    // false: the stream starts from an empty block rather than appending to it.
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // The length counts the text's UTF-8 bytes, not the zero byte written after them.
    out.writeInt ((int) xml.getNumBytesAsUTF8());
    out << xml;
    out.writeByte (0);
    return block;
}

juce::String xmlOfPluginBlock (const juce::MemoryBlock& block)
{
    // A block shorter than the eight-byte header holds no text.
    if (block.getSize() < 8)
        return {};
    const auto* bytes = static_cast<const char*> (block.getData());
    // Reads the length written by pluginBlockFor, little-endian as writeInt writes it. The marker
    // in the first four bytes is not checked.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    // The length is capped at the bytes actually present: a header claiming 100 bytes in a 20-byte
    // block yields only the 12 after the header.
    return juce::String::fromUTF8 (bytes + 8, (int) juce::jmin (length, block.getSize() - 8));
}

// Linux keeps one directory per thread under /proc/self/task, so counting them counts the
// process's threads.
int numThreads() { return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories); }
