#pragma once

// The block encoder's arithmetic, written once and built twice: BlockEncoderAvx2.cpp builds it
// for processors with AVX2 (256-bit vectors), BlockEncoderBaseline.cpp for the baseline
// instruction set (128-bit vectors). Each defines, before including this file,
// ORVEL_KERNEL_TARGET (the target attribute of every function here), ORVEL_KERNEL_WIDTH (floats
// per vector: 8 for AVX2, 4 otherwise) and ORVEL_KERNEL_SUFFIX (which of BlockEncoder's
// encode... and peak... functions this build defines). Everything here has internal linkage,
// so the two builds never mix, and nothing outside this file is built for AVX2.
//
// The arithmetic is plain IEEE operations on GCC vector types, in the order SourceEncoder and
// the output gain use them: no fused multiply-add (the engine is built with -ffp-contract=off,
// and FMA is not among the targets), so both builds give the same bits as the plain code.

#include "BlockEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

#if ! defined(ORVEL_KERNEL_TARGET) || ! defined(ORVEL_KERNEL_WIDTH) || ! defined(ORVEL_KERNEL_SUFFIX)
#error "define ORVEL_KERNEL_TARGET, ORVEL_KERNEL_WIDTH and ORVEL_KERNEL_SUFFIX before including BlockEncoderKernel.h"
#endif

#define ORVEL_KERNEL inline __attribute__ ((always_inline)) ORVEL_KERNEL_TARGET

// GCC notes that 256-bit vector arguments would be passed differently without AVX; these
// functions are always inlined, so no such call exists.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
using Rows = BlockEncoder::Rows;
constexpr int tileLength = BlockEncoder::tileLength;
constexpr int numOutputs = BlockEncoder::numOutputs;
constexpr int maxEncoders = BlockEncoder::maxEncoders;

// A gain snaps onto its target once within 0.00001 of it, a difference taken in single precision
// and compared in double precision; the output gain glides while more than 0.000001 away. For a
// float x, (double) x > 0.00001 exactly when x > 1e-5f, because 1e-5f is the largest float
// below 0.00001.
constexpr double encoderSnap = 0.00001;
constexpr double outputGainSnap = 0.000001;
constexpr float encoderSnapAsFloat = 1.0e-5f;

typedef float Float4 __attribute__ ((vector_size (16)));
typedef double Double4 __attribute__ ((vector_size (32)));
typedef int Int4 __attribute__ ((vector_size (16)));

template <int width>
struct Vector
{
    typedef float Type __attribute__ ((vector_size (width * sizeof (float))));
};

/** Unaligned vector access to float samples. A vector type aliases its element type, so these
    stores are known not to touch the pointers and gains the loops keep in registers. */
template <typename V>
struct Unaligned
{
    typedef V Type __attribute__ ((aligned (4)));
};

template <typename V>
ORVEL_KERNEL V load (const float* p) noexcept
{
    return *reinterpret_cast<const typename Unaligned<V>::Type*> (p);
}

template <typename V>
ORVEL_KERNEL void store (float* p, V v) noexcept
{
    *reinterpret_cast<typename Unaligned<V>::Type*> (p) = v;
}

/** x in every lane, bit for bit (x + 0 would turn -0 into +0). */
template <typename V>
ORVEL_KERNEL V broadcast (float x) noexcept
{
    V v;
    for (size_t lane = 0; lane < sizeof (V) / sizeof (float); ++lane)
        v[lane] = x;
    return v;
}

template <typename V>
ORVEL_KERNEL V magnitude (V v) noexcept
{
    typedef int Bits __attribute__ ((vector_size (sizeof (V))));
    return (V) ((Bits) v & 0x7fffffff);
}

/** The larger of a and m; a NaN in a fails the comparison and leaves m. */
template <typename V>
ORVEL_KERNEL V larger (V a, V m) noexcept
{
    return a > m ? a : m;
}

/** The largest lane of v, or start if that is larger. */
template <typename V>
ORVEL_KERNEL float largestLane (V v, float start) noexcept
{
    constexpr size_t lanes = sizeof (V) / sizeof (float);
    float m[lanes];
    std::memcpy (m, &v, sizeof (V));
    for (size_t half = lanes / 2; half > 0; half /= 2)
        for (size_t lane = 0; lane < half; ++lane)
            m[lane] = larger (m[lane + half], m[lane]);
    return larger (m[0], start);
}

