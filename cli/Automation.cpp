/*
 * Reads a CSV file of keyframes (a time column plus any of azimuth, elevation, distance, width and
 * gain), checks every row, and keeps the times and each column's values in step. During a render,
 * process splits each buffer at multiples of maxPieceLength. At each such frame, apply
 * interpolates every present column between the keyframes around that time and sets the matching
 * processor parameter. parse clears what an earlier load held, so the last call wins. circling
 * builds a ready-made automation with no file.
 */
#include "Automation.h"

#include "FileAccess.h"
#include "engine/CorvaneAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace
{
// Files larger than 256 MiB are refused by readWholeFile before any parsing.
constexpr juce::int64 maxFileSize = 256 * 1024 * 1024;

// One known header name: the column it fills, the inclusive range its values must lie in, and the
// unit quoted in range errors.
struct ColumnInfo
{
    const char* name;
    Automation::Column column;
    double low, high;
    const char* unit;
};

// "azimuth_unwrapped" fills the azimuth column; its values are not wrapped or limited.
const ColumnInfo columnInfos[] = {
    { "azimuth", Automation::azimuth, -180.0, 180.0, "degrees" },
    { "azimuth_unwrapped", Automation::azimuth, -1.0e9, 1.0e9, "degrees" },
    { "elevation", Automation::elevation, -90.0, 90.0, "degrees" },
    { "distance", Automation::distance, 0.0, 4.0, "metres" },
    { "width", Automation::width, 0.0, 100.0, "percent" },
    { "gain", Automation::gain, -90.0, 10.0, "dB" },
};

constexpr const char* knownColumns = "time, azimuth, azimuth_unwrapped, elevation, distance, width, gain";

/** A field without the spaces and the double quotes a spreadsheet may put around it. */
juce::String cleanField (const juce::String& field)
{
    auto text = field.trim();
    // Only a pair of quotes is taken off: a lone quote stays, and "" becomes an empty field that
    // parse reports as missing.
    if (text.length() >= 2 && text.startsWithChar ('"') && text.endsWithChar ('"'))
        text = text.substring (1, text.length() - 1).trim();
    return text;
}

/** The number a field holds in full; none for text, trailing text or an empty field. */
std::optional<double> numberIn (const juce::String& field)
{
    const auto utf8 = field.toStdString();
    if (utf8.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtod also accepts forms such as "inf", "nan" and hex numbers. The non-finite ones are
    // refused later, in parse.
    const double value = std::strtod (utf8.c_str(), &end);
    // The whole string must be consumed, so "12deg" or "1 2" give no number rather than 12 or 1.
    if (end != utf8.c_str() + utf8.size())
        return std::nullopt;
    return value;
}

/** An angle brought within -180..180 (a half turn is -180). */
double wrapDegrees (double degrees) noexcept
{
    // Examples: 190 gives fmod(370, 360) = 10, then -170. -190 gives fmod(-10, 360) = -10, which
    // becomes 350, then 170. 180 gives 0, then -180.
    double wrapped = std::fmod (degrees + 180.0, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    return wrapped - 180.0;
}
}   // namespace

juce::Result Automation::load (const juce::String& path)
{
    juce::MemoryBlock data;
    // A missing file is reported with its path; any other read failure keeps readWholeFile's own
    // message.
    if (auto read = FileAccess::readWholeFile (path, maxFileSize, data); read.failed())
        return juce::Result::fail ("--automation: " + (read.getErrorMessage().startsWith ("no such file")
                                                           ? "no such file: " + path
                                                           : read.getErrorMessage()));
    // Invalid UTF-8 is refused here, before the bytes are turned into a String.
    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data.getData()), (int) data.getSize()))
        return juce::Result::fail (path + " is not a text (UTF-8) file of keyframes");
    return parse (data.toString(), path);
}

