#pragma once

#include <string>
#include <vector>

namespace binaural
{
/** Head-related impulse responses measured from a set of directions, both ears.

    Directions are in degrees: azimuth anticlockwise seen from above (90 is the left ear),
    elevation up positive. The responses of direction d are left[d * length ...] and
    right[d * length ...]. */
struct HrirSet
{
    struct Direction
    {
        double azimuthDegrees = 0.0;
        double elevationDegrees = 0.0;
    };

    double sampleRate = 0.0;
    int length = 0;
    std::vector<Direction> directions;
    std::vector<float> left, right;

    int count() const noexcept { return (int) directions.size(); }
    const float* leftOf (int d) const noexcept { return left.data() + (size_t) d * (size_t) length; }
    const float* rightOf (int d) const noexcept { return right.data() + (size_t) d * (size_t) length; }

    /** An empty string if the set can be designed from, else what is wrong with it. */
    std::string problem() const;
};

/** Reads a SOFA file (SimpleFreeFieldHRIR) and brings its responses to the given sample rate.
    Returns an empty string, or a one-line message saying why the file cannot be used. */
std::string loadSofa (const std::string& path, double sampleRate, HrirSet& set);

/** Where Debian's libmysofa puts the MIT KEMAR set it ships. */
const char* defaultSofaPath();
}   // namespace binaural
