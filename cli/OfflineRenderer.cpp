/*
 * Renders an input file or a generated demo signal through the processor into first-order B-format
 * and writes it as WAV, FLAC or AIFF, with an optional binaural copy and an optional saved state
 * block. render() keeps a fixed order. It checks that no file is both read and written, loads the
 * state, opens the input and checks its declared length, and chooses the file type and layout. It
 * then opens every output, streams chunks through the processor to a writing thread, and commits
 * the outputs only at the end. Every failure after the outputs are opened goes through one path
 * that stops the thread and removes all unfinished files.
 */
#include "OfflineRenderer.h"

#include "BinauralOutput.h"
#include "DemoSignal.h"
#include "WritingThread.h"
#include "engine/CorvaneAudioProcessor.h"
#include "engine/StateBlock.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace
{
// The processor's output is first-order B-format, four channels, so the writer, the meters and the
// summary rows all use this count.
constexpr int numOutputs = 4;
/** About how many frames the render reads, processes and writes at a time. */
constexpr int framesPerChunk = 32768;

/** The layout a track of this many channels gets unless --layout says otherwise. */
int defaultLayoutFor (int channels)
{
    // A count with no entry here, such as 3 or 5 channels, falls to layout 0; chooseLayout then
    // accepts it and render warns that the extra channels are not rendered.
    switch (channels)
    {
        case 2: return 1;    // Stereo
        case 4: return 2;    // 4.0 - L R Ls Rs
        case 6: return 4;    // 5.1 - L R C Lfe Ls Rs
        case 8: return 8;    // 7.1 - L R C Lfe Ls Rs Sl Sr
        default: return 0;   // Mono
    }
}

/** A level in dBFS for the summary: "-inf" only for true silence, never for a signal. */
juce::String decibels (double linear)
{
    // A non-finite peak or RMS is printed as "over" rather than as a number.
    if (! std::isfinite (linear))
        return "over";
    // Worked example: a linear 0.5 gives 20 × log10(0.5) ≈ -6.0; an exact 0.0 gives "-inf".
    return linear > 0.0 ? juce::String (20.0 * std::log10 (linear), 1) : juce::String ("-inf");
}

/** Where a path leads, as stat sees it after following links. */
bool statResolved (const juce::String& path, struct stat& info)
{
    // Both steps must succeed: a link loop or a missing final target makes this false, and callers
    // then treat the path as an ordinary file.
    juce::String resolved;
    return FileAccess::resolveLinks (path, resolved).wasOk() && ::stat (resolved.toRawUTF8(), &info) == 0;
}

// True for "-" or for a path whose final target is a character device or FIFO, the sinks that can
// be written only forward.
bool isStreamPath (const juce::String& path)
{
    struct stat info;
    return path == "-" || (statResolved (path, info) && (S_ISCHR (info.st_mode) || S_ISFIFO (info.st_mode)));
}

/** Hands a writer the target's stream without handing it over: the writer deletes what it is
    given, and the stream belongs to the target. */
class ForwardingStream final : public juce::OutputStream
{
public:
    // The destination must outlive this wrapper; here it is the OutputTarget's stream, which lives
    // until render returns.
    explicit ForwardingStream (juce::OutputStream& s)
        : destination (s)
    {
    }
    // Each override only passes the call on, so seeking and error-keeping behave exactly as in the
    // wrapped stream.
    void flush() override { destination.flush(); }
    bool setPosition (juce::int64 position) override { return destination.setPosition (position); }
    juce::int64 getPosition() override { return destination.getPosition(); }
    bool write (const void* data, size_t numBytes) override { return destination.write (data, numBytes); }

private:
    juce::OutputStream& destination;
};

// Used both in messages and as the summary's file type. Any value not listed, as well as wav,
// yields "WAV".
const char* typeName (RenderOptions::FileType type)
{
    switch (type)
    {
        case RenderOptions::FileType::flac: return "FLAC";
        case RenderOptions::FileType::aiff: return "AIFF";
        case RenderOptions::FileType::wav: break;
    }
    return "WAV";
}

// Used in every message that names an output, so "-" never appears bare.
juce::String describeOutput (const juce::String& path) { return path == "-" ? juce::String ("standard output") : path; }
}   // namespace

