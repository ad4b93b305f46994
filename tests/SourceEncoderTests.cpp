#include "engine/SourceEncoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
std::array<float, 4> outputTargets (const SourceEncoder& e)
{
    return { e.outputTarget (0), e.outputTarget (1), e.outputTarget (2), e.outputTarget (3) };
}

struct TargetCase
{
    const char* what;
    int convention;
    float azimuth, elevation, distance;
    std::array<float, 4> expectedOutputs;   // per output channel, in the convention's order
};

class EncoderTargets : public testing::TestWithParam<TargetCase>
{
};
}   // namespace

TEST_P (EncoderTargets, OutputChannelsCarryTheConventionsComponents)
{
    const auto& c = GetParam();
    SourceEncoder e;
    e.setOutputConvention (c.convention);
    e.setAttenuationExponent (1.0f);
    e.setDistance (c.distance);
    e.setAzimuth (c.azimuth);
    e.setElevation (c.elevation);

    const auto got = outputTargets (e);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (got[(size_t) k], c.expectedOutputs[(size_t) k], 1.0e-6f) << c.what << ", channel " << k + 1;

    // The invariant holds whatever the order of the setters.
    EXPECT_FLOAT_EQ (e.target[SourceEncoder::W], e.distanceGain * e.wWeight);
    EXPECT_FLOAT_EQ (e.target[SourceEncoder::Z], e.distanceGain * e.sinElevation);
}

INSTANTIATE_TEST_SUITE_P (
    Conventions, EncoderTargets,
    testing::Values (
        // FuMa W X Y Z; distance 1 gives d = 10 and gain 0.05 with exponent 1.
        TargetCase { "FuMa front, far", 0, 0.0f, 0.0f, 1.0f, { 0.035355339f, 0.05f, 0.0f, 0.0f } },
        // ambiX W Y Z X; a quarter turn is to the left, so Y carries it.
        TargetCase { "ambiX quarter left", 1, 0.25f, 0.0f, 0.05f, { 0.5f, 0.5f, 0.0f, 0.0f } },
        TargetCase { "FuMa quarter left", 0, 0.25f, 0.0f, 0.05f, { 0.35355339f, 0.0f, 0.5f, 0.0f } },
        TargetCase { "ambiX straight up", 1, 0.0f, 0.5f, 0.05f, { 0.5f, 0.0f, 0.5f, 0.0f } },
        TargetCase { "convention 7 is FuMa", 7, 0.0f, 0.0f, 0.05f, { 0.35355339f, 0.5f, 0.0f, 0.0f } }),
    [] (const testing::TestParamInfo<TargetCase>& p) { return "case" + std::to_string (p.index); });

TEST (SourceEncoder, StartsAtItsDocumentedValues)
{
    const SourceEncoder e;
    EXPECT_FLOAT_EQ (e.distanceGain, 0.05f);
    EXPECT_FLOAT_EQ (e.target[0], 0.035355341f);
    EXPECT_EQ (e.current, (std::array<float, 4> {}));
    EXPECT_EQ (e.channelMap, (std::array<int, 3> { 0, 1, 2 }));
}

TEST (SourceEncoder, DistanceLaw)
{
    struct Case
    {
        float exponent, distance, gain;
    };
    const Case cases[] = {
        { 1.0f / 3.0f, 1.0f, 0.23207944f },
        { 5.0f / 3.0f, 1.0f, 0.010772173f },
        { 2.0f, 0.05f, 0.5f },   // inside a tenth of the range the gain is flat
        { 2.0f, 0.1f, 0.5f },    // d = 1 exactly
        { 2.0f, -1.0f, 0.5f },   // negative distances are inside too
        { 0.0f, 1.0f, 0.5f },    // "Off"
    };
    for (const auto& c : cases)
    {
        SourceEncoder e;
        e.setAttenuationExponent (c.exponent);
        e.setDistance (c.distance);
        EXPECT_NEAR (e.distanceGain, c.gain, 1.0e-6f) << "p " << c.exponent << ", u " << c.distance;
    }
}

