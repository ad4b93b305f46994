#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** An audio file as the renderer reads it.

    The format is told by the content (RIFF/RF64 WAVE, FORM AIFF/AIFC, FLAC), never by the name.
    What cannot be rendered is refused with its cause: not audio, an encoding that is not read
    (a-law, µ-law, ADPCM, 64-bit float and the like), a channel count the plug-in does not take.
    Damage is measured, not hidden: a WAV or AIFF header that counts more frames than the file
    holds gives framesPresent() below declaredFrames(), and samples that are not finite are
    counted and read as silence. */
class AudioInput
{
public:
    AudioInput();
    ~AudioInput();

    /** Opens a regular file (never a FIFO or device, which could hang the read). */
    juce::Result openFile (const juce::String& path);

    /** Opens the audio in a stream, which is taken over. `name` is what messages call it. */
    juce::Result open (std::unique_ptr<juce::InputStream> stream, const juce::String& name);

    int channels() const { return (int) reader->numChannels; }
    double sampleRate() const { return reader->sampleRate; }
    const juce::String& formatName() const { return format; }

    /** The frames the header counts, and those the file really holds (never more). */
    juce::int64 declaredFrames() const { return declared; }
    juce::int64 framesPresent() const { return present; }

    /** Reads n frames from position into the first channels() channels of the buffer (the rest
        cleared). Samples that are not finite become 0 and are counted. False when the file
        could not be read (the cause in readFailure()). */
    bool read (juce::AudioBuffer<float>& buffer, juce::int64 position, int n);

    juce::String readFailure() const;

    juce::int64 nonFiniteSamples() const { return nonFinite; }
    juce::int64 firstNonFiniteFrame() const { return firstBadFrame; }
    int firstNonFiniteChannel() const { return firstBadChannel; }

    /** The channel counts the plug-in takes: 1, 2, 4, 6 and 8. */
    static bool isSupportedChannelCount (int channels);

private:
    class TrackingStream;

    juce::Result measureFramesPresent();

    juce::String name, format;
    TrackingStream* tracking = nullptr;   // owned by the reader
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 declared = 0, present = 0;
    bool uncompressed = false;
    juce::int64 nonFinite = 0, firstBadFrame = -1;
    int firstBadChannel = -1;
};
