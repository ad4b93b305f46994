/*
 * Runs the renderer with --automation on a one-second unit input, so every output sample is a
 * gain, and checks each rendered trajectory against a CorvaneAudioProcessor that the test drives
 * with the same movement. Each Trajectory pairs a keyframe CSV with at, the same movement as a
 * function of time. That function feeds setPosition for the hosted processor and settledGains for
 * the resting values, while its shape function checks the rendered buffer's form. Other tests
 * check that bad keyframe files and impossible command lines are refused before anything is
 * written, that spreadsheet-style exports give the same bits as plain CSV, and that the moving
 * demo circles once in eight seconds. Every test works inside a scratch folder made in SetUp and
 * removed in TearDown.
 */
#include "BlockProcessingSupport.h"

#include "RendererRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

// orvel-pan-render --automation run as a program: the rendered file is held against a processor
// that the test automates itself, block by block and every 32 samples as a host does, and
// against the encoder's settled gains at the keyframes' positions.

namespace
{
// Keyframe times become frames as seconds × 48000, so 0.5 s is frame 24000.
constexpr double rate = 48000.0;
constexpr int frames = 48000;   // one second of audio
// Blocks of 512 give 93 full blocks and a last one of 384 frames (48000 − 93 × 512), which the
// hosted loop handles through std::min.
constexpr int hostBlock = 512;
// Parameters are set once per 32-frame piece in the hosted loop; 512 and 384 are both multiples of
// 32, so every piece is whole.
constexpr int piece = 32;

// Output channels, ambiX order.
constexpr int chW = 0, chY = 1, chX = 3;

// Reads a WAV into a float buffer sized to its channels and length; an unreadable file gives an
// empty buffer, which the callers' channel and sample-count assertions then reject.
juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::AudioBuffer<float> audio;
    juce::WavAudioFormat wav;
    // The reader is made with deleteStreamIfOpeningFails true, so the released stream is freed
    // even when the file is not a WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return audio;
    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return audio;
}

/** The settings a trajectory moves, in the options' units. */
struct Position
{
    // Defaults are front, horizon, 1 m, no width and 0 dB; a trajectory's at function changes only
    // the settings it moves.
    double azimuth = 0.0, elevation = 0.0, distance = 1.0, width = 0.0, gain = 0.0;
};

/** The processor's parameters for a position, mapped as the command-line options map them. */
void setPosition (CorvaneAudioProcessor& p, const Position& at)
{
    using P = CorvaneAudioProcessor;
    // Azimuth is brought into −180..180 before it is normalised: 190 gives fmod(370, 360) = 10,
    // then −170; −190 gives fmod(−10, 360) = −10, lifted to 350 by the next line, then 170.
    double azimuth = std::fmod (at.azimuth + 180.0, 360.0);
    // std::fmod keeps the sign of its first argument, so a negative result is shifted up a turn
    // before the half turn is taken back off.
    azimuth = (azimuth < 0.0 ? azimuth + 360.0 : azimuth) - 180.0;
    // Normalised 0..1: −180 maps to 0, 0 to 0.5 and 90 to 0.75.
    p.setParameter (P::azimuthIndex, (float) (0.5 + azimuth / 360.0));
    // Elevation −90..90 maps to 0..1; the 30 degrees of the distance trajectory give 0.6667.
    p.setParameter (P::elevationIndex, (float) (0.5 + at.elevation / 180.0));
    // Distance 0..4 m maps to 0..1, so 1 m is 0.25 and 4 m is 1.
    p.setParameter (P::distanceIndex, (float) (at.distance / 4.0));
    p.setParameter (P::widthIndex, (float) (at.width / 100.0));
    // Gain maps −90..10 dB onto 0..1: −20 dB gives 0.7, −12 dB gives 0.78 and 0 dB gives 0.9.
    p.setParameter (P::gainIndex, (float) ((at.gain + 90.0) / 100.0));
}

