/*
 * Times the binaural stage built on the KEMAR set. binauralDecode convolves four fixed B-format
 * channels to two ears per 512-sample block and reports frames/s through BenchSummary.
 * binauralDesign times the filter design from the loaded set. Both skip with an error when the set
 * does not load.
 */
#include "BenchSummary.h"

#include "binaural/BinauralConvolver.h"
#include "binaural/HrirSet.h"
#include "binaural/MagLsDesign.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// The renderer's headphone output at 48 kHz: the FFT convolution of 4 B-format channels to two
// ears, in the renderer's 512-sample blocks, with the filters designed from the KEMAR set; and
// the design itself, done once per run.

namespace
{
constexpr int blockLength = 512;
constexpr double sampleRate = 48000.0;

const binaural::BinauralFilters* kemarFilters()
{
    // Loads the set and designs the filters once per process, on first call, and shares them with
    // every run. A load that returns a non-empty message leaves nullptr, which the caller turns
    // into a skip.
    static const auto filters = []() -> std::unique_ptr<binaural::BinauralFilters>
    {
        binaural::HrirSet set;
        if (! binaural::loadSofa (binaural::defaultSofaPath(), sampleRate, set).empty())
            return nullptr;
        return std::make_unique<binaural::BinauralFilters> (binaural::designMagLs (set));
    }();
    return filters.get();
}

void binauralDecode (benchmark::State& state)
{
    const auto* filters = kemarFilters();
    if (filters == nullptr)
    {
        state.SkipWithError ("no KEMAR set (scripts/setup.sh installs libmysofa1)");
        return;
    }
    binaural::BinauralConvolver convolver (*filters);
    // The four input channels sit back to back: 2048 floats in and 1024 out. Every block gets the
    // same input.
    std::vector<float> in ((size_t) (4 * blockLength)), out ((size_t) (2 * blockLength));
    for (size_t s = 0; s < in.size(); ++s)
        in[s] = 0.25f * std::sin (0.01f * (float) s);
    const float* channels[] = { in.data(), in.data() + blockLength, in.data() + 2 * blockLength,
                                in.data() + 3 * blockLength };
    float* ears[] = { out.data(), out.data() + blockLength };
    for (auto _ : state)
    {
        convolver.process (channels, ears, blockLength);
        // Together with ClobberMemory this keeps the convolver's writes to the output from being
        // dropped as unused.
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    BenchSummary::framesPerIteration (state, blockLength);
}
BENCHMARK (binauralDecode);

void binauralDesign (benchmark::State& state)
{
    binaural::HrirSet set;
    if (! binaural::loadSofa (binaural::defaultSofaPath(), sampleRate, set).empty())
    {
        state.SkipWithError ("no KEMAR set (scripts/setup.sh installs libmysofa1)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (binaural::designMagLs (set).length);
}
BENCHMARK (binauralDesign)->Unit (benchmark::kMillisecond);
}   // namespace
