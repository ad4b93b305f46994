#pragma once

#include "HrirSet.h"

#include <array>
#include <vector>

namespace binaural
{
/** The eight filters of a first-order binaural decoder: from each B-format channel (ambiX order
    W Y Z X, SN3D) to each ear. All are `length` taps long. */
struct BinauralFilters
{
    double sampleRate = 0.0;
    int length = 0;
    std::array<std::vector<float>, 4> left, right;
};

struct MagLsSettings
{
    /** Above this frequency the filters match the HRTFs' magnitudes only. */
    double cutoffHz = 1500.0;
    /** Equalise the set so that its diffuse-field response is flat (headphone playback). */
    bool diffuseFieldEqualise = true;
    /** Match the decoder's interaural covariance in a diffuse field to the HRTFs'. */
    bool covarianceConstraint = true;
    /** The filters are at least this many times as long as the responses (rounded up to a
        power of two): room for the phase the magnitude fit leaves. */
    int lengthFactor = 2;
};

/** Designs magnitude least-squares (MagLS) filters for first-order B-format from an HRIR set.

    Below the cutoff the filters are the least-squares fit of the complex HRTFs over all
    directions (weighted by the solid angle each direction stands for). Above it only the
    magnitudes are fitted, with the phase carried on from the solution of the bin below, which
    first order can follow far better than the interaural phase of the set. Finally a 2x2 mix of
    the two ears' filters in every bin gives the decoder the interaural covariance of the HRTFs
    in a diffuse field: the ears' level and their coherence stay right although one order
    cannot hold the detail of the HRTFs. */
BinauralFilters designMagLs (const HrirSet& set, const MagLsSettings& settings = {});

/** The solid-angle share of every direction of the set (they sum to 1), by the nearest
    direction to each of many points spread evenly over the sphere. */
std::vector<double> solidAngleWeights (const std::vector<HrirSet::Direction>& directions);
}   // namespace binaural