// A processor at 48 kHz with 512-sample blocks, input configuration 0 and the distance attenuation
// factor the trajectory passes to the renderer as --attenuation.
std::unique_ptr<CorvaneAudioProcessor> monoProcessor (int attenuation)
{
    auto p = makeProcessor (1);
    p->setRateAndBufferSizeDetails (rate, hostBlock);
    p->setInputConfiguration (0);
    p->setDistanceAttenuationFactor (attenuation);
    return p;
}

/** The four output gains the engine settles on at a position: its output for a unit input. */
std::array<float, 4> settledGains (const Position& at, int attenuation)
{
    // A fresh processor on each call, so no glide from an earlier position carries over; settle()
    // comes after the parameters are set.
    auto p = monoProcessor (attenuation);
    setPosition (*p, at);
    p->settle();
    auto block = makeBuffer (1, 16);
    block.clear();
    // A constant 1.0 input makes each output sample equal to that channel's gain; frame 15, the
    // last of 16, is returned for channels 0 to 3.
    for (int s = 0; s < 16; ++s)
        block.setSample (0, s, 1.0f);
    juce::MidiBuffer midi;
    p->processBlock (block, midi);
    return { block.getSample (0, 15), block.getSample (1, 15), block.getSample (2, 15), block.getSample (3, 15) };
}

/** 0 before t0, 1 after t1, linear between. */
double ramp (double t, double t0, double t1) { return t <= t0 ? 0.0 : t >= t1 ? 1.0 : (t - t0) / (t1 - t0); }

// One test movement written twice, as keyframe text for the renderer and as at for the hosted
// processor, so any difference between the two shows as a mismatch in the main test.
struct Trajectory
{
    const char* name;
    // CSV text written to keyframes.csv: a header naming the columns, then one keyframe per line.
    const char* csv;
    int attenuation;                                               // --attenuation
    bool hasPath;                                                  // false for a jump: no path to follow
    std::function<Position (double seconds)> at;                   // the same movement, written out here
    std::function<void (const juce::AudioBuffer<float>&)> shape;   // what the movement must look like
};

/** First frame at or after from where channel ch has the sign wanted (or -1). */
int firstFrameWithSign (const juce::AudioBuffer<float>& audio, int ch, int from, bool positive)
{
    // Zero samples count as neither sign, so a channel resting at 0 is skipped until it moves.
    for (int s = from; s < audio.getNumSamples(); ++s)
        if ((audio.getSample (ch, s) > 0.0f) == positive && audio.getSample (ch, s) != 0.0f)
            return s;
    return -1;
}

