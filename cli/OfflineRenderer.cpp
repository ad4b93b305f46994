#include "OfflineRenderer.h"

#include "DemoSignal.h"
#include "engine/CorvaneAudioProcessor.h"
#include "engine/StateBlock.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace
{
constexpr int numOutputs = 4;

bool isSupportedChannelCount (int channels)
{
    return InputConfigurations::isHostLayout (channels, numOutputs);
}

/** The layout a track of this many channels gets unless --layout says otherwise. */
int defaultLayoutFor (int channels)
{
    switch (channels)
    {
        case 2: return 1;   // Stereo
        case 4: return 2;   // 4.0 - L R Ls Rs
        case 6: return 4;   // 5.1 - L R C Lfe Ls Rs
        case 8: return 8;   // 7.1 - L R C Lfe Ls Rs Sl Sr
        default: return 0;  // Mono
    }
}

juce::File fileFor (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    std::error_code error;
    if (std::filesystem::equivalent (a.getFullPathName().toStdString(), b.getFullPathName().toStdString(), error))
        return true;
    return a.getLinkedTarget() == b.getLinkedTarget();
}

juce::String decibels (double linear)
{
    return linear > 0.0 ? juce::String (20.0 * std::log10 (linear), 1) : juce::String ("-inf");
}
} // namespace

juce::String RenderSummary::describe (const juce::String& outputPath) const
{
    static const char* const ambiXNames[] = { "W", "Y", "Z", "X" };
    static const char* const fuMaNames[] = { "W", "X", "Y", "Z" };
    const auto* names = outputConvention == 1 ? ambiXNames : fuMaNames;

    juce::String text;
    text << "rendered " << juce::String ((double) frames / sampleRate, 2) << " s (" << frames << " frames at "
         << sampleRate << " Hz), " << inputChannels << " channel" << (inputChannels == 1 ? "" : "s")
         << " as \"" << layoutName << "\"\n"
         << "wrote " << outputPath << ": " << (outputConvention == 1 ? "ambiX (W Y Z X, SN3D)" : "FuMa (W X Y Z)")
         << ", " << (bits == 32 ? juce::String ("32-bit float") : juce::String (bits) + "-bit") << "\n"
         << "channel  peak dBFS  RMS dBFS\n";
    for (int k = 0; k < numOutputs; ++k)
        text << juce::String (k + 1) << " " << names[k] << "      " << decibels (peak[(size_t) k]).paddedLeft (' ', 9)
             << " " << decibels (rms[(size_t) k]).paddedLeft (' ', 9) << "\n";

    const float loudest = *std::max_element (peak.begin(), peak.end());
    if (bits != 32 && loudest > 1.0f)
        text << "note: the output peaks above 0 dBFS and is clipped in the " << bits
             << "-bit file; lower --gain or use --bits 32\n";
    return text;
}

juce::Result OfflineRenderer::openInput (const RenderOptions& options)
{
    if (options.demo)
    {
        const int channels = options.layoutID ? InputConfigurations::byId (*options.layoutID).channels : 6;
        reader = std::make_unique<DemoSignal> (channels);
        return juce::Result::ok();
    }

    const auto file = fileFor (options.input);
    if (! file.existsAsFile())
        return juce::Result::fail ("no such file: " + options.input);

    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
    reader.reset (formats.createReaderFor (file));
    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + options.input + " as a WAV, AIFF or FLAC file");

    const int channels = (int) reader->numChannels;
    if (! isSupportedChannelCount (channels))
        return juce::Result::fail (options.input + " has " + juce::String (channels)
                                   + " channels; Orvel Pan takes 1, 2, 4, 6 or 8");
    if (! (reader->sampleRate >= 1.0 && reader->sampleRate <= 1.0e6) || reader->lengthInSamples < 0)
        return juce::Result::fail (options.input + " has no usable sample rate or length");
    return juce::Result::ok();
}

