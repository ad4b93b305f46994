#include "HostedProcessor.h"

HostedProcessor::HostedProcessor()
    : plugin (static_cast<CorvaneAudioProcessor*> (createPluginFilter()))
{
}

HostedProcessor::~HostedProcessor()
{
    plugin->releaseResources();
}

void HostedProcessor::prepare (int numInputs, int numOutputs, double sampleRate, int maximumBlockSize)
{
    const juce::ScopedLock lock (plugin->getCallbackLock());
    inputs = numInputs;
    outputs = numOutputs;
    blockSize = juce::jmax (1, maximumBlockSize);
    plugin->setPlayConfigDetails (inputs, outputs, sampleRate, blockSize);
    buffer.setSize (juce::jmax (inputs, outputs), blockSize);
    midi.ensureSize (256);
    plugin->prepareToPlay (sampleRate, blockSize);
    prepared = true;
}

void HostedProcessor::process (const float* const* in, float* const* out, int n) noexcept
{
    if (! prepared)
    {
        for (int channel = 0; channel < outputs; ++channel)
            juce::FloatVectorOperations::clear (out[channel], juce::jmax (0, n));
        return;
    }

    const juce::ScopedLock lock (plugin->getCallbackLock());

    for (int start = 0; start < n; start += blockSize)
    {
        const int length = juce::jmin (blockSize, n - start);
        buffer.setSize (buffer.getNumChannels(), length, true, false, true);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            if (channel < inputs)
                buffer.copyFrom (channel, 0, in[channel] + start, length);
            else
                buffer.clear (channel, 0, length);
        }

        midi.clear();
        if (bypassed.load (std::memory_order_relaxed))
            plugin->processBlockBypassed (buffer, midi);
        else
            plugin->processBlock (buffer, midi);

        for (int channel = 0; channel < outputs; ++channel)
            juce::FloatVectorOperations::copy (out[channel] + start, buffer.getReadPointer (channel), length);
    }
}
