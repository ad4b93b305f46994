#include "binaural/BinauralConvolver.h"
#include "binaural/Fft.h"
#include "binaural/HrirSet.h"
#include "binaural/MagLsDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <random>

// The binaural decoder on its own: the filter design held against an HRIR set made here, whose
// delays and gains are known, and against the MIT KEMAR set libmysofa ships; the streaming
// convolution held against plain convolution.

namespace
{
constexpr double pi = 3.14159265358979323846;

/** What a plane wave from this direction, encoded at unit level (ambiX, SN3D), gives each ear:
    the sum of the filters weighted by the direction's harmonics. */
std::array<std::vector<double>, 2> earResponses (const binaural::BinauralFilters& filters, double azimuth,
                                                 double elevation)
{
    const double a = azimuth * pi / 180.0, e = elevation * pi / 180.0;
    const double y[] = { 1.0, std::sin (a) * std::cos (e), std::sin (e), std::cos (a) * std::cos (e) };
    std::array<std::vector<double>, 2> ears;
    for (int ear = 0; ear < 2; ++ear)
    {
        ears[(size_t) ear].assign ((size_t) filters.length, 0.0);
        for (int c = 0; c < 4; ++c)
        {
            const auto& taps = ear == 0 ? filters.left[(size_t) c] : filters.right[(size_t) c];
            for (int n = 0; n < filters.length; ++n)
                ears[(size_t) ear][(size_t) n] += y[c] * taps[(size_t) n];
        }
    }
    return ears;
}

std::vector<std::complex<double>> spectrum (const std::vector<double>& h)
{
    // Padded well beyond the filter, for a fine look at low frequencies.
    int size = 8192;
    while (size < 2 * (int) h.size())
        size *= 2;
    std::vector<std::complex<double>> bins ((size_t) size);
    for (size_t n = 0; n < h.size(); ++n)
        bins[n] = h[n];
    binaural::Fft<double> (size).forward (bins.data());
    return bins;
}

/** Mean power of the bins from lo to hi Hz, in dB. */
double bandLevel (const std::vector<std::complex<double>>& bins, double sampleRate, double lo, double hi)
{
    const double binWidth = sampleRate / (double) bins.size();
    double sum = 0.0;
    int count = 0;
    for (int k = (int) std::ceil (lo / binWidth); k * binWidth < hi && k < (int) bins.size() / 2; ++k, ++count)
        sum += std::norm (bins[(size_t) k]);
    return 10.0 * std::log10 (sum / std::max (1, count) + 1.0e-30);
}

/** Third-octave bands from lo to hi. */
std::vector<std::pair<double, double>> thirdOctaves (double lo, double hi)
{
    std::vector<std::pair<double, double>> bands;
    for (double f = lo; f < hi * 0.999; f *= std::pow (2.0, 1.0 / 3.0))
        bands.push_back ({ f, std::min (hi, f * std::pow (2.0, 1.0 / 3.0)) });
    return bands;
}

/** Directions spread evenly over the sphere (a Fibonacci spiral), in degrees. */
std::vector<std::pair<double, double>> evenDirections (int count)
{
    std::vector<std::pair<double, double>> directions;
    for (int i = 0; i < count; ++i)
    {
        const double z = 1.0 - (2.0 * i + 1.0) / count;
        const double azimuth = std::remainder (i * pi * (3.0 - std::sqrt (5.0)), 2.0 * pi);
        directions.push_back ({ azimuth * 180.0 / pi, std::asin (z) * 180.0 / pi });
    }
    return directions;
}

/** The interaural time difference (right ear minus left) of a pair of responses, in seconds,
    from the slope of their cross spectrum between lo and hi Hz. */
double interauralDelay (const std::array<std::vector<double>, 2>& ears, double sampleRate, double lo, double hi)
{
    const auto left = spectrum (ears[0]);
    const auto right = spectrum (ears[1]);
    const double binWidth = sampleRate / (double) left.size();
    double sum = 0.0, weights = 0.0;
    for (int k = (int) std::ceil (lo / binWidth); k * binWidth < hi; ++k)
    {
        const auto cross = right[(size_t) k] * std::conj (left[(size_t) k]);
        const double weight = std::abs (cross);
        sum += weight * -std::arg (cross) / (2.0 * pi * k * binWidth);
        weights += weight;
    }
    return sum / weights;
}

/** A spherical head without pinnae: each ear a first-order pattern in level (1 towards its own
    side, 0.2 away from it) and a delay of r/c (1 - cos) after a common 20 samples, with r
    8.75 cm. Front and back are alike; the left ear is at azimuth 90. */
struct SyntheticHead
{
    static constexpr double sampleRate = 48000.0;
    static constexpr double radiusSeconds = 0.0875 / 343.0;
    static constexpr double ipsilateralGain = 1.0, contralateralGain = 0.2;

