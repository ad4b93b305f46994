/*
 * Convolves four B-format channels with eight binaural filters by overlap-add in the frequency
 * domain. The constructor sizes every buffer and transforms the filters once. process collects
 * samples into inputBlock, hands out the previous block's result from outputBlock at the same
 * positions, and calls processBlock whenever blockSize samples are in. processBlock transforms two
 * channels per complex FFT, sums both ears' products into one spectrum, and carries the part past
 * blockSize in overlap to later blocks. reset clears the buffered audio but keeps the filter
 * spectra.
 */
#include "BinauralConvolver.h"

#include <algorithm>

namespace binaural
{
BinauralConvolver::BinauralConvolver (const BinauralFilters& filters)
    : blockSize (std::max (1, filters.length)),
      fftSize (
          [this]
          {
              // This is the smallest power of two of at least 2 * blockSize, so a block convolved
              // with blockSize taps does not wrap; blockSize 300, for example, gives 1024. It
              // reads blockSize, which is declared and so initialised before fftSize.
              int n = 2;
              while (n < 2 * blockSize)
                  n *= 2;
              return n;
          }()),
      fft (fftSize),
      leftSpectra ((size_t) (4 * fftSize)),
      rightSpectra ((size_t) (4 * fftSize)),
      inputBlock ((size_t) (4 * blockSize)),
      outputBlock ((size_t) (2 * blockSize)),
      overlap ((size_t) (2 * (fftSize - blockSize))),
      pairA ((size_t) fftSize),
      pairB ((size_t) fftSize),
      sum ((size_t) fftSize)
{
    for (int ear = 0; ear < 2; ++ear)
    {
        const auto& taps = ear == 0 ? filters.left : filters.right;
        auto& spectra = ear == 0 ? leftSpectra : rightSpectra;
        for (int c = 0; c < 4; ++c)
        {
            Complex* spectrum = spectra.data() + c * fftSize;
            // The spectrum vector starts zeroed, so the taps are zero-padded to fftSize before the
            // transform.
            for (int n = 0; n < (int) taps[(size_t) c].size() && n < fftSize; ++n)
                spectrum[n] = taps[(size_t) c][(size_t) n];
            fft.forward (spectrum);
        }
    }
}

void BinauralConvolver::reset() noexcept
{
    std::fill (inputBlock.begin(), inputBlock.end(), 0.0f);
    std::fill (outputBlock.begin(), outputBlock.end(), 0.0f);
    std::fill (overlap.begin(), overlap.end(), 0.0f);
    filled = 0;
}

void BinauralConvolver::process (const float* const* in, float* const* out, int n) noexcept
{
    int done = 0;
    while (done < n)
    {
        const int step = std::min (n - done, blockSize - filled);
        for (int c = 0; c < 4; ++c)
            std::copy_n (in[c] + done, step, inputBlock.begin() + c * blockSize + filled);
        for (int ear = 0; ear < 2; ++ear)
            std::copy_n (outputBlock.begin() + ear * blockSize + filled, step, out[ear] + done);
        filled += step;
        done += step;
        if (filled == blockSize)
        {
            processBlock();
            filled = 0;
        }
    }
}

void BinauralConvolver::processBlock() noexcept
{
    // Two real channels per complex transform: W + iY and Z + iX.
    std::fill (sum.begin(), sum.end(), Complex());
    for (int pair = 0; pair < 2; ++pair)
    {
        const float* re = inputBlock.data() + (2 * pair) * blockSize;
        const float* im = inputBlock.data() + (2 * pair + 1) * blockSize;
        for (int i = 0; i < fftSize; ++i)
            pairA[(size_t) i] = i < blockSize ? Complex (re[i], im[i]) : Complex();
        fft.forward (pairA.data());

        const Complex* l0 = leftSpectra.data() + (2 * pair) * fftSize;
        const Complex* l1 = leftSpectra.data() + (2 * pair + 1) * fftSize;
        const Complex* r0 = rightSpectra.data() + (2 * pair) * fftSize;
        const Complex* r1 = rightSpectra.data() + (2 * pair + 1) * fftSize;
        for (int k = 0; k < fftSize; ++k)
        {
            const Complex z = pairA[(size_t) k];
            // This is the bin mirrored around zero, conjugated. The mask maps k = 0 to 0 and
            // relies on fftSize being a power of two.
            const Complex zm = std::conj (pairA[(size_t) ((fftSize - k) & (fftSize - 1))]);
            const Complex a = 0.5f * (z + zm);                    // spectrum of the real part
            const Complex b = Complex (0.0f, -0.5f) * (z - zm);   // spectrum of the imaginary part
            const Complex left = a * l0[k] + b * l1[k];
            const Complex right = a * r0[k] + b * r1[k];
            // Both ears are real: left + i right comes back as one transform.
            sum[(size_t) k] += left + Complex (0.0f, 1.0f) * right;
        }
    }
    fft.inverse (sum.data());

    // The result runs past the block into the tail. With blockSize 300 and fftSize 1024 the tail
    // is 724 samples, longer than a block, so carried values pass through several blocks.
    const int tail = fftSize - blockSize;
    for (int ear = 0; ear < 2; ++ear)
    {
        float* ready = outputBlock.data() + ear * blockSize;
        float* carried = overlap.data() + ear * tail;
        for (int i = 0; i < blockSize; ++i)
        {
            const float v = ear == 0 ? sum[(size_t) i].real() : sum[(size_t) i].imag();
            ready[i] = v + (i < tail ? carried[i] : 0.0f);
        }
        // What is left of the carried tail moves up, and this block's tail is added to it.
        for (int i = 0; i < tail; ++i)
        {
            // Reading i + blockSize before writing i lets the shift run in place, as i only grows.
            const float before = i + blockSize < tail ? carried[i + blockSize] : 0.0f;
            const float v = ear == 0 ? sum[(size_t) (blockSize + i)].real() : sum[(size_t) (blockSize + i)].imag();
            carried[i] = before + v;
        }
    }
}
}   // namespace binaural
