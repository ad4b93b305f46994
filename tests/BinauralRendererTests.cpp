/*
 * Runs the renderer program through runRenderer and reads back the files it writes. The fixture
 * skips every test when the default HRIR file is absent, and gives each test a scratch folder that
 * is deleted afterwards. Each test builds command lines from paths inside that folder. It then
 * checks the exit code and the printed text, and compares the headphone audio sample by sample or
 * counts the files left behind.
 */
#include "RendererRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

// orvel-pan-render's headphone output, run as a program: --binaural beside OUTPUT and
// --decode-only on a B-format file, held against each other and against the file's content.

namespace
{
// Reads the whole file into a new buffer using JUCE's basic formats. A missing or unreadable file
// gives an empty buffer with no channels, so the callers' channel-count asserts fail instead of
// reading past the end.
juce::AudioBuffer<float> readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    juce::AudioBuffer<float> audio;
    if (reader == nullptr)
        return audio;
    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return audio;
}

// Deletes the file first because JUCE's file output stream appends to an existing file. An ASSERT
// here only leaves this helper, not the calling test.
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), 48000.0, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream once it exists, so the stream is released only after that. If the
    // writer fails, the unique_ptr still deletes the stream. The writer finishes the file when it
    // is destroyed at the end of this function.
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

// Walks a's channels and samples only, so b needs at least as many of each; callers assert this
// first. Identical buffers give 0.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int s = 0; s < a.getNumSamples(); ++s)
            largest = std::max (largest, std::abs (a.getSample (c, s) - b.getSample (c, s)));
    return largest;
}

// Tests are skipped without this file. It is also passed as --sofa in one refused command line
// that has no --binaural.
const char* const binauralDefaultSofa = "/usr/share/libmysofa/default.sofa";

class BinauralRenderer : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! juce::File (binauralDefaultSofa).existsAsFile())
            GTEST_SKIP() << "no HRIR set installed (scripts/setup.sh installs libmysofa1)";
        folder = makeScratchFolder ("orvel-binaural-test");
        ASSERT_TRUE (folder.isDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Full path of a file in the scratch folder, in the form the renderer takes as an argument.
    juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

    juce::File folder;
};

TEST_F (BinauralRenderer, FuMaAndAmbiXAndTheRenderItselfDecodeAlike)
{
    // One source to the left: rendered with its binaural beside it in both conventions, then
    // each B-format file decoded on its own. All four headphone files are the same signal.
    const juce::StringArray common { "--demo", "--layout", "Mono", "--azimuth", "-90", "--block-size", "300" };
    // Both renders share the source, layout and a block size of 300. Only the convention and the
    // file names differ.
    auto ambiX = common;
    ambiX.addArray ({ "--format", "ambix", "--binaural", path ("ears-ambix.wav"), path ("ambix.wav") });
    auto fuMa = common;
    fuMa.addArray ({ "--format", "fuma", "--binaural", path ("ears-fuma.wav"), path ("fuma.wav") });
    for (const auto& arguments : { ambiX, fuMa })
    {
        const auto run = runRenderer (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.text;
        EXPECT_TRUE (run.text.contains ("binaural (left, right), peak")) << run.text;
    }
    // The FuMa file is decoded in blocks of 7 into a 24-bit FLAC, so the match must hold whatever
    // the block size and file format.
    auto decoded = runRenderer ({ "--decode-only", "--binaural", path ("decoded-ambix.wav"), path ("ambix.wav") });
    ASSERT_EQ (decoded.exitCode, 0) << decoded.text;
    decoded = runRenderer ({ "--decode-only", "--format", "fuma", "--block-size", "7", "--binaural",
                             path ("decoded-fuma.flac"), "--bits", "24", path ("fuma.wav") });
    ASSERT_EQ (decoded.exitCode, 0) << decoded.text;

    const auto bFormat = readAudio (folder.getChildFile ("ambix.wav"));
    const auto reference = readAudio (folder.getChildFile ("ears-ambix.wav"));
    ASSERT_EQ (reference.getNumChannels(), 2);
    // The headphone file has exactly as many samples as the B-format file rendered beside it.
    ASSERT_EQ (reference.getNumSamples(), bFormat.getNumSamples());
    // Stops the comparisons below from passing on two silent files.
    EXPECT_GT (reference.getMagnitude (0, reference.getNumSamples()), 0.01f);

    const struct
    {
        const char* name;
        float tolerance;
    } others[] = { { "ears-fuma.wav", 1.0e-5f }, { "decoded-ambix.wav", 1.0e-6f }, { "decoded-fuma.flac", 1.0e-4f } };
    for (const auto& other : others)
    {
        const auto audio = readAudio (folder.getChildFile (other.name));
        ASSERT_EQ (audio.getNumChannels(), 2) << other.name;
        ASSERT_EQ (audio.getNumSamples(), reference.getNumSamples()) << other.name;
        EXPECT_LT (largestDifference (audio, reference), other.tolerance) << other.name;
    }

    // The source is at the left: the left ear gets more of it.
    EXPECT_GT (reference.getRMSLevel (0, 0, reference.getNumSamples()),
               1.2f * reference.getRMSLevel (1, 0, reference.getNumSamples()));
}

TEST_F (BinauralRenderer, SilenceAndNonFiniteSamplesDecodeToSilence)
{
    // Four channels, as a first-order B-format file has. The clean file is written before the NaN
    // and infinity are set, so one buffer gives both inputs.
    juce::AudioBuffer<float> silence (4, 5000);
    silence.clear();
    writeWav (folder.getChildFile ("silence.wav"), silence);
    silence.setSample (1, 1234, std::numeric_limits<float>::quiet_NaN());
    silence.setSample (3, 4000, std::numeric_limits<float>::infinity());
    writeWav (folder.getChildFile ("broken.wav"), silence);

    for (const char* input : { "silence.wav", "broken.wav" })
    {
        // Both inputs must decode to exact zeros and report a peak of -inf dBFS.
        const auto run = runRenderer ({ "--decode-only", "--binaural", path ("ears.wav"), path (input) });
        ASSERT_EQ (run.exitCode, 0) << run.text;
        const auto ears = readAudio (folder.getChildFile ("ears.wav"));
        ASSERT_EQ (ears.getNumSamples(), 5000);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < ears.getNumSamples(); ++s)
                ASSERT_EQ (ears.getSample (c, s), 0.0f) << input << " " << c << " " << s;
        EXPECT_TRUE (run.text.contains ("peak -inf dBFS")) << run.text;
    }
    // A second run on the broken file, only to read its warning about non-finite samples.
    EXPECT_TRUE (runRenderer ({ "--decode-only", "--binaural", path ("ears.wav"), path ("broken.wav") })
                     .text.contains ("not finite"));
    // With --strict, non-finite input ends the run with exit code 1 and no output file is created.
    const auto strict =
        runRenderer ({ "--decode-only", "--strict", "--binaural", path ("strict.wav"), path ("broken.wav") });
    EXPECT_EQ (strict.exitCode, 1);
    EXPECT_FALSE (folder.getChildFile ("strict.wav").exists());
}