    static double gain (double cosine) { return 0.6 + 0.4 * cosine; }
    static double delaySamples (double cosine) { return 20.0 + radiusSeconds * (1.0 - cosine) * sampleRate; }

    static binaural::HrirSet make()
    {
        binaural::HrirSet set;
        set.sampleRate = sampleRate;
        set.length = 128;
        for (int elevation = -90; elevation <= 90; elevation += 15)
        {
            const int around = std::max (1, (int) std::lround (24.0 * std::cos (elevation * pi / 180.0)));
            for (int i = 0; i < around; ++i)
                set.directions.push_back ({ -180.0 + 360.0 * i / around, (double) elevation });
        }
        for (const auto& d : set.directions)
        {
            const double lateral =
                std::sin (d.azimuthDegrees * pi / 180.0) * std::cos (d.elevationDegrees * pi / 180.0);
            for (int ear = 0; ear < 2; ++ear)
            {
                const double cosine = ear == 0 ? lateral : -lateral;
                auto& out = ear == 0 ? set.left : set.right;
                // A fractional delay: a Hann-windowed sinc of 32 taps.
                const double delay = delaySamples (cosine);
                for (int n = 0; n < set.length; ++n)
                {
                    const double t = n - delay;
                    const double sinc = std::abs (t) < 1.0e-9 ? 1.0 : std::sin (pi * t) / (pi * t);
                    const double window = std::abs (t) < 16.0 ? 0.5 * (1.0 + std::cos (pi * t / 16.0)) : 0.0;
                    out.push_back ((float) (gain (cosine) * sinc * window));
                }
            }
        }
        return set;
    }
};

class SyntheticDesign : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        set = SyntheticHead::make();
        ASSERT_EQ (set.problem(), "");
        filters = binaural::designMagLs (set);
    }

    static binaural::HrirSet set;
    static binaural::BinauralFilters filters;
};
binaural::HrirSet SyntheticDesign::set;
binaural::BinauralFilters SyntheticDesign::filters;

TEST_F (SyntheticDesign, ASourceAtTheLeftIsLouderAndEarlierInTheLeftEar)
{
    ASSERT_EQ (filters.length % 2, 0);
    const auto ears = earResponses (filters, 90.0, 0.0);
    const auto left = spectrum (ears[0]);
    const auto right = spectrum (ears[1]);

    // The set's own difference is 20 log10 (1 / 0.2) = 14 dB at every frequency.
    const double setDifference = 20.0 * std::log10 (SyntheticHead::ipsilateralGain / SyntheticHead::contralateralGain);
    for (const auto& [lo, hi] : thirdOctaves (1500.0, 12000.0))
    {
        const double difference =
            bandLevel (left, filters.sampleRate, lo, hi) - bandLevel (right, filters.sampleRate, lo, hi);
        // Matching the diffuse field's interaural coherence costs first order some of the set's
        // difference, never all of it, and adds none.
        EXPECT_GT (difference, 6.0) << lo << " Hz";
        EXPECT_LT (difference, setDifference + 2.0) << lo << " Hz";
    }

    // The right ear hears it later, by about the set's 2 r / c at low frequencies.
    const double expected = 2.0 * SyntheticHead::radiusSeconds;
    const double delay = interauralDelay (ears, filters.sampleRate, 100.0, 500.0);
    EXPECT_GT (delay, 0.6 * expected);
    EXPECT_LT (delay, 1.4 * expected);

    // The mirror image: a source at the right.
    const auto mirrored = earResponses (filters, -90.0, 0.0);
    EXPECT_NEAR (interauralDelay (mirrored, filters.sampleRate, 100.0, 500.0), -delay, 0.05 * expected);
}

