/*
 * Generates the demo test signal on demand behind the juce::AudioFormatReader interface. The
 * constructor fixes the format and the length, one 48000-frame solo per channel followed by 96000
 * frames of all channels together. readSamples fills float buffers by calling sampleAt for each
 * frame, which decides from the frame index whether the channel sounds and then computes a plucked
 * tone.
 */
#include "DemoSignal.h"

#include <cmath>

namespace
{
constexpr double demoRate = 48000.0;
constexpr juce::int64 soloLength = 48000;       // one second per channel
constexpr juce::int64 togetherLength = 96000;   // two seconds all together
constexpr double pluckInterval = 0.25;          // seconds between tones
constexpr double pitches[] = { 220.0, 277.18, 329.63, 440.0, 554.37, 659.26, 880.0, 1108.73 };
}   // namespace

DemoSignal::DemoSignal (int channels)
    : juce::AudioFormatReader (nullptr, "Orvel Pan demo")
{
    sampleRate = demoRate;
    bitsPerSample = 32;
    usesFloatingPointData = true;
    // Channels are clamped to 1..8; example: 3 channels give 3·48000 + 96000 = 240000 frames.
    numChannels = (unsigned int) juce::jlimit (1, 8, channels);
    lengthInSamples = soloLength * (juce::int64) numChannels + togetherLength;
}

float DemoSignal::sampleAt (int channel, juce::int64 s) const
{
    const juce::int64 soloStart = soloLength * channel;
    const juce::int64 togetherStart = soloLength * (juce::int64) numChannels;
    // Channel c sounds in [c·48000, (c+1)·48000) and again from togetherStart to the end.
    const bool sounding = (s >= soloStart && s < soloStart + soloLength) || s >= togetherStart;
    if (! sounding || s >= lengthInSamples)
        return 0.0f;

    // A plucked tone every quarter second: 5 ms attack, then an exponential decay.
    const double t = std::fmod ((double) s / demoRate, pluckInterval);
    const double envelope = std::min (t / 0.005, 1.0) * std::exp (-t * 12.0);
    const double phase = juce::MathConstants<double>::twoPi * pitches[channel % 8] * (double) s / demoRate;
    return (float) (0.25 * envelope * (std::sin (phase) + 0.3 * std::sin (2.0 * phase)));
}

bool DemoSignal::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                              juce::int64 startSampleInFile, int numSamples)
{
    for (int c = 0; c < numDestChannels; ++c)
    {
        if (destChannels[c] == nullptr)
            continue;
        // The reader declares floating-point data, so the int pointers are filled with floats.
        auto* dest = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer;
        for (int i = 0; i < numSamples; ++i)
            dest[i] = c < (int) numChannels ? sampleAt (c, startSampleInFile + i) : 0.0f;
    }
    return true;
}
