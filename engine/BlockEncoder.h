#pragma once

#include "SourceEncoder.h"

#include <array>

/** Runs the encoders of one block over their inputs and applies the smoothed output gain, in one
    pass over the samples.

    The result is, bit for bit, what this plain sequence gives: encoder 0's processReplacing into
    the four outputs, the other encoders' processAdding in order, then every sample of the four
    outputs multiplied by the output gain (which either sits on its target for the whole block or
    glides towards it on every sample, see encode). Each sample of each output is written once
    and each input is read once, so an input may be the same memory as an output: the host's
    buffer is processed in place.

    Settled encoders (every gain exactly on its target) cost one multiply-add per sample and
    output. Gliding gains are computed four output channels at a time into short rows before they
    are applied. Both paths run with 256-bit vectors where the processor has AVX2, and with the
    baseline instruction set otherwise; the arithmetic is the same IEEE single and double
    precision operations in the same order either way, so the results are identical.

    Holds only preallocated scratch rows: encode allocates nothing and takes no lock.
*/
class BlockEncoder
{
public:
    static constexpr int maxEncoders = 8;
    static constexpr int numOutputs = 4;
    /** Samples handled per pass of the gain rows; blocks of any length are split into tiles. */
    static constexpr int tileLength = 128;

    enum class InstructionSet
    {
        baseline,
        avx2
    };

    /** What encode runs. Encoder i reads inputs[i] (Mono feeds one input to two encoders). */
    struct Sources
    {
        SourceEncoder* encoders = nullptr;
        std::array<const float*, maxEncoders> inputs {};
        int count = 0;
    };

    /** The widest instruction set this processor supports, found once per process. */
    static InstructionSet widestSupported() noexcept;

    /** The instruction set encode uses: the widest supported unless set otherwise (for tests and
        the benchmark, which compare the two paths). */
    void setInstructionSet (InstructionSet set) noexcept { instructions = set; }
    InstructionSet getInstructionSet() const noexcept { return instructions; }

    /** Where encode writes: four output channels, and what it reports about them. */
    struct Outputs
    {
        std::array<float*, numOutputs> channels {};
        /** Set by encode: the largest absolute value written to each channel (0 when nothing
            was written; values that are not a number are skipped). */
        std::array<float, numOutputs> peaks {};
    };

    /** Encodes numSamples samples of sources.count sources (1..8; nothing is written for 0) into
        the four output channels, then scales them by the output gain.

        The gain: if smoothedGain differs from gainTarget by more than 0.000001, it glides on
        every sample (g = target x 0.005 + g x 0.995, in double precision) and each sample is
        scaled by the new g; otherwise it is set to the target. The encoders' smoothed gains and
        smoothedGain are left where the block ends. A smoothedGain that is not finite is taken to
        be on its target, so a bad value cannot outlast one block. */
    void encode (const Sources& sources, Outputs& outputs, int numSamples, float gainTarget,
                 float& smoothedGain) noexcept;

    /** The largest absolute sample value of n samples; samples that are not a number are
        skipped, an empty range gives 0. */
    float peakMagnitude (const float* samples, int n) const noexcept;

    /** The gain rows of one tile, where gliding gains are computed before they are applied: one
        row per encoder and output channel, and one for the output gain. */
    struct Rows
    {
        alignas (32) std::array<std::array<float, tileLength>, maxEncoders * numOutputs> gains;
        alignas (32) std::array<float, tileLength> outputGain;
    };

private:
    // The same arithmetic built twice (BlockEncoderAvx2.cpp, BlockEncoderBaseline.cpp).
    void encodeAvx2 (const Sources& sources, Outputs& outputs, int numSamples, float gainTarget,
                     float& smoothedGain) noexcept;
    void encodeBaseline (const Sources& sources, Outputs& outputs, int numSamples, float gainTarget,
                         float& smoothedGain) noexcept;
    static float peakAvx2 (const float* samples, int n) noexcept;
    static float peakBaseline (const float* samples, int n) noexcept;

    InstructionSet instructions = widestSupported();
    Rows rows;
};