TEST_F (SyntheticDesign, FrontAndBackAreAlikeInLevel)
{
    // The head has no pinnae: a source in front and its mirror image behind reach each ear at
    // the same level, and so must the decoded ones.
    const std::pair<double, double> pairs[] = { { 0.0, 180.0 }, { 30.0, 150.0 }, { -60.0, -120.0 } };
    for (const auto& [front, back] : pairs)
    {
        const auto a = earResponses (filters, front, 0.0);
        const auto b = earResponses (filters, back, 0.0);
        for (int ear = 0; ear < 2; ++ear)
        {
            const auto sa = spectrum (a[(size_t) ear]);
            const auto sb = spectrum (b[(size_t) ear]);
            for (const auto& [lo, hi] : thirdOctaves (100.0, 16000.0))
                EXPECT_NEAR (bandLevel (sa, filters.sampleRate, lo, hi), bandLevel (sb, filters.sampleRate, lo, hi),
                             0.5)
                    << front << " / " << back << ", ear " << ear << ", " << lo << " Hz";
        }
    }
}

TEST_F (SyntheticDesign, TheDiffuseFieldResponseIsFlatAndTheEarsAlike)
{
    // Equalised to its diffuse field, the set is flat on average over the sphere; the decoder
    // constrained to that field's covariance must be too, both ears alike.
    const auto directions = evenDirections (400);
    const auto bands = thirdOctaves (100.0, 16000.0);
    std::vector<std::array<double, 2>> power (bands.size());
    for (const auto& [azimuth, elevation] : directions)
    {
        const auto ears = earResponses (filters, azimuth, elevation);
        for (int ear = 0; ear < 2; ++ear)
        {
            const auto bins = spectrum (ears[(size_t) ear]);
            for (size_t b = 0; b < bands.size(); ++b)
                power[b][(size_t) ear] +=
                    std::pow (10.0, bandLevel (bins, filters.sampleRate, bands[b].first, bands[b].second) / 10.0);
        }
    }
    for (size_t b = 0; b < bands.size(); ++b)
        for (int ear = 0; ear < 2; ++ear)
            EXPECT_NEAR (10.0 * std::log10 (power[b][(size_t) ear] / (double) directions.size()), 0.0, 1.0)
                << bands[b].first << " Hz, ear " << ear;
}

TEST_F (SyntheticDesign, TheEarsAreAsCoherentInADiffuseFieldAsTheSetsEars)
{
    // The interaural coherence of a diffuse field, band by band: of the set (its directions
    // weighted by their solid angle) and of the decoder (directions spread evenly). Above a
    // kilohertz or so the set's delays leave the ears nearly incoherent; a decoder of one order
    // fitted to magnitudes alone gives both ears much the same signal unless it is constrained.
    const auto bands = thirdOctaves (200.0, 12000.0);
    const auto coherence = [&bands] (const auto& pairs, const std::vector<double>& weights)
    {
        std::vector<std::complex<double>> cross (bands.size());
        std::vector<double> left (bands.size()), right (bands.size());
        for (size_t d = 0; d < pairs.size(); ++d)
        {
            const auto l = spectrum (pairs[d][0]);
            const auto r = spectrum (pairs[d][1]);
            const double binWidth = SyntheticHead::sampleRate / (double) l.size();
            for (size_t b = 0; b < bands.size(); ++b)
            {
                for (int k = (int) std::ceil (bands[b].first / binWidth); k * binWidth < bands[b].second; ++k)
                {
                    cross[b] += weights[d] * l[(size_t) k] * std::conj (r[(size_t) k]);
                    left[b] += weights[d] * std::norm (l[(size_t) k]);
                    right[b] += weights[d] * std::norm (r[(size_t) k]);
                }
            }
        }
        std::vector<double> result;
        for (size_t b = 0; b < bands.size(); ++b)
            result.push_back (std::abs (cross[b]) / std::sqrt (left[b] * right[b]));
        return result;
    };

    std::vector<std::array<std::vector<double>, 2>> measured;
    for (int d = 0; d < set.count(); ++d)
        measured.push_back ({ std::vector<double> (set.leftOf (d), set.leftOf (d) + set.length),
                              std::vector<double> (set.rightOf (d), set.rightOf (d) + set.length) });
    const auto ofSet = coherence (measured, binaural::solidAngleWeights (set.directions));

    std::vector<std::array<std::vector<double>, 2>> decoded;
    for (const auto& [azimuth, elevation] : evenDirections (400))
        decoded.push_back (earResponses (filters, azimuth, elevation));
    const auto ofDecoder = coherence (decoded, std::vector<double> (decoded.size(), 1.0));

    for (size_t b = 0; b < bands.size(); ++b)
        EXPECT_NEAR (ofDecoder[b], ofSet[b], 0.1) << bands[b].first << " Hz";
}

