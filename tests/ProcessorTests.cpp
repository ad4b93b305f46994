/*
 * Google Test cases that drive CorvaneAudioProcessor only through its public calls and then
 * inspect its atomics, refresh flags and per-source encoders. Parameter and configuration setters
 * store values that reach the encoders' cached terms after applyPendingEncoderSettings, so tests
 * that inspect encoders call it, directly or through the helpers, before reading them. The helpers
 * turn an encoder's cached sine and cosine back into angles in turns, and clear the two refresh
 * flags so a test can see which flags a single call raises. The cases cover defaults, bad
 * parameter input, the decibel gain mapping, distance lift and attenuation, width spreading, bus
 * layouts and the host-facing parameter objects.
 */
#include "engine/CorvaneAudioProcessor.h"
#include "engine/ProcessorParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Elevation the encoders are aimed at, in half turns, read back from their cached terms.
float encodedElevation (CorvaneAudioProcessor& p, int encoder = 0)
{
    // Applied first so the encoder terms reflect every setter called since the last read.
    p.applyPendingEncoderSettings();
    const auto& e = p.encoders[(size_t) encoder];
    // atan2 of the cached terms divided by π gives half turns: 0 is the horizon, 0.5 straight up,
    // -0.5 straight down.
    return (float) (std::atan2 (e.sinElevation, e.cosElevation) / M_PI);
}

float encodedAzimuth (CorvaneAudioProcessor& p, int encoder)
{
    p.applyPendingEncoderSettings();
    const auto& e = p.encoders[(size_t) encoder];
    // Divided by 2π this gives full turns in (-0.5, 0.5]. A quarter turn counter-clockwise (left)
    // reads 0.25, and behind reads either 0.5 or -0.5.
    return (float) (std::atan2 (e.sinAzimuth, e.cosAzimuth) / (2.0 * M_PI));
}

void clearFlags (CorvaneAudioProcessor& p)
{
    // Both flags are cleared so that a later check sees only what the next call raised.
    p.guiNeedsRefresh = false;
    p.sceneNeedsRefresh = false;
}
}   // namespace

TEST (Processor, NewInstanceReportsItsDefaults)
{
    CorvaneAudioProcessor p;
    // Index order is azimuth, elevation, distance, width, gain, scene visibility. Azimuth 0.5
    // faces ahead, elevation 0.5 is the horizon, and gain 0.9 is 0 dB.
    const float expected[] = { 0.5f, 0.5f, 0.25f, 0.0f, 0.9f, 1.0f };
    const char* names[] = { "Azimuth", "Elevation", "Distance", "Width", "Gain", "showOnOrvelScene" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (p.getParameter (i), expected[i]);
        EXPECT_EQ (p.getParameterDefaultValue (i), expected[i]);
        EXPECT_EQ (p.getParameterName (i), juce::String (names[i]));
    }
    EXPECT_EQ (p.idxOutputConfig.load(), 1);
    EXPECT_EQ (p.idxDistAttenuationFactor.load(), 0);
    EXPECT_EQ (p.inputConfigID.load(), -1);
    EXPECT_EQ (p.numSources.load(), 2);
    EXPECT_EQ (p.activeChannelCount.load(), 2);
    EXPECT_EQ (p.getWidgetColour().getARGB(), 0xff0b72f2u);
    EXPECT_EQ (p.widgetIsVisible.load(), 1);
    EXPECT_TRUE (p.getWidgetLabel().isEmpty());
    EXPECT_TRUE (p.guiNeedsRefresh.load());
    EXPECT_TRUE (p.sceneNeedsRefresh.load());
    EXPECT_EQ (p.outputGain.load(), 1.0f);
    // Encoders: ambiX, exponent 0, distance 0.25 -> gain 0.5, straight ahead.
    EXPECT_EQ (p.encoders[7].wWeight, 1.0f);
    EXPECT_EQ (p.encoders[7].exponent, 0.0f);
    // Distance 0.25 with exponent 0 yields gain 0.5. A source straight ahead puts all of it on X,
    // channel 3 in ambiX order, hence 0.5 there.
    EXPECT_FLOAT_EQ (p.encoders[7].distanceGain, 0.5f);
    EXPECT_NEAR (p.encoders[0].outputTarget (3), 0.5f, 1.0e-6f);   // X in ambiX
}

