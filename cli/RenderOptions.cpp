/*
 * Turns the command-line arguments into RenderOptions, checking each value against its range and
 * then checking how the options combine, and supplies the help and layout-list texts. parse first
 * scans for --help, then walks the arguments once, sorting them into flags, options with a value
 * and positional arguments. Ranged numbers go through a table of member pointers; every other
 * option is matched by name. After the loop, the action and the INPUT/OUTPUT pair are settled from
 * the positional count and the mode flags. Any failure returns a one-line message at once, with
 * the options only partly filled.
 */
#include "RenderOptions.h"

#include "engine/InputConfigurations.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The upper bound for --block-size, also printed in its error message.
constexpr int maxBlockSize = 65536;

/** A number written in full: no trailing text, nothing infinite or not a number. */
std::optional<double> numberFrom (const juce::String& text)
{
    // Trimming lets " 30 " through. Without it, trailing blanks would fail the end-of-text check
    // below.
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return std::nullopt;

    char* end = nullptr;
    // strtod stops at the first character it cannot use, so "30dB" leaves end at 'd' and is
    // refused. "inf" and "nan" parse, but isfinite refuses them.
    const double value = std::strtod (utf8.c_str(), &end);
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// Accepts "24" and "24.0" but not "24.5". The 1e9 limit keeps the cast below within int's range.
std::optional<int> wholeNumberFrom (const juce::String& text)
{
    const auto value = numberFrom (text);
    if (! value || *value != std::floor (*value) || std::abs (*value) > 1.0e9)
        return std::nullopt;
    return (int) *value;
}

// One row per numeric option: its name, the RenderOptions member it fills, inclusive bounds and
// the unit named in the error.
struct RangedOption
{
    const char* name;
    std::optional<double> RenderOptions::*target;
    double low, high;
    const char* unit;
};

// parse matches an option's name against these rows and writes through the member pointer. A new
// numeric option needs only a row here and a member in RenderOptions.
const RangedOption rangedOptions[] = {
    { "--azimuth", &RenderOptions::azimuthDegrees, -180.0, 180.0, "degrees" },
    { "--elevation", &RenderOptions::elevationDegrees, -90.0, 90.0, "degrees" },
    { "--distance", &RenderOptions::distanceMetres, 0.0, 4.0, "metres" },
    { "--width", &RenderOptions::widthPercent, 0.0, 100.0, "percent" },
    { "--gain", &RenderOptions::gainDecibels, -90.0, 10.0, "dB" },
};

// For example, ("--bits", "20", "16, 24 or 32") gives: --bits: "20" is not 16, 24 or 32.
juce::String outOfRange (const juce::String& option, const juce::String& value, const juce::String& allowed)
{
    return option + ": " + value.quoted() + " is not " + allowed;
}

// A whole number is taken as an id only if it lies from 0 to count - 1. Any other text, "3.5"
// included, is looked up as a name, and a negative result means no match.
std::optional<int> layoutFrom (const juce::String& text)
{
    if (const auto id = wholeNumberFrom (text))
        return *id >= 0 && *id < InputConfigurations::count ? id : std::nullopt;

    const int id = InputConfigurations::idForName (text.trim().toRawUTF8());
    return id >= 0 ? std::optional<int> (id) : std::nullopt;
}
}   // namespace