juce::String RenderSummary::describe (const juce::String& outputPath) const
{
    // The channel-name rows follow the written order: convention 1 gives the ambiX order and any
    // other value the FuMa order.
    static const char* const ambiXNames[] = { "W", "Y", "Z", "X" };
    static const char* const fuMaNames[] = { "W", "X", "Y", "Z" };
    const auto* names = outputConvention == 1 ? ambiXNames : fuMaNames;

    juce::String text;
    // An empty output path means --decode-only, so the summary reports only the decode and the
    // binaural line.
    if (outputPath.isEmpty())
    {
        // --decode-only: no B-format was written.
        text << "decoded " << juce::String ((double) frames / sampleRate, 2) << " s (" << frames << " frames at "
             << sampleRate << " Hz) of " << layoutName << "\n";
        return text + describeBinaural();
    }
    // Worked example: 96000 frames at 48000 Hz prints "2.00 s (96000 frames at 48000 Hz)".
    text << "rendered " << juce::String ((double) frames / sampleRate, 2) << " s (" << frames << " frames at "
         << sampleRate << " Hz), " << inputChannels << " channel" << (inputChannels == 1 ? "" : "s") << " as \""
         << layoutName << "\"\n"
         << "wrote " << describeOutput (outputPath) << ": " << fileType << ", "
         << (outputConvention == 1 ? "ambiX (W Y Z X, SN3D)" : "FuMa (W X Y Z)") << ", "
         << (bits == 32 ? juce::String ("32-bit float") : juce::String (bits) + "-bit") << "\n"
         << "channel  peak dBFS  RMS dBFS\n";
    // One row per B-format channel, with peak and RMS right-aligned in 9-character columns.
    for (int k = 0; k < numOutputs; ++k)
        text << juce::String (k + 1) << " " << names[k] << "      " << decibels (peak[(size_t) k]).paddedLeft (' ', 9)
             << " " << decibels (rms[(size_t) k]).paddedLeft (' ', 9) << "\n";

    // Only integer formats clip, so a peak above 1.0 (0 dBFS) draws the note only when bits is not
    // 32.
    const float loudest = *std::max_element (peak.begin(), peak.end());
    if (bits != 32 && loudest > 1.0f)
        text << "note: the output peaks above 0 dBFS and is clipped in the " << bits
             << "-bit file; lower --gain or use --bits 32\n";
    return text + describeBinaural();
}

juce::String RenderSummary::describeBinaural() const
{
    // Without a binaural file this returns an empty string, which leaves the summary unchanged.
    if (binauralFile.isEmpty())
        return {};
    return "wrote " + describeOutput (binauralFile) + ": binaural (left, right), peak " + decibels (binauralPeak) +
           " dBFS\n";
}

// With rendering false, used for saving the state alone, only the state, automation and save-state
// files take part; input, output, SOFA and binaural files are ignored.
juce::Result OfflineRenderer::checkPaths (const RenderOptions& options, bool rendering)
{
    struct Named
    {
        juce::String label, path;
        FileAccess::Identity identity;
    };
    // Each entry carries the file's device-and-inode identity, so two spellings of one file, or a
    // link and its target, compare equal.
    std::vector<Named> reads, writes;
    if (rendering && ! options.demo)
        reads.push_back ({ "INPUT", options.input, FileAccess::identify (options.input) });
    if (options.stateFile.isNotEmpty())
        reads.push_back ({ "the --state file", options.stateFile, FileAccess::identify (options.stateFile) });
    if (options.automationFile.isNotEmpty())
        reads.push_back (
            { "the --automation file", options.automationFile, FileAccess::identify (options.automationFile) });
    if (rendering && ! options.decodeOnly)
        writes.push_back ({ "OUTPUT", options.output, FileAccess::identify (options.output) });
    if (options.saveStateFile.isNotEmpty())
        writes.push_back (
            { "the --save-state file", options.saveStateFile, FileAccess::identify (options.saveStateFile) });
    if (rendering && options.sofaFile.isNotEmpty())
        reads.push_back ({ "the --sofa file", options.sofaFile, FileAccess::identify (options.sofaFile) });
    if (rendering && options.binauralFile.isNotEmpty())
        writes.push_back ({ "the --binaural file", options.binauralFile, FileAccess::identify (options.binauralFile) });

    // Every write is compared against every read and against each later write. The inner loop
    // starts at w + 1, so each pair is tested once, and the first clash found is the one reported.
    for (size_t w = 0; w < writes.size(); ++w)
    {
        for (const auto& read : reads)
            if (writes[w].identity == read.identity)
                return juce::Result::fail (writes[w].label + " is the same file as " + read.label + ": " +
                                           describeOutput (writes[w].path) + "; it would be read and written at once");
        for (size_t other = w + 1; other < writes.size(); ++other)
            if (writes[w].identity == writes[other].identity)
                return juce::Result::fail (writes[other].label + " is the same file as " + writes[w].label + ": " +
                                           describeOutput (writes[other].path));
    }
    return juce::Result::ok();
}

