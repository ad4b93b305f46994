/*
 * Drives one plug-in processor for a format wrapper. prepare fixes the channel counts and block
 * size and allocates, release stops processing, and process feeds the host's arrays through one
 * reused buffer in pieces no longer than the prepared block. All three hold the processor's
 * callback lock, so a prepare or release from another thread waits for a running process call.
 */
#include "HostedProcessor.h"

HostedProcessor::HostedProcessor()
    : plugin (static_cast<CorvaneAudioProcessor*> (createPluginFilter()))
{
}

HostedProcessor::~HostedProcessor() { plugin->releaseResources(); }

void HostedProcessor::prepare (int numInputs, int numOutputs, double sampleRate, int maximumBlockSize)
{
    const juce::ScopedLock lock (plugin->getCallbackLock());
    inputs = numInputs;
    outputs = numOutputs;
    // This is at least 1 because process advances by blockSize, and a host maximum of 0 would
    // stall its loop.
    blockSize = juce::jmax (1, maximumBlockSize);
    plugin->setPlayConfigDetails (inputs, outputs, sampleRate, blockSize);
    buffer.setSize (juce::jmax (inputs, outputs), blockSize);
    midi.ensureSize (256);
    plugin->prepareToPlay (sampleRate, blockSize);
    prepared = true;
}

void HostedProcessor::release()
{
    const juce::ScopedLock lock (plugin->getCallbackLock());
    prepared = false;
    plugin->releaseResources();
}

void HostedProcessor::process (const float* const* in, int numInputs, float* const* out, int numOutputs, int n) noexcept
{
    if (out == nullptr || n <= 0)
        return;

    const auto silenceOutputs = [&] (int from, int start, int length)
    {
        for (int channel = from; channel < numOutputs; ++channel)
            if (out[channel] != nullptr)
                juce::FloatVectorOperations::clear (out[channel] + start, length);
    };

    const juce::ScopedLock lock (plugin->getCallbackLock());

    if (! prepared)
    {
        silenceOutputs (0, 0, n);
        return;
    }

    const int givenInputs = in != nullptr ? juce::jmin (numInputs, inputs) : 0;
    const int givenOutputs = juce::jmin (numOutputs, outputs);

    for (int start = 0; start < n; start += blockSize)
    {
        const int length = juce::jmin (blockSize, n - start);
        // Resizing within the prepared size keeps the allocation because avoidReallocating is set.
        // With blockSize 512 and n 1000, the pieces are 512 and 488.
        buffer.setSize (buffer.getNumChannels(), length, true, false, true);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            // Every input of a piece is copied in before any output is written, which is what lets
            // the host pass the same arrays for both.
            if (channel < givenInputs && in[channel] != nullptr)
                buffer.copyFrom (channel, 0, in[channel] + start, length);
            else
                buffer.clear (channel, 0, length);
        }

        midi.clear();
        if (bypassed.load (std::memory_order_relaxed))
            plugin->processBlockBypassed (buffer, midi);
        else
            plugin->processBlock (buffer, midi);

        for (int channel = 0; channel < givenOutputs; ++channel)
            if (out[channel] != nullptr)
                juce::FloatVectorOperations::copy (out[channel] + start, buffer.getReadPointer (channel), length);
        silenceOutputs (givenOutputs, start, length);
    }
}