TEST_F (SyntheticDesign, SilenceInGivesSilenceOut)
{
    binaural::BinauralConvolver convolver (filters);
    std::vector<float> zeros (5000, 0.0f), left (5000, 1.0f), right (5000, 1.0f);
    const float* in[] = { zeros.data(), zeros.data(), zeros.data(), zeros.data() };
    float* out[] = { left.data(), right.data() };
    convolver.process (in, out, 5000);
    for (int s = 0; s < 5000; ++s)
        ASSERT_TRUE (left[(size_t) s] == 0.0f && right[(size_t) s] == 0.0f) << s;
}

TEST (BinauralDesign, SolidAngleWeightsFollowTheArea)
{
    // The zenith, the nadir and one direction on the horizon: the planes x = z and x = -z cut
    // the sphere into four equal wedges; the horizon's direction holds one, the poles share the
    // one opposite it, so each pole stands for 3/8 of the sphere and the horizon for 1/4.
    for (const double azimuth : { 0.0, 90.0, -135.0 })
    {
        const std::vector<binaural::HrirSet::Direction> directions = { { 0, 90 }, { 0, -90 }, { azimuth, 0 } };
        const auto weights = binaural::solidAngleWeights (directions);
        EXPECT_NEAR (weights[0] + weights[1] + weights[2], 1.0, 1.0e-9);
        EXPECT_NEAR (weights[0], 0.375, 0.005) << azimuth;
        EXPECT_NEAR (weights[1], 0.375, 0.005) << azimuth;
        EXPECT_NEAR (weights[2], 0.25, 0.005) << azimuth;
    }
}

TEST (BinauralConvolution, MatchesPlainConvolutionInAnyBlocking)
{
    // Random filters and input, passed in blocks of many sizes: the output, less the latency,
    // is the direct convolution of every channel with its filter, summed per ear.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    binaural::BinauralFilters filters;
    filters.sampleRate = 48000.0;
    filters.length = 64;
    for (int c = 0; c < 4; ++c)
        for (auto* taps : { &filters.left[(size_t) c], &filters.right[(size_t) c] })
            for (int n = 0; n < filters.length; ++n)
                taps->push_back (value (random));

    constexpr int length = 3000;
    std::array<std::vector<float>, 4> input;
    for (auto& channel : input)
        for (int s = 0; s < length; ++s)
            channel.push_back (value (random));

    for (const int blockSize : { 1, 7, 64, 100, 1000, length })
    {
        binaural::BinauralConvolver convolver (filters);
        std::array<std::vector<float>, 2> output { std::vector<float> (length), std::vector<float> (length) };
        for (int start = 0; start < length; start += blockSize)
        {
            const int n = std::min (blockSize, length - start);
            const float* in[] = { input[0].data() + start, input[1].data() + start, input[2].data() + start,
                                  input[3].data() + start };
            float* out[] = { output[0].data() + start, output[1].data() + start };
            convolver.process (in, out, n);
        }

        const int latency = convolver.latency();
        for (int ear = 0; ear < 2; ++ear)
        {
            for (int s = 0; s < length; ++s)
            {
                double expected = 0.0;
                const int t = s - latency;
                for (int c = 0; c < 4; ++c)
                {
                    const auto& taps = ear == 0 ? filters.left[(size_t) c] : filters.right[(size_t) c];
                    for (int n = 0; n < filters.length && n <= t; ++n)
                        expected += (double) taps[(size_t) n] * input[(size_t) c][(size_t) (t - n)];
                }
                ASSERT_NEAR (output[(size_t) ear][(size_t) s], expected, 1.0e-3)
                    << "blocks of " << blockSize << ", ear " << ear << ", sample " << s;
            }
        }
    }
}

