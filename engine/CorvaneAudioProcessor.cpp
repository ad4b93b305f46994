#include "CorvaneAudioProcessor.h"

#include "ProcessorParameter.h"
#include "../editor/CorvaneAudioProcessorEditor.h"
#include "../lookandfeel/TarnwellLookAndFeel.h"

#include <charconv>
#include <cmath>

namespace
{
constexpr const char* parameterNames[] = { "Azimuth", "Elevation", "Distance", "Width", "Gain", "showOnOrvelScene" };
constexpr float parameterDefaults[] = { 0.5f, 0.5f, 0.25f, 0.0f, 0.9f, 1.0f };

bool isParameterIndex (int index)
{
    return index >= 0 && index < CorvaneAudioProcessor::numParameterIndices;
}
} // namespace

CorvaneAudioProcessor::CorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::ambisonic (1), true)),
      hostType (detectHostKind())
{
    for (int i = 0; i < numParameterIndices; ++i)
        addParameter (new ProcessorParameter (*this, i, ProcessorParameter::idFor (i)));

    // The order below fixes the defaults: each step may re-apply what an earlier one set.
    setParameter (gainIndex, 0.9f);
    setParameter (azimuthIndex, 0.5f);
    setParameter (elevationIndex, 0.5f);
    setParameter (distanceIndex, 0.25f);
    setParameter (widthIndex, 0.0f);

    nearElevation = 0.0f;
    outputGain = 1.0f;
    smoothedOutputGain = 1.0f;
    for (auto& level : meterLevels)
        level = 0.0f;
    idxGUI = 0;
    idxOutputConfig = 1;
    aim.convention = 1;
    aim.mark (EncoderAim::conventionChanged);
    guiNeedsRefresh = true;

    idxDistAttenuationFactor = -1;
    setDistanceAttenuationFactor (0);

    raiseBothFlags();
    registerOnScene();

    widgetColour = 0xff0b72f2;
    widgetIsVisible = -1;
    setParameter (showOnSceneIndex, 1.0f);

    inputConfigID = -1;
    numSources = 2;
    activeChannelCount = 2;

    applyPendingEncoderSettings();
}

CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
    unregisterFromScene();
}

HostKind CorvaneAudioProcessor::detectHostKind()
{
    const juce::PluginHostType host;
    if (host.isLogic())
        return HostKind::logic;
    if (host.isProTools())
        return HostKind::proTools;
    if (host.isCubase() || host.isNuendo())
        return HostKind::cubaseOrNuendo;
    return HostKind::other;
}

//==================================================================================================
const juce::String CorvaneAudioProcessor::getName() const { return "Orvel Pan"; }

void CorvaneAudioProcessor::prepareToPlay (double, int)
{
    // Cubase and Nuendo report their final channel count only once audio runs: the first
    // block detects the configuration there.
    if (inputConfigID == -1 && hostType != HostKind::cubaseOrNuendo)
        detectInputConfiguration();

    openSceneWindowIfNeeded();
}

void CorvaneAudioProcessor::releaseResources() {}

bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return InputConfigurations::isHostLayout (layout.getMainInputChannels(), layout.getMainOutputChannels());
}

const juce::String CorvaneAudioProcessor::getInputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
const juce::String CorvaneAudioProcessor::getOutputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }
bool CorvaneAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool CorvaneAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool CorvaneAudioProcessor::silenceInProducesSilenceOut() const { return false; }
double CorvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool CorvaneAudioProcessor::acceptsMidi() const { return true; }
bool CorvaneAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* CorvaneAudioProcessor::createEditor() { return new CorvaneAudioProcessorEditor (*this); }
bool CorvaneAudioProcessor::hasEditor() const { return true; }

int CorvaneAudioProcessor::getNumPrograms() { return 1; }
int CorvaneAudioProcessor::getCurrentProgram() { return 0; }
void CorvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String CorvaneAudioProcessor::getProgramName (int) { return "Default"; }
void CorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

//==================================================================================================
const char* CorvaneAudioProcessor::parameterNameFor (int index)
{
    return isParameterIndex (index) ? parameterNames[index] : "";
}

float CorvaneAudioProcessor::parameterDefaultFor (int index)
{
    return isParameterIndex (index) ? parameterDefaults[index] : 0.0f;
}

juce::String CorvaneAudioProcessor::formatValue (float v)
{
    char text[32];
    const auto result = std::to_chars (text, text + sizeof (text), v, std::chars_format::general, 6);
    return juce::String (text, (size_t) (result.ptr - text));
}

int CorvaneAudioProcessor::getNumParameters() { return numParameterIndices; }

const juce::String CorvaneAudioProcessor::getParameterName (int index) { return parameterNameFor (index); }

float CorvaneAudioProcessor::getParameter (int index)
{
    return isParameterIndex (index) ? parameterValues[(size_t) index].load (std::memory_order_relaxed) : 0.0f;
}

const juce::String CorvaneAudioProcessor::getParameterText (int index)
{
    return isParameterIndex (index) ? formatValue (getParameter (index)) : juce::String();
}

float CorvaneAudioProcessor::getParameterDefaultValue (int index) { return parameterDefaultFor (index); }

