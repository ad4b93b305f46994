#include "CorvaneAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int numOutputComponents = BlockEncoder::numOutputs;
constexpr int firstOutputMeter = CorvaneAudioProcessor::maxSources;

/** A block's peak on the meter scale: -60 dB (0) to +10 dB (1), linear in dB. */
float levelForPeak (float peak)
{
    // "peak > 0" is false for a NaN too.
    const float dB = peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f;
    const float clipped = std::min (dB, 10.0f);
    return clipped < -60.0f ? 0.0f : (clipped - 10.0f) / 70.0f + 1.0f;
}
}   // namespace

void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0)
        return;

    // Every layout offered to hosts has four outputs; a buffer without them cannot carry
    // B-format, so it is left silent rather than half written.
    if (buffer.getNumChannels() < numOutputComponents)
    {
        buffer.clear();
        return;
    }

    // A block longer than the callback's limit is processed as consecutive parts, each exactly
    // as a block of its own, so that every sample of a long block is encoded.
    for (int start = 0; start < numSamples; start += maxBlockSize)
        processPart (buffer, start, std::min (maxBlockSize, numSamples - start));
}

void CorvaneAudioProcessor::processPart (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    // A restore or a detection on another thread sets the encoded count without a cross-fade;
    // a block that ran meanwhile may have ended with the old count, so it is set again here, as
    // long as the configuration it was meant for is still the one in force.
    if (const auto snapFor = snapRequest.exchange (noSnapRequest);
        snapFor != noSnapRequest && snapFor == inputConfigID.load())
        activeChannelCount = snapFor == 0 ? 1 : InputConfigurations::byId ((int) snapFor).sources;

    // A configuration must be in force, and one the host's channels can feed. The block then
    // works with one reading of the id: its counts and angles all come from that row.
    const int hostInputs = getTotalNumInputChannels();
    int id = inputConfigID.load();
    if (id == -1)
    {
        detectInputConfiguration();
        id = inputConfigID.load();
    }
    if (InputConfigurations::byId (id).channels > hostInputs)
    {
        detectInputConfiguration();
        id = inputConfigID.load();
    }
    applyEncoderSettings (id);

    // Channels the buffer does not have (a host that gives fewer than it announced) are silent.
    const int inputs = std::min (hostInputs, buffer.getNumChannels());
    const int sources = std::clamp (InputConfigurations::byId (id).sources, 1, maxSources);
    const int previous = std::clamp (activeChannelCount.load(), 1, maxSources);
    const int next = id == 0 ? 1 : sources;

    // Input meters, on the input as delivered: source i shows channel i while that channel is
    // encoded, channel 1 otherwise (so in Mono both sources show channel 1).
    const bool metering = metersEnabled.load (std::memory_order_relaxed);
    const auto inputPeak = [&] (int channel)
    { return channel < inputs ? blockEncoder.peakMagnitude (buffer.getReadPointer (channel, start), n) : 0.0f; };
    if (metering)
    {
        const float firstChannelPeak = inputPeak (0);
        for (int i = 0; i < sources; ++i)
            updateMeter (i, i < previous && i > 0 ? inputPeak (i) : firstChannelPeak);
    }

    if (next != previous)
        crossFade (buffer, start, n, previous, next, inputs);

    // Source i is always encoder i; Mono feeds channel 1 to encoders 0 and 1.
    const int count = std::max (previous, next);
    BlockEncoder::Sources job;
    job.encoders = encoders.data();
    if (count == 1)
    {
        job.inputs[0] = job.inputs[1] = buffer.getReadPointer (0, start);
        job.count = inputs > 0 ? 2 : 0;
    }
    else
    {
        job.count = std::min (count, inputs);
        for (int i = 0; i < job.count; ++i)
            job.inputs[(size_t) i] = buffer.getReadPointer (i, start);
    }

    BlockEncoder::Outputs outputs;
    for (int k = 0; k < numOutputComponents; ++k)
        outputs.channels[(size_t) k] = buffer.getWritePointer (k, start);

    if (job.count == 0)
        for (auto* out : outputs.channels)
            std::fill (out, out + n, 0.0f);
    else
        blockEncoder.encode (job, outputs, n, outputGain.load(), smoothedOutputGain);

    if (metering)
        for (int k = 0; k < numOutputComponents; ++k)
            updateMeter (firstOutputMeter + k, outputs.peaks[(size_t) k]);

    const int outputChannels = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int channel = numOutputComponents; channel < outputChannels; ++channel)
        buffer.clear (channel, start, n);

    activeChannelCount = next;
}

void CorvaneAudioProcessor::crossFade (juce::AudioBuffer<float>& buffer, int start, int n, int previous, int next,
                                       int inputs) noexcept
{
    // Channels previous+1 .. next fade in, or next+1 .. previous fade out, over the block.
    const int from = std::min (previous, next);
    const int to = std::min (std::max (previous, next), inputs);
    for (int channel = from; channel < to; ++channel)
        buffer.applyGainRamp (channel, start, n, previous < next ? 0.0f : 1.0f, previous < next ? 1.0f : 0.0f);

    // Mono feeds source 2 from channel 1: going there, channel 1 fades in on channel 2; leaving,
    // it fades out of channel 2 while channel 2's own signal fades in (above).
    if ((next == 1 || previous == 1) && inputs >= 2)
    {
        const float* first = buffer.getReadPointer (0, start);
        float* second = buffer.getWritePointer (1, start);
        for (int s = 0; s < n; ++s)
        {
            const float ramp = (float) s / (float) n;
            second[s] = second[s] + first[s] * (next == 1 ? ramp : 1.0f - ramp);
        }
    }
}

void CorvaneAudioProcessor::updateMeter (int index, float peak) noexcept
{
    // Rises at once, falls by a tenth of the distance per block.
    auto& meter = meterLevels[(size_t) index];
    const float level = levelForPeak (peak);
    const float old = meter.load (std::memory_order_relaxed);
    meter.store (level > old ? level : (float) ((double) old * 0.9 + (double) level * 0.1), std::memory_order_relaxed);
}

void CorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Inputs pass through on their own channels; outputs that carry no input are silent.
    const int outputChannels = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int channel = getTotalNumInputChannels(); channel < outputChannels; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void CorvaneAudioProcessor::settle() noexcept
{
    applyPendingEncoderSettings();
    for (auto& e : encoders)
        for (int k = 0; k < numOutputComponents; ++k)
            e.current[(size_t) k] = e.outputTarget (k);

    smoothedOutputGain = outputGain.load();
    snapActiveChannelCount();
}
