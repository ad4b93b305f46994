/*
 * Loads an HRIR set through libmysofa and turns it into an HrirSet at the given sample rate.
 * loadSofa checks the file and its size, folds any stored per-ear delays into the responses, and
 * resamples if the rates differ. It then bounds the total sample count, converts positions to
 * spherical, and copies each direction's two responses into separate left and right arrays, after
 * which problem() validates the result. Every early return frees the loaded set through
 * SofaDeleter, and set is overwritten only once all checks before the copy have passed.
 */
#include "HrirSet.h"

#include <mysofa.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace binaural
{
namespace
{
    struct SofaDeleter
    {
        void operator() (MYSOFA_HRTF* hrtf) const { mysofa_free (hrtf); }
    };

    /** A bound on what a set may hold: a few thousand directions of a few thousand taps. */
    constexpr unsigned int maxDirections = 20000;
    constexpr unsigned int maxTaps = 16384;
    // This is 2^22 = 4,194,304 samples over all directions, checked after resampling.
    constexpr unsigned long long maxSamples = 1ull << 22;
}   // namespace

const char* defaultSofaPath() { return "/usr/share/libmysofa/default.sofa"; }

std::string HrirSet::problem() const
{
    // The range is written negated so that a NaN rate fails too.
    if (! (sampleRate >= 8000.0 && sampleRate <= 768000.0))
        return "a sample rate out of range";
    if (length < 8)
        return "responses too short to use";
    if (directions.size() < 4)
        return "fewer than 4 directions";
    // Each direction needs exactly length samples per ear.
    if (left.size() != directions.size() * (size_t) length || right.size() != left.size())
        return "a response count that does not match the directions";
    for (const auto* data : { &left, &right })
        for (float s : *data)
            if (! std::isfinite (s))
                return "a response sample that is not finite";
    return {};
}

std::string loadSofa (const std::string& path, double sampleRate, HrirSet& set)
{
    int error = MYSOFA_OK;
    std::unique_ptr<MYSOFA_HRTF, SofaDeleter> hrtf (mysofa_load (path.c_str(), &error));
    if (hrtf == nullptr || error != MYSOFA_OK)
        return error == MYSOFA_READ_ERROR || error == MYSOFA_INVALID_FORMAT
                   ? "not a readable SOFA file"
                   : "not a readable SOFA file (libmysofa error " + std::to_string (error) + ")";
    if (mysofa_check (hrtf.get()) != MYSOFA_OK)
        return "not a SimpleFreeFieldHRIR set of two ears";
    if (hrtf->R != 2 || hrtf->M < 4 || hrtf->N < 8 || hrtf->M > maxDirections || hrtf->N > maxTaps)
        return "an HRIR set of an unusable size (" + std::to_string (hrtf->M) + " directions, " +
               std::to_string (hrtf->N) + " taps)";
    if (hrtf->DataSamplingRate.elements < 1 || ! (hrtf->DataSamplingRate.values[0] >= 8000.0f))
        return "no usable sample rate";

    // Delays stored beside the responses are put into them, rounded to whole samples.
    const double fileRate = hrtf->DataSamplingRate.values[0];
    const unsigned int delayCount = hrtf->DataDelay.elements;
    // Two delay values give one delay per ear for all directions, two per direction give one per
    // direction and ear, and any other count means no delay. Values are rounded and clamped to
    // 0..4096, and non-finite ones become 0.
    const auto delayOf = [&] (unsigned int m, unsigned int r) -> int
    {
        float seconds = 0.0f;
        if (delayCount == 2)
            seconds = hrtf->DataDelay.values[r];
        else if (delayCount == 2 * hrtf->M)
            seconds = hrtf->DataDelay.values[m * 2 + r];
        const double samples = std::round ((double) seconds);   // SOFA stores delays in samples
        return std::isfinite (samples) ? (int) std::clamp (samples, 0.0, 4096.0) : 0;
    };
    int longestDelay = 0;
    for (unsigned int m = 0; m < hrtf->M; ++m)
        longestDelay = std::max ({ longestDelay, delayOf (m, 0), delayOf (m, 1) });
    if (longestDelay > 0)
    {
        // Every response is lengthened by the longest delay so each shifted copy fits. For
        // example, 256 taps and a longest delay of 20 give 276, and a response delayed by 5
        // occupies samples 5 to 260 with zeros around it.
        const unsigned int n = hrtf->N + (unsigned int) longestDelay;
        std::vector<float> moved ((size_t) hrtf->M * 2 * n, 0.0f);
        for (unsigned int m = 0; m < hrtf->M; ++m)
            for (unsigned int r = 0; r < 2; ++r)
                std::copy_n (hrtf->DataIR.values + (m * 2 + r) * hrtf->N, hrtf->N,
                             moved.begin() + (long) ((m * 2 + r) * n + (unsigned int) delayOf (m, r)));
        // The replacement uses malloc to match this free, since the buffer stays owned by the
        // loaded set.
        free (hrtf->DataIR.values);
        hrtf->DataIR.values = (float*) malloc (moved.size() * sizeof (float));
        if (hrtf->DataIR.values == nullptr)
            return "out of memory";
        std::copy (moved.begin(), moved.end(), hrtf->DataIR.values);
        hrtf->DataIR.elements = (unsigned int) moved.size();
        hrtf->N = n;
    }

    // Resampling can change the tap count, so the size bound below comes after it.
    if (std::abs (fileRate - sampleRate) > 0.01)
        if (mysofa_resample (hrtf.get(), (float) sampleRate) != MYSOFA_OK)
            return "cannot resample the responses from " + std::to_string ((int) fileRate) + " Hz to " +
                   std::to_string ((int) sampleRate) + " Hz";

    // The design holds every response's spectrum at once: a bound on their total keeps that to
    // a few hundred megabytes (the largest common sets hold about three million samples).
    if ((unsigned long long) hrtf->M * hrtf->N > maxSamples)
        return "an HRIR set too large to design from (" + std::to_string (hrtf->M) + " directions of " +
               std::to_string (hrtf->N) + " taps at " + std::to_string ((int) sampleRate) + " Hz)";

    mysofa_tospherical (hrtf.get());

    set = {};
    set.sampleRate = sampleRate;
    set.length = (int) hrtf->N;
    set.left.resize ((size_t) hrtf->M * hrtf->N);
    set.right.resize ((size_t) hrtf->M * hrtf->N);
    for (unsigned int m = 0; m < hrtf->M; ++m)
    {
        const float* position = hrtf->SourcePosition.values + m * 3;
        // After mysofa_tospherical, the first two values of each position are taken as azimuth and
        // elevation in degrees.
        set.directions.push_back ({ position[0], position[1] });
        // Responses in the file alternate ears within each direction (index m * 2 + r), so each
        // direction's left and right are split into the two arrays.
        std::copy_n (hrtf->DataIR.values + (m * 2) * hrtf->N, hrtf->N, set.left.begin() + (long) (m * hrtf->N));
        std::copy_n (hrtf->DataIR.values + (m * 2 + 1) * hrtf->N, hrtf->N, set.right.begin() + (long) (m * hrtf->N));
    }
    // A failure here leaves set filled with the rejected data.
    if (const auto wrong = set.problem(); ! wrong.empty())
        return "an unusable HRIR set: " + wrong;
    return {};
}
}   // namespace binaural
