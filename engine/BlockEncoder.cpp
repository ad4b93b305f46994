#include "BlockEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Everything below the dispatch is written once, as inline templates over the vector width, and
// compiled twice: into a function built for AVX2 and into one for the baseline instruction set.
// The arithmetic is plain IEEE operations on GCC vector types (no fused multiply-add: the
// engine is built with -ffp-contract=off and the AVX2 build does not enable FMA).
// The templates are always inlined into those two functions; GCC still warns that a 256-bit
// vector template would pass its values differently without AVX, which never happens here.
#define ORVEL_INLINE inline __attribute__ ((always_inline))
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
using Rows = BlockEncoder::Rows;
constexpr int tileLength = BlockEncoder::tileLength;
constexpr int numOutputs = BlockEncoder::numOutputs;

// The glide snaps a gain onto its target once within 0.00001 of it, a difference taken in single
// precision and compared in double precision. For a float x, (double) x > 0.00001 holds exactly
// when x > 1e-5f, because 1e-5f is the largest float below 0.00001; the same holds for the
// output gain's 0.000001 and 1e-6f.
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
    typedef int Bits __attribute__ ((vector_size (width * sizeof (float))));
};

template <typename V>
ORVEL_INLINE V load (const float* p) noexcept
{
    V v;
    std::memcpy (&v, p, sizeof (V));
    return v;
}

template <typename V>
ORVEL_INLINE void store (float* p, V v) noexcept
{
    std::memcpy (p, &v, sizeof (V));
}

ORVEL_INLINE float glideStep (double targetPart, float current) noexcept
{
    return (float) (targetPart + (double) current * 0.995);
}

//==================================================================================================
// Gain rows.

void fillRow (float* row, float value) noexcept
{
    std::fill (row, row + tileLength, value);
}

void fillEncoderRows (Rows& rows, int encoder, const SourceEncoder& e) noexcept
{
    for (int k = 0; k < numOutputs; ++k)
        fillRow (rows.gains[(size_t) (encoder * numOutputs + k)].data(), e.outputTarget (k));
}

/** The exact per-sample glide of one encoder's four gains, as SourceEncoder runs it. */
void glideRowsExactly (SourceEncoder& e, float* const* row, int from, int len) noexcept
{
    for (int k = 0; k < numOutputs; ++k)
    {
        const float t = e.outputTarget (k);
        float c = e.current[(size_t) k];
        for (int j = from; j < len; ++j)
            row[k][j] = c = SourceEncoder::glide (c, t);
        e.current[(size_t) k] = c;
    }
}

ORVEL_INLINE void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
{
    const Float4 ab0 = __builtin_shuffle (a, b, Int4 { 0, 4, 1, 5 });
    const Float4 ab1 = __builtin_shuffle (a, b, Int4 { 2, 6, 3, 7 });
    const Float4 cd0 = __builtin_shuffle (c, d, Int4 { 0, 4, 1, 5 });
    const Float4 cd1 = __builtin_shuffle (c, d, Int4 { 2, 6, 3, 7 });
    a = __builtin_shuffle (ab0, cd0, Int4 { 0, 1, 4, 5 });
    b = __builtin_shuffle (ab0, cd0, Int4 { 2, 3, 6, 7 });
    c = __builtin_shuffle (ab1, cd1, Int4 { 0, 1, 4, 5 });
    d = __builtin_shuffle (ab1, cd1, Int4 { 2, 3, 6, 7 });
}

/** Glides one encoder's four gains over len samples into its rows.

    The four channels step together in double precision, the glide taken unconditionally: its
    result equals the snapping glide until a gain comes within the snap distance of its target.
    The distance to the target only shrinks during a glide, so it is enough to look at the end:
    if a channel that started off its target ends within the snap distance, the rows are redone
    with the exact per-sample glide (once per glide, at its end). */
