#pragma once

#include "BlockEncoder.h"
#include "InputConfigurations.h"
#include "SourceEncoder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <limits>

/** The Orvel Pan processor: one object per plug-in instance.

    Holds the six automatable parameters and turns each change into new targets for its eight
    encoders, holds the options (input configuration, output convention, distance attenuation,
    view, the instance's look on the scene), publishes meter levels and two refresh flags that the
    editor and the scene poll.

    Threads: the host may call setParameter from any thread, also during the audio callback.
    Every value that crosses threads is an atomic, and each is written as a whole: the control
    side (setParameter and the option setters, on any thread) only stores the value it was given,
    marks which group of encoder settings it affects and raises the refresh flags. The encoders
    belong to the audio thread: at the start of each block it derives every target (each
    source's azimuth, the elevation with its near-distance floor, the distance, the exponent, the
    convention) from the stored values, so two writers can never leave targets that match neither
    of them. The input configuration is one atomic id into the constant table; the counts and
    angles are read from the row it names, never kept in copies that could disagree.
*/
class CorvaneAudioProcessor : public juce::AudioProcessor
{
public:
    /** The process-wide house look; one shared instance while any processor lives. */
    class TarnwellLookAndFeel;

    enum ParameterIndex
    {
        azimuthIndex = 0,
        elevationIndex,
        distanceIndex,
        widthIndex,
        gainIndex,
        showOnSceneIndex,
        numParameterIndices
    };

    static constexpr int maxSources = 8;
    static constexpr int maxBlockSize = 8192;
    static constexpr int numMeters = 12;

    CorvaneAudioProcessor();
    ~CorvaneAudioProcessor() override;

    // The double-precision callbacks and the length-limited name queries keep the framework's
    // behaviour; these keep them visible beside the overrides below.
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    //==============================================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool silenceInProducesSilenceOut() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    /** The plug-in's window, made by the factory the plug-in installed (setEditorFactory); without
        one (the renderer, which has no window) JUCE's generic editor. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    float getParameterDefaultValue (int index) override;
    /** Stores v for parameter index and applies it; NaN and infinite values are ignored. */
    void setParameter (int index, float v) override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================================
    /** Selects a row of the input-configuration table (ids outside 0..15 take the Mono row). */
    void setInputConfiguration (int id);
    /** Picks the configuration from the host's input channel count and host kind. */
    void detectInputConfiguration();
    /** 0 = "Off", 1..5: exponent index / 3 of the distance law. */
    void setDistanceAttenuationFactor (int index);
    /** 0 = FuMa, 1 = ambiX (any other value is FuMa for the encoders). */
    void setOutputConfiguration (int index);

    /** The row of the input configuration in force (ids outside 0..15, and -1 before the first
        choice, read as the Mono row). One load of inputConfigID: the fields always agree. */
    const InputConfiguration& currentInputConfiguration() const noexcept;

    /** Brings the encoders up to date with the stored settings. Called by the audio callback at
        the start of every block; also callable from a test while no audio runs. */
    void applyPendingEncoderSettings() noexcept;

    /** Puts every glide and fade at its end, so that the next block starts exactly at the current
        settings: the encoders' gains on their targets, the output gain on its target, and the
        encoded source count on the configuration's (no cross-fade). For offline rendering; call
        it only while no audio runs. */
    void settle() noexcept;

    /** The parameter table. */
    static const char* parameterNameFor (int index);
    static float parameterDefaultFor (int index);
    /** General notation with at most 6 significant digits (0.9, 0.123457, 0), locale-free. */
    static juce::String formatValue (float v);

    static HostKind detectHostKind();

    /** The engine knows the plug-in's window only through this factory, which the user interface
        installs once at start-up (see editor/UserInterface.h). */
    using EditorFactory = juce::AudioProcessorEditor* (*) (CorvaneAudioProcessor&);
    static void setEditorFactory (EditorFactory factory) noexcept;

    //==============================================================================================
    /** A count of the input configuration in force, read from the table row of inputConfigID at
        every read. Read-only: the configuration changes only through its id. */
    class ConfigurationCount
    {
    public:
        ConfigurationCount (const std::atomic<int>& configurationID, int InputConfiguration::*countField) noexcept
            : id (configurationID),
              field (countField)
        {
        }

