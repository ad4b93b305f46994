#pragma once

#include "engine/CorvaneAudioProcessor.h"

#include <atomic>
#include <memory>

/** One processor as a format wrapper holds it: created through the plug-in's factory,
    prepared for a channel configuration, processed from the host's separate input and output
    arrays under the processor's callback lock, with the host's bypass switch leading to
    processBlockBypassed. Shared by the Audio Unit, VST 2.4 and AAX layers. */
class HostedProcessor
{
public:
    HostedProcessor();
    ~HostedProcessor();

    CorvaneAudioProcessor& processor() noexcept { return *plugin; }

    /** Sets the play configuration and prepares the processor; allocates all it needs. */
    void prepare (int numInputs, int numOutputs, double sampleRate, int maximumBlockSize);
    /** Ends processing until the next prepare; process then only silences what it is given. */
    void release();
    bool isPrepared() const noexcept { return prepared.load(); }

    /** Processes n samples from the host's numInputs input and numOutputs output channels;
        inputs and outputs may be the same arrays. Only the channels the host gives are touched,
        whatever the processor was prepared for: missing inputs are silence, outputs beyond the
        prepared ones are silenced. Blocks longer than the prepared size are processed in
        prepared-size pieces, so nothing is allocated here. */
    void process (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int n) noexcept;

    std::atomic<bool> bypassed { false };

private:
    juce::SharedResourcePointer<juce::ScopedJuceInitialiser_GUI> juceRuntime;
    std::unique_ptr<CorvaneAudioProcessor> plugin;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int inputs = 0, outputs = 0, blockSize = 0;
    std::atomic<bool> prepared { false };
};
