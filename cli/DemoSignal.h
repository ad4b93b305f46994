#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The built-in test signal of orvel-pan-render --demo, read like a file.

    Each channel in turn plays short plucked tones of its own pitch for one second, so that
    every source can be heard at its place; then all channels play together for two seconds.
    48 kHz, floating point, computed on the fly. */
class DemoSignal final : public juce::AudioFormatReader
{
public:
    explicit DemoSignal (int numChannels);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    float sampleAt (int channel, juce::int64 s) const;
};
