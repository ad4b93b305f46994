#pragma once

#include "Fft.h"
#include "MagLsDesign.h"

#include <complex>
#include <vector>

namespace binaural
{
/** Streams first-order B-format (ambiX) through a set of binaural filters by FFT overlap-add.

    Blocks of the filters' length are transformed at once; any number of samples can be passed
    per call, and the output lags the input by latency() samples. All memory is taken by the
    constructor: process() allocates nothing and its cost does not grow with the stream. */
class BinauralConvolver
{
public:
    explicit BinauralConvolver (const BinauralFilters& filters);

    int latency() const noexcept { return blockSize; }

    /** in: 4 channels W Y Z X of n samples; out: left and right, n samples. */
    void process (const float* const* in, float* const* out, int n) noexcept;

    void reset() noexcept;

private:
    void processBlock() noexcept;

    using Complex = std::complex<float>;
    int blockSize;
    int fftSize;
    Fft<float> fft;
    // Filter spectra, all fftSize bins: [channel][bin] per ear.
    std::vector<Complex> leftSpectra, rightSpectra;
    std::vector<float> inputBlock;    // 4 x blockSize
    std::vector<float> outputBlock;   // 2 x blockSize, ready to read
    std::vector<float> overlap;       // 2 x blockSize
    std::vector<Complex> pairA, pairB, sum;
    int filled = 0;
};
}   // namespace binaural
