#include "OptionGUI.h"

#include "../engine/InputConfigurations.h"
#include "../engine/SceneRegistry.h"
#include "../resources/Resources.h"

namespace
{
const juce::Colour labelTextColour { 0xfffcfcfc };
const juce::Colour invisible { 0x00000000 };

/** The panel's captions: 15 px plain, light text, never editable. */
void setUpCaption (juce::Label& label, juce::Justification justification)
{
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, labelTextColour);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, invisible);
}

void setUpComboBox (juce::ComboBox& box, juce::ComboBox::Listener& listener)
{
    box.setEditableText (false);
    box.setJustificationType (juce::Justification::centredLeft);
    box.setTextWhenNothingSelected ({});
    box.setTextWhenNoChoicesAvailable ("(no choices)");
    box.addListener (&listener);
}

/** The input list's groups end after these positions: Mono, Stereo, 4.0, 5.1 and 7.1. */
bool endsGroup (int position)
{
    return position == 0 || position == 1 || position == 3 || position == 7 || position == 11;
}
}   // namespace

OptionGUI::OptionGUI (CorvaneAudioProcessor& processorToEdit)
    : processor (processorToEdit)
{
    setUpCaption (label_InputConfig, juce::Justification::centred);
    addAndMakeVisible (label_InputConfig);

    OrvelScene.setTextLabelPosition (juce::Justification::centredLeft);
    OrvelScene.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xd2fcfcfc));
    OrvelScene.setColour (juce::GroupComponent::textColourId, labelTextColour);
    OrvelScene.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (OrvelScene);

    setUpCaption (label_OutputConfig, juce::Justification::centred);
    addAndMakeVisible (label_OutputConfig);

    setUpCaption (label_Rolloff, juce::Justification::centred);
    addAndMakeVisible (label_Rolloff);

    // An invisible button over the whole panel, beneath the controls: a click that lands on no
    // control hides the panel.
    closeButton.setButtonText ({});
    closeButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                                   juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00ffffff));
    closeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00ffffff));
    closeButton.setColour (juce::TextButton::textColourOffId, invisible);
    closeButton.setColour (juce::TextButton::textColourOnId, invisible);
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    setUpComboBox (comboBox_idxDistAttenuationFactor, *this);
    addAndMakeVisible (comboBox_idxDistAttenuationFactor);

    setUpComboBox (comboBox_idxOutputConfig, *this);
    addAndMakeVisible (comboBox_idxOutputConfig);

    setUpCaption (label_WidgetLabel, juce::Justification::centredLeft);
    addAndMakeVisible (label_WidgetLabel);

    sceneButton.setButtonText ("Open/Close Orvel Scene ");
    sceneButton.addListener (this);
    addAndMakeVisible (sceneButton);

    const auto greyEye = Resources::image (ResourceNames::greyEyeIcon);
    const auto darkEye = Resources::image (ResourceNames::darkEyeIcon);
    eyeButton.setImages (false, true, true, greyEye, 1.0f, invisible, greyEye, 1.0f, invisible, darkEye, 1.0f,
                         invisible, 0.0f);
    eyeButton.addListener (this);
    addAndMakeVisible (eyeButton);

    colourSelector.setName ("colourSelector");
    addAndMakeVisible (colourSelector);

    textEditor_WidgetLabel.setMultiLine (false);
    textEditor_WidgetLabel.setReturnKeyStartsNewLine (false);
    textEditor_WidgetLabel.setReadOnly (false);
    textEditor_WidgetLabel.setScrollbarsShown (true);
    textEditor_WidgetLabel.setCaretVisible (true);
    textEditor_WidgetLabel.setPopupMenuEnabled (true);
    textEditor_WidgetLabel.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    textEditor_WidgetLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));
    textEditor_WidgetLabel.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffbdd1ee));
    textEditor_WidgetLabel.setColour (juce::TextEditor::outlineColourId, juce::Colours::white);
    textEditor_WidgetLabel.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    textEditor_WidgetLabel.setText ({}, false);
    addAndMakeVisible (textEditor_WidgetLabel);

    setUpComboBox (comboBox_idxInputConfig, *this);
    addAndMakeVisible (comboBox_idxInputConfig);

    setSize (panelWidth, panelHeight);
    closeButton.setLookAndFeel (&transparentButtonLookAndFeel);

    for (int position = 0; position < InputConfigurations::count; ++position)
    {
        const int id = InputConfigurations::idForListPosition (position);
        comboBox_idxInputConfig.addItem (InputConfigurations::byId (id).name, position + 1);
        if (endsGroup (position))
            comboBox_idxInputConfig.addSeparator();
    }
    updateInputConfigCombo();

    comboBox_idxOutputConfig.addItem ("FuMa", 1);
    comboBox_idxOutputConfig.addItem ("ambiX", 2);
    outputConfigShown = processor.idxOutputConfig.load();
    comboBox_idxOutputConfig.setSelectedItemIndex (outputConfigShown, juce::dontSendNotification);

    comboBox_idxDistAttenuationFactor.addItem ("Off", 1);
    for (int factor = 1; factor <= 5; ++factor)
        comboBox_idxDistAttenuationFactor.addItem (juce::String (factor), factor + 1);
    attenuationShown = processor.idxDistAttenuationFactor.load();
    comboBox_idxDistAttenuationFactor.setSelectedItemIndex (attenuationShown, juce::dontSendNotification);

    startTimer (50);

    showProcessorColour();
    eyeButton.setClickingTogglesState (true);
    eyeButton.setToggleState (processor.widgetIsVisible.load() != 0, juce::dontSendNotification);

    textEditor_WidgetLabel.addListener (this);
    showProcessorLabel();

    firstTickPending = true;
}

