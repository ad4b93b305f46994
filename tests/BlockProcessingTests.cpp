/*
 * Checks CorvaneAudioProcessor's block processing from end to end. PlainBlock recomputes each
 * block from SourceEncoder in plain steps: input meters, a cross-fade when the active channel
 * count changes, encoding into four channels, the gliding output gain, and output meters. The
 * random test demands bit-identical audio and matching meters, smoothed gain, active count and
 * encoder states. The other tests pin single behaviours with hand-computed numbers: placement,
 * mono doubling, cross-fades, gain glide, long blocks, meters, bypass, configuration fallback,
 * non-finite input, and buffers the processor cannot use. The helpers build processors that are
 * either settled or have glides pending.
 */
#include "BlockProcessingSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int numComponents = 4;
// The twelve meter slots hold up to eight input meters first, then the four output meters from
// index 8.
constexpr int outputMeter = 8;

void process (CorvaneAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

/** The per-block algorithm written plainly from SourceEncoder: the input copied to scratch rows,
    encoder 0 replacing and the others adding one after another, then the output gain over the
    four channels, then the output meters. It has its own smoothed gains and takes only the
    encoders' targets from the processor. */
struct PlainBlock
{
    std::array<SourceEncoder, 8> encoders {};
    std::vector<std::vector<float>> scratch = std::vector<std::vector<float>> (8, std::vector<float> (8192));
    float smoothedGain = 1.0f;
    int active = 2;
    std::array<float, 12> meters {};

    // Copies the smoothed gain, the active count and all eight encoders once. After that, its
    // state evolves only through its own process calls.
    explicit PlainBlock (const CorvaneAudioProcessor& p)
        : smoothedGain (p.smoothedOutputGain),
          active (p.activeChannelCount.load())
    {
        for (size_t i = 0; i < encoders.size(); ++i)
            encoders[i] = p.encoders[i];
    }

    // Applies the processor's pending settings and takes its encoders' new targets, but keeps
    // PlainBlock's own current values. The glide state is therefore compared against the
    // processor's, not copied from it.
    void takeAim (CorvaneAudioProcessor& p)
    {
        p.applyPendingEncoderSettings();
        for (size_t i = 0; i < encoders.size(); ++i)
        {
            const auto current = encoders[i].current;
            encoders[i] = p.encoders[i];
            encoders[i].current = current;
        }
    }

    void meter (int index, float peak)
    {
        // A peak of 1.0 gives 0 dB and a level of (0 - 10) / 70 + 1 = 60/70. A peak of 0.001 gives
        // -60 dB, which is not below -60, so the level is exactly 0. A zero or NaN peak fails the
        // test and reads as -100 dB.
        const float dB = peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f;
        const float c = std::min (dB, 10.0f);
        const float level = c < -60.0f ? 0.0f : (c - 10.0f) / 70.0f + 1.0f;
        float& old = meters[(size_t) index];
        // A higher level is taken at once. A lower one moves a tenth of the way per block,
        // computed in double.
        old = level > old ? level : (float) ((double) old * 0.9 + (double) level * 0.1);
    }

    void process (juce::AudioBuffer<float>& buffer, int configID, int numSources, float outputGain)
    {
        juce::ScopedNoDenormals noDenormals;
        // The length is capped at 8192, the length of the scratch rows.
        const int n = std::min (buffer.getNumSamples(), 8192);

        // Input meters read the buffer before anything changes it. A source beyond the active
        // count reads channel 0, as in Mono, where both sources meter channel 1.
        for (int i = 0; i < numSources; ++i)
            meter (i, buffer.getMagnitude (i + 1 <= active ? i : 0, 0, n));

        // Configuration 0 is Mono and uses one channel. Any other configuration uses one channel
        // per source.
        const int next = configID == 0 ? 1 : numSources;
        const int previous = active;
        if (next != previous)
        {
            // Channels joining ramp up from 0 to 1 over the block, and channels leaving ramp down.
            for (int ch = previous; ch < next; ++ch)
                buffer.applyGainRamp (ch, 0, n, 0.0f, 1.0f);
            for (int ch = next; ch < previous; ++ch)
                buffer.applyGainRamp (ch, 0, n, 1.0f, 0.0f);
            float* second = buffer.getWritePointer (1);
            const float* first = buffer.getReadPointer (0);
            // The second source fades channel 0 in when going to Mono, or out when leaving it.
            // With n = 1000, sample 500 adds half of channel 0.
            for (int s = 0; s < n; ++s)
            {
                if (next == 1)
                    second[s] = second[s] + first[s] * ((float) s / (float) n);
                if (previous == 1)
                    second[s] = second[s] + first[s] * (1.0f - (float) s / (float) n);
            }
            // A growing count takes effect at once, so the joining sources are encoded during
            // their fade-in. A shrinking count waits until the end of the block, so the leaving
            // sources are encoded while they fade out.
            if (next > previous)
                active = next;
        }

        float* out[numComponents];
        for (int k = 0; k < numComponents; ++k)
            out[k] = buffer.getWritePointer (k);

        const int count = active;
        const int rows = count == 1 ? 1 : count;
        // The inputs are copied first because the outputs are the buffer's first four channels,
        // the same memory.
        for (int i = 0; i < rows; ++i)
            std::memcpy (scratch[(size_t) i].data(), buffer.getReadPointer (i), sizeof (float) * (size_t) n);
        encoders[0].processReplacing (scratch[0].data(), out, n);
        // With one active channel, encoder 1 also reads row 0, which is how Mono encodes one
        // channel twice.
        if (count == 1)
            encoders[1].processAdding (scratch[0].data(), out, n);
        for (int i = 1; i < count; ++i)
            encoders[(size_t) i].processAdding (scratch[(size_t) i].data(), out, n);

        float g = smoothedGain;
        // The same rule as the kernel applies: glide per sample while more than 1e-6 from the
        // target, otherwise snap to it and scale every sample by it.
        if ((double) std::fabs (g - outputGain) > 0.000001)
        {
            for (int s = 0; s < n; ++s)
            {
                g = (float) ((double) outputGain * 0.005 + (double) g * 0.995);
                for (auto* channel : out)
                    channel[s] *= g;
            }
        }
        else
        {
            g = outputGain;
            for (auto* channel : out)
                for (int s = 0; s < n; ++s)
                    channel[s] *= g;
        }
        smoothedGain = g;

        // Output meters measure after the gain.
        for (int k = 0; k < numComponents; ++k)
            meter (outputMeter + k, buffer.getMagnitude (k, 0, n));
        active = next;
    }
};

void expectSameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const std::string& where)
{
    // The comparison is bitwise, so even equal-valued NaNs or signed zeros that differ in bits
    // fail.
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        ASSERT_EQ (
            std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()), 0)
            << where << ", channel " << ch + 1;
}