TEST (Processor, FixedAnswers)
{
    CorvaneAudioProcessor p;
    EXPECT_EQ (p.getName(), "Orvel Pan");
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (3), "4");
    EXPECT_TRUE (p.isInputChannelStereoPair (0));
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getNumParameters(), 6);
    // Text is the stored value printed as a plain number.
    EXPECT_EQ (p.getParameterText (2), "0.25");
    EXPECT_EQ (p.getParameterText (4), "0.9");
    // Indices outside 0..5 answer with an empty name or text and the value 0.
    EXPECT_EQ (p.getParameterName (6), "");
    EXPECT_EQ (p.getParameterText (6), "");
    EXPECT_EQ (p.getParameter (6), 0.0f);
    EXPECT_EQ (p.getParameter (-1), 0.0f);
    EXPECT_EQ (p.getParameterDefaultValue (6), 0.0f);

    p.setParameter (0, 0.123456789f);
    // Text keeps six significant digits, so 0.123456789 prints as 0.123457.
    EXPECT_EQ (p.getParameterText (0), "0.123457");
}

TEST (Processor, BadParameterInputIsIgnoredButFiniteValuesAreKeptAsGiven)
{
    CorvaneAudioProcessor p;
    p.setParameter (6, 0.3f);
    p.setParameter (-1, 0.3f);
    for (int i = 0; i < 6; ++i)
    {
        const float before = p.getParameter (i);
        // NaN and both infinities are dropped, leaving each parameter's earlier value.
        for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() })
            p.setParameter (i, bad);
        EXPECT_EQ (p.getParameter (i), before) << i;
    }
    p.applyPendingEncoderSettings();
    for (const auto& e : p.encoders)
        for (float t : e.target)
            EXPECT_TRUE (std::isfinite (t));

    // Finite values outside 0..1 are stored unchanged rather than clamped.
    p.setParameter (0, 1.75f);
    EXPECT_EQ (p.getParameter (0), 1.75f);
    p.setParameter (4, -3.0f);
    EXPECT_EQ (p.getParameter (4), -3.0f);
    // Value -3.0 maps to (-3.0 - 0.9) × 100 = -390 dB, which gives a linear gain of exactly 0.
    EXPECT_EQ (p.outputGain.load(), 0.0f);   // below -100 dB
}

TEST (Processor, GainInDecibels)
{
    CorvaneAudioProcessor p;
    struct Case
    {
        float v, linear;
    };
    // Each case follows dB = (v - 0.9) × 100. For example, 0.7 gives -20 dB, which is 0.1 linear,
    // and 0 gives -90 dB, about 3.16e-5.
    for (auto c : { Case { 0.0f, 0.0000316228f }, Case { 0.9f, 1.0f }, Case { 1.0f, 3.1622777f }, Case { 0.7f, 0.1f } })
    {
        p.setParameter (4, c.v);
        EXPECT_NEAR (p.outputGain.load(), c.linear, c.linear * 1.0e-5f) << c.v;
    }
}

TEST (Processor, ValuesThatWouldOverflowAGainKeepTheOutputFinite)
{
    CorvaneAudioProcessor p;
    p.setParameter (4, 1.0f);
    // The value is kept, but the linear gain stays at the 3.1622777 that value 1.0 produced, so
    // the output does not become infinite.
    p.setParameter (4, 1000.0f);   // 99910 dB
    EXPECT_EQ (p.getParameter (4), 1000.0f);
    EXPECT_NEAR (p.outputGain.load(), 3.1622777f, 1.0e-5f);

    p.setParameter (2, 1.0f);
    // Factor -400 gives an exponent of about -133. At distance 1.0 the gain would be 0.5 × 10^133,
    // which overflows a float, yet the encoders end with gain 0 and finite targets.
    p.setDistanceAttenuationFactor (-400);   // exponent -133: 0.5 x 10^133
    p.applyPendingEncoderSettings();
    for (const auto& e : p.encoders)
    {
        EXPECT_EQ (e.distanceGain, 0.0f);
        for (float t : e.target)
            EXPECT_TRUE (std::isfinite (t));
    }
}