// The first test runs each entry in turn and hands its shape check the rendered four-channel
// buffer.
const Trajectory trajectories[] = {
    { "a step from front to the right at 0.5 s", "time,azimuth\n0.5,0\n0.50001,90\n", 0, false,
      [] (double t)
      {
          Position p;
          // The second keyframe 10 µs after the first makes a near step; the hosted loop samples
          // at only at piece starts, 24000 (t = 0.5, still 0) and 24032 (t ≈ 0.50067, already 90).
          p.azimuth = t <= 0.5 ? 0.0 : 90.0 * ramp (t, 0.5, 0.50001);
          return p;
      },
      [] (const juce::AudioBuffer<float>& a)
      {
          // The step reaches the engine at the first piece after it (frame 24032) and the glide
          // is about 1 - 1/e of the way 200 samples later.
          EXPECT_EQ (a.getSample (chY, 24031), 0.0f);
          // Progress is measured on X between the last frame before the step and the last frame of
          // the file, where the glide has long settled.
          const float start = a.getSample (chX, 24031), end = a.getSample (chX, 47999);
          // The fraction is (X − start) / (end − start): 0 at frame 24031 and near 1 at the end.
          const float fraction = (a.getSample (chX, 24031 + 200) - start) / (end - start);
          EXPECT_NEAR (fraction, 1.0 - std::exp (-1.0), 0.02);
          // Turning right makes Y negative, already on the first frame the step reaches.
          EXPECT_LT (a.getSample (chY, 24032), 0.0f);
      } },
    { "a ramp from -90 to +90 degrees: Y changes sign halfway", "time,azimuth\n0.25,-90\n0.75,90\n", 0, true,
      [] (double t)
      {
          Position p;
          // At t = 0.5, frame 24000, ramp gives 0.5 and the azimuth 0, where Y changes sign; the
          // lag lets the crossing come up to 300 frames later.
          p.azimuth = -90.0 + 180.0 * ramp (t, 0.25, 0.75);
          return p;
      },
      [] (const juce::AudioBuffer<float>& a)
      {
          // Left (Y positive) to right (Y negative), through the front (X positive).
          const int crossing = firstFrameWithSign (a, chY, 0, false);
          EXPECT_GE (crossing, 24000);
          EXPECT_LE (crossing, 24000 + 300);
          // Y is positive from frame 0 (azimuth −90, left) and never positive again once it has
          // crossed.
          EXPECT_EQ (firstFrameWithSign (a, chY, 0, true), 0);
          EXPECT_EQ (firstFrameWithSign (a, chY, crossing, true), -1);
          // At the crossing the source is in front, so X must be within 1% of its largest
          // magnitude over the file.
          EXPECT_GT (a.getSample (chX, crossing), 0.99f * a.getMagnitude (chX, 0, a.getNumSamples()));
      } },
    { "a wrap from -170 to 170 degrees passes behind: X negative throughout", "time,azimuth\n0.25,-170\n0.75,170\n", 0,
      true,
      [] (double t)
      {
          Position p;
          // The written path runs from −170 down to −190; setPosition wraps −190 to 170, so the
          // movement passes ±180 behind the listener at t = 0.5.
          p.azimuth = -170.0 - 20.0 * ramp (t, 0.25, 0.75);
          return p;
      },
      [] (const juce::AudioBuffer<float>& a)
      {
          // Behind means X is positive at no frame at all.
          EXPECT_EQ (firstFrameWithSign (a, chX, 0, true), -1);
          const int crossing = firstFrameWithSign (a, chY, 0, false);
          EXPECT_GE (crossing, 24000);
          EXPECT_LE (crossing, 24000 + 300);
      } },
    { "azimuth_unwrapped from -170 to 170 degrees goes the long way, through the front",
      "time,azimuth_unwrapped\n0.25,-170\n0.75,170\n", 0, true,
      [] (double t)
      {
          Position p;
          // 340 degrees the long way, through 0 at t = 0.5, which puts X positive 200 frames after
          // frame 24000.
          p.azimuth = -170.0 + 340.0 * ramp (t, 0.25, 0.75);
          return p;
      },
      [] (const juce::AudioBuffer<float>& a) { EXPECT_GT (a.getSample (chX, 24000 + 200), 0.0f); } },
    { "two turns to the right from an unwrapped column", "time,azimuth_unwrapped\n0,0\n0.9,720\n", 0, true,
      [] (double t)
      {
          Position p;
          // Two full turns over 0.9 s; each pass of the azimuth through 0 or 180 flips the sign of
          // Y.
          p.azimuth = 720.0 * ramp (t, 0.0, 0.9);
          return p;
      },
      [] (const juce::AudioBuffer<float>& a)
      {
          // Counts frames where Y's negative state differs from the previous frame; a Y of exactly
          // 0 counts as not negative, so the start at azimuth 0 moving right is itself a change.
          int signChanges = 0;
          for (int s = 1; s < a.getNumSamples(); ++s)
              signChanges += (a.getSample (chY, s) < 0.0f) != (a.getSample (chY, s - 1) < 0.0f) ? 1 : 0;
          EXPECT_GE (signChanges, 3);
          EXPECT_LE (signChanges, 4);
      } },
    { "a distance ramp from 1 to 4 m with attenuation, elevation held from the file",
      "time,distance,elevation\n0.2,1,30\n0.8,4,30\n", 1, true,
      [] (double t)
      {
          Position p;
          // Distance grows from 1 to 4 m between 0.2 and 0.8 s with attenuation factor 1, while
          // elevation stays at the file's 30.
          p.distance = 1.0 + 3.0 * ramp (t, 0.2, 0.8);
          p.elevation = 30.0;
          return p;
      },
      [] (const juce::AudioBuffer<float>& a)
      {
          // Further away is quieter all along the ramp, never louder.
          for (int s = 1; s < a.getNumSamples(); ++s)
              ASSERT_LE (a.getSample (chW, s), a.getSample (chW, s - 1)) << "frame " << s;
          // Over the whole second W must fall below 80% of its starting value.
          EXPECT_LT (a.getSample (chW, 47999), 0.8f * a.getSample (chW, 0));
      } },
    { "a gain ramp from -20 to 0 dB with the width changing", "time,gain,width\n0.1,-20,0\n0.9,0,100\n", 0, true,
      [] (double t)
      {
          // Gain rises 20 dB, a factor of 10 in amplitude, while width goes from 0 to 100; W's
          // end-to-start ratio must be 10 within 0.01, so the width change must leave W unchanged.
          Position p;
          p.gain = -20.0 + 20.0 * ramp (t, 0.1, 0.9);
          p.width = 100.0 * ramp (t, 0.1, 0.9);
          return p;
      },
      [] (const juce::AudioBuffer<float>& a)
      { EXPECT_NEAR (a.getSample (chW, 47999) / a.getSample (chW, 0), 10.0f, 0.01f); } },
};