juce::Result OfflineRenderer::loadState (const RenderOptions& options, std::optional<juce::MemoryBlock>& block)
{
    // No --state means nothing to load; block stays empty, and callers then skip
    // setStateInformation.
    if (options.stateFile.isEmpty())
        return juce::Result::ok();

    juce::MemoryBlock data;
    // The limit is int's maximum because the size is passed on as an int to StateBlock::read and
    // setStateInformation.
    if (auto loaded = FileAccess::readWholeFile (options.stateFile, std::numeric_limits<int>::max(), data);
        loaded.failed())
        return juce::Result::fail (loaded.getErrorMessage().startsWith ("no such file")
                                       ? "no such state file: " + options.stateFile
                                       : loaded.getErrorMessage());
    // The bytes are checked as a state block before they are kept, so a stray file fails here and
    // not later inside the processor.
    if (StateBlock::read (data.getData(), (int) data.getSize()) == nullptr)
        return juce::Result::fail (options.stateFile + " is not a readable Orvel Pan state block");
    block = std::move (data);
    return juce::Result::ok();
}

juce::Result OfflineRenderer::openInput (const RenderOptions& options, const std::optional<juce::MemoryBlock>& state)
{
    // The demo has no input file, so its channel count comes from a layout instead.
    if (options.demo)
    {
        // The demo plays one channel per source of the layout: --layout, else the state's, else 5.1.
        int layout = options.layoutID.value_or (-1);
        if (layout < 0 && state)
        {
            // A throwaway processor is used only to read which layout the state block stores.
            CorvaneAudioProcessor scratch;
            scratch.setStateInformation (state->getData(), (int) state->getSize());
            layout = scratch.inputConfigID.load();
        }
        // A layout outside the table's range, including -1 when neither --layout nor a state gives
        // one, falls back to 6 channels.
        const int channels =
            layout >= 0 && layout < InputConfigurations::count ? InputConfigurations::byId (layout).channels : 6;
        demoReader = std::make_unique<DemoSignal> (channels);
        inputChannels = (int) demoReader->numChannels;
        sampleRate = demoReader->sampleRate;
        length = demoReader->lengthInSamples;
        return juce::Result::ok();
    }

    // On success, channels, rate and length come from the opened file; length counts the frames
    // actually present, which may be fewer than the header declares.
    if (auto opened = input.openFile (options.input); opened.failed())
        return opened;
    inputChannels = input.channels();
    sampleRate = input.sampleRate();
    length = input.framesPresent();
    return juce::Result::ok();
}

juce::Result OfflineRenderer::chooseFileType (const RenderOptions& options, RenderOptions::FileType& type, int& bits)
{
    using Type = RenderOptions::FileType;
    // Asked once, since both the extension rule and the AIFF refusal depend on whether OUTPUT is a
    // device, a FIFO or "-".
    const bool stream = isStreamPath (options.output);
    if (options.fileType)
    {
        type = *options.fileType;
    }
    else
    {
        // Worked example: "mix.Wav" gives ".wav". In "/tmp/a.b/out" the text after the last dot is
        // ".b/out", which holds a slash, so there is no extension. In "out." the extension is only
        // "." (length 1), which also does not count.
        const auto extension = options.output.fromLastOccurrenceOf (".", true, false).toLowerCase();
        const bool hasExtension =
            options.output.containsChar ('.') && ! extension.containsChar ('/') && extension.length() > 1;
        // A stream with no extension defaults to WAV. A stream whose extension is unknown still
        // fails, like a regular file.
        if (hasExtension && (extension == ".wav" || extension == ".wave"))
            type = Type::wav;
        else if (hasExtension && extension == ".flac")
            type = Type::flac;
        else if (hasExtension && (extension == ".aif" || extension == ".aiff" || extension == ".aifc"))
            type = Type::aiff;
        else if (stream && ! hasExtension)
            type = Type::wav;
        else
            return juce::Result::fail ("OUTPUT " + options.output + " does not end in .wav, .flac, .aif or .aiff" +
                                       " (or give --file-type wav|flac|aiff)");
    }

    // WAV defaults to 32-bit float and the other types to 24-bit. For example, out.flac with no
    // --bits gives 24.
    bits = options.bits.value_or (type == Type::wav ? 32 : 24);
    if (type != Type::wav && bits == 32)
        return juce::Result::fail (juce::String (typeName (type)) + " output takes --bits 16 or 24, not 32");
    // AIFF is refused on a stream because its writer must go back to fix the header, which a pipe
    // or device cannot do.
    if (type == Type::aiff && stream)
        return juce::Result::fail ("AIFF needs a file it can go back in; write WAV or FLAC to " +
                                   describeOutput (options.output));
    return juce::Result::ok();
}