TEST (Processor, NearDistanceLiftsTheSourcesTowardsTheZenith)
{
    CorvaneAudioProcessor p;
    p.setParameter (1, 0.5f);

    p.setParameter (2, 0.25f);
    // At distance 0.25 and beyond there is no lift, so elevation 0.5 stays on the horizon.
    EXPECT_EQ (p.nearElevation.load(), 0.0f);
    EXPECT_NEAR (encodedElevation (p), 0.0f, 1.0e-6f);

    p.setParameter (2, 0.1f);
    // Distance 0.1 gives nearElevation (0.25 - 0.1) / 0.25 = 0.6, and the aim rises to 0.1 half
    // turns (18 degrees).
    EXPECT_NEAR (p.nearElevation.load(), 0.6f, 1.0e-6f);
    EXPECT_NEAR (encodedElevation (p), 0.1f, 1.0e-6f);

    p.setParameter (2, 0.0f);
    p.setParameter (1, 0.0f);   // the parameter says down, the floor says up
    // At distance 0 the source is at the zenith whatever the elevation parameter says, while the
    // parameter itself keeps 0.
    EXPECT_NEAR (encodedElevation (p), 0.5f, 1.0e-6f);
    EXPECT_EQ (p.getParameter (1), 0.0f);

    p.setParameter (2, 0.5f);   // the stored elevation comes back without being resent
    // Moving back out drops the lift, and the stored elevation 0 now aims straight down.
    EXPECT_NEAR (encodedElevation (p), -0.5f, 1.0e-6f);
}

TEST (Processor, WidthSpreadsTheConfigurationsAnglesAroundTheAzimuth)
{
    CorvaneAudioProcessor p;
    p.setInputConfiguration (1);   // Stereo: -90, 90
    EXPECT_NEAR (encodedAzimuth (p, 0), 0.0f, 1.0e-6f);
    EXPECT_NEAR (encodedAzimuth (p, 1), 0.0f, 1.0e-6f);

    p.setParameter (3, 1.0f);
    // Azimuth in turns is -((param - 0.5) + width × angle / 360). Left at -90 with width 1 gives
    // -(0 - 0.25) = 0.25.
    EXPECT_NEAR (encodedAzimuth (p, 0), 0.25f, 1.0e-6f);   // left is counter-clockwise positive
    EXPECT_NEAR (encodedAzimuth (p, 1), -0.25f, 1.0e-6f);

    // Encoder 0 gives -(0.25 - 0.25) = 0. Encoder 1 gives -(0.25 + 0.25) = -0.5, which atan2 may
    // report as 0.5, hence the abs.
    p.setParameter (0, 0.75f);   // 90 degrees to the right turns the pair clockwise
    EXPECT_NEAR (encodedAzimuth (p, 0), 0.0f, 1.0e-6f);
    EXPECT_NEAR (std::abs (encodedAzimuth (p, 1)), 0.5f, 1.0e-6f);

    p.setInputConfiguration (4);   // 5.1: C and Lfe both on the panning direction
    p.setParameter (0, 0.5f);
    EXPECT_NEAR (encodedAzimuth (p, 2), 0.0f, 1.0e-6f);
    EXPECT_NEAR (encodedAzimuth (p, 3), 0.0f, 1.0e-6f);
    // Encoder 4 reading 120/360 means its row angle is -120 at width 1.
    EXPECT_NEAR (encodedAzimuth (p, 4), 120.0f / 360.0f, 1.0e-6f);
}