TEST_F (BinauralRenderer, AnOverloudRenderingIsReportedAndBadRequestsLeaveNoFiles)
{
    // Full-scale noise in all four channels, turned up 10 dB, goes above full scale.
    juce::AudioBuffer<float> loud (1, 48000);
    // A fixed seed makes the noise the same on every run. Samples are uniform in [-1, 1).
    juce::Random random (3);
    for (int s = 0; s < loud.getNumSamples(); ++s)
        loud.setSample (0, s, random.nextFloat() * 2.0f - 1.0f);
    writeWav (folder.getChildFile ("loud.wav"), loud);
    // The render still succeeds with exit code 0; the overload is only reported in the printed
    // text.
    const auto run =
        runRenderer ({ "--gain", "10", "--binaural", path ("loud-ears.wav"), path ("loud.wav"), path ("loud-b.wav") });
    ASSERT_EQ (run.exitCode, 0) << run.text;
    EXPECT_TRUE (run.text.contains ("above full scale")) << run.text;

    // Requests that fail leave neither file behind.
    juce::File (path ("not-sofa.sofa")).replaceWithText ("this is no HRIR set");
    const juce::StringArray failing[] = {
        { "--sofa", path ("missing.sofa"), "--binaural", path ("e.wav"), path ("loud.wav"), path ("b.wav") },
        { "--sofa", path ("not-sofa.sofa"), "--binaural", path ("e.wav"), path ("loud.wav"), path ("b.wav") },
        { "--binaural", path ("e.txt"), path ("loud.wav"), path ("b.wav") },
        { "--decode-only", "--binaural", path ("e.wav"), path ("loud.wav") },     // 1 channel, not B-format
        { "--binaural", path ("loud.wav"), path ("loud.wav"), path ("b.wav") },   // would overwrite INPUT
        { "--binaural", path ("b.wav"), path ("loud.wav"), path ("b.wav") },      // written twice
    };
    // Each request must fail and must leave none of e.wav, e.txt or b.wav behind.
    for (const auto& arguments : failing)
    {
        const auto failed = runRenderer (arguments);
        EXPECT_NE (failed.exitCode, 0) << arguments.joinIntoString (" ");
        EXPECT_FALSE (folder.getChildFile ("e.wav").exists()) << arguments.joinIntoString (" ");
        EXPECT_FALSE (folder.getChildFile ("e.txt").exists()) << arguments.joinIntoString (" ");
        EXPECT_FALSE (folder.getChildFile ("b.wav").exists()) << arguments.joinIntoString (" ");
    }
    // Command lines that cannot mean anything are refused before anything is read.
    const juce::StringArray wrong[] = {
        { "--decode-only", path ("loud.wav") },
        { "--decode-only", "--demo", "--binaural", path ("e.wav") },
        { "--decode-only", "--binaural", path ("e.wav"), path ("loud.wav"), path ("b.wav") },
        { "--decode-only", "--save-state", path ("s.state"), "--binaural", path ("e.wav"), path ("loud.wav") },
        { "--sofa", binauralDefaultSofa, path ("loud.wav"), path ("b.wav") },
        { "--save-state", path ("s.state"), "--binaural", path ("e.wav") },
    };
    // Refused command lines exit with code 2. The folder must still hold exactly four files:
    // loud.wav, loud-b.wav, loud-ears.wav and not-sofa.sofa. Any refused run that created e.wav,
    // b.wav or s.state would raise the count.
    for (const auto& arguments : wrong)
    {
        const auto refused = runRenderer (arguments);
        EXPECT_EQ (refused.exitCode, 2) << arguments.joinIntoString (" ") << "\n" << refused.text;
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 4) << arguments.joinIntoString (" ");
    }
}
}   // namespace