// Gives each test a scratch folder and a one-second unit-signal input file inside it.
class RendererAutomation : public testing::Test
{
protected:
    void SetUp() override
    {
        // makeScratchFolder returns an empty File if the folder cannot be made, which isDirectory
        // then rejects.
        folder = makeScratchFolder ("orvel-automation-test");
        ASSERT_TRUE (folder.isDirectory());
    }

    // Removes the folder with everything the renderer wrote into it.
    void TearDown() override { folder.deleteRecursively(); }

    juce::File file (const char* name) const { return folder.getChildFile (name); }

    /** One second of a unit signal: the output is the gains themselves. */
    juce::File unitInput() const
    {
        const auto input = file ("unit.wav");
        juce::AudioBuffer<float> audio (1, frames);
        for (int s = 0; s < frames; ++s)
            audio.setSample (0, s, 1.0f);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (input.createOutputStream().release(), rate, 1, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, frames);
        return input;
    }

    juce::File folder;
};
}   // namespace

// For each trajectory: render, match a hosted processor within 1e-6, match settled gains at both
// ends and lagged settled gains along the path, run the shape check, and require identical bits
// from a render with blocks of 300.
TEST_F (RendererAutomation, TrajectoriesMatchAHostedProcessorAndTheEncodersGains)
{
    const auto input = unitInput();
    for (const auto& trajectory : trajectories)
    {
        SCOPED_TRACE (trajectory.name);
        const auto keyframes = file ("keyframes.csv");
        // keyframes.csv and out.wav are overwritten by each trajectory in turn.
        ASSERT_TRUE (keyframes.replaceWithText (trajectory.csv));
        const auto output = file ("out.wav");
        const auto run =
            runRenderer ({ "--quiet", "--attenuation", juce::String (trajectory.attenuation), "--automation",
                           keyframes.getFullPathName(), input.getFullPathName(), output.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.text;
        const auto rendered = readWav (output);
        ASSERT_EQ (rendered.getNumChannels(), 4);
        ASSERT_EQ (rendered.getNumSamples(), frames);

        // The same movement through a processor, as a host plays automation: the values at the
        // start of every 32-sample piece, blocks of 512.
        auto p = monoProcessor (trajectory.attenuation);
        // The processor starts settled at the t = 0 position, as the renderer's frame 0 does.
        setPosition (*p, trajectory.at (0.0));
        p->settle();
        juce::MidiBuffer midi;
        float worst = 0.0f;
        for (int start = 0; start < frames; start += hostBlock)
        {
            // Every block is 512 frames except the last, which is 384.
            const int n = std::min (hostBlock, frames - start);
            // A fresh block filled with 1.0 on channel 0 each time; processing leaves the four
            // outputs in it, which are then compared with the rendered file.
            auto block = makeBuffer (1, n);
            for (int s = 0; s < n; ++s)
                block.setSample (0, s, 1.0f);
            for (int offset = 0; offset < n; offset += piece)
            {
                // Parameters come from at for the piece's first frame, (start + offset) / rate
                // seconds, as a host applies automation.
                setPosition (*p, trajectory.at ((start + offset) / rate));
                // A view of four channels of block starting at offset, so processing the piece
                // writes into block itself.
                juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), 4, offset,
                                               std::min (piece, n - offset));
                p->processBlock (part, midi);
            }
            for (int k = 0; k < 4; ++k)
                for (int s = 0; s < n; ++s)
                    worst = std::max (worst, std::abs (block.getSample (k, s) - rendered.getSample (k, start + s)));
        }
        EXPECT_LE (worst, 1.0e-6f);

        // Where the keyframes hold (the start, and long after the last), the output is the
        // encoder's settled gains at that position.
        const auto first = settledGains (trajectory.at (0.0), trajectory.attenuation);
        const auto last = settledGains (trajectory.at (1.0), trajectory.attenuation);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR (rendered.getSample (k, 0), first[(size_t) k], 1.0e-6f) << "channel " << k + 1;
            // The end is held to 2e-5, looser than the start's 1e-6; some trajectories' last
            // keyframe is at 0.9 s, only 0.1 s before it.
            EXPECT_NEAR (rendered.getSample (k, frames - 1), last[(size_t) k], 2.0e-5f) << "channel " << k + 1;
        }

        // On the way the output follows the keyframes' path about 200 samples late.
        float biggest = 0.0f, furthest = 0.0f;
        // Every 480 frames (10 ms) from frame 4800 (0.1 s): 90 points, each compared with the
        // settled gains 215 frames earlier along the path.
        for (int s = 4800; s < frames; s += 480)
        {
            const auto lagged = settledGains (trajectory.at ((s - 215) / rate), trajectory.attenuation);
            for (int k = 0; k < 4; ++k)
            {
                // biggest scales the tolerance: the path must stay within 5% of the largest
                // settled gain seen.
                biggest = std::max (biggest, std::abs (lagged[(size_t) k]));
                furthest = std::max (furthest, std::abs (rendered.getSample (k, s) - lagged[(size_t) k]));
            }
        }
        // A step has no path to lag behind, so only trajectories with hasPath check this distance.
        if (trajectory.hasPath)
        {
            EXPECT_LE (furthest, 0.05f * biggest);
        }

        trajectory.shape (rendered);

        // The pieces fall on the same frames whatever the block size: the same bits.
        const auto odd = file ("odd.wav");
        // 300 is not a multiple of 32, so the renderer's blocks and the 32-frame pieces do not
        // line up, yet the result must match out.wav bit for bit.
        ASSERT_EQ (runRenderer ({ "--quiet", "--block-size", "300", "--attenuation",
                                  juce::String (trajectory.attenuation), "--automation", keyframes.getFullPathName(),
                                  input.getFullPathName(), odd.getFullPathName() })
                       .exitCode,
                   0);
        const auto oddRendered = readWav (odd);
        ASSERT_EQ (oddRendered.getNumSamples(), frames);
        // memcmp compares the raw floats, so even a difference in the last bit fails.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (std::memcmp (oddRendered.getReadPointer (k), rendered.getReadPointer (k),
                                    sizeof (float) * (size_t) frames),
                       0)
                << "channel " << k + 1 << " with blocks of 300";
    }
}

