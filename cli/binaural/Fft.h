#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace binaural
{
/** An in-place radix-2 complex FFT of a fixed power-of-two size.

    forward() computes X[k] = sum x[n] e^(-2 pi i k n / N); inverse() the same with the opposite
    sign and a 1/N scale, so inverse (forward (x)) == x. Tables are made once by the
    constructor; the transforms themselves allocate nothing. */
template <typename Real>
class Fft
{
public:
    using Complex = std::complex<Real>;

    explicit Fft (int sizeToUse)
        : size (sizeToUse),
          twiddles ((size_t) (sizeToUse / 2)),
          reversed ((size_t) sizeToUse)
    {
        int bits = 0;
        while ((1 << bits) < size)
            ++bits;

        for (int i = 0; i < size; ++i)
        {
            int r = 0;
            for (int b = 0; b < bits; ++b)
                r |= ((i >> b) & 1) << (bits - 1 - b);
            reversed[(size_t) i] = r;
        }
        const double step = -2.0 * 3.14159265358979323846 / (double) size;
        for (int k = 0; k < size / 2; ++k)
            twiddles[(size_t) k] = Complex ((Real) std::cos (step * k), (Real) std::sin (step * k));
    }

    int getSize() const noexcept { return size; }

    void forward (Complex* data) const noexcept { transform (data, false); }

    void inverse (Complex* data) const noexcept
    {
        transform (data, true);
        const Real scale = Real (1) / (Real) size;
        for (int i = 0; i < size; ++i)
            data[i] *= scale;
    }

    /** True for 1, 2, 4, 8... */
    static bool isPowerOfTwo (int n) noexcept { return n > 0 && (n & (n - 1)) == 0; }

private:
    void transform (Complex* data, bool conjugate) const noexcept
    {
        for (int i = 0; i < size; ++i)
        {
            const int r = reversed[(size_t) i];
            if (r > i)
                std::swap (data[i], data[r]);
        }

        for (int half = 1; half < size; half *= 2)
        {
            const int stride = size / (2 * half);
            for (int start = 0; start < size; start += 2 * half)
            {
                for (int k = 0; k < half; ++k)
                {
                    auto w = twiddles[(size_t) (k * stride)];
                    if (conjugate)
                        w = std::conj (w);
                    const Complex a = data[start + k];
                    const Complex b = data[start + k + half] * w;
                    data[start + k] = a + b;
                    data[start + k + half] = a - b;
                }
            }
        }
    }

    int size;
    std::vector<Complex> twiddles;
    std::vector<int> reversed;
};
}   // namespace binaural