OptionGUI::~OptionGUI()
{
    stopTimer();
    closeButton.setLookAndFeel (nullptr);
}

//==================================================================================================
int OptionGUI::selectableInputItems (int hostInputChannels)
{
    switch (hostInputChannels)
    {
        case 1: return 1;
        case 2: return 2;
        case 4: return 4;
        case 6: return 8;
        case 8: return InputConfigurations::count;
        default: return 0;
    }
}

void OptionGUI::updateInputConfigCombo()
{
    const int selectable = selectableInputItems (processor.getTotalNumInputChannels());
    for (int itemId = 1; itemId <= comboBox_idxInputConfig.getNumItems(); ++itemId)
        comboBox_idxInputConfig.setItemEnabled (itemId, itemId <= selectable);

    // An id outside the table (-1: none chosen yet) shows Mono; nothing is sent to the processor.
    const int id = processor.inputConfigID.load();
    showPosition (comboBox_idxInputConfig, InputConfigurations::listPositionForId (id), id, inputConfigShown);
}

void OptionGUI::showPosition (juce::ComboBox& box, int position, int processorValue, int& valueShown)
{
    // The processor still holds what was last shown, yet the box shows another choice: the
    // user's, whose notification is on its way.
    const int selected = box.getSelectedItemIndex();
    if (selected >= 0 && selected != position && processorValue == valueShown)
        return;

    box.setSelectedItemIndex (position, juce::dontSendNotification);
    valueShown = processorValue;
}

void OptionGUI::showProcessorColour()
{
    processorColourShown = processor.getWidgetColour();
    colourSelector.setCurrentColour (processorColourShown, juce::dontSendNotification);
    // Without an alpha slider the selector holds the colour opaque: remember what it reports, so
    // that only a move of the selector counts as the user's pick.
    selectorColourShown = colourSelector.getCurrentColour();
}

void OptionGUI::showProcessorLabel()
{
    processorLabelShown = processor.getWidgetLabel();
    textEditor_WidgetLabel.setText (processorLabelShown, false);
}

bool OptionGUI::isLabelBeingEdited() const
{
    // Focus means the user is at the field; text that differs from what was last written is a
    // keystroke whose (asynchronous) notification has not arrived yet.
    return textEditor_WidgetLabel.hasKeyboardFocus (true) || textEditor_WidgetLabel.getText() != processorLabelShown;
}

//==================================================================================================
void OptionGUI::paint (juce::Graphics& g)
{
    // The top 30 pixels stay unpainted, so the editor's header shows above the panel.
    g.setGradientFill (
        juce::ColourGradient (juce::Colours::black, 570.0f, 38.0f, juce::Colour (0x4b000000), 148.0f, 60.0f, false));
    g.fillRect (0, 30, 556, 380);
}

