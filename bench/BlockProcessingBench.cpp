#include "BenchSummary.h"

#include "engine/CorvaneAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

// The processor's audio callback at 48 kHz with 512-sample blocks, held against the ideal
// kernel: the bare mix out[k][s] = sum over inputs i of g[i][k] x in[i][s], timed in the same run.

namespace
{
constexpr int blockLength = 512;
constexpr double sampleRate = 48000.0;

/** The track layouts and the configuration each one is given explicitly. */
struct Track
{
    int inputs;
    int configID;
};
constexpr Track tracks[] = { { 1, 0 }, { 2, 1 }, { 4, 2 }, { 6, 4 }, { 8, 8 } };

//==================================================================================================
// The ideal kernel: every output written once per sample from all inputs, in a plain loop that
// GCC vectorises at -O2 (restrict pointers, the input loop unrolled by the template, the sample
// count a multiple of four; check with -fopt-info-vec).
template <int inputs, size_t... i>
void idealMix (float* __restrict o0, float* __restrict o1, float* __restrict o2, float* __restrict o3,
               const float* const* in, const float (*g)[4], int n, std::index_sequence<i...>)
{
    const float* __restrict x[(size_t) inputs];
    for (int k = 0; k < inputs; ++k)
        x[k] = in[k];
    n &= ~3;
    for (int s = 0; s < n; ++s)
    {
        float a0 = g[0][0] * x[0][s], a1 = g[0][1] * x[0][s], a2 = g[0][2] * x[0][s], a3 = g[0][3] * x[0][s];
        ((a0 = a0 + g[i + 1][0] * x[i + 1][s], a1 = a1 + g[i + 1][1] * x[i + 1][s], a2 = a2 + g[i + 1][2] * x[i + 1][s],
          a3 = a3 + g[i + 1][3] * x[i + 1][s]),
         ...);
        o0[s] = a0;
        o1[s] = a1;
        o2[s] = a2;
        o3[s] = a3;
    }
}

template <int inputs>
void idealKernel (benchmark::State& state)
{
    std::vector<float> memory ((inputs + 4) * blockLength, 0.25f);
    const float* in[(size_t) inputs];
    for (int k = 0; k < inputs; ++k)
        in[k] = memory.data() + k * blockLength;
    float* out = memory.data() + inputs * blockLength;
    float g[(size_t) inputs][4];
    for (auto& row : g)
        for (auto& gain : row)
            gain = 0.3f;

    for (auto _ : state)
    {
        idealMix<inputs> (out, out + blockLength, out + 2 * blockLength, out + 3 * blockLength, in, g, blockLength,
                          std::make_index_sequence<(size_t) inputs - 1>());
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    BenchSummary::framesPerIteration (state, blockLength);
}

//==================================================================================================
// The same sum as one pass per input and output, out[k] += g[i][k] x in[i]: the form behind the
// reference figures the goals quote (about 3.4 ns per frame for 8 inputs, 0.7 for 2). Kept out of
// line so that the restrict pointers hold and GCC vectorises each pass.
__attribute__ ((noinline)) void scaled (float* __restrict o, const float* __restrict x, float g, int n)
{
    n &= ~3;
    for (int s = 0; s < n; ++s)
        o[s] = g * x[s];
}

__attribute__ ((noinline)) void addScaled (float* __restrict o, const float* __restrict x, float g, int n)
{
    n &= ~3;
    for (int s = 0; s < n; ++s)
        o[s] = o[s] + g * x[s];
}

template <int inputs>
void perInputKernel (benchmark::State& state)
{
    std::vector<float> memory ((inputs + 4) * blockLength, 0.25f);
    float* out = memory.data() + inputs * blockLength;
    for (auto _ : state)
    {
        for (int k = 0; k < 4; ++k)
        {
            scaled (out + k * blockLength, memory.data(), 0.3f, blockLength);
            for (int i = 1; i < inputs; ++i)
                addScaled (out + k * blockLength, memory.data() + i * blockLength, 0.3f, blockLength);
        }
        benchmark::DoNotOptimize (out);
        benchmark::ClobberMemory();
    }
    BenchSummary::framesPerIteration (state, blockLength);
}

using Kernel = void (*) (benchmark::State&);
const Kernel idealKernels[] = { nullptr, idealKernel<1>, idealKernel<2>, nullptr,       idealKernel<4>,
                                nullptr, idealKernel<6>, nullptr,        idealKernel<8> };
const Kernel perInputKernels[] = { nullptr, perInputKernel<1>, perInputKernel<2>, nullptr,          perInputKernel<4>,
                                   nullptr, perInputKernel<6>, nullptr,           perInputKernel<8> };

//==================================================================================================
/** processBlock on a track, with the gains settled or gliding on every block. The block is
    processed in place again and again; at -20 dB output gain the values stay in range. */
void processBlock (benchmark::State& state, Track track, bool gliding)
{
    CorvaneAudioProcessor processor;
    CorvaneAudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (track.inputs));
    layout.outputBuses.add (juce::AudioChannelSet::ambisonic (1));
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (sampleRate, blockLength);
    processor.setInputConfiguration (track.configID);
    processor.setParameter (CorvaneAudioProcessor::widthIndex, 1.0f);
    processor.setParameter (CorvaneAudioProcessor::gainIndex, 0.7f);
    processor.settle();

    juce::AudioBuffer<float> buffer (std::max (track.inputs, 4), blockLength);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int s = 0; s < blockLength; ++s)
            buffer.setSample (ch, s, 0.5f * std::sin (0.01f * (float) (s * (ch + 1))));
    juce::MidiBuffer midi;

