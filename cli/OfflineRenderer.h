#pragma once

#include "AudioInput.h"
#include "Automation.h"
#include "RenderOptions.h"

#include "FileAccess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <functional>
#include <optional>

class BinauralOutput;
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
    juce::String fileType = "WAV";
    juce::StringArray warnings;   // damaged input and dropped channels, for stderr
    juce::String binauralFile;    // the --binaural file, if one was written
    float binauralPeak = 0.0f;    // its peak, linear

    /** A few lines for the terminal: duration, layout and per-channel peak and RMS in dBFS. */
    juce::String describe (const juce::String& outputPath) const;
    /** The line about the --binaural file, if one was written. */
    juce::String describeBinaural() const;
};

/** Renders one file (or the demo signal) through CorvaneAudioProcessor into a 4-channel WAV,
    FLAC or AIFF file.

    A regular OUTPUT is written to a temporary file beside it and moved into place only when
    everything succeeded, so a failed run leaves no partial file and never destroys an existing
    one; a device, FIFO or standard output is written straight into. No file is both read and
    written in one run. */
class OfflineRenderer
{
public:
    /** Called after every block with the fraction done (0..1) and the length of the whole
        render in seconds. */
    using Progress = std::function<void (double fractionDone, double totalSeconds)>;

    juce::Result render (const RenderOptions& options, RenderSummary& summary, const Progress& progress);

    /** Keyframes that move the source during the render (read by the caller, so that a bad
        file is reported before anything is opened). */
    void setAutomation (Automation keyframes) { automation = std::move (keyframes); }

    /** --decode-only: the 4-channel B-format INPUT straight to the --binaural file. */
    juce::Result decodeOnly (const RenderOptions& options, RenderSummary& summary, const Progress& progress);

    /** Writes the state block that --state and the options produce, without rendering. */
    juce::Result saveStateOnly (const RenderOptions& options);

private:
    /** Refuses a run in which one file would be both read and written, or written twice. */
    static juce::Result checkPaths (const RenderOptions& options, bool rendering);
    /** Reads the --state block, if one was given; a file that is not a state block fails. */
    static juce::Result loadState (const RenderOptions& options, std::optional<juce::MemoryBlock>& block);
    /** Fails for a header that counts no frames, or (with --strict) more than the file holds;
        otherwise notes the damage in the summary's warnings. */
    juce::Result checkDeclaredLength (const RenderOptions& options, RenderSummary& summary) const;
    /** A path to be written that is a folder, or in a folder that does not exist, fails. */
    static juce::Result checkOutputPath (const juce::String& path, const juce::String& label);
    static std::unique_ptr<juce::AudioFormatWriter> createWriter (FileAccess::OutputTarget& target,
                                                                  RenderOptions::FileType type, double rate,
                                                                  int channels, int bits, juce::int64 frames);
    /** Opens the --binaural file, if one was given: its type by its own name, the HRIRs read
        and the decoder designed. */
    juce::Result openBinaural (const RenderOptions& options, BinauralOutput& binaural) const;
    void noteBinauralPeak (const RenderOptions& options, const BinauralOutput& binaural, RenderSummary& summary) const;
    juce::Result openInput (const RenderOptions& options, const std::optional<juce::MemoryBlock>& state);
    /** Reads n frames of INPUT from position into the buffer; fails on a read error, and with
        --strict on a sample that is not finite. */
    juce::Result readInputBlock (const RenderOptions& options, juce::AudioBuffer<float>& buffer, juce::int64 position,
                                 int n);
    /** What OUTPUT is written as: --file-type, else its extension; a device, FIFO or standard
        output without one gets WAV. */
    static juce::Result chooseFileType (const RenderOptions& options, RenderOptions::FileType& type, int& bits);
    /** The input layout: the --layout choice, else the saved state's, else the default for the
        channel count. */
    juce::Result chooseLayout (const RenderOptions& options, std::optional<int> stateLayout, int& id) const;
    /** Applies the settings that were given (and the layout, if any), then puts every glide at
        its end. */
    static void configure (CorvaneAudioProcessor& processor, const RenderOptions& options, std::optional<int> layoutID);
    /** Writes the processor's state block to the --save-state file's temporary file (committed
        by the caller), if one was given. */
    static juce::Result saveState (CorvaneAudioProcessor& processor, const RenderOptions& options,
                                   FileAccess::OutputTarget& target);

    AudioInput input;
    Automation automation;
    std::unique_ptr<juce::AudioFormatReader> demoReader;
    int inputChannels = 0;
    double sampleRate = 0.0;
    juce::int64 length = 0;
};
