#include "OfflineRenderer.h"

#include "Automation.h"
#include "engine/CorvaneAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

// orvel-pan-render on 60 s of stereo at 48 kHz, held still and moved by keyframes every 10 ms
// (azimuth, elevation, distance and gain all changing): the whole render, reading and writing
// files included, and the processing loop alone.

namespace
{
constexpr double rate = 48000.0;
constexpr int seconds = 60;
constexpr int frames = seconds * (int) rate;
constexpr int block = 512;

juce::File benchFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvel-automation-bench");
        f.createDirectory();
        return f;
    }();
    return folder;
}

/** 60 s of stereo noise, written once. */
juce::File stereoInput()
{
    const auto input = benchFolder().getChildFile ("input.wav");
    if (input.existsAsFile())
        return input;
    juce::AudioBuffer<float> audio (2, frames);
    juce::Random random (5);
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < frames; ++s)
            audio.setSample (ch, s, random.nextFloat() * 0.5f - 0.25f);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (input.createOutputStream().release(), rate, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, frames);
    return input;
}

/** A keyframe every 10 ms for the whole render: the source wanders in every dimension. */
juce::String keyframeText()
{
    juce::String text ("time,azimuth,elevation,distance,gain\n");
    for (int k = 0; k <= seconds * 100; ++k)
    {
        const double t = k * 0.01;
        text << juce::String (t, 2) << "," << juce::String (std::fmod (t * 45.0, 360.0) - 180.0, 3) << ","
             << juce::String (30.0 * std::sin (t), 3) << "," << juce::String (2.0 + 1.5 * std::sin (t * 0.7), 3) << ","
             << juce::String (-6.0 + 3.0 * std::sin (t * 1.3), 3) << "\n";
    }
    return text;
}

Automation keyframes()
{
    Automation automation;
    const auto parsed = automation.parse (keyframeText(), "bench keyframes");
    jassert (parsed.wasOk());
    juce::ignoreUnused (parsed);
    return automation;
}

/** The whole render, as the program runs it: read, process, write a 32-bit WAV. */
void renderFile (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    juce::ScopedJuceInitialiser_GUI juce;
    RenderOptions options;
    options.input = stereoInput().getFullPathName();
    options.output = benchFolder().getChildFile ("output.wav").getFullPathName();
    const auto automation = moving ? keyframes() : Automation();

    for (auto _ : state)
    {
        OfflineRenderer renderer;
        if (moving)
            renderer.setAutomation (automation);
        RenderSummary summary;
        if (renderer.render (options, summary, {}).failed())
            state.SkipWithError ("the render failed");
    }
    state.SetItemsProcessed (state.iterations() * frames);
}

/** The processing loop alone: the processor over the same 60 s, in blocks of 512 (0: held
    still; 1: moved by the keyframes; 2: held still but called every 32 samples, which shows
    what the pieces cost by themselves). */
void processOnly (benchmark::State& state)
{
    const bool moving = state.range (0) == 1;
    const bool inPieces = state.range (0) == 2;
    juce::ScopedJuceInitialiser_GUI juce;
    const auto automation = keyframes();
    juce::AudioBuffer<float> buffer (4, block), noise (2, block);
    juce::MidiBuffer midi;
    juce::Random random (5);
    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < block; ++s)
            noise.setSample (ch, s, random.nextFloat() * 0.5f - 0.25f);

    for (auto _ : state)
    {
        CorvaneAudioProcessor processor;
        CorvaneAudioProcessor::BusesLayout buses;
        buses.inputBuses.add (juce::AudioChannelSet::discreteChannels (2));
        buses.outputBuses.add (juce::AudioChannelSet::ambisonic (1));
        processor.setBusesLayout (buses);
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.setInputConfiguration (1);
        processor.metersEnabled = false;   // as the renderer runs it
        for (juce::int64 position = 0; position < frames; position += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, noise, ch, 0, block);
            if (moving)
            {
                automation.process (processor, buffer, midi, position, rate);
            }
            else if (inPieces)
            {
                for (int offset = 0; offset < block; offset += Automation::maxPieceLength)
                {
                    juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 4, offset,
                                                    Automation::maxPieceLength);
                    processor.processBlock (piece, midi);
                }
            }
            else
            {
                processor.processBlock (buffer, midi);
            }
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }
    state.SetItemsProcessed (state.iterations() * frames);
}
}   // namespace

BENCHMARK (renderFile)
    ->Arg (0)
    ->Arg (1)
    ->ArgName ("automation")
    ->Unit (benchmark::kMillisecond)
    ->MinTime (2.0)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK (processOnly)
    ->Arg (0)
    ->Arg (1)
    ->Arg (2)
    ->ArgName ("automation")
    ->Unit (benchmark::kMillisecond)
    ->MinTime (2.0);