// Fills the members from the arguments in order, so a later repeat of an option overrides an
// earlier one.
juce::String RenderOptions::parse (const juce::StringArray& arguments)
{
    juce::StringArray positional;

    // --help answers whatever else the line holds, mistakes included.
    for (const auto& argument : arguments)
    {
        // Scanning stops at "--", so a file literally named --help after it is not taken as a
        // request for help.
        if (argument == "--")
            break;
        if (argument == "--help")
        {
            action = Action::help;
            return {};
        }
    }

    // Only the first "--" switches modes; a second one becomes a positional argument.
    bool onlyPositional = false;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (! onlyPositional && argument == "--")
        {
            onlyPositional = true;
            continue;
        }
        // Anything not starting with "--" is positional, including "-" for standard output.
        if (onlyPositional || ! argument.startsWith ("--"))
        {
            positional.add (argument);
            continue;
        }

        // "--azimuth=30" gives the name "--azimuth". The value part is split off below, and only
        // for options that take one.
        const auto name = argument.upToFirstOccurrenceOf ("=", false, false);
        const bool inlineValue = argument.containsChar ('=');

        // Reached only by "--help=...": the first loop compares whole arguments, so it misses this
        // form.
        if (name == "--help")
        {
            action = Action::help;
            continue;
        }
        if (name == "--list-layouts")
        {
            action = Action::listLayouts;
            continue;
        }
        if (name == "--demo")
        {
            demo = true;
            continue;
        }
        // --demo-moving implies --demo.
        if (name == "--demo-moving")
        {
            demo = demoMoving = true;
            continue;
        }
        if (name == "--quiet")
        {
            quiet = true;
            continue;
        }
        if (name == "--strict")
        {
            strict = true;
            continue;
        }
        if (name == "--decode-only")
        {
            decodeOnly = true;
            continue;
        }

        // Every other option takes a value, after "=" or as the next argument (which may start
        // with a minus sign: --azimuth -30).
        juce::String value;
        // The next argument is taken whatever it looks like, and i moves past it so it is not read
        // again as an option. "--gain=" yields an empty value and is refused.
        if (inlineValue)
            value = argument.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return name + " needs a value";
        if (value.isEmpty())
            return name + " needs a value";

        // known stops the name checks below once a table row has matched.
        bool known = false;
        for (const auto& option : rangedOptions)
        {
            if (name != option.name)
                continue;
            known = true;
            const auto number = numberFrom (value);
            // The bounds are inclusive: --distance 4 is accepted and 4.01 is refused.
            if (! number || *number < option.low || *number > option.high)
                return outOfRange (name, value,
                                   "a number from " + juce::String (option.low) + " to " + juce::String (option.high) +
                                       " " + option.unit);
            this->*(option.target) = number;
        }
        if (known)
            continue;

        if (name == "--layout")
        {
            // A layout that does not parse leaves layoutID empty, but the error returns anyway.
            layoutID = layoutFrom (value);
            if (! layoutID)
                return outOfRange (name, value, "a layout name or id (see --list-layouts)");
        }
        else if (name == "--format")
        {
            // Case-insensitive. 1 is ambiX and 0 is FuMa, the encoding the member's comment gives.
            if (value.equalsIgnoreCase ("ambix"))
                outputConvention = 1;
            else if (value.equalsIgnoreCase ("fuma"))
                outputConvention = 0;
            else
                return outOfRange (name, value, "ambix or fuma");
        }
        else if (name == "--attenuation")
        {
            // "off" and "0" both give 0. For example, "3" gives 3, while "6" or "2.5" is refused.
            const auto factor = value.equalsIgnoreCase ("off") ? std::optional<int> (0) : wholeNumberFrom (value);
            if (! factor || *factor < 0 || *factor > 5)
                return outOfRange (name, value, "off or 1 to 5");
            attenuation = factor;
        }
        else if (name == "--state")
        {
            // File paths are only stored here; nothing is opened or compared during parsing.
            stateFile = value;
        }
        else if (name == "--save-state")
        {
            saveStateFile = value;
        }
        else if (name == "--automation")
        {
            automationFile = value;
        }
        else if (name == "--binaural")
        {
            binauralFile = value;
        }
        else if (name == "--sofa")
        {
            sofaFile = value;
        }
        else if (name == "--bits")
        {
            // Which depth suits which file type is not checked here.
            const auto b = wholeNumberFrom (value);
            if (! b || (*b != 16 && *b != 24 && *b != 32))
                return outOfRange (name, value, "16, 24 or 32");
            bits = *b;
        }
        else if (name == "--file-type")
        {
            if (value.equalsIgnoreCase ("wav"))
                fileType = FileType::wav;
            else if (value.equalsIgnoreCase ("flac"))
                fileType = FileType::flac;
            else if (value.equalsIgnoreCase ("aiff"))
                fileType = FileType::aiff;
            else
                return outOfRange (name, value, "wav, flac or aiff");
        }
        else if (name == "--block-size")
        {
            // For example, "512" is accepted, while "0" or "70000" is refused.
            const auto n = wholeNumberFrom (value);
            if (! n || *n < 1 || *n > maxBlockSize)
                return outOfRange (name, value, "a whole number from 1 to " + juce::String (maxBlockSize));
            blockSize = *n;
        }
        else
        {
            // The first unrecognised option ends parsing, for example a misspelt "--azimut".
            return "unknown option " + name + " (see --help)";
        }
    }

    // Help and layout listing skip the checks below, so for example "--list-layouts --sofa x" is
    // accepted.
    if (action != Action::render)
        return {};

    // These two pairs are refused whatever else the line holds.
    if (demoMoving && automationFile.isNotEmpty())
        return "--demo-moving brings its own movement; give --demo with --automation instead";
    if (sofaFile.isNotEmpty() && binauralFile.isEmpty())
        return "--sofa chooses the HRTFs of --binaural FILE; give both";

    // With no INPUT, no OUTPUT, no --demo and no --decode-only, --save-state alone selects the
    // state-only action. --state and the ranged options still shape the block, but options that
    // need a render are refused.
    if (positional.isEmpty() && ! demo && saveStateFile.isNotEmpty() && ! decodeOnly)
    {
        if (automationFile.isNotEmpty())
            return "--automation needs a render: give INPUT and OUTPUT, or --demo OUTPUT";
        if (binauralFile.isNotEmpty())
            return "--binaural needs INPUT and OUTPUT (or --decode-only and INPUT)";
        action = Action::saveState;
        return {};
    }

    // Decode-only takes exactly one positional argument, INPUT, and leaves output empty. No state
    // block is read or written.
    if (decodeOnly)
    {
        if (demo)
            return "--decode-only decodes a B-format INPUT; it does not go with --demo";
        if (binauralFile.isEmpty())
            return "--decode-only needs --binaural FILE";
        if (saveStateFile.isNotEmpty() || stateFile.isNotEmpty())
            return "--decode-only uses no state block: it decodes INPUT as it is";
        if (positional.size() != 1)
            return "with --decode-only give only INPUT (see --help)";
        input = positional[0];
        return {};
    }

    // OUTPUT is always the last positional argument. With --demo, ["out.wav"] gives output out.wav
    // and an empty input; without it, ["in.wav", "out.wav"] fills both. Any other count, zero
    // included, is refused.
    const int expected = demo ? 1 : 2;
    if (positional.size() != expected)
        return demo ? "with --demo give only OUTPUT (see --help)" : "give INPUT and OUTPUT (see --help)";

    input = demo ? juce::String() : positional[0];
    output = positional[expected - 1];
    return {};
}