ORVEL_INLINE void glideRows (SourceEncoder& e, Rows& rows, int encoder, int len) noexcept
{
    float* row[numOutputs];
    for (int k = 0; k < numOutputs; ++k)
        row[k] = rows.gains[(size_t) (encoder * numOutputs + k)].data();

    const Float4 start { e.current[0], e.current[1], e.current[2], e.current[3] };
    const Float4 target { e.outputTarget (0), e.outputTarget (1), e.outputTarget (2), e.outputTarget (3) };
    const Double4 targetPart = __builtin_convertvector (target, Double4) * 0.005;

    const int stepped = len & ~3;
    Double4 current = __builtin_convertvector (start, Double4);
    Float4 last = start;

    for (int j = 0; j < stepped; j += 4)
    {
        Float4 g[4];
        for (auto& gain : g)
        {
            gain = __builtin_convertvector (targetPart + current * 0.995, Float4);
            current = __builtin_convertvector (gain, Double4);
        }
        last = g[3];
        transpose (g[0], g[1], g[2], g[3]);
        for (int k = 0; k < numOutputs; ++k)
            store (row[k] + j, g[k]);
    }

    const Float4 distance = last - target;
    const Int4 magnitude = (Int4) distance & 0x7fffffff;
    const Int4 nearTarget = (Float4) magnitude <= encoderSnapAsFloat && start != target;
    if (nearTarget[0] | nearTarget[1] | nearTarget[2] | nearTarget[3])
    {
        glideRowsExactly (e, row, 0, len);
        return;
    }

    for (int k = 0; k < numOutputs; ++k)
        e.current[(size_t) k] = last[k];
    glideRowsExactly (e, row, stepped, len);
}

/** The output gain's glide: on every sample, no snapping inside the block. */
float glideOutputGain (float* row, int len, float target, float g) noexcept
{
    const double targetPart = (double) target * 0.005;
    for (int j = 0; j < len; ++j)
        row[j] = g = glideStep (targetPart, g);
    return g;
}

//==================================================================================================
// Mixing one tile: out[k][s] = (sum over encoders e in order of gain[e][k][s] x in[e][s]) x gain[s].

template <int width, int count>
ORVEL_INLINE void mixTile (const float* const* in, const Rows& rows, float* const* out, int start, int len) noexcept
{
    using V = typename Vector<width>::Type;
    const float* gains = rows.gains[0].data();
    const float* outputGain = rows.outputGain.data();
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
            a[k] = load<V> (gains + k * tileLength + j) * x0;

#pragma GCC unroll 8
        for (int i = 1; i < count; ++i)
        {
            const V xi = load<V> (x[i] + s);
#pragma GCC unroll 4
            for (int k = 0; k < numOutputs; ++k)
                a[k] = a[k] + load<V> (gains + (i * numOutputs + k) * tileLength + j) * xi;
        }

        const V g = load<V> (outputGain + j);
#pragma GCC unroll 4
        for (int k = 0; k < numOutputs; ++k)
            store (out[k] + s, a[k] * g);
    }

    for (; j < len; ++j)
    {
        const int s = start + j;
        float a[numOutputs];
        for (int k = 0; k < numOutputs; ++k)
            a[k] = gains[k * tileLength + j] * x[0][s];
        for (int i = 1; i < count; ++i)
            for (int k = 0; k < numOutputs; ++k)
                a[k] = a[k] + gains[(i * numOutputs + k) * tileLength + j] * x[i][s];
        for (int k = 0; k < numOutputs; ++k)
            out[k][s] = a[k] * outputGain[j];
    }
}

template <int width>
ORVEL_INLINE void mixTile (int count, const float* const* in, const Rows& rows, float* const* out, int start, int len) noexcept
{
    switch (count)
    {
        case 1: mixTile<width, 1> (in, rows, out, start, len); break;
        case 2: mixTile<width, 2> (in, rows, out, start, len); break;
        case 3: mixTile<width, 3> (in, rows, out, start, len); break;
        case 4: mixTile<width, 4> (in, rows, out, start, len); break;
        case 5: mixTile<width, 5> (in, rows, out, start, len); break;
        case 6: mixTile<width, 6> (in, rows, out, start, len); break;
        case 7: mixTile<width, 7> (in, rows, out, start, len); break;
        case 8: mixTile<width, 8> (in, rows, out, start, len); break;
        default: break;
    }
}

