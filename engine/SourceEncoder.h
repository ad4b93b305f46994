#pragma once

#include <array>
#include <cmath>

/** One source's first-order B-format encoder.

    Turns a mono signal into four output channels (W and the three figure-of-eight components)
    for one direction and distance. The four channel gains glide towards their targets sample by
    sample, so changes of direction, distance or output convention never click.

    A plain value type: no heap, no virtuals, no framework. Audio is single precision; the glide
    is computed in double precision and stored in single precision, and the products that fix the
    targets are single precision, so that every rendition of this algorithm gives the same bits.
*/
struct SourceEncoder
{
    enum Component
    {
        W = 0,
        X = 1,
        Y = 2,
        Z = 3
    };

    /** 1 selects ambiX (ACN order W Y Z X, SN3D); any other value FuMa (W X Y Z, W at 1/sqrt 2). */
    void setOutputConvention (int convention);

    /** Fraction of a full turn, counter-clockwise (to the left) positive. */
    void setAzimuth (float turns);

    /** Fraction of a half turn, up positive. */
    void setElevation (float halfTurns);

    /** Stores the distance-law exponent; the gain follows at the next setDistance. */
    void setAttenuationExponent (float p);

    /** Normalised distance: gain 0.5 inside a tenth of the range, 0.5 / (10 u)^p beyond. */
    void setDistance (float normalisedDistance);

    /** Each the same as setting this encoder's azimuth, elevation or distance to the value the
        other encoder was last set to, without computing the angle or the distance law again
        (the distance needs the same exponent on both). */
    void copyAzimuth (const SourceEncoder& other) noexcept;
    void copyElevation (const SourceEncoder& other) noexcept;
    void copyDistance (const SourceEncoder& other) noexcept;

    /** out[k][s] = glided gain k x in[s]. Nothing is touched when n <= 0. */
    void processReplacing (const float* in, float* const* out, int n) noexcept;

    /** out[k][s] += glided gain k x in[s]. Nothing is touched when n <= 0. */
    void processAdding (const float* in, float* const* out, int n) noexcept;

    /** The target gain of output channel k (0..3), as the glide sees it. */
    float outputTarget (int k) const noexcept
    {
        return k == 0 ? target[W] : target[(size_t) (1 + channelMap[(size_t) (k - 1)])];
    }

    /** True when every output channel sits exactly on its target. */
    bool isSettled() const noexcept;

    /** One glide step of a smoothed gain towards t; exposed so that block code shares it. */
    static float glide (float current, float t) noexcept
    {
        if ((double) std::fabs (current - t) > 0.00001)
            return (float) ((double) t * 0.005 + (double) current * 0.995);
        return t;
    }

    float distance = 1.0f;
    float exponent = 1.0f;
    float wWeight = 0.70710677f;
    std::array<float, 4> target { 0.035355341f, 0.0f, 0.0f, 0.0f };
    std::array<int, 3> channelMap { 0, 1, 2 };
    float distanceGain = 0.05f;
    std::array<float, 4> current { 0.0f, 0.0f, 0.0f, 0.0f };
    float cosAzimuth = 1.0f, sinAzimuth = 0.0f;
    float cosElevation = 1.0f, sinElevation = 0.0f;

private:
    void updateTarget() noexcept;
    template <bool adding>
    void process (const float* in, float* const* out, int n) noexcept;
};