/** The MIT KEMAR set Debian's libmysofa ships. */
class KemarDesign : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (! std::ifstream (binaural::defaultSofaPath()).good())
            return;
        problem = binaural::loadSofa (binaural::defaultSofaPath(), 48000.0, set);
        if (problem.empty())
            filters = binaural::designMagLs (set);
    }

    void SetUp() override
    {
        if (! std::ifstream (binaural::defaultSofaPath()).good())
            GTEST_SKIP() << "no " << binaural::defaultSofaPath() << " (scripts/setup.sh installs libmysofa1)";
        ASSERT_EQ (problem, "");
    }

    static std::string problem;
    static binaural::HrirSet set;
    static binaural::BinauralFilters filters;
};
std::string KemarDesign::problem;
binaural::HrirSet KemarDesign::set;
binaural::BinauralFilters KemarDesign::filters;

TEST_F (KemarDesign, IsReadAndResampledToTheAudiosRate)
{
    EXPECT_EQ (set.sampleRate, 48000.0);
    EXPECT_GT (set.count(), 100);
    // The set is measured at 44.1 kHz with 512 taps; at 48 kHz they are more.
    EXPECT_NEAR (set.length, 512 * 48000 / 44100, 4);

    binaural::HrirSet native;
    ASSERT_EQ (binaural::loadSofa (binaural::defaultSofaPath(), 44100.0, native), "");
    EXPECT_EQ (native.length, 512);
    EXPECT_EQ (native.count(), set.count());
}

TEST_F (KemarDesign, InterauralLevelDifferenceAtTheSidesIsRightAndMirrored)
{
    const auto left = earResponses (filters, 90.0, 0.0);
    const auto right = earResponses (filters, -90.0, 0.0);
    const std::array<std::vector<std::complex<double>>, 2> l { spectrum (left[0]), spectrum (left[1]) };
    const std::array<std::vector<std::complex<double>>, 2> r { spectrum (right[0]), spectrum (right[1]) };
    for (const auto& [lo, hi] : thirdOctaves (2000.0, 8000.0))
    {
        const double fromLeft =
            bandLevel (l[0], filters.sampleRate, lo, hi) - bandLevel (l[1], filters.sampleRate, lo, hi);
        const double fromRight =
            bandLevel (r[1], filters.sampleRate, lo, hi) - bandLevel (r[0], filters.sampleRate, lo, hi);
        EXPECT_GE (fromLeft, 6.0) << lo << " Hz";
        EXPECT_LE (fromLeft, 20.0) << lo << " Hz";
        EXPECT_NEAR (fromLeft, fromRight, 1.0) << lo << " Hz";
        std::printf ("ILD %6.0f-%6.0f Hz: left source %5.1f dB, right source %5.1f dB\n", lo, hi, fromLeft, fromRight);
    }
}

TEST_F (KemarDesign, DiffuseFieldResponseIsFlat)
{
    const auto directions = evenDirections (600);
    const auto bands = thirdOctaves (200.0, 10000.0);
    std::vector<double> power (bands.size(), 0.0);
    for (const auto& [azimuth, elevation] : directions)
    {
        const auto ears = earResponses (filters, azimuth, elevation);
        for (int ear = 0; ear < 2; ++ear)
        {
            const auto bins = spectrum (ears[(size_t) ear]);
            for (size_t b = 0; b < bands.size(); ++b)
                power[b] +=
                    std::pow (10.0, bandLevel (bins, filters.sampleRate, bands[b].first, bands[b].second) / 10.0);
        }
    }
    std::vector<double> levels;
    for (double p : power)
        levels.push_back (10.0 * std::log10 (p / (2.0 * (double) directions.size())));
    double mean = 0.0;
    for (double level : levels)
        mean += level / (double) levels.size();
    for (size_t b = 0; b < bands.size(); ++b)
    {
        EXPECT_NEAR (levels[b], mean, 3.0) << bands[b].first << " Hz";
        std::printf ("diffuse field %6.0f Hz: %+5.2f dB\n", bands[b].first, levels[b] - mean);
    }
}

TEST (SofaReading, AFileThatIsNotSofaIsRefusedWithAReason)
{
    const std::string path = testing::TempDir() + "orvel-not-a-sofa-file.sofa";
    {
        std::ofstream out (path, std::ios::binary);
        out << "\x89HDF\r\n\x1a\n" << std::string (3000, '\x7f');
    }
    binaural::HrirSet set;
    EXPECT_NE (binaural::loadSofa (path, 48000.0, set), "");
    EXPECT_NE (binaural::loadSofa (testing::TempDir() + "orvel-no-such-file.sofa", 48000.0, set), "");
    std::remove (path.c_str());
}
}   // namespace