/** The running peaks of the four outputs while they are written. */
template <int width>
struct OutputPeaks
{
    using V = typename Vector<width>::Type;
    V vector[numOutputs] {};
    float scalar[numOutputs] {};

    ORVEL_KERNEL void add (int k, V v) noexcept { vector[k] = larger (magnitude (v), vector[k]); }
    ORVEL_KERNEL void add (int k, float v) noexcept { scalar[k] = larger (std::fabs (v), scalar[k]); }
    ORVEL_KERNEL float result (int k) const noexcept { return largestLane (vector[k], scalar[k]); }
};

// Conversions between four floats and four doubles, spelled out: GCC's generic conversion of
// these vector types goes through a register merge that chains every glide to the one before.
#if ORVEL_KERNEL_WIDTH == 8
ORVEL_KERNEL Double4 widen (Float4 x) noexcept { return (Double4) _mm256_cvtps_pd ((__m128) x); }

ORVEL_KERNEL Float4 narrow (Double4 x) noexcept { return (Float4) _mm256_cvtpd_ps ((__m256d) x); }
#else
ORVEL_KERNEL Double4 widen (Float4 x) noexcept
{
    const __m128d low = _mm_cvtps_pd ((__m128) x);
    const __m128d high = _mm_cvtps_pd (_mm_movehl_ps ((__m128) x, (__m128) x));
    return Double4 { low[0], low[1], high[0], high[1] };
}

ORVEL_KERNEL Float4 narrow (Double4 x) noexcept
{
    const __m128 low = _mm_cvtpd_ps (__m128d { x[0], x[1] });
    const __m128 high = _mm_cvtpd_ps (__m128d { x[2], x[3] });
    return (Float4) _mm_movelh_ps (low, high);
}
#endif

//==================================================================================================
// Where the mix takes its gains from: constants for a block in which nothing glides, or rows
// filled per tile (a row per encoder and output, and one for the output gain).

template <int width>
struct ConstantGains
{
    using V = typename Vector<width>::Type;
    V gain[maxEncoders * numOutputs];
    V outputGain;

    ORVEL_KERNEL V at (int encoder, int k, int) const noexcept { return gain[encoder * numOutputs + k]; }
    ORVEL_KERNEL V output (int) const noexcept { return outputGain; }
    ORVEL_KERNEL float at1 (int encoder, int k, int) const noexcept { return gain[encoder * numOutputs + k][0]; }
    ORVEL_KERNEL float output1 (int) const noexcept { return outputGain[0]; }
};

template <int width>
struct RowGains
{
    using V = typename Vector<width>::Type;
    const Rows& rows;

    ORVEL_KERNEL const float* row (int encoder, int k) const noexcept
    {
        return rows.gains[(size_t) (encoder * numOutputs + k)].data();
    }
    ORVEL_KERNEL V at (int encoder, int k, int j) const noexcept { return load<V> (row (encoder, k) + j); }
    ORVEL_KERNEL V output (int j) const noexcept { return load<V> (rows.outputGain.data() + j); }
    ORVEL_KERNEL float at1 (int encoder, int k, int j) const noexcept { return row (encoder, k)[j]; }
    ORVEL_KERNEL float output1 (int j) const noexcept { return rows.outputGain[(size_t) j]; }
};

/** out[k][start + j] = (sum over encoders e, in order, of gain(e, k, j) x in[e][start + j]) x
    outputGain(j), for j in [0, len), noting the peaks of what it writes. Each sample's inputs
    are loaded before its outputs are stored, so the outputs may be the inputs' memory. */