juce::Result OfflineRenderer::chooseLayout (const RenderOptions& options, std::optional<int> stateLayout, int& id) const
{
    // Priority runs --layout, then the state's layout (already range-checked by render), then the
    // default for the input's channel count.
    id = options.layoutID ? *options.layoutID : stateLayout ? *stateLayout : defaultLayoutFor (inputChannels);

    const auto& row = InputConfigurations::byId (id);
    // A layout may take fewer channels than the input has (render warns about this), but never
    // more.
    if (row.channels > inputChannels)
        return juce::Result::fail ("layout \"" + juce::String (row.name) + "\" needs " + juce::String (row.channels) +
                                   " channels; the input has " + juce::String (inputChannels));
    return juce::Result::ok();
}

juce::Result OfflineRenderer::saveState (CorvaneAudioProcessor& processor, const RenderOptions& options,
                                         FileAccess::OutputTarget& target)
{
    if (options.saveStateFile.isEmpty())
        return juce::Result::ok();

    // The target writes to a temporary file; the caller's commit() later moves it into place, and
    // the target's destructor removes it if no commit happens.
    if (auto opened = target.open (options.saveStateFile, "the state file"); opened.failed())
        return juce::Result::fail ("cannot write the state block: " + opened.getErrorMessage());

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    target.stream().write (block.getData(), block.getSize());
    // The stream keeps its first write error instead of throwing, so it is checked once after the
    // single write.
    if (target.stream().writeError() != 0)
    {
        const auto cause = FileAccess::describeError (target.stream().writeError());
        // The temporary file is removed before returning, so a failed save leaves nothing behind.
        target.discard();
        return juce::Result::fail ("cannot write the state block to " + options.saveStateFile + ": " + cause);
    }
    return juce::Result::ok();
}

juce::Result OfflineRenderer::saveStateOnly (const RenderOptions& options)
{
    // Checks run before any file is opened, so a state file that is also the save target is
    // refused before it is read.
    if (auto clash = checkPaths (options, false); clash.failed())
        return clash;
    std::optional<juce::MemoryBlock> state;
    if (auto loaded = loadState (options, state); loaded.failed())
        return loaded;

    CorvaneAudioProcessor processor;
    if (state)
        processor.setStateInformation (state->getData(), (int) state->getSize());
    // The command-line settings are applied on top of the loaded state, so they override it in the
    // saved block.
    configure (processor, options, options.layoutID);

    FileAccess::OutputTarget target;
    if (auto saved = saveState (processor, options, target); saved.failed())
        return saved;
    if (auto committed = target.commit(); committed.failed())
        return juce::Result::fail ("cannot write the state block: " + committed.getErrorMessage());
    return juce::Result::ok();
}

