/*
 * Turns a mono source into four first-order ambisonic channels. Each setter stores cosines, sines
 * or a distance gain and calls updateTarget, which multiplies them into four target gains in W X Y
 * Z order. outputTarget reorders those through channelMap into the output convention's channel
 * order. process then moves the four current gains, kept in output order, towards those targets
 * once per sample while scaling the input.
 */
#include "SourceEncoder.h"

#include <cmath>

void SourceEncoder::setOutputConvention (int convention)
{
    if (convention == 1)
    {
        wWeight = 1.0f;
        // Output k (1..3) reads target[1 + channelMap[k - 1]], so {1, 2, 0} gives Y, Z, X after W.
        channelMap = { 1, 2, 0 };
    }
    else
    {
        wWeight = 0.70710677f;
        channelMap = { 0, 1, 2 };
    }

    updateTarget();
}

void SourceEncoder::setAzimuth (float turns)
{
    const double angle = (double) (turns * 6.2831855f);
    cosAzimuth = (float) std::cos (angle);
    sinAzimuth = (float) std::sin (angle);
    updateTarget();
}

void SourceEncoder::setElevation (float halfTurns)
{
    const double angle = (double) (halfTurns * 3.1415927f);
    cosElevation = (float) std::cos (angle);
    sinElevation = (float) std::sin (angle);
    updateTarget();
}

void SourceEncoder::setAttenuationExponent (float p)
{
    // The stored gain is left alone, so the target stays the same until setDistance runs again.
    exponent = p;
    updateTarget();
}

void SourceEncoder::setDistance (float normalisedDistance)
{
    distance = normalisedDistance;
    const float d = 10.0f * normalisedDistance;
    // Worked numbers: 0.05 gives d = 0.5 and gain 0.5; 0.2 with p = 1 gives d = 2 and gain 0.25. A
    // negative distance also falls in the first case.
    const float gain = d < 1.0f ? 0.5f : 0.5f / std::pow (d, exponent);
    // An exponent far out of range can overflow the law; an infinite gain would stick in the glide
    // for good, so such a distance is silent instead.
    distanceGain = std::isfinite (gain) ? gain : 0.0f;
    updateTarget();
}

void SourceEncoder::copyAzimuth (const SourceEncoder& other) noexcept
{
    cosAzimuth = other.cosAzimuth;
    sinAzimuth = other.sinAzimuth;
    updateTarget();
}

void SourceEncoder::copyElevation (const SourceEncoder& other) noexcept
{
    cosElevation = other.cosElevation;
    sinElevation = other.sinElevation;
    updateTarget();
}

void SourceEncoder::copyDistance (const SourceEncoder& other) noexcept
{
    distance = other.distance;
    distanceGain = other.distanceGain;
    updateTarget();
}

void SourceEncoder::updateTarget() noexcept
{
    target[W] = distanceGain * wWeight;
    target[X] = distanceGain * (cosAzimuth * cosElevation);
    target[Y] = distanceGain * (sinAzimuth * cosElevation);
    target[Z] = distanceGain * sinElevation;
}

bool SourceEncoder::isSettled() const noexcept
{
    for (int k = 0; k < 4; ++k)
        if (current[(size_t) k] != outputTarget (k))
            return false;
    return true;
}

template <bool adding>
void SourceEncoder::process (const float* in, float* const* out, int n) noexcept
{
    if (n <= 0)
        return;

    // The targets are read once per block, so a setter called mid-block takes effect at the next
    // block.
    const float t[4] = { outputTarget (0), outputTarget (1), outputTarget (2), outputTarget (3) };

    for (int s = 0; s < n; ++s)
    {
        for (int k = 0; k < 4; ++k)
        {
            // Each step closes 0.5% of the gap and snaps onto the target once within 0.00001.
            current[(size_t) k] = glide (current[(size_t) k], t[k]);

            if constexpr (adding)
                out[k][s] = out[k][s] + current[(size_t) k] * in[s];
            else
                out[k][s] = current[(size_t) k] * in[s];
        }
    }
}

void SourceEncoder::processReplacing (const float* in, float* const* out, int n) noexcept
{
    process<false> (in, out, n);
}

void SourceEncoder::processAdding (const float* in, float* const* out, int n) noexcept { process<true> (in, out, n); }