void fillRandom (juce::AudioBuffer<float>& buffer, std::mt19937& random)
{
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int s = 0; s < buffer.getNumSamples(); ++s)
            buffer.setSample (ch, s, sample (random));
}

/** The configurations a host with this many inputs can feed. */
std::vector<int> feedableConfigurations (int hostInputs)
{
    // The table's order is kept, so back() is the last row that fits the host's channel count.
    std::vector<int> ids;
    for (const auto& row : InputConfigurations::table())
        if (row.channels <= hostInputs)
            ids.push_back (row.id);
    return ids;
}

/** Stereo, Width 1, Azimuth 0.5, Elevation 0.5, Distance 0.25, attenuation "Off", ambiX,
    Gain 0.9, every glide settled. */
std::unique_ptr<CorvaneAudioProcessor> makeSettledStereo (int configID = 1)
{
    auto p = makeProcessor (2);
    p->setInputConfiguration (configID);
    p->setParameter (CorvaneAudioProcessor::widthIndex, 1.0f);
    // settle() lets the next block start with nothing left to glide.
    p->settle();
    return p;
}

/** Stereo with one parameter and the gain just changed, so that both glide in the next block. */
std::unique_ptr<CorvaneAudioProcessor> makeGlidingStereo (int parameter, float value)
{
    auto p = makeProcessor (2);
    p->setInputConfiguration (1);
    // There is no settle here, so the parameter and the gain both glide in the first block.
    p->setParameter (parameter, value);
    p->setParameter (CorvaneAudioProcessor::gainIndex, 0.7f);
    return p;
}
}   // namespace