void CorvaneAudioProcessor::setParameter (int index, float v)
{
    // Out-of-range values are stored and used as given; a NaN or infinity would poison every
    // target derived from it, so it is refused and the previous value stays.
    if (! isParameterIndex (index) || ! std::isfinite (v))
        return;

    parameterValues[(size_t) index].store (v, std::memory_order_relaxed);

    switch (index)
    {
        case azimuthIndex:
        {
            const float width = parameterValues[widthIndex].load (std::memory_order_relaxed);
            for (size_t i = 0; i < maxSources; ++i)
            {
                const float offset = width * sourceAngles[i].load (std::memory_order_relaxed) / 360.0f;
                const double a = ((double) v - 0.5) + (double) offset;
                aim.azimuth[i].store ((float) -a, std::memory_order_relaxed);
            }
            aim.mark (EncoderAim::azimuthChanged);
            raiseBothFlags();
            break;
        }

        case elevationIndex:
        {
            const float floor = nearElevation.load (std::memory_order_relaxed);
            aim.elevation.store (v > floor ? v - 0.5f : floor - 0.5f, std::memory_order_relaxed);
            aim.mark (EncoderAim::elevationChanged);
            raiseBothFlags();
            break;
        }

        case distanceIndex:
            aim.distance.store (v, std::memory_order_relaxed);
            aim.mark (EncoderAim::distanceChanged);
            nearElevation = v < 0.25f ? (0.25f - v) * 4.0f : 0.0f;
            setParameter (elevationIndex, parameterValues[elevationIndex].load (std::memory_order_relaxed));
            raiseBothFlags();
            break;

        case widthIndex:
            setParameter (azimuthIndex, parameterValues[azimuthIndex].load (std::memory_order_relaxed));
            raiseBothFlags();
            break;

        case gainIndex:
        {
            const float level = 100.0f * v - 90.0f;
            const float gain = level > -100.0f ? std::pow (10.0f, level * 0.05f) : 0.0f;
            // A value far above the range overflows the gain: keep the last one that was finite.
            if (std::isfinite (gain))
                outputGain = gain;
            raiseBothFlags();
            break;
        }

        case showOnSceneIndex:
        {
            const int visible = v >= 0.5f ? 1 : 0;
            if (widgetIsVisible.exchange (visible) != visible)
                sceneNeedsRefresh = true;
            break;
        }

        default:
            break;
    }
}

juce::Colour CorvaneAudioProcessor::getWidgetColour() const noexcept
{
    return juce::Colour (widgetColour.load (std::memory_order_relaxed));
}

void CorvaneAudioProcessor::setWidgetColour (juce::Colour colour)
{
    if (widgetColour.exchange (colour.getARGB()) != colour.getARGB())
        raiseBothFlags();
}

juce::String CorvaneAudioProcessor::getWidgetLabel() const
{
    const juce::SpinLock::ScopedLockType lock (widgetLabelLock);
    return widgetLabel;
}

void CorvaneAudioProcessor::setWidgetLabel (const juce::String& label)
{
    {
        const juce::SpinLock::ScopedLockType lock (widgetLabelLock);
        if (widgetLabel == label)
            return;
        widgetLabel = label;
    }
    raiseBothFlags();
}

void CorvaneAudioProcessor::raiseBothFlags() noexcept
{
    guiNeedsRefresh = true;
    sceneNeedsRefresh = true;
}

//==================================================================================================
void CorvaneAudioProcessor::setDistanceAttenuationFactor (int index)
{
    if (idxDistAttenuationFactor.exchange (index) == index)
        return;

    aim.exponent.store ((float) index / 3.0f, std::memory_order_relaxed);
    aim.mark (EncoderAim::exponentChanged);
    setParameter (distanceIndex, parameterValues[distanceIndex].load (std::memory_order_relaxed));
}

void CorvaneAudioProcessor::setOutputConfiguration (int index)
{
    idxOutputConfig = index;
    aim.convention.store (index, std::memory_order_relaxed);
    aim.mark (EncoderAim::conventionChanged);
    guiNeedsRefresh = true;
}

void CorvaneAudioProcessor::setInputConfiguration (int id)
{
    if (id == inputConfigID)
        return;

    applyConfigurationRow (id);
}

void CorvaneAudioProcessor::detectInputConfiguration()
{
    const int id = InputConfigurations::detect (getTotalNumInputChannels(), hostType);

    if (id != inputConfigID)
        applyConfigurationRow (id);

    activeChannelCount = inputConfigID == 0 ? 1 : numSources.load();
}

void CorvaneAudioProcessor::applyConfigurationRow (int id)
{
    const auto& row = InputConfigurations::byId (id);
    inputConfigID = id;
    numConfigChannels = row.channels;
    numSources = row.sources;
    for (size_t i = 0; i < (size_t) row.sources; ++i)
        sourceAngles[i].store (row.angles[i], std::memory_order_relaxed);

    setParameter (azimuthIndex, parameterValues[azimuthIndex].load (std::memory_order_relaxed));
}

void CorvaneAudioProcessor::applyPendingEncoderSettings() noexcept
{
    const unsigned changed = aim.changed.exchange (0, std::memory_order_acquire);
    if (changed == 0)
        return;

    const int convention = aim.convention.load (std::memory_order_relaxed);
    const float exponent = aim.exponent.load (std::memory_order_relaxed);
    const float distance = aim.distance.load (std::memory_order_relaxed);
    const float elevation = aim.elevation.load (std::memory_order_relaxed);

    for (size_t i = 0; i < maxSources; ++i)
    {
        auto& encoder = encoders[i];
        if (changed & EncoderAim::conventionChanged)
            encoder.setOutputConvention (convention);
        if (changed & EncoderAim::exponentChanged)
            encoder.setAttenuationExponent (exponent);
        if (changed & EncoderAim::distanceChanged)
            encoder.setDistance (distance);
        if (changed & EncoderAim::elevationChanged)
            encoder.setElevation (elevation);
        if (changed & EncoderAim::azimuthChanged)
            encoder.setAzimuth (aim.azimuth[i].load (std::memory_order_relaxed));
    }
}