juce::Result Automation::parse (const juce::String& text, const juce::String& name)
{
    // Clearing first means a failed parse keeps the rows accepted before the bad line, not an
    // earlier file's data.
    times.clear();
    for (auto& column : values)
        column.clear();

    const auto failAt = [&name] (int line, const juce::String& message)
    { return juce::Result::fail (name + " line " + juce::String (line) + ": " + message); };
    const auto failAtColumn = [&name] (int line, int column, const juce::String& header, const juce::String& message)
    {
        return juce::Result::fail (name + " line " + juce::String (line) + ", column " + juce::String (column) +
                                   (header.isNotEmpty() ? " (" + header + ")" : juce::String()) + ": " + message);
    };

    juce::StringArray lines;
    // A UTF-8 byte order mark decodes to one character, so dropping one character removes it.
    lines.addLines (text.startsWith (juce::String (juce::CharPointer_UTF8 ("\xef\xbb\xbf"))) ? text.substring (1)
                                                                                             : text);

    // Each field of the header: which column it fills (-1 for time) and its limits.
    std::vector<const ColumnInfo*> fields;
    juce::StringArray headers;
    int timeField = -1;
    bool unwrapped = false;

    for (int index = 0; index < lines.size(); ++index)
    {
        const int lineNumber = index + 1;
        const auto line = lines[index].trim();
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;

        juce::StringArray cells;
        // Splitting on every comma ignores quotes, so a quoted field that holds a comma is split
        // into two.
        cells.addTokens (line, ",", {});

        // The first line that is neither blank nor a # comment is the header; every later such
        // line is a keyframe row.
        if (headers.isEmpty())
        {
            for (int c = 0; c < cells.size(); ++c)
            {
                const auto header = cleanField (cells[c]).toLowerCase();
                if (header.isEmpty())
                    return failAtColumn (lineNumber, c + 1, {},
                                         "the header names no column (known: " + juce::String (knownColumns) + ")");
                if (headers.contains (header))
                    return failAtColumn (lineNumber, c + 1, header, "the column is named twice");
                const ColumnInfo* info = nullptr;
                for (const auto& candidate : columnInfos)
                    if (header == candidate.name)
                        info = &candidate;
                // "time" has no ColumnInfo, so its entry in fields stays null. Only rows go
                // through the non-null path below.
                if (header == "time")
                    timeField = c;
                else if (info == nullptr)
                    return failAtColumn (lineNumber, c + 1, {},
                                         "unknown column " + header.quoted() +
                                             " (known: " + juce::String (knownColumns) + ")");
                else if (info->column == azimuth &&
                         (headers.contains ("azimuth") || headers.contains ("azimuth_unwrapped")))
                    return failAtColumn (lineNumber, c + 1, header, "give azimuth or azimuth_unwrapped, not both");
                if (info != nullptr && juce::String (info->name) == "azimuth_unwrapped")
                    unwrapped = true;
                headers.add (header);
                fields.push_back (info);
            }
            // With time present, two or more headers means at least one automated column.
            if (timeField < 0)
                return failAt (lineNumber, "the header has no column \"time\" (the keyframes' times in seconds)");
            if (headers.size() < 2)
                return failAt (lineNumber, "the header names no value to automate (azimuth, azimuth_unwrapped, "
                                           "elevation, distance, width or gain)");
            continue;
        }

        // Every row must have exactly one value per header; a trailing comma counts as an extra
        // empty value.
        if (cells.size() != headers.size())
            return failAt (lineNumber, juce::String (cells.size()) + " value" + (cells.size() == 1 ? "" : "s") +
                                           " for " + juce::String (headers.size()) + " columns");

        for (int c = 0; c < cells.size(); ++c)
        {
            const auto field = cleanField (cells[c]);
            const auto number = numberIn (field);
            // The empty check comes before the number check, so a blank field is reported as
            // missing, not as "not a number".
            if (field.isEmpty())
                return failAtColumn (lineNumber, c + 1, headers[c], "the value is missing");
            if (! number)
                return failAtColumn (lineNumber, c + 1, headers[c], field.quoted() + " is not a number");
            if (! std::isfinite (*number))
                return failAtColumn (lineNumber, c + 1, headers[c], field.quoted() + " is not a finite number");

            if (c == timeField)
            {
                if (*number < 0.0)
                    return failAtColumn (lineNumber, c + 1, headers[c],
                                         "the time " + field + " is before the start (0)");
                // Times must rise strictly. For example 0, 1, 1 fails on the third row, so no
                // segment can have zero length.
                if (! times.empty() && *number <= times.back())
                    return failAtColumn (lineNumber, c + 1, headers[c],
                                         "the time " + field + " is not after the previous keyframe's (" +
                                             juce::String (times.back()) + ")");
                continue;
            }
            // Not null here, because the time field has already continued.
            const auto& info = *fields[(size_t) c];
            if (*number < info.low || *number > info.high)
                return failAtColumn (lineNumber, c + 1, headers[c],
                                     field + " is outside " + juce::String (info.low) + ".." +
                                         juce::String (info.high) + " " + info.unit);
        }

        // The whole row is good: keep it.
        for (int c = 0; c < cells.size(); ++c)
        {
            // Rows are stored only after every field passed, so times and every value column keep
            // the same length. The optional holds a number because this same field passed above.
            const double number = *numberIn (cleanField (cells[c]));
            if (c == timeField)
                times.push_back (number);
            else
                values[(size_t) fields[(size_t) c]->column].push_back (number);
        }
    }

    // Blank lines and comment lines alone leave no header.
    if (headers.isEmpty())
        return juce::Result::fail (name +
                                   " is empty: it needs a header row (time and the columns to automate) and keyframes");
    if (times.empty())
        return juce::Result::fail (name + " has a header but no keyframes");

    // The shorter way round: every azimuth keyframe moves by whole turns to within a half turn of
    // the one before, so that plain linear interpolation goes the short way.
    if (! unwrapped && has (azimuth))
    {
        // Each step uses the already adjusted previous keyframe. For example 170, then -170: the
        // step -340 wraps to 20, so the second keyframe becomes 190.
        auto& angles = values[(size_t) azimuth];
        for (size_t k = 1; k < angles.size(); ++k)
        {
            const double step = angles[k] - angles[k - 1];
            // A step of exactly 180 is kept as it is.
            if (std::abs (step) > 180.0)
                angles[k] = angles[k - 1] + wrapDegrees (step);
        }
    }
    return juce::Result::ok();
}