TEST (BlockProcessing, RandomBlocksMatchThePlainRenditionBitForBit)
{
    std::mt19937 random (20240611);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_int_distribution<int> blockLength (1, 1500);

    for (int hostInputs : { 1, 2, 4, 6, 8 })
    {
        // Each host width gets 400 blocks driven by one fixed seed, so any failure can be
        // reproduced.
        auto p = makeProcessor (hostInputs);
        const auto ids = feedableConfigurations (hostInputs);
        p->setInputConfiguration (ids.back());
        // The active count is set to match the chosen configuration before PlainBlock copies it,
        // so both start from the same count.
        p->activeChannelCount = p->inputConfigID == 0 ? 1 : p->numSources.load();
        PlainBlock plain (*p);

        for (int block = 0; block < 400; ++block)
        {
            // Mostly nothing changes, so that glides run out and settle; otherwise one change.
            const int action = std::uniform_int_distribution<int> (0, 15) (random);
            if (action < 5)
                p->setParameter (action, unit (random));
            else if (action == 5)
                p->setDistanceAttenuationFactor (std::uniform_int_distribution<int> (0, 5) (random));
            else if (action == 6)
                p->setOutputConfiguration (std::uniform_int_distribution<int> (0, 1) (random));
            else if (action == 7)
                p->setInputConfiguration (
                    ids[(size_t) std::uniform_int_distribution<int> (0, (int) ids.size() - 1) (random)]);

            // Every fiftieth block uses the full 8192 samples, the largest length PlainBlock
            // processes.
            const int n = block % 50 == 49 ? 8192 : blockLength (random);
            auto buffer = makeBuffer (hostInputs, n);
            fillRandom (buffer, random);
            juce::AudioBuffer<float> expected (buffer);

            // PlainBlock takes the targets and receives the configuration, source count and gain
            // target before the processor runs the same block.
            plain.takeAim (*p);
            plain.process (expected, p->inputConfigID, p->numSources, p->outputGain);
            process (*p, buffer);

            const auto where = std::to_string (hostInputs) + " inputs, block " + std::to_string (block);
            expectSameBits (buffer, expected, where);
            ASSERT_EQ (p->activeChannelCount.load(), plain.active) << where;
            ASSERT_EQ (p->smoothedOutputGain, plain.smoothedGain) << where;
            for (size_t i = 0; i < 12; ++i)
                ASSERT_EQ (p->meterLevels[i].load(), plain.meters[i]) << where << ", meter " << i;
            for (size_t i = 0; i < 8; ++i)
                ASSERT_EQ (p->encoders[i].current, plain.encoders[i].current) << where << ", encoder " << i;
        }
    }
}

TEST (BlockProcessing, StereoImpulseLandsLeftAndRight)
{
    auto p = makeSettledStereo();
    for (int channel : { 0, 1 })
    {
        auto buffer = makeBuffer (2, 64);
        buffer.setSample (channel, 0, 1.0f);
        process (*p, buffer);

        // ambiX: W Y Z X; the left source (channel 1) is at +Y.
        const float y = channel == 0 ? 0.5f : -0.5f;
        // In the settled stereo setup each source adds 0.5 to W, and the other samples stay zero,
        // so nothing smears the impulse.
        EXPECT_NEAR (buffer.getSample (0, 0), 0.5f, 1.0e-6f);
        EXPECT_NEAR (buffer.getSample (1, 0), y, 1.0e-6f);
        EXPECT_NEAR (buffer.getSample (2, 0), 0.0f, 1.0e-6f);
        EXPECT_NEAR (buffer.getSample (3, 0), 0.0f, 1.0e-6f);
        for (int k = 0; k < numComponents; ++k)
            EXPECT_EQ (buffer.getMagnitude (k, 1, 63), 0.0f);
    }
}

