/*
 * Checks BlockEncoder against a plain sequence of SourceEncoder calls, on the baseline instruction
 * set and on AVX2 when the machine reports it. BlockEncoder encodes several inputs into four
 * output channels, applies a smoothed output gain and reports per-output peaks. The random test
 * compares every channel byte for byte, then the peaks, the encoders' current values and the final
 * gain. Two smaller tests pin how a non-finite gain and NaN samples in peakMagnitude are handled.
 * Each test makes its own BlockEncoder and calls setInstructionSet before encoding.
 */
#include "engine/BlockEncoder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using InstructionSet = BlockEncoder::InstructionSet;

std::vector<InstructionSet> supportedInstructionSets()
{
    // Baseline is always listed; avx2 is added only when widestSupported() returns it, so no loop
    // selects avx2 on a machine that does not report it.
    std::vector<InstructionSet> sets { InstructionSet::baseline };
    if (BlockEncoder::widestSupported() == InstructionSet::avx2)
        sets.push_back (InstructionSet::avx2);
    return sets;
}

// Only two names exist, so any set other than avx2 prints as baseline.
const char* nameOf (InstructionSet set) { return set == InstructionSet::avx2 ? "avx2" : "baseline"; }

/** An encoder somewhere: far from its targets, just inside or outside the snap distance, or on
    them exactly. */
SourceEncoder randomEncoder (std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    SourceEncoder e;
    // unit() lies in [0, 1), so the product lies in [0, 2) and truncates to convention 0 or 1 with
    // equal odds.
    e.setOutputConvention ((int) (unit (random) * 2.0f));
    e.setAttenuationExponent (unit (random) * 2.0f);
    e.setDistance (unit (random));
    e.setAzimuth (unit (random) - 0.5f);
    e.setElevation (unit (random) - 0.5f);

    // Kind 0 starts exactly on the targets and kind 1 starts close to them. Kinds 2 and 3 both
    // start at a random value in [-0.5, 0.5), so half the encoders glide from far away.
    const int kind = std::uniform_int_distribution<int> (0, 3) (random);
    for (int k = 0; k < 4; ++k)
    {
        const float t = e.outputTarget (k);
        // The offset spans [-2e-5, 2e-5), so some encoders land inside 1e-5 of the target and some
        // just outside it.
        const float near = (unit (random) - 0.5f) * 4.0e-5f;   // both sides of 0.00001
        e.current[(size_t) k] = kind == 0 ? t : kind == 1 ? t + near : unit (random) - 0.5f;
    }
    return e;
}

/** The sequence the block encoder stands for, written with SourceEncoder. */
void plainEncode (std::vector<SourceEncoder>& encoders, const std::vector<const float*>& inputs, float* const* out,
                  int n, float target, float& g, std::vector<std::vector<float>>& copies)
{
    // Copies first: the outputs may be the inputs' memory.
    for (size_t i = 0; i < inputs.size(); ++i)
        copies[i].assign (inputs[i], inputs[i] + n);

    // Encoder 0 replaces whatever the outputs held, and the rest add on top of it, in index order.
    encoders[0].processReplacing (copies[0].data(), out, n);
    for (size_t i = 1; i < encoders.size(); ++i)
        encoders[i].processAdding (copies[i].data(), out, n);

    // A NaN or infinite gain restarts at the target instead of spreading into the output.
    if (! std::isfinite (g))
        g = target;
    // The distance is taken in double. At 1e-6 or less the gain snaps to the target, and every
    // sample is scaled by that one value.
    const bool glides = (double) std::fabs (g - target) > 0.000001;
    if (! glides)
        g = target;
    for (int s = 0; s < n; ++s)
    {
        // The step is a one-pole glide computed in double and rounded to float after each sample.
        // For example, g 1.0 towards target 0 gives 0.995, then 0.990025. The kernel must round at
        // the same points to match bit for bit.
        if (glides)
            g = (float) ((double) target * 0.005 + (double) g * 0.995);
        for (int k = 0; k < 4; ++k)
            out[k][s] *= g;
    }
}
}   // namespace

