#include "BlockEncoder.h"

BlockEncoder::InstructionSet BlockEncoder::widestSupported() noexcept
{
    // Asked once per process: every processor constructed later (on whichever thread the host
    // constructs it) reads the answer.
    static const InstructionSet widest = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") ? InstructionSet::avx2 : InstructionSet::baseline;
    }();
    return widest;
}

void BlockEncoder::encode (const Sources& sources, Outputs& outputs, int numSamples, float gainTarget,
                           float& smoothedGain) noexcept
{
    if (instructions == InstructionSet::avx2)
        encodeAvx2 (sources, outputs, numSamples, gainTarget, smoothedGain);
    else
        encodeBaseline (sources, outputs, numSamples, gainTarget, smoothedGain);
}

float BlockEncoder::peakMagnitude (const float* samples, int n) const noexcept
{
    return instructions == InstructionSet::avx2 ? peakAvx2 (samples, n) : peakBaseline (samples, n);
}