    float azimuth = 0.5f;
    for (auto _ : state)
    {
        // A slow automated pan: every encoder's gains glide through every block.
        if (gliding)
            processor.setParameter (CorvaneAudioProcessor::azimuthIndex,
                                    azimuth = azimuth > 0.9f ? 0.1f : azimuth + 0.002f);
        processor.processBlock (buffer, midi);
        benchmark::ClobberMemory();
    }
    BenchSummary::framesPerIteration (state, blockLength);
}

/** The block encoder alone (mix and gains, no meters, no fades), on each instruction set. */
void blockEncoder (benchmark::State& state, int inputs, bool gliding, BlockEncoder::InstructionSet set)
{
    std::vector<SourceEncoder> encoders ((size_t) inputs);
    for (auto& e : encoders)
    {
        e.setOutputConvention (1);
        e.setDistance (0.25f);
        e.current = { e.outputTarget (0), e.outputTarget (1), e.outputTarget (2), e.outputTarget (3) };
    }
    std::vector<float> memory ((size_t) (std::max (inputs, 4) * blockLength), 0.1f);
    BlockEncoder::Sources sources;
    sources.encoders = encoders.data();
    sources.count = inputs;
    for (int i = 0; i < inputs; ++i)
        sources.inputs[(size_t) i] = memory.data() + i * blockLength;
    BlockEncoder::Outputs outputs;
    outputs.channels = { memory.data(), memory.data() + blockLength, memory.data() + 2 * blockLength,
                         memory.data() + 3 * blockLength };

    BlockEncoder blockEncoder;
    blockEncoder.setInstructionSet (set);
    float gain = 0.1f;
    float azimuth = 0.0f;
    for (auto _ : state)
    {
        if (gliding)
            for (auto& e : encoders)
                e.setAzimuth (azimuth += 0.0003f);
        blockEncoder.encode (sources, outputs, blockLength, 0.1f, gain);
        benchmark::ClobberMemory();
    }
    BenchSummary::framesPerIteration (state, blockLength);
}

const bool registered = []
{
    for (const auto& track : tracks)
    {
        const auto inputs = "inputs:" + std::to_string (track.inputs);
        benchmark::RegisterBenchmark (("ideal/" + inputs).c_str(), idealKernels[track.inputs]);
        benchmark::RegisterBenchmark (("perInput/" + inputs).c_str(), perInputKernels[track.inputs]);
        for (bool gliding : { false, true })
        {
            const std::string kind = gliding ? "gliding/" : "settled/";
            benchmark::RegisterBenchmark (("processBlock/" + kind + inputs).c_str(), processBlock, track, gliding);
            for (auto set : { BlockEncoder::InstructionSet::baseline, BlockEncoder::InstructionSet::avx2 })
                if (set <= BlockEncoder::widestSupported())
                    benchmark::RegisterBenchmark (
                        ("blockEncoder/" +
                         std::string (set == BlockEncoder::InstructionSet::avx2 ? "avx2/" : "baseline/") + kind +
                         inputs)
                            .c_str(),
                        blockEncoder, track.inputs, gliding, set);
        }
    }
    return true;
}();
}   // namespace
