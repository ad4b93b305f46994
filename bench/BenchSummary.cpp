/*
 * Gathers each benchmark's fastest time per sample-frame as runs are reported, and at the end
 * prints tables setting processBlock against the ideal and per-input kernels with the same input
 * count, plus the binaural decode. A benchmark opts in by calling framesPerIteration, which sets a
 * frames/s rate counter. ReportRuns turns that rate back into nanoseconds per frame and keeps the
 * minimum under the run's name in nanosecondsPerFrame. Finalize looks those times up by name, so
 * the names it builds must match the names the benchmarks register.
 */
#include "BenchSummary.h"

#include "engine/BlockEncoder.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace
{
// The counter key that framesPerIteration writes and ReportRuns reads; both must use this same
// string.
constexpr const char* frameRate = "frames/s";
constexpr double sampleRate = 48000.0;

/** The goals for processBlock / ideal kernel, where one is set. */
struct Goal
{
    int inputs;
    std::optional<double> settled, gliding;
};
// One table row per entry, in this order. The goals for 4 and 6 inputs are unset, so their goal
// columns print "-".
const Goal goals[] = { { 1, 2.5, std::nullopt },
                       { 2, 1.5, 4.5 },
                       { 4, std::nullopt, std::nullopt },
                       { 6, std::nullopt, std::nullopt },
                       { 8, 1.3, 3.5 } };
}   // namespace

void BenchSummary::framesPerIteration (benchmark::State& state, int n)
{
    // kIsIterationInvariantRate multiplies n by the iteration count and divides by the elapsed
    // time, which gives frames per second. For example, 512 frames at 1 µs per iteration is 5.12e8
    // frames/s.
    state.counters[frameRate] = benchmark::Counter ((double) n, benchmark::Counter::kIsIterationInvariantRate);
}

void BenchSummary::ReportRuns (const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns (runs);
    // With repetitions, the fastest run of each benchmark counts: on a shared machine the slower
    // ones measure the neighbours.
    for (const auto& run : runs)
    {
        const auto counter = run.counters.find (frameRate);
        // Only plain iteration runs count. Aggregates such as mean or median are skipped, as are
        // benchmarks without the counter and a zero rate, which would divide by zero.
        if (run.run_type != Run::RT_Iteration || counter == run.counters.end() || counter->second.value <= 0.0)
            continue;
        // Rate back to time: 5.12e8 frames/s gives 1e9 / 5.12e8 ≈ 1.95 ns per frame.
        const double ns = 1.0e9 / counter->second.value;
        // emplace leaves an existing entry untouched, so a repeated run can only lower the stored
        // time, through the min below.
        const auto [entry, added] = nanosecondsPerFrame.emplace (run.run_name.str(), ns);
        if (! added)
            entry->second = std::min (entry->second, ns);
    }
}

void BenchSummary::Finalize()
{
    ConsoleReporter::Finalize();

    // Benchmarks that were filtered out, or skipped with an error before setting the counter, are
    // absent from the map and print as "-".
    const auto find = [this] (const std::string& name) -> std::optional<double>
    {
        const auto found = nanosecondsPerFrame.find (name);
        return found == nanosecondsPerFrame.end() ? std::nullopt : std::optional<double> (found->second);
    };
    const auto cell = [] (std::optional<double> value, const char* format)
    {
        // Each call overwrites the one static buffer, so every printf here takes at most one cell
        // result.
        static char text[32];
        if (value)
            std::snprintf (text, sizeof (text), format, *value);
        else
            std::snprintf (text, sizeof (text), "%s", "-");
        return text;
    };

    std::printf ("\nprocessBlock at 48 kHz, 512-sample blocks (CPU time; the encoder uses %s):\n",
                 BlockEncoder::widestSupported() == BlockEncoder::InstructionSet::avx2
                     ? "AVX2"
                     : "the baseline instruction set");
    std::printf ("%-7s %10s | %-37s | %-37s\n", "inputs", "ideal", "settled: ns/frame  RT factor  ratio  goal",
                 "gliding: ns/frame  RT factor  ratio  goal");
    for (const auto& goal : goals)
    {
        const auto suffix = "/inputs:" + std::to_string (goal.inputs);
        const auto ideal = find ("ideal" + suffix);
        std::printf ("%-7d %10s |", goal.inputs, cell (ideal, "%.3f"));
        for (const auto& [state, target] :
             { std::pair { "settled", goal.settled }, std::pair { "gliding", goal.gliding } })
        {
            const auto ns = find (std::string ("processBlock/") + state + suffix);
            // Real-time factor: seconds of audio per second of CPU. For example, 2 ns/frame gives
            // 1e9 / (2 × 48000) ≈ 10417.
            const auto factor = ns ? std::optional<double> (1.0e9 / (*ns * sampleRate)) : std::nullopt;
            // Needs both timings; 4.5 ns against an ideal of 1.5 ns prints 3.00.
            const auto ratio = ns && ideal ? std::optional<double> (*ns / *ideal) : std::nullopt;
            std::printf ("%18s", cell (ns, "%.3f"));
            std::printf ("%11s", cell (factor, "%.0f"));
            std::printf ("%7s", cell (ratio, "%.2f"));
            std::printf ("%6s |", cell (target, "%.1f"));
        }
        std::printf ("\n");
    }

    // The same rows and the same processBlock times, this time divided by the per-input kernel's
    // time instead of the ideal one.
    std::printf ("\nthe same ratios against the per-input kernel (one vectorised pass per input and output):\n");
    std::printf ("%-7s %10s | %8s %8s\n", "inputs", "per-input", "settled", "gliding");
    for (const auto& goal : goals)
    {
        const auto suffix = "/inputs:" + std::to_string (goal.inputs);
        const auto perInput = find ("perInput" + suffix);
        std::printf ("%-7d %10s |", goal.inputs, cell (perInput, "%.3f"));
        for (const char* state : { "settled", "gliding" })
        {
            const auto ns = find (std::string ("processBlock/") + state + suffix);
            std::printf (" %8s",
                         cell (ns && perInput ? std::optional<double> (*ns / *perInput) : std::nullopt, "%.2f"));
        }
        std::printf ("\n");
    }

    // The headphone output of the renderer, against the B-format render it comes from.
    if (const auto binaural = find ("binauralDecode"))
    {
        // ns/frame × 48000 frames × 1e-6 gives ms of CPU per second of audio; 20 ns/frame is 0.96
        // ms.
        std::printf ("\nbinaural decode at 48 kHz: %.3f ns/frame, %.2f ms of CPU per second of audio\n", *binaural,
                     *binaural * sampleRate * 1.0e-6);
        // The ratio is printed only for the 1- and 6-input settled renders that were actually
        // timed.
        for (const int inputs : { 1, 6 })
            if (const auto render = find ("processBlock/settled/inputs:" + std::to_string (inputs)))
                std::printf ("  ratio to the B-format render of %d input%s alone: %.2f\n", inputs,
                             inputs == 1 ? "" : "s", *binaural / *render);
    }
}
