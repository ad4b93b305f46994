/*
 * Runs the orvel-pan-render program through runRenderer on audio files written to a scratch
 * folder, reads its WAV output back, and compares it with an in-process CorvaneAudioProcessor
 * render, with other renders, or with what the options promised. The Renderer fixture makes a
 * fresh folder for each test and deletes it afterwards, so tests share no files. writeAudio and
 * readWav move buffers to and from disk, and stereoTestSignal gives every test the same
 * deterministic input. Failing runs are checked for their exit code, a single prefixed message
 * line, and files left untouched.
 */
#include "BlockProcessingSupport.h"

#include "RendererRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

// orvel-pan-render run as a program, on files written here, its output read back and held
// against the same audio rendered in-process through CorvaneAudioProcessor.

namespace
{
// Writes audio to file in the given format and bit depth. An ASSERT failing here returns only from
// this helper, not from the calling test, which goes on with whatever is on disk.
void writeAudio (const juce::File& file, juce::AudioFormat& format, const juce::AudioBuffer<float>& audio, int bits,
                 double sampleRate = 48000.0)
{
    // Deleting first matters because a JUCE file output stream opened on an existing file appends
    // to it rather than truncating it.
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer now owns the stream and deletes it, so ownership is handed over only once
    // creation has succeeded; had createWriterFor returned null, the unique_ptr would still have
    // freed the stream.
    stream.release();
    // The writer is destroyed on return, which finishes the file, so the file is complete only
    // once this function has returned.
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

// Everything the tests check about an output file: samples, sample rate, bit depth and whether the
// samples were stored as floats. A file that could not be opened leaves it empty, with rate and
// bits at zero, so the channel-count assertions that follow fail.
struct Rendered
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int bits = 0;
    bool floatingPoint = false;
};

Rendered readWav (const juce::File& file)
{
    Rendered result;
    juce::WavAudioFormat wav;
    // The stream is released to the reader, which is told to delete it even if opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return result;
    result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    result.sampleRate = reader->sampleRate;
    result.bits = (int) reader->bitsPerSample;
    result.floatingPoint = reader->usesFloatingPointData;
    return result;
}

/** Noise with two impulses, on two channels. */
juce::AudioBuffer<float> stereoTestSignal (int n)
{
    // The fixed seed makes the signal identical on every call and every run, which the
    // byte-for-byte comparisons between separate renders rely on.
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-0.25f, 0.25f);
    juce::AudioBuffer<float> audio (2, n);
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < n; ++s)
            audio.setSample (ch, s, noise (random));
    // The two impulses overwrite noise samples: full scale positive on channel 1 at frame 100 and
    // negative on channel 2 at frame 200, so the two channels differ in both position and sign.
    audio.setSample (0, 100, 1.0f);
    audio.setSample (1, 200, -1.0f);
    return audio;
}

// Gives each test its own scratch folder. SetUp fails the test if the folder could not be made,
// and TearDown removes it along with everything the renderer wrote.
class Renderer : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = makeScratchFolder ("orvel-render-test");
        ASSERT_TRUE (folder.isDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Names a file inside the scratch folder; the file need not exist.
    juce::File file (const char* name) const { return folder.getChildFile (name); }

    juce::File folder;
};
}   // namespace

