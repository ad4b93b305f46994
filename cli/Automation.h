#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

class CorvaneAudioProcessor;

/** Keyframed settings for orvel-pan-render --automation: a CSV file with a header row naming
    its columns, "time" in seconds and any of azimuth (or azimuth_unwrapped), elevation,
    distance, width and gain, in the units of the command-line options.

    Between keyframes each value moves linearly; before the first keyframe the first value holds,
    after the last the last. Azimuth takes the shorter way round (-170 to 170 passes behind the
    listener); a half turn exactly goes the way the numbers go. A column azimuth_unwrapped is
    taken literally instead: 0 to 720 is two full turns to the right, any finite value allowed.

    The values reach the processor as a host's automation does: through its parameters, at the
    start of every piece of at most maxPieceLength samples, and the engine glides from there. */
class Automation
{
public:
    enum Column
    {
        azimuth = 0,
        elevation,
        distance,
        width,
        gain,
        numColumns
    };

    /** Pieces start at every multiple of this many samples from the start of the render. */
    static constexpr int maxPieceLength = 32;

    /** Reads a keyframe file. Fails with one line naming the file, the line and the column. */
    juce::Result load (const juce::String& path);

    /** Reads keyframes from text; name is what the messages call it. */
    juce::Result parse (const juce::String& text, const juce::String& name);

    /** A source circling the listener to the right, one turn every turnSeconds, from the front. */
    static Automation circling (double turnSeconds);

    bool isEmpty() const noexcept { return times.empty(); }
    bool has (Column column) const noexcept { return ! values[(size_t) column].empty(); }
    int numKeyframes() const noexcept { return (int) times.size(); }

    /** Sets the processor's parameter of every column the file has to its value at that time.
        Parameters that already hold the value are left alone. */
    void apply (CorvaneAudioProcessor& processor, double seconds) const;

    /** Processes one block that starts at frame position of the render: in pieces that end at
        every multiple of maxPieceLength frames, with apply at each multiple (a piece that starts
        between two, at the start of a block, keeps the values already set). No allocation. */
    void process (CorvaneAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                  juce::int64 position, double sampleRate) const;

    /** A value in user units as the processor's parameter holds it (0..1). */
    static float toParameter (Column column, double value) noexcept;
    static int parameterIndex (Column column) noexcept;

private:
    /** Where a time falls: between keyframes before and after, fraction of the way; on one
        keyframe (before == after) at either end. */
    struct Segment
    {
        size_t before = 0, after = 0;
        double fraction = 0.0;
    };
    Segment segmentAt (double seconds) const noexcept;
    /** The value of a column (which the file has) there, in user units; azimuth within
        -180..180. */
    double valueIn (Column column, Segment segment) const noexcept;

    std::vector<double> times;
    std::array<std::vector<double>, numColumns> values;
};