void OfflineRenderer::configure (CorvaneAudioProcessor& processor, const RenderOptions& options,
                                 std::optional<int> layoutID)
{
    using P = CorvaneAudioProcessor;
    // Each setting is applied only when given, so anything not given on the command line keeps the
    // value from the state block or the processor's default.
    if (layoutID)
        processor.setInputConfiguration (*layoutID);
    if (options.outputConvention)
        processor.setOutputConfiguration (*options.outputConvention);
    if (options.attenuation)
        processor.setDistanceAttenuationFactor (*options.attenuation);

    // Converts a user value into a normalised parameter as offset + value / scale.
    const auto set = [&processor] (int index, const std::optional<double>& value, double offset, double scale)
    {
        if (value)
            processor.setParameter (index, (float) (offset + *value / scale));
    };
    // Worked example: azimuth 90° gives 0.5 + 90/360 = 0.75, and -180° gives 0.0. Elevation 45°
    // gives 0.5 + 45/180 = 0.75.
    set (P::azimuthIndex, options.azimuthDegrees, 0.5, 360.0);
    set (P::elevationIndex, options.elevationDegrees, 0.5, 180.0);
    // Worked example: 2 m gives 0.5, and 50 % width gives 0.5.
    set (P::distanceIndex, options.distanceMetres, 0.0, 4.0);
    set (P::widthIndex, options.widthPercent, 0.0, 100.0);
    // Gain is shifted by 90 dB before scaling: -90 dB gives 0.0, 0 dB gives 0.9 and +10 dB gives
    // 1.0.
    set (P::gainIndex,
         options.gainDecibels.has_value() ? std::optional<double> (*options.gainDecibels + 90.0) : std::nullopt, 0.0,
         100.0);

    // The output starts at the set position, not with a glide from the encoders' initial gains.
    processor.settle();
}

std::unique_ptr<juce::AudioFormatWriter> OfflineRenderer::createWriter (FileAccess::OutputTarget& target,
                                                                        RenderOptions::FileType fileType, double rate,
                                                                        int channels, int bits, juce::int64 frames)
{
    // The writer reaches this stream only through a ForwardingStream, so the target keeps owning
    // it.
    auto& stream = target.stream();
    std::unique_ptr<juce::AudioFormatWriter> writer;
    // When no writer comes back, the code deletes this wrapper itself at the end of the function.
    auto* forward = new ForwardingStream (stream);   // the writer owns and deletes it
    if (fileType == RenderOptions::FileType::wav)
    {
        // On a sink that cannot seek, the sizes are fixed in advance. Worked example: 48000 frames
        // × 4 channels × 4 bytes (32-bit) gives 768000 audio bytes in the header.
        if (! stream.canSeek())
            stream.patchWavHeaderFor ((juce::uint64) frames * (juce::uint64) channels * (juce::uint64) (bits / 8));
        // Plain WAV without a loudspeaker channel mask: the channels are B-format (or two ears).
        writer.reset (juce::WavAudioFormat().createWriterFor (
            forward, rate, juce::AudioChannelSet::discreteChannels (channels), bits, {}, 0));
    }
    else if (fileType == RenderOptions::FileType::flac)
    {
        // The last argument is the quality index handed to the FLAC writer.
        writer.reset (juce::FlacAudioFormat().createWriterFor (forward, rate, (unsigned int) channels, bits, {}, 5));
    }
    else
    {
        writer.reset (juce::AiffAudioFormat().createWriterFor (forward, rate, (unsigned int) channels, bits, {}, 0));
    }
    if (writer == nullptr)
        delete forward;
    return writer;
}

juce::Result OfflineRenderer::checkOutputPath (const juce::String& path, const juce::String& label)
{
    // Standard output needs no folder check.
    if (path == "-")
        return juce::Result::ok();
    juce::String resolved;
    // Links are followed first so that the folder checks apply to the file that will really be
    // written, and a link loop fails here.
    if (auto followed = FileAccess::resolveLinks (path, resolved); followed.failed())
        return followed;
    if (juce::File (resolved).isDirectory())
        return juce::Result::fail (label + " is a folder: " + path);
    // The parent folder of the final target must already exist, since the temporary file is
    // created beside it.
    if (! juce::File (resolved).getParentDirectory().isDirectory())
        return juce::Result::fail ("the folder of " + label + " does not exist: " + path);
    return juce::Result::ok();
}