template <int width, int count, typename Gains>
ORVEL_KERNEL void mix (const float* const* in, const Gains& gains, float* const* out, int start, int len,
                       OutputPeaks<width>& peaks) noexcept
{
    using V = typename Vector<width>::Type;
    const float* x[(size_t) count];
    for (int i = 0; i < count; ++i)
        x[i] = in[i];

    int j = 0;
    for (; j + width <= len; j += width)
    {
        const int s = start + j;
        V a[numOutputs];
        const V x0 = load<V> (x[0] + s);
#pragma GCC unroll 4
        for (int k = 0; k < numOutputs; ++k)
            a[k] = gains.at (0, k, j) * x0;

#pragma GCC unroll 8
        for (int i = 1; i < count; ++i)
        {
            const V xi = load<V> (x[i] + s);
#pragma GCC unroll 4
            for (int k = 0; k < numOutputs; ++k)
                a[k] = a[k] + gains.at (i, k, j) * xi;
        }

        const V g = gains.output (j);
#pragma GCC unroll 4
        for (int k = 0; k < numOutputs; ++k)
        {
            const V y = a[k] * g;
            store (out[k] + s, y);
            peaks.add (k, y);
        }
    }

    for (; j < len; ++j)
    {
        const int s = start + j;
        float a[numOutputs];
        for (int k = 0; k < numOutputs; ++k)
            a[k] = gains.at1 (0, k, j) * x[0][s];
        for (int i = 1; i < count; ++i)
            for (int k = 0; k < numOutputs; ++k)
                a[k] = a[k] + gains.at1 (i, k, j) * x[i][s];
        for (int k = 0; k < numOutputs; ++k)
        {
            out[k][s] = a[k] * gains.output1 (j);
            peaks.add (k, out[k][s]);
        }
    }
}

template <int width, typename Gains>
ORVEL_KERNEL void mix (int count, const float* const* in, const Gains& gains, float* const* out, int start, int len,
                       OutputPeaks<width>& peaks) noexcept
{
    switch (count)
    {
        case 1: mix<width, 1> (in, gains, out, start, len, peaks); break;
        case 2: mix<width, 2> (in, gains, out, start, len, peaks); break;
        case 3: mix<width, 3> (in, gains, out, start, len, peaks); break;
        case 4: mix<width, 4> (in, gains, out, start, len, peaks); break;
        case 5: mix<width, 5> (in, gains, out, start, len, peaks); break;
        case 6: mix<width, 6> (in, gains, out, start, len, peaks); break;
        case 7: mix<width, 7> (in, gains, out, start, len, peaks); break;
        case 8: mix<width, 8> (in, gains, out, start, len, peaks); break;
        default: break;
    }
}

//==================================================================================================
// Gain rows.

/** The first len samples of an encoder's rows set to its targets. */
ORVEL_KERNEL void fillEncoderRows (Rows& rows, int encoder, const SourceEncoder& e, int len) noexcept
{
    for (int k = 0; k < numOutputs; ++k)
    {
        auto& row = rows.gains[(size_t) (encoder * numOutputs + k)];
        std::fill (row.begin(), row.begin() + len, e.outputTarget (k));
    }
}

/** The exact per-sample glide of one encoder's four gains over samples [from, len) of its rows,
    as SourceEncoder runs it. */
ORVEL_KERNEL void glideRowsExactly (SourceEncoder& e, Rows& rows, int encoder, int from, int len) noexcept
{
    for (int k = 0; k < numOutputs; ++k)
    {
        float* row = rows.gains[(size_t) (encoder * numOutputs + k)].data();
        const float t = e.outputTarget (k);
        float c = e.current[(size_t) k];
        for (int j = from; j < len; ++j)
            row[j] = c = SourceEncoder::glide (c, t);
        e.current[(size_t) k] = c;
    }
}

