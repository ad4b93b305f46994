/*
 * Runs every registered benchmark through BenchSummary, which prints its own tables after all runs
 * finish.
 */
#include "BenchSummary.h"

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    BenchSummary summary;
    benchmark::RunSpecifiedBenchmarks (&summary);
    benchmark::Shutdown();
    return 0;
}
