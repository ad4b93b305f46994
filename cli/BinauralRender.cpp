// The renderer's headphone output: the --binaural file beside OUTPUT, and --decode-only.

#include "BinauralOutput.h"
#include "OfflineRenderer.h"

#include <cmath>

// Without --binaural nothing is opened; otherwise the path is checked, a type is chosen from the
// binaural file's own name, and the output is opened with a factory that captures type, bits,
// length and rate by value.
juce::Result OfflineRenderer::openBinaural (const RenderOptions& options, BinauralOutput& binaural) const
{
    if (options.binauralFile.isEmpty())
        return juce::Result::ok();

    if (auto checked = checkOutputPath (options.binauralFile, "the --binaural file"); checked.failed())
        return checked;

    // The file's own name says its type; --file-type and --bits are OUTPUT's, but a --bits that
    // fits the type applies to both.
    auto binauralOptions = options;
    // OUTPUT is replaced and --file-type cleared so that chooseFileType judges by the binaural
    // file's name alone.
    binauralOptions.output = options.binauralFile;
    binauralOptions.fileType.reset();
    auto type = RenderOptions::FileType::wav;
    int bits = 32;
    // The first try keeps --bits; if that fails it is retried without --bits, and only a second
    // failure is reported, with the first message's wording pointed at the binaural file.
    if (auto chosen = chooseFileType (binauralOptions, type, bits); chosen.failed())
    {
        binauralOptions.bits.reset();
        if (chooseFileType (binauralOptions, type, bits).failed())
            return juce::Result::fail (chosen.getErrorMessage().replace ("OUTPUT", "the --binaural file"));
    }

    // Copies of the renderer's length and rate, so the factory keeps its own values.
    const auto frames = length;
    const auto rate = sampleRate;
    return binaural.open (options.binauralFile, options.sofaFile, sampleRate,
                          [type, bits, frames, rate] (FileAccess::OutputTarget& target, int channels)
                          { return createWriter (target, type, rate, channels, bits, frames); });
}

void OfflineRenderer::noteBinauralPeak (const RenderOptions& options, const BinauralOutput& binaural,
                                        RenderSummary& summary) const
{
    if (options.binauralFile.isEmpty())
        return;
    summary.binauralFile = options.binauralFile;
    summary.binauralPeak = binaural.peak();
    // Example: a peak of 1.5 gives 20·log10(1.5) ≈ 3.5, warned as +3.5 dBFS.
    if (binaural.peak() > 1.0f)
        summary.warnings.add ("the binaural rendering peaks at +" +
                              juce::String (20.0 * std::log10 (binaural.peak()), 1) +
                              " dBFS, above full scale: it clips unless written as 32-bit float; lower --gain");
}

// Decodes a 4-channel input straight to the binaural file, block by block, with no B-format
// output; every failure after the file is opened goes through abandon, which removes the partial
// file.
juce::Result OfflineRenderer::decodeOnly (const RenderOptions& options, RenderSummary& summary,
                                          const Progress& progress)
{
    if (auto clash = checkPaths (options, true); clash.failed())
        return clash;
    if (auto opened = openInput (options, std::nullopt); opened.failed())
        return opened;
    if (inputChannels != 4)
        return juce::Result::fail ("--decode-only takes first-order B-format, 4 channels; " + options.input + " has " +
                                   juce::String (inputChannels));
    if (auto counted = checkDeclaredLength (options, summary); counted.failed())
        return counted;

    BinauralOutput binaural;
    if (auto opened = openBinaural (options, binaural); opened.failed())
        return opened;

    // A convention of 0 reads the input as FuMa; an absent one counts as 1, ambiX.
    const bool fuma = options.outputConvention.value_or (1) == 0;
    juce::AudioBuffer<float> buffer (4, options.blockSize);
    const auto abandon = [&binaural] (const juce::String& message)
    {
        binaural.discard();
        return juce::Result::fail (message);
    };

    for (juce::int64 position = 0; position < length;)
    {
        // Only the last block is shorter: length 10000 with blockSize 4096 reads 4096, 4096 and
        // 1808 frames.
        const int n = (int) std::min ((juce::int64) options.blockSize, length - position);
        // The buffer shrinks for the last block without reallocating and is cleared so each block
        // starts from silence.
        buffer.setSize (4, n, false, false, true);
        buffer.clear();
        if (auto read = readInputBlock (options, buffer, position, n); read.failed())
            return abandon (read.getErrorMessage());
        if (auto written = binaural.write (buffer, n, fuma); written.failed())
            return abandon (written.getErrorMessage());

        position += n;
        if (progress)
            progress ((double) position / (double) length, (double) length / sampleRate);
    }

    // finish comes before commit so that the filter tail is in the file before it is moved into
    // place.
    if (auto finished = binaural.finish(); finished.failed())
        return abandon (finished.getErrorMessage());
    if (auto committed = binaural.commit(); committed.failed())
        return abandon (committed.getErrorMessage());

    // The reader counts non-finite samples as it reads; the warning names the count and where the
    // first one was.
    if (input.nonFiniteSamples() > 0)
        summary.warnings.add (options.input + " has " + juce::String (input.nonFiniteSamples()) + " sample" +
                              (input.nonFiniteSamples() == 1 ? "" : "s") +
                              " that are not finite (NaN or infinity), decoded as silence; the first at frame " +
                              juce::String (input.firstNonFiniteFrame()) + ", channel " +
                              juce::String (input.firstNonFiniteChannel()));

    // The summary reports the input's rate and length and the convention it was decoded as.
    summary.sampleRate = sampleRate;
    summary.frames = length;
    summary.inputChannels = 4;
    summary.outputConvention = fuma ? 0 : 1;
    summary.layoutName = fuma ? "FuMa B-format" : "ambiX B-format";
    noteBinauralPeak (options, binaural, summary);
    return juce::Result::ok();
}