// Each bad file is tried twice, once with INPUT and once with --demo, both with --save-state, so
// every refusal must come before the output and the state file are written.
TEST_F (RendererAutomation, BadKeyframeFilesAreRefusedWithTheirLineAndColumnBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* what;
        const char* csv;
        const char* expected;   // part of the one-line message
    };
    const Case cases[] = {
        { "unknown column", "time,azimut\n0,10\n", "line 1, column 2: unknown column \"azimut\"" },
        { "no time column", "azimuth,gain\n10,0\n", "line 1: the header has no column \"time\"" },
        { "nothing to automate", "time\n0\n1\n", "line 1: the header names no value" },
        { "column named twice", "time,gain,gain\n0,0,0\n", "line 1, column 3 (gain): the column is named twice" },
        { "both azimuth columns", "time,azimuth,azimuth_unwrapped\n0,0,0\n",
          "line 1, column 3 (azimuth_unwrapped): give azimuth or" },
        { "empty header field", "time,,gain\n0,0,0\n", "line 1, column 2: the header names no column" },
        { "non-numeric value", "time,azimuth\n0,10\n1,left\n", "line 3, column 2 (azimuth): \"left\" is not a number" },
        { "trailing text", "time,gain\n0,-6dB\n", "line 2, column 2 (gain): \"-6dB\" is not a number" },
        { "missing value", "time,azimuth,gain\n0,,0\n", "line 2, column 2 (azimuth): the value is missing" },
        { "NaN", "time,elevation\n0,10\n1,nan\n", "line 3, column 2 (elevation): \"nan\" is not a finite number" },
        { "infinity", "time,width\n0,inf\n", "line 2, column 2 (width): \"inf\" is not a finite number" },
        { "NaN time", "time,width\nNaN,10\n", "line 2, column 1 (time): \"NaN\" is not a finite number" },
        { "times not increasing", "time,gain\n0,0\n2,-3\n1,-6\n", "line 4, column 1 (time): the time 1 is not after" },
        { "a time twice", "gain,time\n0,0\n-3,0\n", "line 3, column 2 (time): the time 0 is not after" },
        { "negative time", "time,gain\n-1,0\n", "line 2, column 1 (time): the time -1 is before the start" },
        { "out of range", "time,distance\n0,1\n1,5\n", "line 3, column 2 (distance): 5 is outside 0..4 metres" },
        { "azimuth beyond a half turn", "time,azimuth\n0,270\n",
          "line 2, column 2 (azimuth): 270 is outside -180..180" },
        { "too many values", "time,azimuth\n0,1,2\n", "line 2: 3 values for 2 columns" },
        { "too few values", "time,azimuth,gain\n0,1\n", "line 2: 2 values for 3 columns" },
        { "comments and blank lines count", "# moves\n\ntime,azimuth\n0,0\nsoon,10\n",
          "line 5, column 1 (time): \"soon\" is not a number" },
        { "header only", "time,azimuth\n", "has a header but no keyframes" },
        { "empty file", "", "is empty" },
    };

    const auto input = unitInput();
    const auto keyframes = file ("keyframes.csv");
    const auto output = file ("out.wav");
    const auto state = file ("state.bin");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (keyframes.replaceWithText (c.csv));
        // Both forms of the command take the same keyframes and must fail the same way.
        for (const bool demo : { false, true })
        {
            juce::StringArray arguments { "--automation", keyframes.getFullPathName(), "--save-state",
                                          state.getFullPathName() };
            if (demo)
                arguments.add ("--demo");
            else
                arguments.add (input.getFullPathName());
            arguments.add (output.getFullPathName());

            const auto run = runRenderer (arguments);
            // Every malformed keyframe file exits with status 2.
            EXPECT_EQ (run.exitCode, 2) << run.text;
            // The message starts with the program name, then the keyframe file's full path and a
            // space.
            EXPECT_TRUE (run.text.startsWith ("orvel-pan-render: " + keyframes.getFullPathName() + " ")) << run.text;
            EXPECT_TRUE (run.text.contains (c.expected)) << run.text;
            // Trailing whitespace is trimmed first, so one line means no newline before the end.
            EXPECT_EQ (run.text.trimEnd().indexOfChar ('\n'), -1) << "one line: " << run.text;
            EXPECT_FALSE (output.exists());
            EXPECT_FALSE (state.exists());
            // The folder holds only unit.wav and keyframes.csv; anything more means a file was
            // written.
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2)
                << "only the input and the keyframes";
        }
    }

    // A file that is not there, or not text.
    const auto missing = runRenderer (
        { "--automation", file ("none.csv").getFullPathName(), input.getFullPathName(), output.getFullPathName() });
    // A missing keyframe file also exits with status 2.
    EXPECT_EQ (missing.exitCode, 2);
    EXPECT_TRUE (missing.text.contains ("no such file")) << missing.text;
    // Readable text up to the second line's value, then two bytes the renderer must reject as not
    // UTF-8.
    const char binary[] = { 't', 'i', 'm', 'e', ',', 'g', 'a', 'i', 'n', '\n', '0', ',', '\xff', '\xfe', '\n' };
    ASSERT_TRUE (keyframes.replaceWithData (binary, sizeof (binary)));
    const auto notText = runRenderer (
        { "--automation", keyframes.getFullPathName(), input.getFullPathName(), output.getFullPathName() });
    EXPECT_EQ (notText.exitCode, 2);
    EXPECT_TRUE (notText.text.contains ("not a text (UTF-8) file")) << notText.text;
    EXPECT_FALSE (output.exists());
}