void OptionGUI::resized()
{
    label_InputConfig.setBounds (316, 40, 53, 24);
    OrvelScene.setBounds (264, 140, 272, 254);
    label_OutputConfig.setBounds (401, 70, 56, 24);
    label_Rolloff.setBounds (278, 102, 179, 24);
    closeButton.setBounds (0, 0, 556, 410);
    comboBox_idxDistAttenuationFactor.setBounds (457, 104, 75, 19);
    comboBox_idxOutputConfig.setBounds (457, 72, 75, 19);
    label_WidgetLabel.setBounds (295, 357, 50, 24);
    sceneButton.setBounds (298, 167, 159, 24);
    eyeButton.setBounds (483, 168, 24, 24);
    colourSelector.setBounds (286, 191, 230, 168);
    textEditor_WidgetLabel.setBounds (342, 359, 163, 19);
    comboBox_idxInputConfig.setBounds (365, 42, 167, 19);
}

void OptionGUI::timerCallback()
{
    if (firstTickPending)
    {
        showProcessorColour();
        firstTickPending = false;
        if (! isLabelBeingEdited())
            showProcessorLabel();
    }

    updateInputConfigCombo();

    const int output = processor.idxOutputConfig.load();
    showPosition (comboBox_idxOutputConfig, output, output, outputConfigShown);
    const int attenuation = processor.idxDistAttenuationFactor.load();
    showPosition (comboBox_idxDistAttenuationFactor, attenuation, attenuation, attenuationShown);

    eyeButton.setToggleState (processor.widgetIsVisible.load() != 0, juce::dontSendNotification);

    // The colour: a move of the selector is the user's pick and goes to the processor (which
    // raises both refresh flags); otherwise a colour set elsewhere is shown.
    const auto picked = colourSelector.getCurrentColour();
    if (picked != selectorColourShown)
    {
        processor.setWidgetColour (picked);
        processorColourShown = picked;
        selectorColourShown = picked;
    }
    else if (processor.getWidgetColour() != processorColourShown)
    {
        showProcessorColour();
    }

    // The label: the user's keystrokes are written as they come (textEditorTextChanged); a label
    // set elsewhere is shown, but never under the user's fingers.
    if (! isLabelBeingEdited() && processor.getWidgetLabel() != processorLabelShown)
        showProcessorLabel();
}

void OptionGUI::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != &textEditor_WidgetLabel)
        return;

    processorLabelShown = editor.getText();
    processor.setWidgetLabel (processorLabelShown);
}

void OptionGUI::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
    {
        setVisible (false);
    }
    else if (button == &sceneButton)
    {
        // Until some instance has been prepared there is no scene window, and nothing to toggle.
        auto& scene = SceneRegistry::instance();
        if (scene.getSceneWindow() == nullptr)
            return;

        scene.transparentWindowIsVisible = ! scene.transparentWindowIsVisible.load();
        scene.showOrHideWindowAsSaved();
    }
    else if (button == &eyeButton)
    {
        // Two values per gesture, the second the final one, as hosts record it.
        const bool on = eyeButton.getToggleState();
        auto* parameter = processor.getParameters()[showOnSceneParameter];
        if (parameter == nullptr)
            return;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (on ? 0.9f : 0.1f);
        parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
        parameter->endChangeGesture();
    }
}

void OptionGUI::comboBoxChanged (juce::ComboBox* box)
{
    // None of these is a host parameter: the processor is told directly, the host is not.
    const int position = box->getSelectedItemIndex();

    // A box showing no choice (never the user's doing) leaves the two settings alone.
    if (box == &comboBox_idxDistAttenuationFactor)
    {
        if (position < 0)
            return;

        processor.setDistanceAttenuationFactor (position);
        attenuationShown = position;
    }
    else if (box == &comboBox_idxOutputConfig)
    {
        if (position < 0)
            return;

        processor.setOutputConfiguration (position);
        outputConfigShown = position;
    }
    else if (box == &comboBox_idxInputConfig)
    {
        const int id = InputConfigurations::idForListPosition (position);
        processor.setInputConfiguration (id);
        inputConfigShown = id;
    }
}
