#include "CorvaneAudioProcessor.h"

#include "ProcessorParameter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* parameterNames[] = { "Azimuth", "Elevation", "Distance", "Width", "Gain", "showOnOrvelScene" };
constexpr float parameterDefaults[] = { 0.5f, 0.5f, 0.25f, 0.0f, 0.9f, 1.0f };

bool isParameterIndex (int index) { return index >= 0 && index < CorvaneAudioProcessor::numParameterIndices; }

/** The elevation floor of a distance, in half turns above the horizon: below a quarter of the
    range the sources climb linearly towards the zenith, reaching it at distance 0. */
float nearElevationFor (float distance) { return distance < 0.25f ? (0.25f - distance) * 4.0f : 0.0f; }

/** Gain 100 x v - 90 dB; silence at -100 dB and below. */
float outputGainFor (float v)
{
    const float level = 100.0f * v - 90.0f;
    return level > -100.0f ? std::pow (10.0f, level * 0.05f) : 0.0f;
}

/** Publishes what a stored value gives, again until the stored value held still meanwhile. With
    several writers the publication that comes last in time was made from the final stored value,
    so a derived value never stays behind the one it comes from. */
template <typename Publish>
void publishFrom (const std::atomic<float>& stored, Publish&& publish) noexcept
{
    for (;;)
    {
        const float v = stored.load();
        publish (v);
        if (stored.load() == v)
            return;
    }
}
}   // namespace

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

    outputGain = 1.0f;
    smoothedOutputGain = 1.0f;
    for (auto& level : meterLevels)
        level = 0.0f;
    idxGUI = 0;
    setOutputConfiguration (1);

    idxDistAttenuationFactor = -1;
    setDistanceAttenuationFactor (0);

    raiseBothFlags();
    registerOnScene();

    widgetColour = 0xff0b72f2;
    widgetIsVisible = -1;
    setParameter (showOnSceneIndex, 1.0f);

    inputConfigID = -1;
    activeChannelCount = 2;

    applyPendingEncoderSettings();
}

CorvaneAudioProcessor::~CorvaneAudioProcessor() { unregisterFromScene(); }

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

const juce::String CorvaneAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}
const juce::String CorvaneAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}
bool CorvaneAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool CorvaneAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool CorvaneAudioProcessor::silenceInProducesSilenceOut() const { return false; }
double CorvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool CorvaneAudioProcessor::acceptsMidi() const { return true; }
bool CorvaneAudioProcessor::producesMidi() const { return false; }

namespace
{
std::atomic<CorvaneAudioProcessor::EditorFactory> editorFactory { nullptr };
}

void CorvaneAudioProcessor::setEditorFactory (EditorFactory factory) noexcept { editorFactory = factory; }