TEST (BlockProcessing, MonoAtWidthZeroEncodesTheChannelTwice)
{
    auto p = makeProcessor (1);
    p->setInputConfiguration (0);
    // After settle() the encoders sit on their targets, so sample 3 shows the steady coefficients
    // of both sources summed.
    p->settle();
    auto buffer = makeBuffer (1, 16);
    buffer.setSample (0, 3, 1.0f);
    process (*p, buffer);
    EXPECT_NEAR (buffer.getSample (0, 3), 1.0f, 1.0e-6f);   // W of two sources at 0.5
    EXPECT_NEAR (buffer.getSample (3, 3), 1.0f, 1.0e-6f);   // both straight ahead: X
    EXPECT_NEAR (buffer.getSample (1, 3), 0.0f, 1.0e-6f);
}

TEST (BlockProcessing, CrossFadesBetweenStereoAndMono)
{
    // Channel 1 carries 1.0, channel 2 silence; the left source adds +Y, the right one -Y.
    constexpr int n = 1000;
    struct Case
    {
        int from, to;
        float startW, endW, nextW, nextY;
    };
    // Stereo to Mono starts with W 0.5, because only source 1 hears channel 1. It ends near 1.0
    // once both hear it, and in Mono the two Y terms cancel. Mono to Stereo is the reverse.
    for (auto c : { Case { 1, 0, 0.5f, 1.0f, 1.0f, 0.0f }, Case { 0, 1, 1.0f, 0.5f, 0.5f, 0.5f } })
    {
        auto p = makeSettledStereo (c.from);
        p->setInputConfiguration (c.to);

        auto buffer = makeBuffer (2, n);
        for (int s = 0; s < n; ++s)
            buffer.setSample (0, s, 1.0f);
        process (*p, buffer);

        // Source 2 moves between its own (silent) channel and channel 1 over the block.
        for (int s : { 0, n / 2, n - 1 })
        {
            // For stereo to Mono at s = 500 and n = 1000, the weight is 0.5, so W is 0.75 and Y is
            // 0.25.
            const float towardsMono = c.to == 0 ? (float) s / n : 1.0f - (float) s / n;
            EXPECT_NEAR (buffer.getSample (0, s), 0.5f + 0.5f * towardsMono, 1.0e-4f)
                << c.from << " to " << c.to << ", " << s;
            EXPECT_NEAR (buffer.getSample (1, s), 0.5f - 0.5f * towardsMono, 1.0e-4f)
                << c.from << " to " << c.to << ", " << s;
        }
        EXPECT_NEAR (buffer.getSample (0, 0), c.startW, 1.0e-6f);
        EXPECT_NEAR (buffer.getSample (0, n - 1), c.endW, 1.0e-3f);
        // Whether the count grows at once or shrinks at the end of the block, it has reached the
        // new count by the end.
        EXPECT_EQ (p->activeChannelCount.load(), c.to == 0 ? 1 : 2);

        buffer.clear();
        for (int s = 0; s < n; ++s)
            buffer.setSample (0, s, 1.0f);
        process (*p, buffer);
        EXPECT_NEAR (buffer.getSample (0, 10), c.nextW, 1.0e-6f);
        EXPECT_NEAR (buffer.getSample (1, 10), c.nextY, 1.0e-6f);
    }
}

