#pragma once

#include "InputVuMeters.h"
#include "OptionGUI.h"
#include "Pad.h"
#include "PadDist.h"
#include "ParameterGesture.h"
#include "VuMeter.h"
#include "WelcomeGUI.h"
#include "../engine/CorvaneAudioProcessor.h"
#include "../lookandfeel/ControlLookAndFeels.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>

/** The plug-in's window, 556 x 503: one of two position views (the polar pad with a vertical
    elevation slider, or the azimuth x elevation grid), five knobs, the input and output meters,
    the channel-order label, and buttons for the options and about panels.

    What the user does goes to the host through the parameter objects, inside change gestures;
    what the host, the audio thread or the options panel change comes back by polling: a 50 ms
    timer redraws the meters and, when the processor has flagged a change, re-reads everything
    it shows. Message thread only. */
class CorvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::Timer,
                                    public juce::Button::Listener,
                                    public juce::Slider::Listener
{
public:
    explicit CorvaneAudioProcessorEditor (CorvaneAudioProcessor& processor);
    ~CorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** The meters every tick; everything else when the processor has flagged a change. */
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    /** A value typed into a slider's text box: a plain decimal number, optionally followed by
        the slider's suffix. Anything else is refused (no value), so the parameter keeps its
        value. */
    static std::optional<double> parseTypedValue (const juce::String& text, const juce::String& suffix);

    static constexpr int numSliders = 6;

private:
    void applyView (int view);
    void refreshFromProcessor();
    void setChannelOrderImage (int outputConfig);
    int bindingIndexOf (const juce::Slider* slider) const;

    CorvaneAudioProcessor& panProcessor;

    std::unique_ptr<OptionGUI> optionGUI;
    std::unique_ptr<WelcomeGUI> welcomeGUI;
    int currentView = 0;
    int currentOutputConfig = 0;

    AltLookAndFeel_Yaw yawLookAndFeel;
    AltLookAndFeel_Dist distLookAndFeel;
    AltLookAndFeel_transparentButton transparentButtonLookAndFeel;
    AltLookAndFeel_sliderEleVertical eleVerticalLookAndFeel;

    // The children, in the order in which they are added (the stacking order).
    VuMeter vuMeterOut1, vuMeterOut2, vuMeterOut3;
    juce::ImageButton engrenage;
    juce::Slider sliderEle;
    juce::TextButton aboutButton;
    juce::Slider sliderAzi;
    juce::Slider sliderGain;
    juce::Slider sliderDist;
    VuMeter vuMeterOut4;
    PadDist padDist;
    Pad pad;
    juce::Slider sliderWidth;
    juce::Slider sliderEleVertical;
    juce::ImageButton imageButtonVue;
    InputVuMeters inputVuMeters;

    juce::Image backgroundImage;
    juce::Image channelOrderImage;

    // One change gesture per slider, in the order of the binding table; a gesture still open
    // when the editor goes (closed in the middle of a drag) is closed then.
    std::array<std::unique_ptr<ParameterGesture>, numSliders> sliderGestures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessorEditor)
};
