#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <functional>
#include <optional>

class CorvaneAudioProcessor;

/** What a finished render reports. */
struct RenderSummary
{
    double sampleRate = 0.0;
    juce::int64 frames = 0;
    int inputChannels = 0;
    juce::String layoutName;
    int outputConvention = 1;
    int bits = 32;
    std::array<float, 4> peak {};   // per output channel, linear
    std::array<double, 4> rms {};   // per output channel, linear

    /** A few lines for the terminal: duration, layout and per-channel peak and RMS in dBFS. */
    juce::String describe (const juce::String& outputPath) const;
};

/** Renders one file (or the demo signal) through CorvaneAudioProcessor into a 4-channel WAV.

    The output is written to a temporary file beside OUTPUT and moved into place only when
    everything succeeded, so a failed run leaves no partial file and never destroys an existing
    one. */
class OfflineRenderer
{
public:
    /** Called after every block with the fraction done (0..1) and the length of the whole
        render in seconds. */
    using Progress = std::function<void (double fractionDone, double totalSeconds)>;

    juce::Result render (const RenderOptions& options, RenderSummary& summary, const Progress& progress);

    /** Writes the state block that --state and the options produce, without rendering. */
    juce::Result saveStateOnly (const RenderOptions& options);

private:
    juce::Result openInput (const RenderOptions& options);
    juce::Result checkOutput (const RenderOptions& options, const juce::File& outputFile) const;
    /** The input layout: the --layout choice, else the saved state's, else the default for the
        channel count. */
    juce::Result chooseLayout (const RenderOptions& options, std::optional<int> stateLayout, int& id) const;
    /** Applies the settings that were given (and the layout, if any), then puts every glide at
        its end. */
    static void configure (CorvaneAudioProcessor& processor, const RenderOptions& options, std::optional<int> layoutID);
    /** Restores the --state block, if one was given; a file that is not a state block fails. */
    static juce::Result applyState (CorvaneAudioProcessor& processor, const RenderOptions& options);
    /** Writes the processor's state block to the --save-state file, if one was given. */
    static juce::Result saveState (CorvaneAudioProcessor& processor, const RenderOptions& options);

    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
};