TEST (BlockProcessing, SurroundToStereoFadesTheOtherSourcesOutAndBackIn)
{
    // 5.1 at Width 0: every channel at 1.0, W = 0.5 per encoded source.
    constexpr int n = 512;
    auto p = makeProcessor (6);
    p->setInputConfiguration (4);
    p->settle();

    const auto block = [&]
    {
        auto buffer = makeBuffer (6, n);
        for (int ch = 0; ch < 6; ++ch)
            for (int s = 0; s < n; ++s)
                buffer.setSample (ch, s, 1.0f);
        process (*p, buffer);
        return buffer;
    };

    // Six sources at 0.5 each give W = 3.0.
    EXPECT_NEAR (block().getSample (0, 100), 3.0f, 1.0e-5f);

    p->setInputConfiguration (1);
    auto fading = block();
    EXPECT_NEAR (fading.getSample (0, 0), 3.0f, 1.0e-5f);
    // Four sources fade with gain 1 - s/n. At s = n/2, W is 1.0 from the two kept sources plus 4 ×
    // 0.5 × 0.5 = 1.0.
    EXPECT_NEAR (fading.getSample (0, n / 2), 2.0f, 1.0e-3f);
    // At the last sample the fading sources still add 4 × 0.5 × 1/n = 2/n.
    EXPECT_NEAR (fading.getSample (0, n - 1), 1.0f + 2.0f / n, 1.0e-3f);
    EXPECT_NEAR (block().getSample (0, 0), 1.0f, 1.0e-6f);   // sources 3-6 silent from here on

    p->setInputConfiguration (4);
    auto returning = block();
    // The returning sources fade in from 0, so sample 0 carries only the two stereo sources.
    EXPECT_NEAR (returning.getSample (0, 0), 1.0f, 1.0e-6f);
    EXPECT_NEAR (returning.getSample (0, n / 2), 2.0f, 1.0e-3f);
    EXPECT_NEAR (block().getSample (0, 0), 3.0f, 1.0e-5f);
    EXPECT_EQ (p->activeChannelCount.load(), 6);
}

TEST (BlockProcessing, GainChangesGlideInsteadOfJumping)
{
    auto p = makeSettledStereo();
    p->setParameter (CorvaneAudioProcessor::gainIndex, 0.0f);
    // The glide target is read back from the processor rather than assumed.
    const float target = p->outputGain;

    constexpr int n = 2000;
    auto buffer = makeBuffer (2, n);
    for (int s = 0; s < n; ++s)
        buffer.setSample (0, s, 1.0f);
    process (*p, buffer);

    // W carries 0.5 x the gain; the gain follows g = t x 0.005 + g x 0.995 from 1.0.
    double g = 1.0;
    for (int s = 0; s < n; ++s)
    {
        g = target * 0.005 + g * 0.995;
        if (s == 0 || s == 199 || s == n - 1)
        {
            EXPECT_NEAR (buffer.getSample (0, s), 0.5 * g, 1.0e-5) << s;
        }
    }
    // 0.4975 is 0.5 × 0.995, the first glide step from 1.0 with a target close to zero.
    EXPECT_NEAR (buffer.getSample (0, 0), 0.4975f, 1.0e-6f);
    // After 2000 steps the gap is still 0.995^2000 of the start, about 4.4e-5, which is well above
    // 1e-6, so the glide continues into the next block.
    EXPECT_GT (p->smoothedOutputGain, target);
}

TEST (BlockProcessing, LongBlocksAreEncodedWhole)
{
    std::mt19937 random (7);
    auto whole = makeGlidingStereo (CorvaneAudioProcessor::widthIndex, 0.7f);
    auto parts = makeGlidingStereo (CorvaneAudioProcessor::widthIndex, 0.7f);

    auto input = makeBuffer (2, 10000);
    fillRandom (input, random);

    juce::AudioBuffer<float> a (input);
    process (*whole, a);

    juce::AudioBuffer<float> b (input);
    // These views share b's channel memory at offsets 0 and 8192, so processing them writes into
    // b.
    juce::AudioBuffer<float> first (b.getArrayOfWritePointers(), 4, 0, 8192);
    juce::AudioBuffer<float> rest (b.getArrayOfWritePointers(), 4, 8192, 1808);
    process (*parts, first);
    process (*parts, rest);

    // Equality, meters included, requires the 10000-sample block to be handled as these same two
    // pieces, with each glide carried across the boundary.
    expectSameBits (a, b, "10000 samples against 8192 + 1808");
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ (whole->meterLevels[i].load(), parts->meterLevels[i].load()) << i;

    // No sample of the outputs is the raw input: the tail was encoded too.
    int raw = 0;
    for (int s = 8192; s < 10000; ++s)
        raw += a.getSample (0, s) == input.getSample (0, s) ? 1 : 0;
    EXPECT_EQ (raw, 0);
}