TEST (BlockEncoder, MatchesTheEncodersRunOneAfterAnotherOnEveryInstructionSet)
{
    // Denormals are flushed for both the kernel and the reference, so both run under the same
    // floating-point mode.
    juce::ScopedNoDenormals noDenormals;
    std::mt19937 random (99);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);

    for (auto set : supportedInstructionSets())
    {
        BlockEncoder blockEncoder;
        blockEncoder.setInstructionSet (set);

        for (int round = 0; round < 300; ++round)
        {
            const int count = std::uniform_int_distribution<int> (1, 8) (random);
            // Every seventh round draws 0 to 9 samples, which covers empty blocks and blocks
            // shorter than a vector.
            const int n = round % 7 == 0 ? std::uniform_int_distribution<int> (0, 9) (random)
                                         : std::uniform_int_distribution<int> (1, 700) (random);
            const bool sharedInput = round % 5 == 0;   // as Mono feeds one channel to two encoders

            // Eight channels in one buffer: the first four are also the outputs.
            std::vector<std::vector<float>> channels (8, std::vector<float> ((size_t) n + 1));
            // Channels hold n + 1 samples. The memcmp below covers that extra sample, so encode
            // must not write past n.
            for (auto& channel : channels)
                for (auto& x : channel)
                    x = sample (random);
            // The copies start from identical data and alias in the same way, because the
            // reference outputs are also its first four channels.
            auto expectedChannels = channels;

            std::vector<SourceEncoder> encoders;
            for (int i = 0; i < count; ++i)
                encoders.push_back (randomEncoder (random));
            // The encoders are copied because encoding advances their current values.
            auto expectedEncoders = encoders;

            const float target = std::uniform_real_distribution<float> (0.0f, 2.0f) (random);
            // Every third round starts the gain on its target, which exercises the branch that
            // does not glide.
            float gain = round % 3 == 0 ? target : std::uniform_real_distribution<float> (0.0f, 2.0f) (random);
            float expectedGain = gain;

            BlockEncoder::Sources sources;
            sources.encoders = encoders.data();
            sources.count = count;
            std::vector<const float*> expectedInputs;
            for (int i = 0; i < count; ++i)
            {
                // With a shared input, every source reads channel 0, which is also output 0. The
                // result matches only if no input is read after an output has overwritten it.
                const size_t channel = sharedInput ? 0 : (size_t) i;
                sources.inputs[(size_t) i] = channels[channel].data();
                expectedInputs.push_back (expectedChannels[channel].data());
            }
            BlockEncoder::Outputs outputs;
            outputs.channels = { channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data() };
            float* expectedOutputs[] = { expectedChannels[0].data(), expectedChannels[1].data(),
                                         expectedChannels[2].data(), expectedChannels[3].data() };

            // encode overwrites channels 0 to 3 in place, updates gain, and fills outputs.peaks.
            blockEncoder.encode (sources, outputs, n, target, gain);
            std::vector<std::vector<float>> copies (8);
            // For n = 0 the reference is skipped. The kernel must then leave the channels, the
            // encoders and the gain exactly as they were.
            if (n > 0)
            {
                plainEncode (expectedEncoders, expectedInputs, expectedOutputs, n, target, expectedGain, copies);
            }

            const auto where = std::string (nameOf (set)) + ", round " + std::to_string (round) + ", " +
                               std::to_string (count) + " encoders, " + std::to_string (n) + " samples";
            // The comparison is bitwise, so differences in NaN payloads or in the sign of zero
            // also fail.
            for (size_t c = 0; c < channels.size(); ++c)
                ASSERT_EQ (
                    std::memcmp (channels[c].data(), expectedChannels[c].data(), sizeof (float) * channels[c].size()),
                    0)
                    << where << ", channel " << c + 1;
            // The expected peaks come from the reference outputs after the gain is applied; an
            // empty block expects 0.
            for (int k = 0; k < 4; ++k)
            {
                float peak = 0.0f;
                for (int j = 0; j < n; ++j)
                    peak = std::max (peak, std::fabs (expectedOutputs[k][j]));
                ASSERT_EQ (outputs.peaks[(size_t) k], peak) << where << ", peak of output " << k + 1;
            }
            for (int i = 0; i < count && n > 0; ++i)
                ASSERT_EQ (encoders[(size_t) i].current, expectedEncoders[(size_t) i].current)
                    << where << ", encoder " << i;
            ASSERT_EQ (gain, expectedGain) << where;
        }
    }
}

TEST (BlockEncoder, AnOutputGainThatIsNotANumberTakesItsTarget)
{
    for (auto set : supportedInstructionSets())
    {
        BlockEncoder blockEncoder;
        blockEncoder.setInstructionSet (set);
        SourceEncoder e;
        // Starting on the targets means nothing glides, so each output is the target coefficient
        // times the input times the gain.
        e.current = { e.outputTarget (0), e.outputTarget (1), e.outputTarget (2), e.outputTarget (3) };

        std::vector<float> in (64, 1.0f), out (4 * 64);
        BlockEncoder::Outputs outputs;
        outputs.channels = { out.data(), out.data() + 64, out.data() + 128, out.data() + 192 };
        BlockEncoder::Sources sources;
        sources.encoders = &e;
        sources.inputs[0] = in.data();
        sources.count = 1;

        for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        {
            float gain = bad;
            // The gain is reset to the bad value on each pass. Encoder 0 replaces the outputs, so
            // the previous pass leaves nothing behind.
            blockEncoder.encode (sources, outputs, 64, 0.5f, gain);
            EXPECT_EQ (gain, 0.5f) << nameOf (set);
            // At the last sample the gain must equal 0.5 exactly, which shows the bad value was
            // replaced before the first sample.
            EXPECT_EQ (out[63], e.outputTarget (0) * 0.5f) << nameOf (set);
        }
    }
}

TEST (BlockEncoder, PeakMagnitudeSkipsWhatIsNotANumber)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> sample (-2.0f, 2.0f);
    for (auto set : supportedInstructionSets())
    {
        BlockEncoder blockEncoder;
        blockEncoder.setInstructionSet (set);
        // The lengths sit around 8 and 16 so that the tails after full vectors are covered, as
        // well as the empty case.
        for (int n : { 0, 1, 7, 8, 15, 16, 17, 100, 513 })
        {
            std::vector<float> x ((size_t) n);
            float expected = 0.0f;
            for (size_t s = 0; s < x.size(); ++s)
            {
                // Samples 3, 14, 25 and so on are NaN. The expected peak ignores them, and an
                // empty block expects 0.
                x[s] = s % 11 == 3 ? std::numeric_limits<float>::quiet_NaN() : sample (random);
                if (! std::isnan (x[s]))
                    expected = std::max (expected, std::fabs (x[s]));
            }
            EXPECT_EQ (blockEncoder.peakMagnitude (x.data(), n), expected) << nameOf (set) << ", " << n;
        }

        const float loud[] = { 0.5f, -std::numeric_limits<float>::infinity(), 0.25f };
        // Only NaN is skipped: an infinite sample of either sign makes the peak infinity.
        EXPECT_EQ (blockEncoder.peakMagnitude (loud, 3), std::numeric_limits<float>::infinity());
    }
}