TEST (SourceEncoder, NewExponentWaitsForTheNextDistance)
{
    SourceEncoder e;
    e.setDistance (1.0f);
    const auto before = e.target;
    e.setAttenuationExponent (2.0f);
    EXPECT_EQ (e.target, before);
    e.setDistance (1.0f);
    EXPECT_FLOAT_EQ (e.distanceGain, 0.005f);
}

TEST (SourceEncoder, GlideReachesTheTargetAndSnaps)
{
    SourceEncoder e;
    e.setOutputConvention (1);
    e.setDistance (0.0f);   // gain 0.5: W target 0.5 in ambiX
    e.target[SourceEncoder::W] = 1.0f;

    std::vector<float> in (3000, 1.0f), out (4 * 3000);
    float* channels[4] = { &out[0], &out[3000], &out[6000], &out[9000] };
    e.processReplacing (in.data(), channels, 3000);

    int reached = -1, snapped = -1;
    for (int s = 0; s < 3000; ++s)
    {
        if (reached < 0 && channels[0][s] >= 0.99f)
            reached = s + 1;
        if (snapped < 0 && channels[0][s] == 1.0f)
            snapped = s + 1;
    }
    EXPECT_NEAR (reached, 919, 2);
    // 0.995^n falls below 0.00001 near n = 2297; single-precision storage makes it a little later.
    ASSERT_GT (snapped, 2290);
    EXPECT_LT (snapped, 2400);
    // The sample before the snap is the first within 0.00001; the one before that is not.
    EXPECT_LE (1.0 - channels[0][snapped - 2], 0.00001);
    EXPECT_GT (1.0 - channels[0][snapped - 3], 0.00001);
    EXPECT_EQ (e.current[0], 1.0f);
    // Each step is t * 0.005 + c * 0.995 in double precision, stored as float.
    EXPECT_EQ (channels[0][0], (float) (1.0 * 0.005 + 0.0 * 0.995));
    EXPECT_EQ (channels[0][1], (float) (1.0 * 0.005 + (double) channels[0][0] * 0.995));
}

TEST (SourceEncoder, AddingAddsAndEmptyBlocksTouchNothing)
{
    SourceEncoder e;
    e.setOutputConvention (1);
    e.setDistance (0.0f);
    e.current = { 0.5f, 0.0f, 0.0f, 0.5f };   // settled on W and X (channel 4 in ambiX)

    float in[3] = { 1.0f, 2.0f, -1.0f };
    float out[4][3] = { { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 } };
    float* channels[4] = { out[0], out[1], out[2], out[3] };

    for (int n : { 0, -5 })
    {
        e.processAdding (in, channels, n);
        e.processReplacing (in, channels, n);
        EXPECT_EQ (out[0][0], 1.0f);
        EXPECT_EQ (e.current[0], 0.5f);
    }

    e.processAdding (in, channels, 3);
    EXPECT_EQ (out[0][1], 2.0f);   // 1 + 0.5 * 2
    EXPECT_EQ (out[3][2], 0.5f);   // 1 + 0.5 * -1
    EXPECT_EQ (out[1][1], 1.0f);   // Y target 0
}

TEST (SourceEncoder, SwitchingConventionGlidesEachOutputChannelToItsNewComponent)
{
    SourceEncoder e;
    e.setDistance (0.0f);
    e.setAzimuth (0.25f);   // all on Y
    e.current = { e.outputTarget (0), e.outputTarget (1), e.outputTarget (2), e.outputTarget (3) };
    e.setOutputConvention (1);   // Y moves from channel 3 to channel 2
    EXPECT_FALSE (e.isSettled());
    EXPECT_NEAR (e.outputTarget (1), 0.5f, 1.0e-6f);
    EXPECT_NEAR (e.outputTarget (2), 0.0f, 1.0e-6f);
}