TEST (BlockProcessing, MetersRiseAtOnceAndFallByATenthPerBlock)
{
    auto p = makeSettledStereo();
    constexpr int n = 480;
    const auto sineBlock = [&] (float amplitude)
    {
        auto buffer = makeBuffer (2, n);
        for (int s = 0; s < n; ++s)
            buffer.setSample (0, s, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * (float) s / 48.0f));
        // The period is 48 samples, so sample 12 is the crest. Setting it exactly makes the peak
        // equal the amplitude.
        buffer.setSample (0, 12, amplitude);   // the exact peak
        process (*p, buffer);
    };

    sineBlock (1.0f);
    EXPECT_NEAR (p->meterLevels[0].load(), 60.0f / 70.0f, 1.0e-6f);
    EXPECT_EQ (p->meterLevels[1].load(), 0.0f);   // channel 2 is silent

    sineBlock (0.0f);
    // A silent block has level 0, so the meter keeps 0.9 of its previous value.
    EXPECT_NEAR (p->meterLevels[0].load(), 60.0f / 70.0f * 0.9f, 1.0e-6f);

    auto fresh = makeSettledStereo();
    p = std::move (fresh);
    // -60 dB is the boundary and maps to exactly 0. Anything at +10 dB or above clamps to 1.
    sineBlock (0.001f);   // -60 dB
    EXPECT_NEAR (p->meterLevels[0].load(), 0.0f, 1.0e-6f);
    sineBlock (3.1622777f);   // +10 dB and above read full scale
    EXPECT_NEAR (p->meterLevels[0].load(), 1.0f, 1.0e-6f);
    // W = 0.5 x 3.16 = 1.58: +4 dB on the output meter.
    EXPECT_NEAR (p->meterLevels[outputMeter].load(), (20.0f * std::log10 (1.5811388f) + 60.0f) / 70.0f, 1.0e-5f);
}

TEST (BlockProcessing, MetersSwitchedOffStayWhereTheyAreAndTheAudioIsTheSame)
{
    auto metered = makeSettledStereo();
    auto unmetered = makeSettledStereo();
    unmetered->metersEnabled = false;
    // This preset value is only preserved if the disabled meters are never written.
    unmetered->meterLevels[0] = 0.25f;

    auto a = makeBuffer (2, 300);
    for (int s = 0; s < 300; ++s)
        a.setSample (0, s, 0.5f * std::sin ((float) s * 0.1f));
    auto b = a;
    process (*metered, a);
    process (*unmetered, b);

    for (int ch = 0; ch < numComponents; ++ch)
        for (int s = 0; s < 300; ++s)
            ASSERT_EQ (a.getSample (ch, s), b.getSample (ch, s)) << ch << " " << s;
    EXPECT_GT (metered->meterLevels[outputMeter].load(), 0.0f);
    EXPECT_EQ (unmetered->meterLevels[0].load(), 0.25f);
    EXPECT_EQ (unmetered->meterLevels[outputMeter].load(), 0.0f);
}

TEST (BlockProcessing, BypassPassesInputsThroughAndSilencesTheRest)
{
    for (int hostInputs : { 1, 2 })
    {
        auto p = makeProcessor (hostInputs);
        p->setInputConfiguration (hostInputs == 1 ? 0 : 1);
        p->meterLevels[3] = 0.25f;
        // Bypass must leave the glide state untouched.
        const auto gainBefore = p->smoothedOutputGain;

        auto buffer = makeBuffer (hostInputs, 300);
        for (int ch = 0; ch < numComponents; ++ch)
            for (int s = 0; s < 300; ++s)
                buffer.setSample (ch, s, 0.1f * (float) (ch + 1));
        juce::MidiBuffer midi;
        p->processBlockBypassed (buffer, midi);

        for (int ch = 0; ch < numComponents; ++ch)
            for (int s : { 0, 299 })
                EXPECT_EQ (buffer.getSample (ch, s), ch < hostInputs ? 0.1f * (float) (ch + 1) : 0.0f) << ch;
        EXPECT_EQ (p->meterLevels[3].load(), 0.25f);
        EXPECT_EQ (p->meterLevels[0].load(), 0.0f);
        EXPECT_EQ (p->smoothedOutputGain, gainBefore);
        // The count remains 2 even with Mono set, so bypass applies no configuration change.
        EXPECT_EQ (p->activeChannelCount.load(), 2);
    }
}

