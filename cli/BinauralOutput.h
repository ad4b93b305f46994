#pragma once

#include "FileAccess.h"
#include "binaural/BinauralConvolver.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

/** The headphone rendering the renderer writes beside (or instead of) its B-format output.

    open() reads the HRIR set and designs the decoder once; write() takes the B-format blocks as
    they are rendered and writes two channels of the same length, in step with them; finish()
    writes what the filters still hold for the last samples. Nothing is kept but one block per
    channel, whatever the length of the file. */
class BinauralOutput
{
public:
    using WriterFactory =
        std::function<std::unique_ptr<juce::AudioFormatWriter> (FileAccess::OutputTarget&, int channels)>;

    /** sofaPath empty: the set libmysofa ships. */
    juce::Result open (const juce::String& path, const juce::String& sofaPath, double sampleRate,
                       const WriterFactory& createWriter);

    /** bformat: 4 channels, n samples; fuma: W X Y Z with W at -3 dB, else ambiX W Y Z X. */
    juce::Result write (const juce::AudioBuffer<float>& bformat, int n, bool fuma);

    juce::Result finish();
    juce::Result commit() { return target.commit(); }
    void discard();

    float peak() const noexcept { return loudest; }

private:
    juce::Result convolve (int n);

    juce::String path;
    FileAccess::OutputTarget target;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    std::unique_ptr<binaural::BinauralConvolver> convolver;
    juce::AudioBuffer<float> ambiX, ears;
    int toSkip = 0;   // the convolver's latency, not yet dropped from the start
    float loudest = 0.0f;
};
