#pragma once

#include "engine/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

/** A processor on a track of hostInputs channels with the four B-format outputs, as a host
    would set it up. */
inline std::unique_ptr<CorvaneAudioProcessor> makeProcessor (int hostInputs)
{
    auto p = std::make_unique<CorvaneAudioProcessor>();
    CorvaneAudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (hostInputs));
    layout.outputBuses.add (juce::AudioChannelSet::ambisonic (1));
    EXPECT_TRUE (p->setBusesLayout (layout));
    return p;
}

/** A silent host buffer for that track: its inputs, and at least the four outputs. */
inline juce::AudioBuffer<float> makeBuffer (int hostInputs, int n)
{
    juce::AudioBuffer<float> buffer (std::max (hostInputs, 4), n);
    buffer.clear();
    return buffer;
}