TEST (BlockProcessing, ConfigurationTheHostCannotFeedFallsBackAtTheNextBlock)
{
    auto p = makeProcessor (2);
    p->setInputConfiguration (1);
    p->settle();
    p->setInputConfiguration (8);   // 7.1 on a stereo track
    // An unusable id is stored as given and only replaced when the next block runs.
    EXPECT_EQ (p->inputConfigID.load(), 8);

    auto buffer = makeBuffer (2, 256);
    buffer.setSample (0, 0, 1.0f);
    process (*p, buffer);
    // The processor falls back to stereo: two sources, two active channels, and an impulse W of
    // 0.5 with nothing to fade.
    EXPECT_EQ (p->inputConfigID.load(), 1);
    EXPECT_EQ (p->numSources.load(), 2);
    EXPECT_EQ (p->activeChannelCount.load(), 2);
    EXPECT_NEAR (buffer.getSample (0, 0), 0.5f, 1.0e-6f);

    // A fresh instance detects before its first block: one channel is Mono.
    auto mono = makeProcessor (1);
    auto monoBuffer = makeBuffer (1, 64);
    process (*mono, monoBuffer);
    EXPECT_EQ (mono->inputConfigID.load(), 0);
    EXPECT_EQ (mono->activeChannelCount.load(), 1);
}

TEST (BlockProcessing, NaNAndInfiniteInputDoNotOutlastTheirBlock)
{
    std::mt19937 random (3);
    auto hit = makeGlidingStereo (CorvaneAudioProcessor::azimuthIndex, 0.3f);
    auto clean = makeGlidingStereo (CorvaneAudioProcessor::azimuthIndex, 0.3f);

    auto bad = makeBuffer (2, 512);
    for (int s = 0; s < 512; ++s)
    {
        bad.setSample (0, s, s % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.5f);
        bad.setSample (1, s, s % 5 == 0 ? std::numeric_limits<float>::infinity() : -0.5f);
    }
    auto silence = makeBuffer (2, 512);
    process (*hit, bad);
    process (*clean, silence);
    for (const auto& level : hit->meterLevels)
        EXPECT_TRUE (std::isfinite (level.load()) && level.load() >= 0.0f && level.load() <= 1.0f);

    auto next = makeBuffer (2, 512);
    fillRandom (next, random);
    juce::AudioBuffer<float> expected (next);
    process (*hit, next);
    process (*clean, expected);
    expectSameBits (next, expected, "the block after the bad one");
    for (int ch = 0; ch < numComponents; ++ch)
        for (int s = 0; s < 512; ++s)
            ASSERT_TRUE (std::isfinite (next.getSample (ch, s)));
    for (const auto& level : hit->meterLevels)
        EXPECT_TRUE (std::isfinite (level.load()));
}

TEST (BlockProcessing, BuffersItCannotServeAreHandledSafely)
{
    auto p = makeProcessor (2);

    juce::AudioBuffer<float> empty (4, 0);
    process (*p, empty);
    // With zero samples, not even detection runs, so the id keeps its initial -1.
    EXPECT_EQ (p->inputConfigID.load(), -1);   // an empty block does nothing at all

    juce::AudioBuffer<float> narrow (2, 100);
    for (int s = 0; s < 100; ++s)
        narrow.setSample (0, s, 1.0f);
    process (*p, narrow);
    // A buffer narrower than the four outputs is cleared instead of encoded.
    EXPECT_EQ (narrow.getMagnitude (0, 100), 0.0f);

    // An out-of-table id encodes two sources from a single host channel: the missing one is silent.
    auto mono = makeProcessor (1);
    mono->setInputConfiguration (42);
    mono->settle();
    auto buffer = makeBuffer (1, 32);
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1000.0f);   // not an input on a mono track
    process (*mono, buffer);
    // Only channel 1's impulse reaches W as 0.5; the 1000.0 on the unfed second channel never
    // enters the mix.
    EXPECT_NEAR (buffer.getSample (0, 0), 0.5f, 1.0e-6f);
}