juce::AudioProcessorEditor* CorvaneAudioProcessor::createEditor()
{
    if (auto* factory = editorFactory.load())
        return factory (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}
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

    // Only the value itself is written here; the audio thread derives the encoders' targets from
    // all stored values together (applyPendingEncoderSettings).
    auto& stored = parameterValues[(size_t) index];
    stored.store (v);

    switch (index)
    {
        case azimuthIndex:
        case widthIndex:
            markPending (aimChanged);
            raiseBothFlags();
            break;

        case elevationIndex:
            markPending (elevationChanged);
            raiseBothFlags();
            break;

        case distanceIndex:
            publishFrom (stored, [this] (float distance) { nearElevation.store (nearElevationFor (distance)); });
            markPending (distanceChanged | elevationChanged);
            raiseBothFlags();
            break;

        case gainIndex:
            publishFrom (stored,
                         [this] (float gainValue)
                         {
                             // A value far above the range overflows the gain: keep the last one that was finite.
                             const float gain = outputGainFor (gainValue);
                             if (std::isfinite (gain))
                                 outputGain.store (gain);
                         });
            raiseBothFlags();
            break;

        case showOnSceneIndex:
            publishFrom (stored,
                         [this] (float show)
                         {
                             const int visible = show >= 0.5f ? 1 : 0;
                             if (widgetIsVisible.exchange (visible) != visible)
                                 sceneNeedsRefresh = true;
                         });
            break;

        default: break;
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
    // A raised flag stays raised until its reader takes it, and that reader then sees everything
    // stored before this call; raising it again would only cost a locked write per parameter
    // change, which adds up when automation moves the source every few samples.
    for (auto* flag : { &guiNeedsRefresh, &sceneNeedsRefresh })
        if (! flag->load())
            flag->store (true);
}

//==================================================================================================
void CorvaneAudioProcessor::setDistanceAttenuationFactor (int index)
{
    if (idxDistAttenuationFactor.exchange (index) == index)
        return;

    // A new exponent takes effect with the distance gains recomputed.
    markPending (exponentChanged | distanceChanged | elevationChanged);
    raiseBothFlags();
}

void CorvaneAudioProcessor::setOutputConfiguration (int index)
{
    idxOutputConfig = index;
    markPending (conventionChanged);
    guiNeedsRefresh = true;
}

void CorvaneAudioProcessor::setInputConfiguration (int id)
{
    if (inputConfigID.exchange (id) == id)
        return;

    markPending (aimChanged);
    raiseBothFlags();
}

const InputConfiguration& CorvaneAudioProcessor::currentInputConfiguration() const noexcept
{
    return InputConfigurations::byId (inputConfigID.load());
}

void CorvaneAudioProcessor::detectInputConfiguration()
{
    // The detected id replaces only the one it was chosen against: a choice made meanwhile on
    // another thread (options, restore) stands, and the next block checks it again.
    int observed = inputConfigID.load();
    const int id = InputConfigurations::detect (getTotalNumInputChannels(), hostType);

    if (id != observed && inputConfigID.compare_exchange_strong (observed, id))
    {
        markPending (aimChanged);
        raiseBothFlags();
    }

    snapActiveChannelCount();
}

void CorvaneAudioProcessor::snapActiveChannelCount() noexcept
{
    const int id = inputConfigID.load();
    activeChannelCount = id == 0 ? 1 : InputConfigurations::byId (id).sources;
    snapRequest.store (id);
}

void CorvaneAudioProcessor::applyPendingEncoderSettings() noexcept { applyEncoderSettings (inputConfigID.load()); }

void CorvaneAudioProcessor::applyEncoderSettings (int configurationID) noexcept
{
    // The marks are taken before the values are read: a change stored after this point leaves
    // its mark for the next block, so the last stored values always reach the encoders.
    unsigned changed = pendingChanges.exchange (0);

    if (configurationID != appliedConfigurationID)
    {
        const auto& row = InputConfigurations::byId (configurationID);
        for (size_t i = 0; i < (size_t) row.sources; ++i)
            appliedAngles[i] = row.angles[i];
        appliedConfigurationID = configurationID;
        changed |= aimChanged;
    }

    if (changed == 0)
        return;

    const auto stored = [this] (int index) { return parameterValues[(size_t) index].load(); };
    const float azimuth = stored (azimuthIndex);
    const float width = stored (widthIndex);
    const float distance = stored (distanceIndex);
    const float elevation = stored (elevationIndex);
    const float floor = nearElevationFor (distance);
    const float aimedElevation = elevation > floor ? elevation - 0.5f : floor - 0.5f;
    const float exponent = (float) idxDistAttenuationFactor.load() / 3.0f;
    const int convention = idxOutputConfig.load();

    // Every encoder has the same elevation and distance, and sources often share an azimuth
    // (all of them at a width of 0): each distinct value is computed once and copied, which
    // matters when automation moves the sources every few samples.
    std::array<float, maxSources> turns {};
    for (size_t i = 0; i < maxSources; ++i)
    {
        auto& encoder = encoders[i];
        const auto& first = encoders[0];
        if (changed & conventionChanged)
            encoder.setOutputConvention (convention);
        if (changed & exponentChanged)
            encoder.setAttenuationExponent (exponent);
        if (changed & distanceChanged)
            i == 0 ? encoder.setDistance (distance) : encoder.copyDistance (first);
        if (changed & elevationChanged)
            i == 0 ? encoder.setElevation (aimedElevation) : encoder.copyElevation (first);
        if (changed & aimChanged)
        {
            // The layout's centre turns clockwise with the parameter; each source sits at its
            // configured angle scaled by the width (the offset in single, the sum in double
            // precision).
            const float offset = width * appliedAngles[i] / 360.0f;
            const double a = ((double) azimuth - 0.5) + (double) offset;
            turns[i] = (float) -a;

            // Equal bits, not equal values: -0 and +0 have sines of different sign.
            const auto same = std::find_if (turns.begin(), turns.begin() + (std::ptrdiff_t) i,
                                            [&] (float t) { return std::memcmp (&t, &turns[i], sizeof (float)) == 0; });
            if (same == turns.begin() + (std::ptrdiff_t) i)
                encoder.setAzimuth (turns[i]);
            else
                encoder.copyAzimuth (encoders[(size_t) (same - turns.begin())]);
        }
    }
}

void CorvaneAudioProcessor::notifyHostOfParameterValues()
{
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