        int load() const noexcept { return InputConfigurations::byId (id.load()).*field; }
        operator int() const noexcept { return load(); }

    private:
        const std::atomic<int>& id;
        int InputConfiguration::*field;
    };

    std::atomic<int> inputConfigID { -1 };
    const ConfigurationCount numConfigChannels { inputConfigID, &InputConfiguration::channels };
    const ConfigurationCount numSources { inputConfigID, &InputConfiguration::sources };
    /** Sources the audio callback encodes (during a cross-fade, the larger of the two counts). */
    std::atomic<int> activeChannelCount { 2 };
    std::array<SourceEncoder, maxSources> encoders {};
    /** Published from the stored Distance and Gain (by whichever setter finishes last). */
    std::atomic<float> nearElevation { 0.0f };
    std::atomic<float> outputGain { 1.0f };
    float smoothedOutputGain = 1.0f;
    std::array<std::atomic<float>, numMeters> meterLevels {};
    /** Whether the audio callback measures the meters; an offline render, which shows none,
        switches them off. */
    std::atomic<bool> metersEnabled { true };
    HostKind hostType = HostKind::other;
    std::array<std::atomic<float>, numParameterIndices> parameterValues {};
    std::atomic<bool> guiNeedsRefresh { true };
    std::atomic<bool> sceneNeedsRefresh { true };
    std::atomic<int> idxGUI { 0 };
    std::atomic<int> idxOutputConfig { 1 };
    std::atomic<int> idxDistAttenuationFactor { 0 };
    std::atomic<int> widgetIsVisible { -1 };

    /** The instance's colour and label on the scene. Safe from any thread except the audio
        thread (the label is guarded by a lock); a change raises both refresh flags. */
    juce::Colour getWidgetColour() const noexcept;
    void setWidgetColour (juce::Colour colour);
    juce::String getWidgetLabel() const;
    void setWidgetLabel (const juce::String& label);

private:
    /** Groups of encoder settings changed since the audio thread last applied them. */
    enum PendingChange : unsigned
    {
        aimChanged = 1,
        elevationChanged = 2,
        exponentChanged = 4,
        distanceChanged = 8,
        conventionChanged = 16,
        allChanged = 31
    };

    void markPending (unsigned changes) noexcept { pendingChanges.fetch_or (changes); }
    void applyEncoderSettings (int configurationID) noexcept;
    /** Sets the encoded source count to the configuration's at once (no cross-fade), and asks
        the next block to do the same in case a block running now ends with the old count. */
    void snapActiveChannelCount() noexcept;
    /** Tells the host's listeners the current value of every parameter. */
    void notifyHostOfParameterValues();

    void raiseBothFlags() noexcept;

    // Process-wide scene registry: the instance is on the scene for its whole life.
    void registerOnScene();
    void unregisterFromScene();
    void openSceneWindowIfNeeded();

    // The audio callback, one part of at most maxBlockSize samples at a time.
    void processPart (juce::AudioBuffer<float>& buffer, int start, int n) noexcept;
    void crossFade (juce::AudioBuffer<float>& buffer, int start, int n, int previous, int next, int inputs) noexcept;
    void updateMeter (int index, float peak) noexcept;

    std::atomic<juce::uint32> widgetColour { 0xff0b72f2 };
    mutable juce::SpinLock widgetLabelLock;
    juce::String widgetLabel;

    std::atomic<unsigned> pendingChanges { allChanged };
    // The configuration id a snap was asked for (any int, as ids are stored as given), or none.
    static constexpr juce::int64 noSnapRequest = std::numeric_limits<juce::int64>::min();
    std::atomic<juce::int64> snapRequest { noSnapRequest };

    // The audio thread's own: the configuration whose angles the encoders were last aimed with,
    // and those angles (a source the new row does not have keeps its angle while it fades out).
    int appliedConfigurationID = -1;
    std::array<float, maxSources> appliedAngles {};

    BlockEncoder blockEncoder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessor)
};
