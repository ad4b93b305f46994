/*
 * Times one SourceEncoder adding a constant 512-sample block into four channels. Argument 0 keeps
 * the azimuth fixed; argument 1 moves it by 0.01 before every block, so the gains are always
 * gliding.
 */
#include "engine/SourceEncoder.h"

#include <benchmark/benchmark.h>

#include <vector>

// One encoder over a 512-sample block, with the gains settled and while they glide.
static void encoderBlock (benchmark::State& state)
{
    const bool gliding = state.range (0) != 0;
    constexpr int n = 512;
    std::vector<float> in (n, 0.25f), out (4 * n);
    float* channels[4] = { out.data(), out.data() + n, out.data() + 2 * n, out.data() + 3 * n };

    SourceEncoder encoder;
    encoder.setDistance (0.25f);
    // Twenty untimed blocks run first, so the timed loop starts after the encoder has already
    // processed audio at this distance.
    for (int settle = 0; settle < 20; ++settle)
        encoder.processReplacing (in.data(), channels, n);
    float azimuth = 0.0f;

    for (auto _ : state)
    {
        if (gliding)
            encoder.setAzimuth (azimuth += 0.01f);
        encoder.processAdding (in.data(), channels, n);
        benchmark::DoNotOptimize (out.data());
    }
    // Items are sample-frames, 512 per iteration.
    state.SetItemsProcessed (state.iterations() * n);
}
BENCHMARK (encoderBlock)->Arg (0)->Arg (1)->ArgName ("gliding");
