#include "AudioInput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// libFuzzer hands arbitrary bytes to the renderer's input reading, as a damaged or hostile
// file would: the format told by content, the WAV, AIFF and FLAC readers, the measure of the
// frames present, and the block reads with their clean-up of samples that are not finite. The
// sanitizers catch bad memory use and undefined behaviour; the checks below what the renderer
// relies on.

extern "C" int LLVMFuzzerTestOneInput (const unsigned char* data, size_t size);

namespace
{
constexpr int blockSize = 512;
constexpr juce::int64 framesToRead = 1 << 16;   // enough to cross many blocks, fast per input

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "input reading: %s\n", what);
    std::abort();
}
}   // namespace

extern "C" int LLVMFuzzerTestOneInput (const unsigned char* data, size_t size)
{
    AudioInput input;
    if (input.open (std::make_unique<juce::MemoryInputStream> (data, size, false), "fuzz input").failed())
        return 0;

    if (! AudioInput::isSupportedChannelCount (input.channels()))
        fail ("a channel count the plug-in does not take was let through");
    if (! (input.sampleRate() >= 1.0 && input.sampleRate() <= 1.0e6))
        fail ("an unusable sample rate was let through");
    if (input.framesPresent() < 0 || input.framesPresent() > input.declaredFrames())
        fail ("more frames present than the header counts");

    // As the renderer reads: blocks into a buffer of at least the four output channels.
    juce::AudioBuffer<float> buffer (juce::jmax (input.channels(), 4), blockSize);
    const auto frames = juce::jmin (input.framesPresent(), framesToRead);
    for (juce::int64 position = 0; position < frames; position += blockSize)
    {
        const int n = (int) juce::jmin ((juce::int64) blockSize, frames - position);
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        if (! input.read (buffer, position, n))
            return 0;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int s = 0; s < n; ++s)
                if (! std::isfinite (buffer.getSample (c, s)))
                    fail ("a sample that is not finite reached the engine");
    }
    if (input.nonFiniteSamples() > 0 && (input.firstNonFiniteFrame() < 0 || input.firstNonFiniteChannel() < 1))
        fail ("samples that are not finite were counted without a place");
    return 0;
}
