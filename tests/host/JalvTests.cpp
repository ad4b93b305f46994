// The LV2 plug-in run by jalv, a host nobody here wrote, on a private dummy JACK server: a known
// stereo signal in, the four B-format channels recorded. Every step has a time limit, and the
// server and clients are stopped whatever happens.

#include "HostFixture.h"
#include "ShellCommands.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace
{
/** Records the ports into a WAV file for that many seconds. jack_rec on the dummy driver now and
    then stalls and never ends on a loaded machine; a stalled take is stopped and taken again. */
bool record (const juce::String& file, int seconds, const juce::String& ports, juce::String* output = nullptr)
{
    for (int take = 0; take < 3; ++take)
        if (run ("timeout " + juce::String (seconds + 15) + " jack_rec -f " + quoted (file) + " -d " +
                     juce::String (seconds) + " -b 32 " + ports + " 2>&1",
                 (seconds + 30) * 1000, output))
            return true;
    return false;
}

/** The server's ports, for messages. */
juce::String portList()
{
    juce::String ports;
    run ("jack_lsp", 5000, &ports);
    return ports.replace ("\n", " ");
}

/** A private dummy JACK server for one test, with jalv able to find the built LV2 plug-ins. */
class Jalv : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : { "jackd", "jalv", "jalv.gtk3", "jack_rec", "jack_connect", "jack_disconnect",
                                  "jack_lsp", "jack_simple_client" })
            if (! run (juce::String ("command -v ") + tool, 5000))
                GTEST_SKIP() << tool << " is not installed";

        setenv ("LV2_PATH", buildFile (ORVEL_LV2_FOLDER).getFullPathName().toRawUTF8(), 1);
        server = std::make_unique<DummyJackServer> ("orvel-pan-test");
        ASSERT_TRUE (server->isUp()) << "the dummy JACK server did not come up";
    }

    void TearDown() override { server.reset(); }

    std::unique_ptr<DummyJackServer> server;

    /** A known stereo signal through jalv's plug-in, the four B-format channels recorded. */
    void checkEncoding();
    /** The 7.1 plug-in encodes each of its eight inputs. */
    void checkEveryInputOfTheSevenPointOne();
    /** jalv.gtk3 shows the plug-in's editor and keeps running with it. */
    void checkEditor();
};
}   // namespace

void Jalv::checkEncoding()
{
    const juce::TemporaryFile recording (".wav");
    const auto file = recording.getFile().getFullPathName();
    juce::String recorderOutput, ports;
    bool recorded = false, jalvRan = false;

    // On a heavily loaded machine the dummy server has been seen to stop running a client's
    // graph for good (every take of jack_rec downstream of it stalls); fresh clients start over.
    for (int attempt = 0; attempt < 2 && ! recorded; ++attempt)
    {
        Background jalv ("jalv -n orvelpan -x " + quoted (ORVEL_LV2_URI) + " >/dev/null 2>&1", true);
        Background source ("jack_simple_client orvelsine >/dev/null 2>&1");
        ASSERT_TRUE (
            waitFor ("jack_lsp | grep -q 'orvelpan:audio_out_4' && jack_lsp | grep -q 'orvelsine:output2'", 30000))
            << "jalv or the signal source did not register its ports: " << portList();

        ASSERT_TRUE (run (
            "jack_connect orvelsine:output1 orvelpan:audio_in_1 && jack_connect orvelsine:output2 orvelpan:audio_in_2",
            5000));

        recorded = record (file, 2,
                           "orvelsine:output1 orvelsine:output2 orvelpan:audio_out_1 orvelpan:audio_out_2 "
                           "orvelpan:audio_out_3 orvelpan:audio_out_4",
                           &recorderOutput);
        ports = portList();
        jalvRan = jalv.process.isRunning();
        if (! recorded)
            std::cout << "jalv: every take stalled (jalv running: " << jalvRan << "); trying with fresh clients\n";
    }
    ASSERT_TRUE (recorded) << "jack_rec: " << recorderOutput << "\nports: " << ports << "\njalv running: " << jalvRan;

    juce::AudioFormatManager manager;
    manager.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (recording.getFile()));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->numChannels, 6u);
    ASSERT_GT (reader->lengthInSamples, 48000);

    juce::AudioBuffer<float> audio (6, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

    // Skip the first half second, where the gains glide up from silence.
    const int start = 24000, length = audio.getNumSamples() - start;
    juce::AudioBuffer<float> mid (1, length);
    mid.copyFrom (0, 0, audio.getReadPointer (0, start), length, 0.5f);
    mid.addFrom (0, 0, audio.getReadPointer (1, start), length, 0.5f);
    // Defaults: both sources straight ahead, distance gain 0.5 each, ambiX: W = X = 0.5 L + 0.5 R.
    const float expected = mid.getRMSLevel (0, 0, length);
    const float w = audio.getRMSLevel (2, start, length), y = audio.getRMSLevel (3, start, length);
    const float z = audio.getRMSLevel (4, start, length), x = audio.getRMSLevel (5, start, length);

    std::cout << "jalv: input RMS L " << audio.getRMSLevel (0, start, length) << ", R "
              << audio.getRMSLevel (1, start, length) << "; output RMS W " << w << ", Y " << y << ", Z " << z << ", X "
              << x << " (expected W = X = " << expected << ")\n";

    ASSERT_GT (expected, 0.01f) << "no signal reached the recording";
    EXPECT_NEAR (w, expected, expected * 0.02f);
    EXPECT_NEAR (x, expected, expected * 0.02f);
    EXPECT_LT (y, expected * 0.01f);
    EXPECT_LT (z, expected * 0.01f);
}