TEST (Processor, EncodersSharingADirectionOrDistanceAreAimedExactlyAsOnTheirOwn)
{
    // The processor computes each distinct angle and distance once; every encoder must end up
    // with the bits it would have if it were set by itself.
    for (const int id : { 1, 4, 8, 15 })
        for (const float width : { 0.0f, 0.37f, 1.0f })
        {
            CorvaneAudioProcessor p;
            p.setInputConfiguration (id);
            p.setDistanceAttenuationFactor (4);
            p.setParameter (CorvaneAudioProcessor::azimuthIndex, 0.1234f);
            p.setParameter (CorvaneAudioProcessor::elevationIndex, 0.7f);
            p.setParameter (CorvaneAudioProcessor::distanceIndex, 0.6f);
            p.setParameter (CorvaneAudioProcessor::widthIndex, width);
            p.applyPendingEncoderSettings();

            const auto& row = InputConfigurations::byId (id);
            for (int i = 0; i < CorvaneAudioProcessor::maxSources; ++i)
            {
                // Encoders past the row's source count are aimed with angle 0.
                const float angle = i < row.sources ? row.angles[(size_t) i] : 0.0f;
                SourceEncoder alone;
                alone.setOutputConvention (1);
                alone.setAttenuationExponent (4.0f / 3.0f);
                alone.setDistance (0.6f);
                alone.setElevation (0.7f - 0.5f);
                // This is the same azimuth formula as above, built in double precision and then
                // cast, so the bits can be compared exactly with the processor's.
                alone.setAzimuth ((float) -(((double) 0.1234f - 0.5) + (double) (width * angle / 360.0f)));

                const auto& e = p.encoders[(size_t) i];
                EXPECT_EQ (e.target, alone.target)
                    << "configuration " << id << ", width " << width << ", encoder " << i;
                EXPECT_EQ (e.distanceGain, alone.distanceGain) << id << " " << i;
            }
        }
}

TEST (Processor, SceneVisibilityRaisesOnlyTheSceneFlagAndOnlyOnChange)
{
    CorvaneAudioProcessor p;
    // Value 0.2 hides the widget and 0.7 shows it. Only a change of visibility raises the scene
    // flag, and the editor flag stays down.
    p.setParameter (5, 0.2f);
    EXPECT_EQ (p.widgetIsVisible.load(), 0);
    clearFlags (p);
    p.setParameter (5, 0.7f);
    EXPECT_TRUE (p.sceneNeedsRefresh.load());
    EXPECT_FALSE (p.guiNeedsRefresh.load());
    clearFlags (p);
    p.setParameter (5, 0.7f);
    EXPECT_FALSE (p.sceneNeedsRefresh.load());

    // Parameters 0 to 4 raise both flags even when set to the value they already hold.
    for (int i = 0; i < 5; ++i)
    {
        clearFlags (p);
        p.setParameter (i, p.getParameter (i));
        EXPECT_TRUE (p.guiNeedsRefresh.load() && p.sceneNeedsRefresh.load()) << i;
    }
}

TEST (Processor, AttenuationFactorReappliesTheDistance)
{
    CorvaneAudioProcessor p;
    p.setParameter (2, 1.0f);
    p.applyPendingEncoderSettings();
    // Without a factor, the distance gain is 0.5 even at distance 1.0.
    EXPECT_FLOAT_EQ (p.encoders[0].distanceGain, 0.5f);   // "Off"

    p.setDistanceAttenuationFactor (5);
    p.applyPendingEncoderSettings();
    // Factor 5 gives exponent 5/3, and at distance 1.0 the gain is 0.5 × 10^(-5/3), about 0.01077,
    // on every encoder.
    EXPECT_NEAR (p.encoders[0].distanceGain, 0.010772173f, 1.0e-7f);
    EXPECT_NEAR (p.encoders[7].distanceGain, 0.010772173f, 1.0e-7f);

    // Choosing the current factor again does nothing at all.
    p.encoders[0].distanceGain = 123.0f;
    p.setDistanceAttenuationFactor (5);
    p.applyPendingEncoderSettings();
    // The planted 123 survives, so reselecting the same factor leaves the encoders untouched.
    EXPECT_EQ (p.encoders[0].distanceGain, 123.0f);
}