juce::Result OfflineRenderer::checkDeclaredLength (const RenderOptions& options, RenderSummary& summary) const
{
    // The demo signal has no header to check against.
    if (options.demo)
        return juce::Result::ok();
    const auto declared = input.declaredFrames();
    // A header that counts no frames fails even with --strict off, since there would be nothing to
    // render.
    if (declared <= 0)
        return juce::Result::fail (options.input + " holds no audio to render (its header counts 0 frames)");
    // Only a file shorter than its header is reported; length comes from the frames actually
    // present.
    if (length < declared)
    {
        const auto damage = options.input + ": the header counts " + juce::String (declared) +
                            " frames but the file holds " + juce::String (length) + " (cut short or a damaged header)";
        // Without --strict, a partial file is rendered with a warning, as long as at least one
        // frame is present.
        if (options.strict)
            return juce::Result::fail (damage + "; refused with --strict");
        if (length == 0)
            return juce::Result::fail (damage + "; nothing to render");
        summary.warnings.add (damage + "; rendering the " + juce::String (length) + " frames present");
    }
    return juce::Result::ok();
}

juce::Result OfflineRenderer::readInputBlock (const RenderOptions& options, juce::AudioBuffer<float>& buffer,
                                              juce::int64 position, int n)
{
    // The running count is taken before the read, so a rise afterwards means this block held the
    // new non-finite samples.
    const auto before = input.nonFiniteSamples();
    if (! input.read (buffer, position, n))
        return juce::Result::fail ("reading " + options.input + " failed at frame " + juce::String (position) + ": " +
                                   input.readFailure());
    // Without --strict, the input reader's count is kept, and render reports it as a warning after
    // the render.
    if (options.strict && input.nonFiniteSamples() > before)
        return juce::Result::fail (options.input + " has a sample that is not finite (NaN or infinity) at frame " +
                                   juce::String (input.firstNonFiniteFrame()) + ", channel " +
                                   juce::String (input.firstNonFiniteChannel()) + "; refused with --strict");
    return juce::Result::ok();
}

