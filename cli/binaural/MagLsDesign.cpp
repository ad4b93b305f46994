#include "MagLsDesign.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace binaural
{
namespace
{
    using Complex = std::complex<double>;
    constexpr double pi = 3.14159265358979323846;

    /** A 2x2 complex matrix, row-major. */
    struct Mat2
    {
        Complex a, b, c, d;

        Mat2 operator* (const Mat2& o) const
        {
            return { a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d };
        }
        Mat2 adjoint() const { return { std::conj (a), std::conj (c), std::conj (b), std::conj (d) }; }
        Complex determinant() const { return a * d - b * c; }

        Mat2 inverse() const
        {
            const Complex det = determinant();
            if (std::abs (det) < 1.0e-300)
                return {};
            return { d / det, -b / det, -c / det, a / det };
        }
    };

    /** The square root of a Hermitian positive semi-definite 2x2 matrix:
    (A + sqrt(det A) I) / sqrt(trace A + 2 sqrt(det A)). */
    Mat2 hermitianSquareRoot (const Mat2& m)
    {
        const double s = std::sqrt (std::max (0.0, m.determinant().real()));
        const double t = std::sqrt (std::max (0.0, m.a.real() + m.d.real() + 2.0 * s));
        if (t <= 0.0)
            return {};
        return { (m.a + s) / t, m.b / t, m.c / t, (m.d + s) / t };
    }

    void addToDiagonal (Mat2& m, double amount)
    {
        m.a += amount;
        m.d += amount;
    }

    /** First-order real spherical harmonics, ambiX (ACN order, SN3D). */
    std::array<double, 4> harmonics (const HrirSet::Direction& direction)
    {
        const double azimuth = direction.azimuthDegrees * pi / 180.0;
        const double elevation = direction.elevationDegrees * pi / 180.0;
        return { 1.0, std::sin (azimuth) * std::cos (elevation), std::sin (elevation),
                 std::cos (azimuth) * std::cos (elevation) };
    }

    /** Solves g x = b for every column b by Gaussian elimination with pivoting. */
    void solve4 (std::array<std::array<double, 4>, 4> g, std::vector<std::array<double, 4>>& columns)
    {
        for (int col = 0; col < 4; ++col)
        {
            int pivot = col;
            for (int r = col + 1; r < 4; ++r)
                if (std::abs (g[(size_t) r][(size_t) col]) > std::abs (g[(size_t) pivot][(size_t) col]))
                    pivot = r;
            std::swap (g[(size_t) col], g[(size_t) pivot]);
            for (auto& x : columns)
                std::swap (x[(size_t) col], x[(size_t) pivot]);

            for (int r = 0; r < 4; ++r)
            {
                if (r == col)
                    continue;
                const double f = g[(size_t) r][(size_t) col] / g[(size_t) col][(size_t) col];
                for (int k = 0; k < 4; ++k)
                    g[(size_t) r][(size_t) k] -= f * g[(size_t) col][(size_t) k];
                for (auto& x : columns)
                    x[(size_t) r] -= f * x[(size_t) col];
            }
        }
        for (auto& x : columns)
            for (int r = 0; r < 4; ++r)
                x[(size_t) r] /= g[(size_t) r][(size_t) r];
    }
}   // namespace

std::vector<double> solidAngleWeights (const std::vector<HrirSet::Direction>& directions)
{
    std::vector<std::array<double, 3>> unit;
    for (const auto& d : directions)
    {
        const double az = d.azimuthDegrees * pi / 180.0, el = d.elevationDegrees * pi / 180.0;
        unit.push_back ({ std::cos (az) * std::cos (el), std::sin (az) * std::cos (el), std::sin (el) });
    }

    // A Fibonacci spiral: points of equal area all over the sphere.
    constexpr int points = 8000;
    const double golden = pi * (3.0 - std::sqrt (5.0));
    std::vector<double> weights (directions.size(), 0.0);
    for (int i = 0; i < points; ++i)
    {
        const double z = 1.0 - (2.0 * i + 1.0) / points;
        const double r = std::sqrt (1.0 - z * z);
        const double x = r * std::cos (golden * i), y = r * std::sin (golden * i);
        size_t nearest = 0;
        double best = -2.0;
        for (size_t d = 0; d < unit.size(); ++d)
        {
            const double dot = x * unit[d][0] + y * unit[d][1] + z * unit[d][2];
            if (dot > best)
            {
                best = dot;
                nearest = d;
            }
        }
        weights[nearest] += 1.0 / points;
    }
    return weights;
}

BinauralFilters designMagLs (const HrirSet& set, const MagLsSettings& settings)
{
    const int q = set.count();
    int fftSize = 256;
    while (fftSize < settings.lengthFactor * set.length)
        fftSize *= 2;
    const int bins = fftSize / 2 + 1;

    // The HRTFs of both ears, direction by direction.
    std::vector<Complex> hLeft ((size_t) q * (size_t) bins), hRight (hLeft.size());
    {
        Fft<double> fft (fftSize);
        std::vector<Complex> buffer ((size_t) fftSize);
        for (int d = 0; d < q; ++d)
        {
            for (int ear = 0; ear < 2; ++ear)
            {
                const float* ir = ear == 0 ? set.leftOf (d) : set.rightOf (d);
                std::fill (buffer.begin(), buffer.end(), Complex());
                for (int n = 0; n < set.length; ++n)
                    buffer[(size_t) n] = ir[n];
                fft.forward (buffer.data());
                auto& target = ear == 0 ? hLeft : hRight;
                std::copy_n (buffer.begin(), bins, target.begin() + (long) d * bins);
            }
        }
    }
    const auto at = [bins] (std::vector<Complex>& h, int d, int k) -> Complex&
    { return h[(size_t) d * (size_t) bins + (size_t) k]; };

    const auto weights = solidAngleWeights (set.directions);

    // Diffuse-field equalisation: one gain per bin for both ears, so that the set averaged over
    // the sphere is flat. Bins far below the loudest (where the measurement holds no energy) are
    // not lifted by more than 30 dB.
    if (settings.diffuseFieldEqualise)
    {
        std::vector<double> power ((size_t) bins, 0.0);
        for (int k = 0; k < bins; ++k)
            for (int d = 0; d < q; ++d)
                power[(size_t) k] +=
                    weights[(size_t) d] * 0.5 * (std::norm (at (hLeft, d, k)) + std::norm (at (hRight, d, k)));
        const double loudest = *std::max_element (power.begin(), power.end());
        for (int k = 0; k < bins; ++k)
        {
            const double gain = loudest > 0.0 ? 1.0 / std::sqrt (std::max (power[(size_t) k], loudest * 1.0e-3)) : 0.0;
            for (int d = 0; d < q; ++d)
            {
                at (hLeft, d, k) *= gain;
                at (hRight, d, k) *= gain;
            }
        }
    }

    // The weighted least-squares fit: pinv = (Y'WY + lambda I)^-1 Y'W, 4 x q.
    std::vector<std::array<double, 4>> y ((size_t) q);
    std::array<std::array<double, 4>, 4> gram {};
    for (int d = 0; d < q; ++d)
    {
        y[(size_t) d] = harmonics (set.directions[(size_t) d]);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                gram[(size_t) i][(size_t) j] +=
                    weights[(size_t) d] * y[(size_t) d][(size_t) i] * y[(size_t) d][(size_t) j];
    }
    const double trace = gram[0][0] + gram[1][1] + gram[2][2] + gram[3][3];
    auto regularised = gram;
    for (int i = 0; i < 4; ++i)
        regularised[(size_t) i][(size_t) i] += 1.0e-3 * trace / 4.0;
    std::vector<std::array<double, 4>> pinv ((size_t) q);
    for (int d = 0; d < q; ++d)
        for (int i = 0; i < 4; ++i)
            pinv[(size_t) d][(size_t) i] = weights[(size_t) d] * y[(size_t) d][(size_t) i];
    solve4 (regularised, pinv);

    const auto fit = [&] (const std::vector<Complex>& target)
    {
        std::array<Complex, 4> coefficients {};
        for (int d = 0; d < q; ++d)
            for (int i = 0; i < 4; ++i)
                coefficients[(size_t) i] += pinv[(size_t) d][(size_t) i] * target[(size_t) d];
        return coefficients;
    };

    // decoder[ear][k][channel]
    std::array<std::vector<std::array<Complex, 4>>, 2> decoder;
    decoder[0].resize ((size_t) bins);
    decoder[1].resize ((size_t) bins);
    std::vector<Complex> target ((size_t) q);
    for (int ear = 0; ear < 2; ++ear)
    {
        auto& h = ear == 0 ? hLeft : hRight;
        for (int k = 0; k < bins; ++k)
        {
            const double frequency = k * set.sampleRate / fftSize;
            const bool magnitudeOnly = k > 0 && frequency >= settings.cutoffHz;
            for (int d = 0; d < q; ++d)
            {
                if (! magnitudeOnly)
                {
                    target[(size_t) d] = at (h, d, k);
                    continue;
                }
                // The phase the previous bin's decoder gives this direction.
                Complex previous;
                for (int i = 0; i < 4; ++i)
                    previous += y[(size_t) d][(size_t) i] * decoder[(size_t) ear][(size_t) k - 1][(size_t) i];
                target[(size_t) d] = std::polar (std::abs (at (h, d, k)), std::arg (previous));
            }
            decoder[(size_t) ear][(size_t) k] = fit (target);
        }
    }

    // The diffuse-field covariance constraint.
    if (settings.covarianceConstraint)
    {
        for (int k = 0; k < bins; ++k)
        {
            Mat2 wanted;
            for (int d = 0; d < q; ++d)
            {
                const Complex l = at (hLeft, d, k), r = at (hRight, d, k);
                const double w = weights[(size_t) d];
                wanted.a += w * std::norm (l);
                wanted.b += w * std::conj (l) * r;
                wanted.d += w * std::norm (r);
            }
            wanted.c = std::conj (wanted.b);

            // What the decoder gives: D^H G D with D the 4x2 matrix of the two ears' filters.
            std::array<std::array<Complex, 4>, 2> gd {};
            for (int ear = 0; ear < 2; ++ear)
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j)
                        gd[(size_t) ear][(size_t) i] +=
                            gram[(size_t) i][(size_t) j] * decoder[(size_t) ear][(size_t) k][(size_t) j];
            const auto inner = [&] (int e1, int e2)
            {
                Complex sum;
                for (int i = 0; i < 4; ++i)
                    sum += std::conj (decoder[(size_t) e1][(size_t) k][(size_t) i]) * gd[(size_t) e2][(size_t) i];
                return sum;
            };
            Mat2 achieved { inner (0, 0), inner (0, 1), inner (1, 0), inner (1, 1) };

            const double scale = std::max (1.0e-30, wanted.a.real() + wanted.d.real());
            addToDiagonal (achieved, 1.0e-9 * scale);
            addToDiagonal (wanted, 1.0e-9 * scale);

            // M = Kd^-1 P K with Kd, K the square roots of the achieved and wanted covariances
            // and P the unitary closest to mapping one onto the other: M^H (D^H G D) M equals
            // the wanted covariance, and D M stays as near to D as that allows.
            const Mat2 kAchieved = hermitianSquareRoot (achieved);
            const Mat2 kWanted = hermitianSquareRoot (wanted);
            const Mat2 cross = kWanted * kAchieved;
            const Mat2 p = hermitianSquareRoot (cross.adjoint() * cross).inverse() * cross.adjoint();
            const Mat2 mix = kAchieved.inverse() * p * kWanted;

            for (int i = 0; i < 4; ++i)
            {
                const Complex l = decoder[0][(size_t) k][(size_t) i], r = decoder[1][(size_t) k][(size_t) i];
                decoder[0][(size_t) k][(size_t) i] = l * mix.a + r * mix.c;
                decoder[1][(size_t) k][(size_t) i] = l * mix.b + r * mix.d;
            }
        }
    }

    // Back to impulse responses; the ends of the real-valued spectrum stay real. Both ends of
    // the window fade, so that what the fit leaves there does not click.
    BinauralFilters filters;
    filters.sampleRate = set.sampleRate;
    filters.length = fftSize;
    Fft<double> fft (fftSize);
    std::vector<Complex> buffer ((size_t) fftSize);
    const int fade = fftSize / 8;
    // The magnitude fit's phase puts a little of each response before time zero, where the
    // transform wraps it to the end: the filters start this many samples early to hold it.
    const int lead = fftSize / 8;
    for (int ear = 0; ear < 2; ++ear)
    {
        for (int i = 0; i < 4; ++i)
        {
            for (int k = 0; k < bins; ++k)
            {
                Complex value = decoder[(size_t) ear][(size_t) k][(size_t) i];
                if (k == 0 || k == bins - 1)
                    value = value.real();
                buffer[(size_t) k] = value;
                if (k > 0 && k < bins - 1)
                    buffer[(size_t) (fftSize - k)] = std::conj (value);
            }
            fft.inverse (buffer.data());
            auto& out = ear == 0 ? filters.left[(size_t) i] : filters.right[(size_t) i];
            out.resize ((size_t) fftSize);
            for (int n = 0; n < fftSize; ++n)
            {
                double taper = 1.0;
                if (n >= fftSize - fade)
                    taper = 0.5 * (1.0 + std::cos (pi * (n - (fftSize - fade) + 1) / (fade + 1)));
                else if (n < fade / 2)
                    taper = 0.5 * (1.0 - std::cos (pi * (n + 1) / (fade / 2 + 1)));
                out[(size_t) n] = (float) (buffer[(size_t) ((n - lead + fftSize) % fftSize)].real() * taper);
            }
        }
    }
    return filters;
}
}   // namespace binaural