TEST (Processor, OutputConfigurationRaisesOnlyTheEditorFlag)
{
    CorvaneAudioProcessor p;
    clearFlags (p);
    p.setOutputConfiguration (0);
    p.applyPendingEncoderSettings();
    EXPECT_EQ (p.idxOutputConfig.load(), 0);
    // Convention 0 weights W by 1/√2, where ambiX weights it by 1.
    EXPECT_FLOAT_EQ (p.encoders[3].wWeight, 0.70710677f);
    EXPECT_TRUE (p.guiNeedsRefresh.load());
    EXPECT_FALSE (p.sceneNeedsRefresh.load());
}

TEST (Processor, InputConfigurationsAndDetection)
{
    CorvaneAudioProcessor p;
    p.setInputConfiguration (8);
    EXPECT_EQ (p.numConfigChannels.load(), 8);
    EXPECT_EQ (p.numSources.load(), 8);
    EXPECT_EQ (p.currentInputConfiguration().angles[7], 90.0f);
    // The active channel count is not switched here; the test comment gives it to the audio
    // callback.
    EXPECT_EQ (p.activeChannelCount.load(), 2);   // the audio callback cross-fades to it

    // The id is stored as given, but the channel count, source count and angles come from the Mono
    // row.
    p.setInputConfiguration (42);   // unknown ids take the Mono row
    EXPECT_EQ (p.inputConfigID.load(), 42);
    EXPECT_EQ (p.numConfigChannels.load(), 1);
    EXPECT_EQ (p.numSources.load(), 2);
    EXPECT_EQ (p.currentInputConfiguration().angles[0], -90.0f);

    // A stereo host without a configuration chosen: prepareToPlay detects Stereo.
    CorvaneAudioProcessor fresh;
    fresh.prepareToPlay (48000.0, 512);
    EXPECT_EQ (fresh.inputConfigID.load(), 1);
    EXPECT_EQ (fresh.activeChannelCount.load(), 2);

    // Mono host: detection picks Mono and one active channel.
    CorvaneAudioProcessor mono;
    CorvaneAudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::ambisonic (1));
    ASSERT_TRUE (mono.setBusesLayout (layout));
    mono.prepareToPlay (48000.0, 512);
    EXPECT_EQ (mono.inputConfigID.load(), 0);
    EXPECT_EQ (mono.activeChannelCount.load(), 1);
}

TEST (Processor, BusLayoutsOfferedToHosts)
{
    CorvaneAudioProcessor p;
    for (int ins = 0; ins <= 10; ++ins)
        for (int outs : { 2, 4, 6 })
        {
            CorvaneAudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (ins));
            layout.outputBuses.add (juce::AudioChannelSet::discreteChannels (outs));
            // Among these discrete layouts, only 4 outputs with 1, 2, 4, 6 or 8 inputs are
            // accepted.
            const bool expected = outs == 4 && (ins == 1 || ins == 2 || ins == 4 || ins == 6 || ins == 8);
            EXPECT_EQ (p.checkBusesLayoutSupported (layout), expected) << ins << " in, " << outs << " out";
        }
    EXPECT_EQ (p.getBusesLayout().getMainOutputChannelSet(), juce::AudioChannelSet::ambisonic (1));
}

TEST (Processor, HostParametersGoThroughTheProcessor)
{
    CorvaneAudioProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 6);
    const char* ids[] = { "azimuth", "elevation", "distance", "width", "gain", "showOnOrvelScene" };
    for (int i = 0; i < 6; ++i)
    {
        auto* param = dynamic_cast<ProcessorParameter*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), juce::String (ids[i]));
        EXPECT_EQ (param->getName (100), p.getParameterName (i));
        EXPECT_EQ (param->getDefaultValue(), p.getParameterDefaultValue (i));
        EXPECT_EQ (param->getValue(), p.getParameter (i));
        EXPECT_EQ (param->getText (param->getValue(), 100), p.getParameterText (i));
    }
    // Setting through the host-side object lands in the processor's own parameter store.
    params[3]->setValueNotifyingHost (0.42f);
    EXPECT_EQ (p.getParameter (3), 0.42f);
    EXPECT_EQ (params[4]->getText (0.123456789f, 100), "0.123457");
    EXPECT_FLOAT_EQ (params[4]->getValueForText ("0.25"), 0.25f);
}