// For example, turnSeconds 4 puts 324000 degrees at 3600 s, which is 90 degrees per second.
// valueIn wraps the result. Past the hour, the last value holds.
Automation Automation::circling (double turnSeconds)
{
    // Two keyframes an hour apart: the turns go on for as long as any render lasts.
    constexpr double span = 3600.0;
    Automation automation;
    automation.times = { 0.0, span };
    automation.values[(size_t) azimuth] = { 0.0, 360.0 * span / turnSeconds };
    return automation;
}

Automation::Segment Automation::segmentAt (double seconds) const noexcept
{
    // With no keyframes, or at or before the first keyframe, the default Segment is returned. Past
    // the last keyframe, the last value holds.
    if (times.empty() || seconds <= times.front())
        return {};
    if (seconds >= times.back())
        return { times.size() - 1, times.size() - 1, 0.0 };

    // upper_bound finds the first time above seconds. For times {0, 2, 4} and 3 s: after 2, before
    // 1, fraction 0.5. At exactly 2 s the fraction is 0.
    const auto after = (size_t) (std::upper_bound (times.begin(), times.end(), seconds) - times.begin());
    const auto before = after - 1;
    return { before, after, (seconds - times[before]) / (times[after] - times[before]) };
}

double Automation::valueIn (Column column, Segment segment) const noexcept
{
    const auto& v = values[(size_t) column];
    // A column with no keyframes reads as 0, though apply skips such columns.
    if (v.empty())
        return 0.0;

    const double value = segment.before == segment.after
                             ? v[segment.before]
                             : v[segment.before] + (v[segment.after] - v[segment.before]) * segment.fraction;
    // Only azimuth is wrapped, and only after interpolation, so unwrapped and circling values land
    // back in -180..180.
    return column == azimuth ? wrapDegrees (value) : value;
}

int Automation::parameterIndex (Column column) noexcept
{
    using P = CorvaneAudioProcessor;
    switch (column)
    {
        case elevation: return P::elevationIndex;
        case distance: return P::distanceIndex;
        case width: return P::widthIndex;
        case gain: return P::gainIndex;
        case azimuth:
        case numColumns: break;
    }
    // Azimuth, and the numColumns sentinel, map to the azimuth parameter.
    return P::azimuthIndex;
}

float Automation::toParameter (Column column, double value) noexcept
{
    // The same mapping as the command-line options.
    switch (column)
    {
        // -180 degrees maps to 0 and 180 to 1. Elevation -90..90 maps to 0..1, distance 4 m to 1,
        // width 100 % to 1, and gain -90..10 dB to 0..1.
        case azimuth: return (float) (0.5 + value / 360.0);
        case elevation: return (float) (0.5 + value / 180.0);
        case distance: return (float) (value / 4.0);
        case width: return (float) (value / 100.0);
        case gain: return (float) ((value + 90.0) / 100.0);
        case numColumns: break;
    }
    return 0.0f;
}

void Automation::apply (CorvaneAudioProcessor& processor, double seconds) const
{
    const auto segment = segmentAt (seconds);
    // Only columns named in the header are applied. The rest keep whatever value the processor
    // already holds.
    for (int c = 0; c < numColumns; ++c)
    {
        const auto column = (Column) c;
        if (! has (column))
            continue;
        const float parameter = toParameter (column, valueIn (column, segment));
        const int index = parameterIndex (column);
        // A parameter is set only when its value changes, so a steady column causes no
        // setParameter calls.
        if (processor.getParameter (index) != parameter)
            processor.setParameter (index, parameter);
    }
}

void Automation::process (CorvaneAudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                          juce::int64 position, double sampleRate) const
{
    const int n = buffer.getNumSamples();
    // Each pass handles one piece, which ends at the next multiple of maxPieceLength or at the end
    // of the buffer, whichever comes first.
    for (int offset = 0; offset < n;)
    {
        const juce::int64 frame = position + offset;
        // frame % maxPieceLength assumes position is not negative. A piece starting on the grid
        // spans a full grid step unless the buffer ends first.
        const int length = (int) std::min ((juce::int64) (n - offset), maxPieceLength - frame % maxPieceLength);
        // New values only on the grid: a block that ends between two grid points goes on with
        // the values it had, so the block size never changes the result.
        if (frame % maxPieceLength == 0)
            apply (processor, (double) frame / sampleRate);

        // A view of the piece, as a host hands over a block split at its automation points.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, length);
        // The piece points into the buffer's own channel data, so processBlock writes its output
        // in place.
        processor.processBlock (piece, midi);
        offset += length;
    }
}