juce::Result OfflineRenderer::checkOutput (const RenderOptions& options, const juce::File& outputFile) const
{
    if (! options.demo && isSameFile (outputFile, fileFor (options.input)))
        return juce::Result::fail ("OUTPUT is the same file as INPUT: " + options.output);
    if (outputFile.isDirectory())
        return juce::Result::fail ("OUTPUT is a folder: " + options.output);
    if (! outputFile.getParentDirectory().isDirectory())
        return juce::Result::fail ("the folder of OUTPUT does not exist: " + options.output);
    return juce::Result::ok();
}

juce::Result OfflineRenderer::chooseLayout (const RenderOptions& options, std::optional<int> stateLayout, int& id) const
{
    const int channels = (int) reader->numChannels;
    id = options.layoutID ? *options.layoutID : stateLayout ? *stateLayout : defaultLayoutFor (channels);

    const auto& row = InputConfigurations::byId (id);
    if (row.channels > channels)
        return juce::Result::fail ("layout \"" + juce::String (row.name) + "\" needs " + juce::String (row.channels)
                                   + " channels; the input has " + juce::String (channels));
    return juce::Result::ok();
}

juce::Result OfflineRenderer::applyState (CorvaneAudioProcessor& processor, const RenderOptions& options)
{
    if (options.stateFile.isEmpty())
        return juce::Result::ok();

    const auto file = fileFor (options.stateFile);
    juce::MemoryBlock block;
    if (! file.existsAsFile() || ! file.loadFileAsData (block))
        return juce::Result::fail ("no such state file: " + options.stateFile);
    if (block.getSize() > (size_t) std::numeric_limits<int>::max()
        || StateBlock::read (block.getData(), (int) block.getSize()) == nullptr)
        return juce::Result::fail (options.stateFile + " is not a readable Orvel Pan state block");

    processor.setStateInformation (block.getData(), (int) block.getSize());
    return juce::Result::ok();
}