// main prints this text on standard output. Its ranges, defaults and messages have to be kept in
// step with parse and the table above by hand.
juce::String RenderOptions::usage()
{
    return R"(usage: orvel-pan-render [options] INPUT OUTPUT
       orvel-pan-render [options] --demo OUTPUT
       orvel-pan-render [options] --save-state FILE
       orvel-pan-render [options] --decode-only --binaural FILE INPUT

Encodes every channel of INPUT (a WAV, AIFF/AIFF-C or FLAC file of 1, 2, 4, 6 or 8 channels, told
by its content, not its name) as its own source into first-order B-format, through the same
engine as the Orvel Pan plug-in, and writes OUTPUT: a 4-channel file at the input's sample rate.
The output starts at the set position.

OUTPUT is written as its extension says: .wav (32-bit float unless --bits says otherwise), .flac
(24-bit unless --bits 16), .aif/.aiff (24-bit unless --bits 16); other names are refused unless
--file-type is given. "-" writes WAV (or --file-type flac) to standard output; a FIFO or device
(/dev/null) is written straight into and left as it is; a symbolic link keeps pointing where it
did, and the file it points to is replaced. An existing OUTPUT keeps its permissions.

options (left out, a setting keeps the plug-in's default):
  --azimuth DEG        direction of the layout's centre, -180..180, to the right positive (0)
  --elevation DEG      -90..90, up positive (0)
  --distance M         0..4 metres (1); below 1 m the sources rise towards the zenith
  --width PERCENT      spread of the layout's angles, 0..100 (0: all sources on the centre)
  --gain DB            output gain, -90..10 (0)
  --layout NAME|ID     input layout (see --list-layouts); by channel count: 1 Mono, 2 Stereo,
                       4 "4.0 - L R Ls Rs", 6 "5.1 - L R C Lfe Ls Rs", 8 "7.1 - L R C Lfe Ls Rs Sl Sr";
                       a layout of fewer channels than INPUT renders the first ones and warns
  --format ambix|fuma  output channel order and weighting (ambix: W Y Z X, SN3D)
  --attenuation off|1..5  distance attenuation (off)
  --bits 16|24|32      output sample format; 32 is floating point (WAV only)
  --file-type wav|flac|aiff  write this type whatever OUTPUT's name
  --block-size N       samples per processing block, 1..65536 (512)
  --demo               render a built-in test signal instead of INPUT (channels follow --layout,
                       else the --state file's layout, else 5.1)
  --demo-moving        --demo with the source circling the listener to the right, one turn
                       every 8 s, starting in front
  --automation FILE    move the source: keyframes in a CSV file (see below)
  --state FILE         start from a saved state block (as a host stores it): its settings
                       apply, and the options given override them; its layout is used unless
                       --layout is given
  --save-state FILE    also write the state block of the settings, for a host to load; without
                       INPUT and OUTPUT only the block is written
  --binaural FILE      also write a 2-channel headphone rendering of the B-format (WAV, FLAC or
                       AIFF by FILE's name), as long as OUTPUT
  --sofa FILE          the HRTFs for --binaural, a SOFA file (default: libmysofa's MIT KEMAR set,
                       /usr/share/libmysofa/default.sofa); resampled to the audio's rate
  --decode-only        INPUT is first-order B-format (4 channels, ambiX, or FuMa with --format
                       fuma): write only the --binaural file, no OUTPUT; the engine's settings
                       do not apply
  --strict             refuse damaged input (see below) instead of rendering it with a warning
  --list-layouts       list the input layouts and exit
  --quiet              print nothing but warnings and errors
  --help               show this text and exit
  --                   what follows is INPUT and OUTPUT, even if it starts with --

--automation FILE: a header row names the columns, then one keyframe per row, comma-separated:
"time" in seconds (increasing) and any of azimuth, elevation, distance, width, gain, in the
units and ranges of the options above. Values move linearly between keyframes, hold before the
first and after the last; columns the file leaves out keep the options' (or --state's) values.
Azimuth goes the shorter way round (-170 to 170 passes behind); name the column
azimuth_unwrapped to take the numbers literally (0 to 720: two turns to the right). Blank lines
and lines starting with # are skipped. The values reach the engine as a host's automation
does, every 32 samples, and the engine glides to them (about 200 samples behind). A bad file is
refused with its line and column (exit 2) before anything is written. --save-state writes the
settings without the automation.

Damaged input is rendered as far as it goes and reported on stderr: a header that counts more
frames than the file holds renders the frames present (both counts are named); samples that are
not finite (NaN, infinity) are rendered as silence (their number and the first place are
named). With --strict either is an error. A header that counts no frames is an error.

No file is both read and written in one run: INPUT, OUTPUT, --state, --automation,
--save-state, --sofa and --binaural are compared as files (links and other spellings of a path
included), and a clash is refused.

Exit status: 0 on success (warnings included), 1 if the render failed, 2 if the command line
(or the --automation file) is wrong. A failed or interrupted run (Ctrl-C, SIGTERM, SIGHUP)
leaves no partial or temporary file behind and never touches an existing OUTPUT or state file.
)";
}

// Pads each column to the width of its header word ("id" 2, "channels" 8, "sources" 7), so the
// numbers line up right-aligned under the headings.
juce::String RenderOptions::layoutList()
{
    juce::String text ("id  channels  sources  name\n");
    for (const auto& row : InputConfigurations::table())
        text << juce::String (row.id).paddedLeft (' ', 2) << "  " << juce::String (row.channels).paddedLeft (' ', 8)
             << "  " << juce::String (row.sources).paddedLeft (' ', 7) << "  " << row.name << "\n";
    return text;
}