// Each command line pairs --automation with something it cannot work with; none may change the
// keyframe file or create OUTPUT or s.bin.
TEST_F (RendererAutomation, CommandLinesThatCannotWorkAreRefused)
{
    const auto input = unitInput();
    const auto keyframes = file ("keyframes.csv");
    const char* const csv = "time,azimuth\n0,0\n1,90\n";
    ASSERT_TRUE (keyframes.replaceWithText (csv));
    // The file's text as written, compared after every run so that any command overwriting the
    // keyframes fails.
    const auto written = keyframes.loadFileAsString();
    const auto output = file ("out.wav");

    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* expected;
    };
    // Exit 2 for option mistakes and 1 for OUTPUT naming the keyframe file.
    const Case cases[] = {
        { { "--demo-moving", "--automation", keyframes.getFullPathName(), output.getFullPathName() },
          2,
          "--demo-moving brings its own" },
        { { "--automation", keyframes.getFullPathName(), "--save-state", file ("s.bin").getFullPathName() },
          2,
          "--automation needs a render" },
        { { "--automation", keyframes.getFullPathName(), input.getFullPathName(), keyframes.getFullPathName() },
          1,
          "OUTPUT is the same file as the --automation file" },
        { { "--automation" }, 2, "--automation needs a value" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runRenderer (c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.text;
        EXPECT_TRUE (run.text.contains (c.expected)) << run.text;
        EXPECT_EQ (keyframes.loadFileAsString(), written);
        EXPECT_FALSE (output.exists());
        EXPECT_FALSE (file ("s.bin").exists());
    }
}

TEST_F (RendererAutomation, SpreadsheetExportsReadLikePlainFilesAndMissingColumnsKeepTheOptions)
{
    // Columns in any order, quoted headers in any case, a byte-order mark, CRLF line ends,
    // spaces and comments: the same keyframes, the same bits.
    const auto input = unitInput();
    // Both files hold the same two keyframes; plain has LF line ends and the columns time,
    // azimuth, gain.
    const auto plain = file ("plain.csv");
    const auto exported = file ("exported.csv");   // written with CRLF
    // Written as plain bytes with LF line ends, so no byte-order mark is added.
    ASSERT_TRUE (plain.replaceWithText ("time,azimuth,gain\n0.1,-30,0\n0.6,120,-12\n", false, false, "\n"));
    // The byte-order mark is added as characters of its own; the rows put the columns in the order
    // gain, time, azimuth, with spaces around values and a blank line between keyframes.
    ASSERT_TRUE (exported.replaceWithText (
        juce::String (juce::CharPointer_UTF8 ("\xef\xbb\xbf")) +
        "# exported\r\n\"Gain\" , \"time\",\"AZIMUTH\"\r\n0,0.1,-30\r\n\r\n -12 , 0.6 , 120 \r\n"));

    // Options the file does not override: elevation 20 and width 50 stay in force all along, and
    // the Mono layout takes the single input channel.
    const juce::StringArray common { "--quiet", "--elevation", "20", "--width", "50", "--layout", "Mono" };
    auto first = common, second = common;
    first.addArray (
        { "--automation", plain.getFullPathName(), input.getFullPathName(), file ("a.wav").getFullPathName() });
    second.addArray (
        { "--automation", exported.getFullPathName(), input.getFullPathName(), file ("b.wav").getFullPathName() });
    ASSERT_EQ (runRenderer (first).exitCode, 0);
    ASSERT_EQ (runRenderer (second).exitCode, 0);
    const auto a = readWav (file ("a.wav")), b = readWav (file ("b.wav"));
    ASSERT_EQ (a.getNumSamples(), frames);
    ASSERT_EQ (b.getNumSamples(), frames);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (std::memcmp (a.getReadPointer (k), b.getReadPointer (k), sizeof (float) * (size_t) frames), 0)
            << "channel " << k + 1;

    // The elevation the file leaves out is the option's all along: Z holds its settled gain at
    // 20 degrees up relative to W wherever the movement rests.
    Position rest;
    // The last keyframe's azimuth 120 and gain −12 with the options' elevation and width; the
    // render's final frame, 0.4 s after that keyframe, must match these settled gains within 2e-5.
    rest.azimuth = 120.0;
    rest.gain = -12.0;
    rest.elevation = 20.0;
    rest.width = 50.0;
    const auto settled = settledGains (rest, 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (a.getSample (k, frames - 1), settled[(size_t) k], 2.0e-5f) << "channel " << k + 1;
}

// The demo must last at least 8 s; the direction is read at seven times, each half a second into a
// second.
TEST_F (RendererAutomation, MovingDemoCirclesTheListenerOnceInEightSeconds)
{
    const auto output = file ("moving.wav");
    const auto run = runRenderer ({ "--quiet", "--demo-moving", output.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.text;
    const auto audio = readWav (output);
    ASSERT_EQ (audio.getNumChannels(), 4);
    ASSERT_GE (audio.getNumSamples(), 8 * 48000);

    // The direction the sound comes from, from how X and Y go with W over 100 ms, against a
    // turn to the right every 8 s (the glide's lag is a fraction of a degree here).
    for (const double t : { 0.5, 1.5, 2.5, 4.5, 5.5, 6.5, 7.5 })
    {
        // Correlates X and Y with W over the 4800 frames from t − 0.05 to t + 0.05 s; the angle of
        // the sums gives the direction whatever the signal's level.
        double xw = 0.0, yw = 0.0;
        for (int s = (int) ((t - 0.05) * 48000.0); s < (int) ((t + 0.05) * 48000.0); ++s)
        {
            xw += (double) audio.getSample (chX, s) * audio.getSample (chW, s);
            yw += (double) audio.getSample (chY, s) * audio.getSample (chW, s);
        }
        // A zero vector leaves the angle undefined, so silence fails here.
        ASSERT_GT (std::hypot (xw, yw), 0.0) << "silent at " << t << " s";
        // −Y because Y is positive to the left, so a source on the right gives a positive angle.
        const double heard = juce::radiansToDegrees (std::atan2 (-yw, xw));   // to the right positive
        // One turn per 8 s wrapped into −180..180: t = 4.5 gives 202.5, fmod(382.5, 360) = 22.5,
        // then −157.5.
        double expected = std::fmod (360.0 * t / 8.0 + 180.0, 360.0) - 180.0;
        // The difference is wrapped into −180..180, so 178 heard against −178 expected counts as
        // −4, not 356.
        double error = std::fmod (heard - expected + 540.0, 360.0) - 180.0;
        EXPECT_NEAR (error, 0.0, 3.0) << "at " << t << " s: heard at " << heard << ", expected " << expected;
    }
}