juce::Result OfflineRenderer::saveState (CorvaneAudioProcessor& processor, const RenderOptions& options)
{
    if (options.saveStateFile.isEmpty())
        return juce::Result::ok();

    const auto file = fileFor (options.saveStateFile);
    if (file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write the state block to " + options.saveStateFile);

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const juce::TemporaryFile temporary (file);
    if (! temporary.getFile().replaceWithData (block.getData(), block.getSize()) || ! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write the state block to " + options.saveStateFile);
    return juce::Result::ok();
}

juce::Result OfflineRenderer::saveStateOnly (const RenderOptions& options)
{
    CorvaneAudioProcessor processor;
    if (auto restored = applyState (processor, options); restored.failed())
        return restored;
    configure (processor, options, options.layoutID);
    return saveState (processor, options);
}

void OfflineRenderer::configure (CorvaneAudioProcessor& processor, const RenderOptions& options, std::optional<int> layoutID)
{
    using P = CorvaneAudioProcessor;
    if (layoutID)
        processor.setInputConfiguration (*layoutID);
    if (options.outputConvention)
        processor.setOutputConfiguration (*options.outputConvention);
    if (options.attenuation)
        processor.setDistanceAttenuationFactor (*options.attenuation);

    const auto set = [&processor] (int index, const std::optional<double>& value, double offset, double scale)
    {
        if (value)
            processor.setParameter (index, (float) (offset + *value / scale));
    };
    set (P::azimuthIndex, options.azimuthDegrees, 0.5, 360.0);
    set (P::elevationIndex, options.elevationDegrees, 0.5, 180.0);
    set (P::distanceIndex, options.distanceMetres, 0.0, 4.0);
    set (P::widthIndex, options.widthPercent, 0.0, 100.0);
    set (P::gainIndex, options.gainDecibels.has_value() ? std::optional<double> (*options.gainDecibels + 90.0)
                                                        : std::nullopt, 0.0, 100.0);

    // The output starts at the set position, not with a glide from the encoders' initial gains.
    processor.settle();
}

juce::Result OfflineRenderer::render (const RenderOptions& options, RenderSummary& summary, const Progress& progress)
{
    if (auto opened = openInput (options); opened.failed())
        return opened;

    const auto outputFile = fileFor (options.output);
    if (auto checked = checkOutput (options, outputFile); checked.failed())
        return checked;

    const int inputChannels = (int) reader->numChannels;
    const double sampleRate = reader->sampleRate;
    const juce::int64 length = reader->lengthInSamples;

    // The track layout a host would give: the input's channels in, B-format out. prepareToPlay
    // is not called: the layout is chosen explicitly, and there is no scene to show.
    CorvaneAudioProcessor processor;
    CorvaneAudioProcessor::BusesLayout buses;
    buses.inputBuses.add (juce::AudioChannelSet::discreteChannels (inputChannels));
    buses.outputBuses.add (juce::AudioChannelSet::ambisonic (1));
    if (! processor.setBusesLayout (buses))
        return juce::Result::fail ("the processor refused " + juce::String (inputChannels) + " input channels");
    processor.setRateAndBufferSizeDetails (sampleRate, options.blockSize);

    if (auto restored = applyState (processor, options); restored.failed())
        return restored;

    const int stateLayout = processor.inputConfigID;
    int layoutID = 0;
    if (auto chosen = chooseLayout (options, stateLayout >= 0 && stateLayout < InputConfigurations::count ? std::optional<int> (stateLayout) : std::nullopt,
                                    layoutID);
        chosen.failed())
        return chosen;

    configure (processor, options, layoutID);
    if (auto saved = saveState (processor, options); saved.failed())
        return saved;

    juce::TemporaryFile temporary (outputFile);
    auto stream = temporary.getFile().createOutputStream();
    if (stream == nullptr || stream->failedToOpen())
        return juce::Result::fail ("cannot write in the folder of " + options.output);
    auto* rawStream = stream.get();

    // Plain 4-channel WAV without a loudspeaker channel mask: the channels are B-format.
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, juce::AudioChannelSet::discreteChannels (numOutputs), options.bits, {}, 0));
    if (writer == nullptr)
        return juce::Result::fail ("cannot create a WAV writer for " + options.output);
    stream.release();

    juce::AudioBuffer<float> buffer (std::max (inputChannels, numOutputs), options.blockSize);
    juce::MidiBuffer midi;
    std::array<double, numOutputs> sumOfSquares {};
    summary.peak = {};

    for (juce::int64 position = 0; position < length;)
    {
        const int n = (int) std::min ((juce::int64) options.blockSize, length - position);
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();
        if (! reader->read (&buffer, 0, n, position, true, true))
            return juce::Result::fail ("reading the input failed at frame " + juce::String (position));

        processor.processBlock (buffer, midi);

        for (int k = 0; k < numOutputs; ++k)
        {
            const float* samples = buffer.getReadPointer (k);
            for (int s = 0; s < n; ++s)
            {
                sumOfSquares[(size_t) k] += (double) samples[s] * (double) samples[s];
                summary.peak[(size_t) k] = std::max (summary.peak[(size_t) k], std::abs (samples[s]));
            }
        }

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            return juce::Result::fail ("writing " + options.output + " failed (disk full?)");

        position += n;
        if (progress)
            progress ((double) position / (double) length, (double) length / sampleRate);
    }

    writer->flush();
    if (rawStream->getStatus().failed())
        return juce::Result::fail ("writing " + options.output + " failed: " + rawStream->getStatus().getErrorMessage());
    writer.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot move the finished file to " + options.output);

    summary.sampleRate = sampleRate;
    summary.frames = length;
    summary.inputChannels = inputChannels;
    summary.layoutName = InputConfigurations::byId (layoutID).name;
    summary.outputConvention = processor.idxOutputConfig.load();
    summary.bits = options.bits;
    for (int k = 0; k < numOutputs; ++k)
        summary.rms[(size_t) k] = length > 0 ? std::sqrt (sumOfSquares[(size_t) k] / (double) length) : 0.0;
    return juce::Result::ok();
}