void Jalv::checkEveryInputOfTheSevenPointOne()
{
    // Fed one input at a time: with the default settings every source of every layout sits
    // straight ahead at 1 m, so each input alone must give W = X = 0.5 x input (ambiX) and
    // nothing on Y and Z. An input that is not encoded gives silence.
    Background jalv ("jalv -n orvel71 -x " + quoted (juce::String (ORVEL_LV2_URI) + "/7.1") + " >/dev/null 2>&1", true);
    Background source ("jack_simple_client orvelsine71 >/dev/null 2>&1");
    ASSERT_TRUE (waitFor ("jack_lsp | grep -q 'orvel71:audio_in_8' && jack_lsp | grep -q 'orvel71:audio_out_4' "
                          "&& jack_lsp | grep -q 'orvelsine71:output1'",
                          30000))
        << "jalv or the signal source did not register its ports: " << portList();

    juce::AudioFormatManager manager;
    manager.registerBasicFormats();

    for (int input = 1; input <= 8; ++input)
    {
        SCOPED_TRACE ("input " + std::to_string (input));
        const auto port = "orvel71:audio_in_" + juce::String (input);
        ASSERT_TRUE (run ("jack_connect orvelsine71:output1 " + port, 5000));

        const juce::TemporaryFile recording (".wav");
        ASSERT_TRUE (record (
            recording.getFile().getFullPathName(), 1,
            "orvelsine71:output1 orvel71:audio_out_1 orvel71:audio_out_2 orvel71:audio_out_3 orvel71:audio_out_4"));
        ASSERT_TRUE (run ("jack_disconnect orvelsine71:output1 " + port, 5000));

        std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (recording.getFile()));
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->numChannels, 5u);
        ASSERT_GT (reader->lengthInSamples, 24000);
        juce::AudioBuffer<float> audio (5, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

        // The first and last blocks may fall before the connection or after it went.
        const int start = 4096, length = audio.getNumSamples() - 2 * start;
        const float in = audio.getRMSLevel (0, start, length);
        const float w = audio.getRMSLevel (1, start, length), y = audio.getRMSLevel (2, start, length);
        const float z = audio.getRMSLevel (3, start, length), x = audio.getRMSLevel (4, start, length);
        std::cout << "jalv 7.1, input " << input << ": RMS in " << in << "; W " << w << ", Y " << y << ", Z " << z
                  << ", X " << x << "\n";

        ASSERT_GT (in, 0.01f) << "no signal reached the recording";
        EXPECT_NEAR (w, 0.5f * in, 0.5f * in * 0.02f);
        EXPECT_NEAR (x, 0.5f * in, 0.5f * in * 0.02f);
        EXPECT_LT (y, in * 0.01f);
        EXPECT_LT (z, in * 0.01f);
    }
}

void Jalv::checkEditor()
{
    // jalv.gtk3 instantiates the plug-in's X11 UI in its window; it must keep running with it open.
    Background jalv ("jalv.gtk3 -s -n orvelui " + quoted (ORVEL_LV2_URI) + " >/dev/null 2>&1");
    ASSERT_TRUE (waitFor ("jack_lsp | grep -q 'orvelui:audio_out_4'", 30000)) << "jalv.gtk3 did not start the plug-in";
    juce::Thread::sleep (3000);
    EXPECT_TRUE (jalv.process.isRunning()) << "jalv.gtk3 ended while showing the editor";
}

// One test, one server: the checks run one after the other.
TEST_F (Jalv, RunsThePlugInOnADummyJackServerAndShowsItsEditor)
{
    checkEncoding();
    checkEveryInputOfTheSevenPointOne();
    checkEditor();
}
