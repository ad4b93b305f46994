#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/** Prints, after the usual benchmark lines, the audio callback's figures as the goals are
    stated: ns per sample-frame, the real-time factor at 48 kHz, and the ratio of processBlock
    to the ideal kernel with the same number of inputs, timed in the same run. */
class BenchSummary final : public benchmark::ConsoleReporter
{
public:
    /** Marks a benchmark as processing n sample-frames per iteration. */
    static void framesPerIteration (benchmark::State& state, int n);

    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> nanosecondsPerFrame;
};