// Every step before target.open returns directly, because no output exists yet except the state's
// temporary file, whose destructor removes it.
juce::Result OfflineRenderer::render (const RenderOptions& options, RenderSummary& summary, const Progress& progress)
{
    // Nothing is read or written before it is clear that no file is both.
    if (auto clash = checkPaths (options, true); clash.failed())
        return clash;

    std::optional<juce::MemoryBlock> state;
    if (auto loaded = loadState (options, state); loaded.failed())
        return loaded;
    if (auto opened = openInput (options, state); opened.failed())
        return opened;

    // Runs after openInput, because it compares the header count with the frames found present.
    if (auto counted = checkDeclaredLength (options, summary); counted.failed())
        return counted;

    // What OUTPUT must be, before anything is opened for writing.
    if (auto checked = checkOutputPath (options.output, "OUTPUT"); checked.failed())
        return checked;
    auto fileType = RenderOptions::FileType::wav;
    int bits = 32;
    if (auto chosen = chooseFileType (options, fileType, bits); chosen.failed())
        return chosen;

    // The track layout a host would give: the input's channels in, B-format out. prepareToPlay
    // is not called: the layout is chosen explicitly, and there is no scene or meter to show.
    CorvaneAudioProcessor processor;
    // The buses are set before the state is loaded, so a refused channel count fails before any
    // further work.
    CorvaneAudioProcessor::BusesLayout buses;
    buses.inputBuses.add (juce::AudioChannelSet::discreteChannels (inputChannels));
    buses.outputBuses.add (juce::AudioChannelSet::ambisonic (1));
    if (! processor.setBusesLayout (buses))
        return juce::Result::fail ("the processor refused " + juce::String (inputChannels) + " input channels");
    processor.setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    // Meters are off because no display reads them in an offline render.
    processor.metersEnabled = false;

    if (state)
        processor.setStateInformation (state->getData(), (int) state->getSize());

    // Read after the state is loaded. It is trusted only when a state was given and the value lies
    // inside the configuration table.
    const int stateLayout = processor.inputConfigID;
    int layoutID = 0;
    if (auto chosen = chooseLayout (options,
                                    state && stateLayout >= 0 && stateLayout < InputConfigurations::count
                                        ? std::optional<int> (stateLayout)
                                        : std::nullopt,
                                    layoutID);
        chosen.failed())
        return chosen;

    // When the layout takes fewer channels than the input, the warning names the channels left
    // out. Example: a 6-channel input in stereo warns that channels 3 to 6 are not rendered.
    const int layoutChannels = InputConfigurations::byId (layoutID).channels;
    if (layoutChannels < inputChannels)
        summary.warnings.add ("layout \"" + juce::String (InputConfigurations::byId (layoutID).name) + "\" takes " +
                              juce::String (layoutChannels) + " channel" + (layoutChannels == 1 ? "" : "s") + "; " +
                              (layoutChannels + 1 == inputChannels
                                   ? "channel " + juce::String (inputChannels) + " of the input is"
                                   : "channels " + juce::String (layoutChannels + 1) + " to " +
                                         juce::String (inputChannels) + " of the input are") +
                              " not rendered");

    // Configured before the state is saved, so the saved block carries the command-line settings.
    configure (processor, options, layoutID);

    // The state block goes to its temporary file first, so that a full disk shows before the
    // render; both files are moved into place only when everything succeeded.
    FileAccess::OutputTarget stateTarget;
    // On failure, saveState has already discarded the state's temporary file.
    if (auto saved = saveState (processor, options, stateTarget); saved.failed())
        return saved;

    // Keyframes move the source from its first keyframe's position on (the state block keeps the
    // settings without them).
    if (! automation.isEmpty())
    {
        // Placing the source at time 0 and settling means the first block does not glide in from
        // the configured position.
        automation.apply (processor, 0.0);
        processor.settle();
    }

    BinauralOutput binaural;
    if (auto opened = openBinaural (options, binaural); opened.failed())
        return opened;

    FileAccess::OutputTarget target;
    // Opened only after all checks pass, so a refused render leaves no temporary OUTPUT file.
    if (auto opened = target.open (options.output, "OUTPUT"); opened.failed())
        return opened;
    auto& stream = target.stream();

    // The writer is given the full frame count, which fixes a WAV header for a sink that cannot
    // seek.
    auto writer = createWriter (target, fileType, sampleRate, numOutputs, bits, length);
    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + juce::String (bits) + "-bit " + typeName (fileType) + " at " +
                                   juce::String (sampleRate) + " Hz to " + describeOutput (options.output));

    std::array<double, numOutputs> sumOfSquares {};
    // Peaks start at zero and only grow; RMS sums start at zero through the brace initialiser.
    summary.peak = {};
    juce::int64 outputNotFinite = 0;
    // Read once before the loop. An output convention of 0, which the summary names FuMa, tells
    // the binaural decoder which channel order it receives.
    const bool binauralFromFuma = processor.idxOutputConfig.load() == 0;

    // Runs on the writing thread, one chunk after another; what it adds up is read only after
    // that thread has finished.
    const auto writeBlock = [&] (juce::AudioBuffer<float>& buffer)
    {
        // The four channels side by side: each channel's sum is still added up in order, but the
        // four sums no longer wait for one another.
        const int n = buffer.getNumSamples();
        // Non-finite output samples are set to silence before they are counted, summed or written,
        // so they never reach the files.
        float* const* channels = buffer.getArrayOfWritePointers();
        for (int s = 0; s < n; ++s)
        {
            for (int k = 0; k < numOutputs; ++k)
            {
                float& sample = channels[k][s];
                if (! std::isfinite (sample))
                {
                    sample = 0.0f;
                    ++outputNotFinite;
                }
                sumOfSquares[(size_t) k] += (double) sample * (double) sample;
                summary.peak[(size_t) k] = std::max (summary.peak[(size_t) k], std::abs (sample));
            }
        }

        // The writer's return value and the stream's kept error are both checked. When the writer
        // fails without a stream error, EIO is reported as the cause.
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n) || stream.writeError() != 0)
            return juce::Result::fail (
                "writing " + describeOutput (options.output) +
                " failed: " + FileAccess::describeError (stream.writeError() != 0 ? stream.writeError() : EIO));
        // The binaural copy is made from the same cleaned buffer, after the B-format write has
        // succeeded.
        if (options.binauralFile.isNotEmpty())
            return binaural.write (buffer, n, binauralFromFuma);
        return juce::Result::ok();
    };

    // The writing thread gets several blocks at a time: waking it for every block would cost
    // more than the work it takes over.
    const int chunkLength = options.blockSize * std::max (1, framesPerChunk / options.blockSize);
    // Buffers hold at least four channels so that the B-format output fits, and more when the
    // input is wider, since processing is done in place.
    WritingThread writing (std::max (inputChannels, numOutputs), chunkLength, writeBlock);
    juce::MidiBuffer midi;

    // Order matters here: the thread is stopped before anything it uses goes away, and the writer
    // is released before its target is discarded, because releasing it can still write through the
    // target's stream.
    const auto abandon = [&] (const juce::String& message)
    {
        writing.stop();
        writer.reset();
        target.discard();
        stateTarget.discard();
        binaural.discard();
        return juce::Result::fail (message);
    };

    for (juce::int64 position = 0; position < length;)
    {
        // A null buffer means the writing thread has already failed; finish() returns that
        // thread's error.
        auto* buffer = writing.nextToFill();
        if (buffer == nullptr)
            return abandon (writing.finish().getErrorMessage());

        // The last chunk is shortened to the frames left; for example, 100000 frames in chunks of
        // 32768 end with 1696.
        const int n = (int) std::min ((juce::int64) chunkLength, length - position);
        buffer->setSize (buffer->getNumChannels(), n, false, false, true);
        // Cleared so that channels the reader does not fill, such as the output channels beyond a
        // narrow input, start at zero and not with the previous chunk's audio.
        buffer->clear();
        if (options.demo)
        {
            demoReader->read (buffer, 0, n, position, true, true);
        }
        else
        {
            if (auto read = readInputBlock (options, *buffer, position, n); read.failed())
                return abandon (read.getErrorMessage());
        }

        // The processor sees the blocks a host with this block size would give it.
        for (int offset = 0; offset < n; offset += options.blockSize)
        {
            juce::AudioBuffer<float> block (buffer->getArrayOfWritePointers(), buffer->getNumChannels(), offset,
                                            std::min (options.blockSize, n - offset));
            if (automation.isEmpty())
                processor.processBlock (block, midi);
            else
                automation.process (processor, block, midi, position + offset, sampleRate);
        }
        // After the hand-over this buffer belongs to the writing thread, and the loop asks for a
        // fresh one.
        writing.handOver();

        position += n;
        if (progress)
            progress ((double) position / (double) length, (double) length / sampleRate);
    }
    // Waits for every chunk to be written; after this the sums and peaks filled in on the writing
    // thread may be read.
    if (auto written = writing.finish(); written.failed())
        return abandon (written.getErrorMessage());

    // The writer's last header update (left out where the stream cannot go back).
    writer.reset();
    if (stream.writeError() != 0)
        return abandon ("writing " + describeOutput (options.output) +
                        " failed: " + FileAccess::describeError (stream.writeError()));

    if (options.binauralFile.isNotEmpty())
        if (auto finished = binaural.finish(); finished.failed())
            return abandon (finished.getErrorMessage());

    // The outputs are committed main file first and state file last. A failure before the state
    // commit still removes everything not yet moved into place.
    if (auto committed = target.commit(); committed.failed())
        return abandon (committed.getErrorMessage());
    if (options.binauralFile.isNotEmpty())
        if (auto committed = binaural.commit(); committed.failed())
            return abandon (committed.getErrorMessage());
    // Here the render is already in place and cannot be undone, so this failure reports only the
    // state file and does not abandon.
    if (options.saveStateFile.isNotEmpty())
        if (auto committed = stateTarget.commit(); committed.failed())
            return juce::Result::fail ("the render was written, but " + committed.getErrorMessage());

    // The non-finite input samples that --strict would have refused are reported here as a count
    // with the first position.
    if (! options.demo && input.nonFiniteSamples() > 0)
        summary.warnings.add (options.input + " has " + juce::String (input.nonFiniteSamples()) + " sample" +
                              (input.nonFiniteSamples() == 1 ? "" : "s") +
                              " that are not finite (NaN or infinity), rendered as silence; the first at frame " +
                              juce::String (input.firstNonFiniteFrame()) + ", channel " +
                              juce::String (input.firstNonFiniteChannel()));
    if (outputNotFinite > 0)
        summary.warnings.add (juce::String (outputNotFinite) +
                              " output samples were not finite and were written as silence");

    summary.sampleRate = sampleRate;
    summary.frames = length;
    summary.inputChannels = inputChannels;
    summary.layoutName = InputConfigurations::byId (layoutID).name;
    summary.outputConvention = processor.idxOutputConfig.load();
    summary.bits = bits;
    summary.fileType = typeName (fileType);
    noteBinauralPeak (options, binaural, summary);
    for (int k = 0; k < numOutputs; ++k)
        summary.rms[(size_t) k] = length > 0 ? std::sqrt (sumOfSquares[(size_t) k] / (double) length) : 0.0;
    return juce::Result::ok();
}
