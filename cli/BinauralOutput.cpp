/*
 * Turns rendered first-order B-format into a two-channel headphone file. open loads an HRIR set
 * from a SOFA file at the render's rate, builds a convolver from its MagLS design and opens the
 * output target with a writer made by the caller's factory. write converts each block to ambiX and
 * convolves it in pieces of at most chunk frames, and finish pushes the filter tail out; commit or
 * discard then settle the file. The convolver's latency is dropped from the start and made up with
 * silence at the end, so the headphone file has as many frames as the B-format input.
 */
#include "BinauralOutput.h"

#include "binaural/HrirSet.h"
#include "binaural/MagLsDesign.h"

#include <cerrno>
#include <cmath>

namespace
{
// Most frames converted and convolved at once; ambiX and ears hold exactly this many, so every
// block is cut into pieces no longer than this.
constexpr int chunk = 4096;
}

juce::Result BinauralOutput::open (const juce::String& pathToUse, const juce::String& sofaPath, double sampleRate,
                                   const WriterFactory& createWriter)
{
    path = pathToUse;
    // An empty sofaPath falls back to the default set, and only then does the message carry the
    // install hint.
    const auto sofa = sofaPath.isNotEmpty() ? sofaPath : juce::String (binaural::defaultSofaPath());
    if (! juce::File (sofa).existsAsFile())
        return juce::Result::fail ("no such SOFA file: " + sofa +
                                   (sofaPath.isEmpty() ? " (install libmysofa1, or give --sofa FILE)" : ""));

    binaural::HrirSet set;
    if (const auto problem = binaural::loadSofa (sofa.toStdString(), sampleRate, set); ! problem.empty())
        return juce::Result::fail (sofa + ": " + juce::String (problem));

    // toSkip starts at the latency, so convolve drops that many leading frames before anything
    // reaches the file.
    convolver = std::make_unique<binaural::BinauralConvolver> (binaural::designMagLs (set));
    toSkip = convolver->latency();
    ambiX.setSize (4, chunk);
    ears.setSize (2, chunk);

    // The target is opened first because the factory's writer writes into its stream; if no writer
    // comes back, discard removes what open created.
    if (auto opened = target.open (path, "the --binaural file"); opened.failed())
        return opened;
    writer = createWriter (target, 2);
    if (writer == nullptr)
    {
        target.discard();
        return juce::Result::fail ("cannot write the binaural rendering to " + path);
    }
    return juce::Result::ok();
}

juce::Result BinauralOutput::write (const juce::AudioBuffer<float>& bformat, int n, bool fuma)
{
    // Example: n = 10000 is converted as pieces of 4096, 4096 and 1808 frames.
    for (int start = 0; start < n; start += chunk)
    {
        const int count = std::min (chunk, n - start);
        // ambiX W Y Z X from FuMa W X Y Z: W back to full level, the order changed.
        static constexpr int fromFuMa[] = { 0, 2, 3, 1 };
        for (int c = 0; c < 4; ++c)
        {
            // FuMa destination c reads source fromFuMa[c] and W is raised by sqrt2; a non-finite
            // sample becomes 0 so that it cannot spread through the filters.
            const float* source = bformat.getReadPointer (fuma ? fromFuMa[c] : c, start);
            const float gain = fuma && c == 0 ? juce::MathConstants<float>::sqrt2 : 1.0f;
            float* destination = ambiX.getWritePointer (c);
            for (int s = 0; s < count; ++s)
                destination[s] = std::isfinite (source[s]) ? source[s] * gain : 0.0f;
        }
        if (auto written = convolve (count); written.failed())
            return written;
    }
    return juce::Result::ok();
}

juce::Result BinauralOutput::convolve (int n)
{
    convolver->process (ambiX.getArrayOfReadPointers(), ears.getArrayOfWritePointers(), n);
    // Example: latency 300 and a first piece of 4096 give skipped 300 and ready 3796 from frame
    // 300; later pieces skip nothing. A latency longer than one piece leaves several pieces with
    // nothing to write.
    const int skipped = std::min (toSkip, n);
    toSkip -= skipped;
    const int ready = n - skipped;
    if (ready == 0)
        return juce::Result::ok();

    for (int ear = 0; ear < 2; ++ear)
    {
        const float* samples = ears.getReadPointer (ear, skipped);
        // loudest holds the peak over both ears of every frame written, which peak() reports.
        for (int s = 0; s < ready; ++s)
            loudest = std::max (loudest, std::abs (samples[s]));
    }
    const float* channels[] = { ears.getReadPointer (0, skipped), ears.getReadPointer (1, skipped) };
    // The stream's own error code is reported when it has one; a writer that fails without one is
    // reported as EIO.
    if (! writer->writeFromFloatArrays (channels, 2, ready) || target.stream().writeError() != 0)
        return juce::Result::fail (
            "writing " + path + " failed: " +
            FileAccess::describeError (target.stream().writeError() != 0 ? target.stream().writeError() : EIO));
    return juce::Result::ok();
}

juce::Result BinauralOutput::finish()
{
    // The last samples are still in the filters: silence pushes them out, so that the file has
    // as many frames as the B-format rendering.
    ambiX.clear();
    // Example: latency 5000 flushes pieces of 4096 and 904, so frames written = input frames -
    // 5000 + 5000.
    for (int remaining = convolver->latency(); remaining > 0;)
    {
        const int n = std::min (chunk, remaining);
        if (auto written = convolve (n); written.failed())
            return written;
        remaining -= n;
    }
    // Resetting the writer lets it write out what it still holds before the stream's error is
    // checked.
    writer.reset();
    if (target.stream().writeError() != 0)
        return juce::Result::fail ("writing " + path +
                                   " failed: " + FileAccess::describeError (target.stream().writeError()));
    return juce::Result::ok();
}

void BinauralOutput::discard()
{
    // The writer goes first because it writes into the target's stream.
    writer.reset();
    target.discard();
}
