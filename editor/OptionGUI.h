#pragma once

#include "../engine/CorvaneAudioProcessor.h"
#include "../lookandfeel/ControlLookAndFeels.h"

#include <juce_gui_extra/juce_gui_extra.h>

/** The options panel: a 556 x 410 overlay at the top of the editor where the user picks the input
    layout, the output convention (FuMa or ambiX), the distance attenuation, and the instance's
    colour, label and visibility on the scene; it also opens and closes the scene window.

    The panel acts on its processor directly and never tells the host, except for the eye toggle,
    which is the host parameter showOnOrvelScene and goes through its parameter object with a change
    gesture. A 50 ms timer keeps the panel in step with the processor in both directions: what the
    processor holds is shown (the colour and the label too, so a restored state or another editor's
    change appears here and is never overwritten by a stale selector), and only what the user changes
    in the panel is written back. A click on the panel anywhere but on a control hides it.
*/
class OptionGUI : public juce::Component,
                  public juce::Timer,
                  public juce::TextEditor::Listener,
                  public juce::Button::Listener,
                  public juce::ComboBox::Listener
{
public:
    explicit OptionGUI (CorvaneAudioProcessor& processorToEdit);
    ~OptionGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // The other text-editor callbacks keep the listener's empty defaults.
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}

    static constexpr int panelWidth = 556;
    static constexpr int panelHeight = 410;

    /** How many input layouts, counted from the top of the list, a host's input channel count can
        feed: 1 -> Mono, 2 -> 2, 4 -> 4, 6 -> 8, 8 -> all 16; any other count -> none. */
    static int selectableInputItems (int hostInputChannels);

    /** The eye toggle's parameter: whether the instance shows on the scene. */
    static constexpr int showOnSceneParameter = CorvaneAudioProcessor::showOnSceneIndex;

private:
    /** Enables the input items the host's channels can feed and shows the processor's layout. */
    void updateInputConfigCombo();

    /** Selects a position without notification, unless the box shows a choice the user has just
        made and the processor's value is still the one last shown: the choice's own (asynchronous)
        notification has not arrived yet, and it must not be undone before it does. */
    static void showPosition (juce::ComboBox& box, int position, int processorValue, int& valueShown);

    void showProcessorColour();
    void showProcessorLabel();
    bool isLabelBeingEdited() const;

    CorvaneAudioProcessor& processor;
    AltLookAndFeel_transparentButton transparentButtonLookAndFeel;
    bool firstTickPending = false;

    // What the panel last brought in line with the processor: a processor value that differs was
    // changed elsewhere and is shown; a control that differs was changed by the user and is written.
    juce::Colour processorColourShown, selectorColourShown;
    juce::String processorLabelShown;
    int inputConfigShown = -1, outputConfigShown = -1, attenuationShown = -1;

    // Children, in creation (and stacking) order. They are declared after the look-and-feel, so
    // they go before it.
    juce::Label label_InputConfig { "label_InputConfig", "Input" };
    juce::GroupComponent OrvelScene { "OrvelScene", "Orvel Scene" };
    juce::Label label_OutputConfig { "label_OutputConfig", "Output" };
    juce::Label label_Rolloff { "label_Rolloff", "Distance Attenuation Factor" };
    juce::TextButton closeButton { "closeButton" };
    juce::ComboBox comboBox_idxDistAttenuationFactor { "comboBox_idxDistAttenuationFactor" };
    juce::ComboBox comboBox_idxOutputConfig { "comboBox_idxOutputConfig" };
    juce::Label label_WidgetLabel { "label_WidgetLabel", "Label" };
    juce::TextButton sceneButton { "sceneButton" };
    juce::ImageButton eyeButton { "new button" };
    juce::ColourSelector colourSelector { juce::ColourSelector::showColourspace, 4, 7 };
    juce::TextEditor textEditor_WidgetLabel { "textEditor_WidgetLabel" };
    juce::ComboBox comboBox_idxInputConfig { "comboBox_idxInputConfig" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionGUI)
};