// __builtin_shufflevector: GCC (from 12) and clang both have it, so the fuzz build compiles too.
ORVEL_KERNEL void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
{
    const Float4 ab0 = __builtin_shufflevector (a, b, 0, 4, 1, 5);
    const Float4 ab1 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
    const Float4 cd0 = __builtin_shufflevector (c, d, 0, 4, 1, 5);
    const Float4 cd1 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector (ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector (ab0, cd0, 2, 3, 6, 7);
    c = __builtin_shufflevector (ab1, cd1, 0, 1, 4, 5);
    d = __builtin_shufflevector (ab1, cd1, 2, 3, 6, 7);
}

ORVEL_KERNEL Float4 outputTargets (const SourceEncoder& e) noexcept
{
    return Float4 { e.outputTarget (0), e.outputTarget (1), e.outputTarget (2), e.outputTarget (3) };
}

ORVEL_KERNEL Float4 currentGains (const SourceEncoder& e) noexcept
{
    return Float4 { e.current[0], e.current[1], e.current[2], e.current[3] };
}

/** The output gain's glide: on every sample of the block, no snapping inside it. */
struct OutputGainGlide
{
    float* row;
    double targetPart;
    float g;
    bool active;

    ORVEL_KERNEL void step (int j) noexcept { row[j] = g = (float) (targetPart + (double) g * 0.995); }
};

/** Glides the gains of the encoders listed in `which` over len samples into their rows, and the
    output gain into its row if it glides.

    Each encoder's four output channels step together in double precision, and the encoders and
    the output gain are interleaved so that their independent glides overlap (each step waits for
    the one before, so one glide alone leaves the processor mostly idle). The glide is taken unconditionally:
    that equals the snapping glide until a gain comes within the snap distance of its target.
    The distance to the target only shrinks during a glide, so it is enough to look at the end
    of the tile: if a channel that started off its target ends within the snap distance, that
    encoder's rows are redone with the exact per-sample glide (once per glide, at its end). */
ORVEL_KERNEL void glideRows (SourceEncoder* encoders, const int* which, int numGliding, Rows& rows, int len,
                             OutputGainGlide& gain) noexcept
{
    Double4 current[maxEncoders];
    Double4 targetPart[maxEncoders];
    Float4 last[maxEncoders];
    for (int i = 0; i < numGliding; ++i)
    {
        const auto& e = encoders[which[i]];
        last[i] = currentGains (e);
        current[i] = widen (last[i]);
        targetPart[i] = widen (outputTargets (e)) * 0.005;
    }

    const int stepped = len & ~3;
    for (int j = 0; j < stepped; j += 4)
    {
        if (gain.active)
        {
#pragma GCC unroll 4
            for (int step = 0; step < 4; ++step)
                gain.step (j + step);
        }

        for (int i = 0; i < numGliding; ++i)
        {
            Float4 g[4];
            Double4 u = current[i];
#pragma GCC unroll 4
            for (int step = 0; step < 4; ++step)
            {
                g[step] = narrow (targetPart[i] + u * 0.995);
                u = widen (g[step]);
            }
            current[i] = u;
            last[i] = g[3];

            transpose (g[0], g[1], g[2], g[3]);
            float* row = rows.gains[(size_t) (which[i] * numOutputs)].data() + j;
#pragma GCC unroll 4
            for (int k = 0; k < numOutputs; ++k)
                store (row + k * tileLength, g[k]);
        }
    }

    if (gain.active)
        for (int j = stepped; j < len; ++j)
            gain.step (j);

    for (int i = 0; i < numGliding; ++i)
    {
        auto& e = encoders[which[i]];
        const Float4 start = currentGains (e);
        const Float4 target = outputTargets (e);
        const Int4 magnitude = (Int4) (last[i] - target) & 0x7fffffff;
        const Int4 reachedSnap = (Float4) magnitude <= encoderSnapAsFloat && start != target;

        if (reachedSnap[0] | reachedSnap[1] | reachedSnap[2] | reachedSnap[3])
        {
            glideRowsExactly (e, rows, which[i], 0, len);
            continue;
        }
        for (int k = 0; k < numOutputs; ++k)
            e.current[(size_t) k] = last[i][k];
        glideRowsExactly (e, rows, which[i], stepped, len);
    }
}

/** The block when something glides: gains computed into rows one tile at a time, then mixed. */
template <int width>
ORVEL_KERNEL void mixGliding (const BlockEncoder::Sources& sources, int count, int* gliding, int numGliding, Rows& rows,
                              float* const* out, int numSamples, float gainTarget, float& g,
                              OutputPeaks<width>& peaks) noexcept
{
    const bool gainGlides = (double) std::fabs (g - gainTarget) > outputGainSnap;

    // Rows that hold still are filled once, as far as the block reaches.
    const int rowLength = std::min (numSamples, tileLength);
    int next = 0;
    for (int i = 0; i < count; ++i)
        if (next < numGliding && gliding[next] == i)
            ++next;
        else
            fillEncoderRows (rows, i, sources.encoders[i], rowLength);
    if (! gainGlides)
        std::fill (rows.outputGain.begin(), rows.outputGain.begin() + rowLength, g);

    const RowGains<width> gains { rows };
    OutputGainGlide gain { rows.outputGain.data(), (double) gainTarget * 0.005, g, gainGlides };
    for (int start = 0; start < numSamples; start += tileLength)
    {
        const int len = std::min (tileLength, numSamples - start);
        glideRows (sources.encoders, gliding, numGliding, rows, len, gain);

        mix<width> (count, sources.inputs.data(), gains, out, start, len, peaks);

        // An encoder that reached its targets in this tile keeps them from the next one on.
        int stillGliding = 0;
        for (int i = 0; i < numGliding; ++i)
        {
            auto& e = sources.encoders[gliding[i]];
            if (e.isSettled())
                fillEncoderRows (rows, gliding[i], e, rowLength);
            else
                gliding[stillGliding++] = gliding[i];
        }
        numGliding = stillGliding;
    }
    g = gain.g;
}

//==================================================================================================
template <int width>
ORVEL_KERNEL_TARGET void encodeBlock (const BlockEncoder::Sources& sources, Rows& rows, BlockEncoder::Outputs& outputs,
                                      int numSamples, float gainTarget, float& smoothedGain) noexcept
{
    using V = typename Vector<width>::Type;
    outputs.peaks = {};
    const int count = std::clamp (sources.count, 0, maxEncoders);
    if (count == 0 || numSamples <= 0)
        return;

    float* const* out = outputs.channels.data();
    OutputPeaks<width> peaks;

    // A gain within the snap distance takes its target on the first sample and keeps it, so
    // snapping it now changes nothing; what is left are the encoders that glide.
    int gliding[maxEncoders];
    int numGliding = 0;
    for (int i = 0; i < count; ++i)
    {
        auto& e = sources.encoders[i];
        for (int k = 0; k < numOutputs; ++k)
            if (! ((double) std::fabs (e.current[(size_t) k] - e.outputTarget (k)) > encoderSnap))
                e.current[(size_t) k] = e.outputTarget (k);
        if (! e.isSettled())
            gliding[numGliding++] = i;
    }

    float g = std::isfinite (smoothedGain) ? smoothedGain : gainTarget;
    const bool gainGlides = (double) std::fabs (g - gainTarget) > outputGainSnap;
    if (! gainGlides)
        g = gainTarget;
    smoothedGain = g;

    if (numGliding == 0 && ! gainGlides)
    {
        ConstantGains<width> gains;
        for (int i = 0; i < count; ++i)
            for (int k = 0; k < numOutputs; ++k)
                gains.gain[i * numOutputs + k] = broadcast<V> (sources.encoders[i].outputTarget (k));
        gains.outputGain = broadcast<V> (g);
        mix<width> (count, sources.inputs.data(), gains, out, 0, numSamples, peaks);
    }
    else
    {
        mixGliding<width> (sources, count, gliding, numGliding, rows, out, numSamples, gainTarget, g, peaks);
        smoothedGain = g;
    }

    for (int k = 0; k < numOutputs; ++k)
        outputs.peaks[(size_t) k] = peaks.result (k);
}

/** The largest absolute value of n samples; a NaN fails every comparison, so it is skipped. */
template <int width>
ORVEL_KERNEL_TARGET float peakOf (const float* samples, int n) noexcept
{
    using V = typename Vector<width>::Type;
    constexpr int lanes = 4;

    V m[lanes] {};
    int j = 0;
    for (; j + lanes * width <= n; j += lanes * width)
    {
#pragma GCC unroll 4
        for (int l = 0; l < lanes; ++l)
            m[l] = larger (magnitude (load<V> (samples + j + l * width)), m[l]);
    }

    float peak = 0.0f;
    for (; j < n; ++j)
        peak = larger (std::fabs (samples[j]), peak);
    return largestLane (larger (larger (m[0], m[1]), larger (m[2], m[3])), peak);
}
}   // namespace

#define ORVEL_KERNEL_JOIN(a, b) a##b
#define ORVEL_KERNEL_NAME(a, b) ORVEL_KERNEL_JOIN (a, b)

void BlockEncoder::ORVEL_KERNEL_NAME (encode, ORVEL_KERNEL_SUFFIX) (const Sources& sources, Outputs& outputs,
                                                                    int numSamples, float gainTarget,
                                                                    float& smoothedGain) noexcept
{
    encodeBlock<ORVEL_KERNEL_WIDTH> (sources, rows, outputs, numSamples, gainTarget, smoothedGain);
}

float BlockEncoder::ORVEL_KERNEL_NAME (peak, ORVEL_KERNEL_SUFFIX) (const float* samples, int n) noexcept
{
    return peakOf<ORVEL_KERNEL_WIDTH> (samples, n);
}