//==================================================================================================
template <int width>
ORVEL_INLINE void encodeWith (const BlockEncoder::Sources& sources, Rows& rows, float* const* outputs,
                              int numSamples, float gainTarget, float& smoothedGain) noexcept
{
    const int count = std::clamp (sources.count, 0, BlockEncoder::maxEncoders);
    if (count == 0 || numSamples <= 0)
        return;

    // A gain within the snap distance takes its target on the first sample and keeps it, so
    // snapping it now changes nothing; what is left are encoders that glide.
    bool gliding[BlockEncoder::maxEncoders] {};
    for (int i = 0; i < count; ++i)
    {
        auto& e = sources.encoders[i];
        for (int k = 0; k < numOutputs; ++k)
            if (! ((double) std::fabs (e.current[(size_t) k] - e.outputTarget (k)) > encoderSnap))
                e.current[(size_t) k] = e.outputTarget (k);

        gliding[i] = ! e.isSettled();
        if (! gliding[i])
            fillEncoderRows (rows, i, e);
    }

    float g = std::isfinite (smoothedGain) ? smoothedGain : gainTarget;
    const bool gainGlides = (double) std::fabs (g - gainTarget) > outputGainSnap;
    if (! gainGlides)
    {
        g = gainTarget;
        fillRow (rows.outputGain.data(), g);
    }

    for (int start = 0; start < numSamples; start += tileLength)
    {
        const int len = std::min (tileLength, numSamples - start);

        for (int i = 0; i < count; ++i)
            if (gliding[i])
                glideRows (sources.encoders[i], rows, i, len);

        if (gainGlides)
            g = glideOutputGain (rows.outputGain.data(), len, gainTarget, g);

        mixTile<width> (count, sources.inputs.data(), rows, outputs, start, len);

        // An encoder that reached its targets in this tile keeps them from the next one on.
        for (int i = 0; i < count; ++i)
            if (gliding[i] && sources.encoders[i].isSettled())
            {
                gliding[i] = false;
                fillEncoderRows (rows, i, sources.encoders[i]);
            }
    }

    smoothedGain = g;
}

template <int width>
ORVEL_INLINE float peakWith (const float* samples, int n) noexcept
{
    using V = typename Vector<width>::Type;
    using Bits = typename Vector<width>::Bits;

    // Comparisons with a NaN are false, so the running maxima skip it.
    V m0 {}, m1 {};
    int j = 0;
    for (; j + 2 * width <= n; j += 2 * width)
    {
        const V a = (V) ((Bits) load<V> (samples + j) & 0x7fffffff);
        const V b = (V) ((Bits) load<V> (samples + j + width) & 0x7fffffff);
        m0 = a > m0 ? a : m0;
        m1 = b > m1 ? b : m1;
    }
    m0 = m1 > m0 ? m1 : m0;

    float peak = 0.0f;
    for (int k = 0; k < width; ++k)
        peak = m0[k] > peak ? m0[k] : peak;
    for (; j < n; ++j)
    {
        const float a = std::fabs (samples[j]);
        peak = a > peak ? a : peak;
    }
    return peak;
}

__attribute__ ((target ("avx2"))) void encodeAvx2 (const BlockEncoder::Sources& sources, Rows& rows, float* const* outputs,
                                                   int numSamples, float gainTarget, float& smoothedGain) noexcept
{
    encodeWith<8> (sources, rows, outputs, numSamples, gainTarget, smoothedGain);
}

void encodeBaseline (const BlockEncoder::Sources& sources, Rows& rows, float* const* outputs, int numSamples,
                     float gainTarget, float& smoothedGain) noexcept
{
    encodeWith<4> (sources, rows, outputs, numSamples, gainTarget, smoothedGain);
}

__attribute__ ((target ("avx2"))) float peakAvx2 (const float* samples, int n) noexcept
{
    return peakWith<8> (samples, n);
}

float peakBaseline (const float* samples, int n) noexcept
{
    return peakWith<4> (samples, n);
}
} // namespace

//==================================================================================================
BlockEncoder::InstructionSet BlockEncoder::widestSupported() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") ? InstructionSet::avx2 : InstructionSet::baseline;
}

void BlockEncoder::encode (const Sources& sources, float* const* outputs, int numSamples, float gainTarget,
                           float& smoothedGain) noexcept
{
    if (instructions == InstructionSet::avx2)
        encodeAvx2 (sources, rows, outputs, numSamples, gainTarget, smoothedGain);
    else
        encodeBaseline (sources, rows, outputs, numSamples, gainTarget, smoothedGain);
}

float BlockEncoder::peakMagnitude (const float* samples, int n) const noexcept
{
    return instructions == InstructionSet::avx2 ? peakAvx2 (samples, n) : peakBaseline (samples, n);
}