// Renders 3000 frames with every placement option set, then replays the same settings in-process
// and requires equal bytes, block by block.
TEST_F (Renderer, OutputIsTheEnginesOwnRenderAtTheSetPosition)
{
    const auto input = file ("in.wav");
    const auto output = file ("out.wav");
    const auto signal = stereoTestSignal (3000);
    juce::WavAudioFormat wav;
    writeAudio (input, wav, signal, 32);

    // Both the "--name value" and "--name=value" forms appear, and --quiet must leave the output
    // text empty.
    const auto run = runRenderer ({ "--azimuth", "30", "--elevation=10", "--distance", "2", "--width", "100", "--gain",
                                    "-6", "--attenuation", "2", "--format", "fuma", "--block-size", "300", "--quiet",
                                    input.getFullPathName(), output.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.text;
    EXPECT_TRUE (run.text.isEmpty()) << run.text;

    const auto rendered = readWav (output);
    ASSERT_EQ (rendered.audio.getNumChannels(), 4);
    ASSERT_EQ (rendered.audio.getNumSamples(), 3000);
    EXPECT_EQ (rendered.sampleRate, 48000.0);
    EXPECT_EQ (rendered.bits, 32);
    // A 32-bit float input gives a 32-bit float WAV at the input's rate with four channels.
    EXPECT_TRUE (rendered.floatingPoint);

    // The same settings in the plug-in's own units, settled, processed in blocks of 300.
    auto p = makeProcessor (2);
    // Input configuration 1 and output configuration 0 are what the saved-state test shows
    // --layout Stereo and --format fuma select.
    p->setInputConfiguration (1);
    p->setOutputConfiguration (0);
    p->setDistanceAttenuationFactor (2);
    // Angles are normalised as 0.5 plus degrees over the full span, 360 for azimuth and 180 for
    // elevation: 30 degrees gives 0.5 + 0.0833 = 0.5833, and 10 degrees gives 0.5556.
    p->setParameter (CorvaneAudioProcessor::azimuthIndex, 0.5f + 30.0f / 360.0f);
    p->setParameter (CorvaneAudioProcessor::elevationIndex, 0.5f + 10.0f / 180.0f);
    p->setParameter (CorvaneAudioProcessor::distanceIndex, 0.5f);
    p->setParameter (CorvaneAudioProcessor::widthIndex, 1.0f);
    // The test takes 0.84 as the normalised value of --gain -6; the saved-state test expects the
    // same value back.
    p->setParameter (CorvaneAudioProcessor::gainIndex, 0.84f);
    // Settling before the first block matches the renderer, whose very first frame is already at
    // the set position, as the impulse test checks.
    p->settle();
    juce::MidiBuffer midi;
    // memcmp asks for bit-identical floats, so the block boundaries match --block-size 300 as
    // well.
    for (int start = 0; start < 3000; start += 300)
    {
        auto block = makeBuffer (2, 300);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, signal, ch, start, 300);
        p->processBlock (block, midi);
        // After processBlock the block holds four output channels, each compared with the same 300
        // frames of the rendered file.
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ (
                std::memcmp (block.getReadPointer (k), rendered.audio.getReadPointer (k, start), 300 * sizeof (float)),
                0)
                << "channel " << k + 1 << ", block at " << start;
    }
}

TEST_F (Renderer, FirstSampleIsAlreadyAtThePosition)
{
    // A unit impulse on channel 1 at the very first frame, the source 90 degrees to the right:
    // no fade-in, so the first output frame is the settled encoding (ambiX: W Y Z X).
    juce::AudioBuffer<float> impulse (2, 64);
    // A newly sized AudioBuffer holds undefined samples, so it is cleared before the single
    // impulse is set.
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    juce::WavAudioFormat wav;
    writeAudio (file ("impulse.wav"), wav, impulse, 32);

    const auto run = runRenderer (
        { "--azimuth", "90", "--quiet", file ("impulse.wav").getFullPathName(), file ("b.wav").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.text;
    const auto rendered = readWav (file ("b.wav"));
    ASSERT_EQ (rendered.audio.getNumChannels(), 4);
    // A unit impulse at azimuth 90 encodes to W 0.5 and Y -0.5, with Z and X zero.
    EXPECT_NEAR (rendered.audio.getSample (0, 0), 0.5f, 1.0e-6f);
    EXPECT_NEAR (rendered.audio.getSample (1, 0), -0.5f, 1.0e-6f);
    EXPECT_NEAR (rendered.audio.getSample (2, 0), 0.0f, 1.0e-6f);
    EXPECT_NEAR (rendered.audio.getSample (3, 0), 0.0f, 1.0e-6f);
    // With two int arguments getMagnitude spans every channel from frame 1 for 63 frames, so only
    // the first frame may be non-zero: no fade-in and no tail.
    EXPECT_EQ (rendered.audio.getMagnitude (1, 63), 0.0f);
}

// The same 24-bit stereo signal in three containers must render identically, and --bits 16 must
// give integer output within one 16-bit step of the float render.
TEST_F (Renderer, ReadsWavAiffAndFlacAlikeAndWritesTheRequestedBits)
{
    const auto signal = stereoTestSignal (2000);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    writeAudio (file ("in.wav"), wav, signal, 24, 44100.0);
    writeAudio (file ("in.aiff"), aiff, signal, 24, 44100.0);
    writeAudio (file ("in.flac"), flac, signal, 24, 44100.0);

    std::vector<Rendered> outputs;
    for (const char* name : { "in.wav", "in.aiff", "in.flac" })
    {
        const auto out = file ((juce::String (name) + ".out.wav").toRawUTF8());
        const auto run =
            runRenderer ({ "--width", "50", "--quiet", file (name).getFullPathName(), out.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << name << ": " << run.text;
        outputs.push_back (readWav (out));
        // The output keeps the 44100 Hz input rate rather than switching to 48000.
        EXPECT_EQ (outputs.back().sampleRate, 44100.0) << name;
    }
    // Compares the AIFF and FLAC renders with the WAV render at index 0 bit for bit, which holds
    // only if all three decoders yield the same floats.
    for (size_t i = 1; i < outputs.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (std::memcmp (outputs[0].audio.getReadPointer (k), outputs[i].audio.getReadPointer (k),
                                    2000 * sizeof (float)),
                       0);

    const auto run = runRenderer ({ "--width", "50", "--bits", "16", "--quiet", file ("in.wav").getFullPathName(),
                                    file ("16.wav").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.text;
    const auto sixteen = readWav (file ("16.wav"));
    EXPECT_EQ (sixteen.bits, 16);
    EXPECT_FALSE (sixteen.floatingPoint);
    // Checks every 97th frame, 21 per channel; 1/32768 is one step of 16-bit audio at a full scale
    // of 1.0.
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < 2000; s += 97)
            EXPECT_NEAR (sixteen.audio.getSample (k, s), outputs[0].audio.getSample (k, s), 1.0f / 32768.0f);
}

TEST_F (Renderer, DemoHelpAndLayoutListNeedNoInput)
{
    // The demo needs no input file; only the output is named.
    const auto run =
        runRenderer ({ "--demo", "--layout", "Stereo", "--width", "100", file ("demo.wav").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.text;
    // Without --quiet a summary is printed that quotes the layout name and reports peaks in dBFS.
    EXPECT_TRUE (run.text.contains ("\"Stereo\"")) << run.text;   // the summary
    EXPECT_TRUE (run.text.contains ("peak dBFS")) << run.text;
    const auto demo = readWav (file ("demo.wav"));
    EXPECT_EQ (demo.audio.getNumChannels(), 4);
    EXPECT_EQ (demo.audio.getNumSamples(), 4 * 48000);   // a second per channel, two together
    // Channel 1 must carry signal, with its peak over the whole file above 0.1.
    EXPECT_GT (demo.audio.getMagnitude (0, 0, demo.audio.getNumSamples()), 0.1f);

    const auto help = runRenderer ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.text.startsWith ("usage: orvel-pan-render"));

    const auto layouts = runRenderer ({ "--list-layouts" });
    EXPECT_EQ (layouts.exitCode, 0);
    // One line per layout, 17 in all; trim drops the trailing newline so no empty line is counted.
    EXPECT_EQ (juce::StringArray::fromLines (layouts.text.trim()).size(), 17);
    EXPECT_TRUE (layouts.text.contains ("8.0 - L R C Cs Ls Rs Sl Sr"));
}

TEST_F (Renderer, BadInputGetsOneLineAndLeavesEveryFileAsItWas)
{
    juce::WavAudioFormat wav;
    writeAudio (file ("in.wav"), wav, stereoTestSignal (1000), 32);
    // Valid audio, but with three channels, which the renderer must reject.
    juce::AudioBuffer<float> three (3, 100);
    three.clear();
    writeAudio (file ("three.wav"), wav, three, 16);
    file ("text.wav").replaceWithText ("not audio at all");
    file ("out.wav").replaceWithText ("an earlier render");

    struct Case
    {
        const char* what;
        juce::StringArray arguments;   // {in} {out} and the others are files in the folder
        int exitCode;
        const char* message;
    };
    // Exit code 1 marks a problem with a file or its contents, and 2 a problem with the command
    // line itself.
    const Case cases[] = {
        { "missing input", { "{missing}", "{out}" }, 1, "no such file" },
        { "not an audio file", { "{text}", "{out}" }, 1, "cannot read" },
        { "three channels", { "{three}", "{out}" }, 1, "has 3 channels" },
        { "azimuth out of range", { "--azimuth", "181", "{in}", "{out}" }, 2, "--azimuth" },
        { "width not a number", { "--width", "wide", "{in}", "{out}" }, 2, "--width" },
        { "gain not finite", { "--gain=nan", "{in}", "{out}" }, 2, "--gain" },
        { "bits", { "--bits", "12", "{in}", "{out}" }, 2, "--bits" },
        { "unknown option", { "--speed", "2", "{in}", "{out}" }, 2, "unknown option --speed" },
        { "no output", { "{in}" }, 2, "give INPUT and OUTPUT" },
        { "output is the input", { "{in}", "{in}" }, 1, "same file as INPUT" },
        { "layout needs more channels",
          { "--layout", "5.1 - L R C Lfe Ls Rs", "{in}", "{out}" },
          1,
          "needs 6 channels" },
        { "output folder missing", { "{in}", "{nofolder}/out.wav" }, 1, "does not exist" },
        { "output is a folder", { "{in}", "{folder}" }, 1, "is a folder" },
        { "state file missing", { "--state", "{missing}", "{in}", "{out}" }, 1, "no such state file" },
        { "state file not a state block",
          { "--state", "{text}", "{in}", "{out}" },
          1,
          "not a readable Orvel Pan state block" },
    };

    // Reads a file's bytes; comparing two MemoryBlocks with == checks both size and content.
    const auto contentOf = [] (const juce::File& f)
    {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        return data;
    };
    const auto inputBefore = contentOf (file ("in.wav"));
    // Counts the folder's entries without recursing, so any file or folder a failing run leaves
    // behind changes the count.
    const auto filesBefore = folder.findChildFiles (juce::File::findFilesAndDirectories, false).size();

    for (const auto& c : cases)
    {
        juce::StringArray arguments;
        // Each placeholder becomes a full path; {nofolder} names a folder that is never created,
        // and {folder} is the scratch folder itself.
        for (auto argument : c.arguments)
            arguments.add (argument.replace ("{in}", file ("in.wav").getFullPathName())
                               .replace ("{out}", file ("out.wav").getFullPathName())
                               .replace ("{missing}", file ("missing.wav").getFullPathName())
                               .replace ("{text}", file ("text.wav").getFullPathName())
                               .replace ("{three}", file ("three.wav").getFullPathName())
                               .replace ("{nofolder}", file ("nofolder").getFullPathName())
                               .replace ("{folder}", folder.getFullPathName()));

        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.what << ": " << run.text;
        EXPECT_TRUE (run.text.startsWith ("orvel-pan-render: ")) << c.what << ": " << run.text;
        EXPECT_TRUE (run.text.contains (c.message)) << c.what << ": " << run.text;
        // After trimming trailing whitespace the message must be exactly one line.
        EXPECT_EQ (juce::StringArray::fromLines (run.text.trim()).size(), 1) << c.what << ": " << run.text;

        // out.wav holds text written before the loop and must survive every case, so no failing
        // run may create or truncate its output.
        EXPECT_EQ (file ("out.wav").loadFileAsString(), "an earlier render") << c.what;
        EXPECT_EQ (contentOf (file ("in.wav")), inputBefore) << c.what;
        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), filesBefore) << c.what;
    }
}

TEST_F (Renderer, SavedStatesCarrySettingsBetweenSessionsAndRenders)
{
    // The block the options produce, written without rendering, is one a host restores as such.
    // (Blocks keep 6 significant digits: these angles come back to the bit.)
    const auto state = file ("session.state");
    // --layout is given here as the number 13, which the restored processor must hold as
    // inputConfigID 13.
    auto run = runRenderer ({ "--azimuth", "45", "--elevation", "9", "--format", "fuma", "--layout", "13",
                              "--save-state", state.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.text;
    juce::MemoryBlock block;
    ASSERT_TRUE (state.loadFileAsData (block));
    auto restored = makeProcessor (2);
    restored->setStateInformation (block.getData(), (int) block.getSize());
    // 45 degrees normalises to 0.5 + 45/360 = 0.625, and 9 degrees to 0.5 + 9/180 = 0.55.
    EXPECT_EQ (restored->getParameter (CorvaneAudioProcessor::azimuthIndex), 0.625f);
    EXPECT_EQ (restored->getParameter (CorvaneAudioProcessor::elevationIndex), 0.55f);
    // --format fuma is stored as output index 0.
    EXPECT_EQ (restored->idxOutputConfig.load(), 0);
    EXPECT_EQ (restored->inputConfigID.load(), 13);

    // Rendering from it: its settings apply, and options given on the command line override them.
    // (Its 8.0 layout needs 8 channels, so a stereo file takes --layout.)
    juce::WavAudioFormat wav;
    writeAudio (file ("in.wav"), wav, stereoTestSignal (2000), 32);
    // The state supplies azimuth, elevation and format, while --layout and --gain on the command
    // line replace the values it holds.
    run = runRenderer ({ "--quiet", "--state", state.getFullPathName(), "--layout", "Stereo", "--gain", "-6",
                         "--save-state", file ("after.state").getFullPathName(), file ("in.wav").getFullPathName(),
                         file ("from-state.wav").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.text;
    // The same settings given as options alone; the two renders must match bit for bit.
    run = runRenderer ({ "--quiet", "--azimuth", "45", "--elevation", "9", "--format", "fuma", "--layout", "Stereo",
                         "--gain", "-6", file ("in.wav").getFullPathName(),
                         file ("from-options.wav").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.text;

    const auto fromState = readWav (file ("from-state.wav")), fromOptions = readWav (file ("from-options.wav"));
    ASSERT_EQ (fromState.audio.getNumSamples(), 2000);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (std::memcmp (fromState.audio.getReadPointer (k), fromOptions.audio.getReadPointer (k),
                                2000 * sizeof (float)),
                   0)
            << "channel " << k + 1;

    // A render can save the state it used too.
    juce::MemoryBlock after;
    ASSERT_TRUE (file ("after.state").loadFileAsData (after));
    auto again = makeProcessor (2);
    again->setStateInformation (after.getData(), (int) after.getSize());
    // The saved gain is the command line's -6, normalised to 0.84, and --layout Stereo is stored
    // as 1.
    EXPECT_FLOAT_EQ (again->getParameter (CorvaneAudioProcessor::gainIndex), 0.84f);
    EXPECT_EQ (again->inputConfigID.load(), 1);
}
