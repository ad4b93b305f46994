// The LV2 plug-in run by jalv, a host nobody here wrote, on a private dummy JACK server: a known
// stereo signal in, the four B-format channels recorded. Every step has a time limit, and the
// server and clients are stopped whatever happens.

#include "HostFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
/** A background program that is killed when it goes out of scope. */
struct Background
{
    explicit Background (const juce::String& shellCommand)
    {
        started = process.start (juce::StringArray { "/bin/sh", "-c", shellCommand }, 0);
    }
    ~Background() { process.kill(); }

    juce::ChildProcess process;
    bool started = false;
};

/** Runs a command to its end within the time limit; answers whether it succeeded. */
bool run (const juce::String& shellCommand, int timeoutMs, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    if (! process.start (juce::StringArray { "/bin/sh", "-c", shellCommand }))
        return false;
    const auto text = process.readAllProcessOutput();
    if (output != nullptr)
        *output = text;
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return false;
    }
    return process.getExitCode() == 0;
}

/** Polls until the command succeeds or the time is up. */
bool waitFor (const juce::String& shellCommand, int timeoutMs)
{
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs; juce::Time::getMillisecondCounter() < end;)
    {
        if (run (shellCommand, 5000))
            return true;
        juce::Thread::sleep (100);
    }
    return false;
}

juce::String quoted (const juce::String& s) { return s.quoted ('\''); }

/** A private dummy JACK server for one test, with jalv able to find the built LV2 plug-ins. */
class Jalv : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : { "jackd", "jalv", "jalv.gtk3", "jack_rec", "jack_connect", "jack_lsp", "jack_simple_client" })
            if (! run (juce::String ("command -v ") + tool, 5000))
                GTEST_SKIP() << tool << " is not installed";

        // JACK keeps a small registry of server names in shared memory, and reclaims an entry only
        // for a server of the same name: a fixed name never fills it, however often tests run.
        server = "orvel-pan-test";
        setenv ("JACK_DEFAULT_SERVER", server.toRawUTF8(), 1);
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);
        setenv ("LV2_PATH", buildFile (ORVEL_LV2_FOLDER).getFullPathName().toRawUTF8(), 1);

        // A server of the same name that is still shutting down (an earlier run) holds the name
        // for a moment: try again until it has gone.
        for (int attempt = 0; attempt < 6 && ! serverIsUp; ++attempt)
        {
            jackd = std::make_unique<Background> ("exec jackd -n " + server + " --no-realtime -d dummy -r 48000 -p 512 >/dev/null 2>&1");
            serverIsUp = jackd->started && waitFor ("jack_lsp >/dev/null 2>&1", 5000);
            if (! serverIsUp)
                juce::Thread::sleep (1000);
        }
        ASSERT_TRUE (serverIsUp) << "the dummy JACK server did not come up";
    }

    void TearDown() override
    {
        // A server killed outright stays in JACK's registry, which holds only a few: stop it
        // politely so that it unregisters, and kill it only if it will not go.
        if (jackd != nullptr)
        {
            run ("pkill -TERM -f " + quoted ("jackd -n " + server + " "), 5000);
            jackd->process.waitForProcessToFinish (10000);
            jackd.reset();
        }
    }

    juce::String server;

    /** A known stereo signal through jalv's plug-in, the four B-format channels recorded. */
    void checkEncoding();
    /** jalv.gtk3 shows the plug-in's editor and keeps running with it. */
    void checkEditor();

    std::unique_ptr<Background> jackd;
    bool serverIsUp = false;
};
} // namespace

void Jalv::checkEncoding()
{
    // jalv reads commands from its standard input: keep it open while the test runs.
    Background jalv ("sleep 60 | exec jalv -n orvelpan -x " + quoted (ORVEL_LV2_URI) + " >/dev/null 2>&1");
    Background source ("exec jack_simple_client >/dev/null 2>&1");
    ASSERT_TRUE (waitFor ("jack_lsp | grep -q 'orvelpan:audio_out_4' && jack_lsp | grep -q 'jack_simple_client:output2'", 15000))
        << "jalv or the signal source did not register its ports";

    ASSERT_TRUE (run ("jack_connect jack_simple_client:output1 orvelpan:audio_in_1 && jack_connect jack_simple_client:output2 orvelpan:audio_in_2", 5000));

    const juce::TemporaryFile recording (".wav");
    const auto file = recording.getFile().getFullPathName();
    ASSERT_TRUE (run ("timeout 20 jack_rec -f " + quoted (file) + " -d 2 -b 32 jack_simple_client:output1 jack_simple_client:output2 "
                      "orvelpan:audio_out_1 orvelpan:audio_out_2 orvelpan:audio_out_3 orvelpan:audio_out_4 >/dev/null 2>&1",
                      30000));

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

    std::cout << "jalv: input RMS L " << audio.getRMSLevel (0, start, length) << ", R " << audio.getRMSLevel (1, start, length)
              << "; output RMS W " << w << ", Y " << y << ", Z " << z << ", X " << x << " (expected W = X = " << expected << ")\n";

    ASSERT_GT (expected, 0.01f) << "no signal reached the recording";
    EXPECT_NEAR (w, expected, expected * 0.02f);
    EXPECT_NEAR (x, expected, expected * 0.02f);
    EXPECT_LT (y, expected * 0.01f);
    EXPECT_LT (z, expected * 0.01f);
}

void Jalv::checkEditor()
{
    // jalv.gtk3 instantiates the plug-in's X11 UI in its window; it must keep running with it open.
    Background jalv ("exec jalv.gtk3 -s -n orvelui " + quoted (ORVEL_LV2_URI) + " >/dev/null 2>&1");
    ASSERT_TRUE (waitFor ("jack_lsp | grep -q 'orvelui:audio_out_4'", 15000)) << "jalv.gtk3 did not start the plug-in";
    juce::Thread::sleep (3000);
    EXPECT_TRUE (jalv.process.isRunning()) << "jalv.gtk3 ended while showing the editor";
}

// One test, one server: the two checks run one after the other.
TEST_F (Jalv, RunsThePlugInOnADummyJackServerAndShowsItsEditor)
{
    checkEncoding();
    checkEditor();
}
