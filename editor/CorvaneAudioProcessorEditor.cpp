/*
 * Builds the plug-in window, ties six sliders to processor parameters and keeps the display in
 * step with the processor. Each slider is set up from one row of a binding table. Slider moves are
 * converted to a normalised value and sent through that slider's ParameterGesture, with begin and
 * end coming from the drag callbacks. In the other direction, a 50 ms timer repaints the meters
 * and re-reads every parameter, the view and the output configuration whenever the processor
 * raises guiNeedsRefresh. The view button writes idxGUI back to the processor, so that poll and
 * clicks agree on which view is current.
 */
#include "CorvaneAudioProcessorEditor.h"

#include "../lookandfeel/EditorGeometry.h"
#include "../resources/Resources.h"

namespace
{
namespace Layout = EditorLayout;

/** What ties a slider to its parameter: range, look of the value, the value a double click
    returns to, and the conversions between the slider's value and the normalised parameter. */
struct SliderBinding
{
    // Becomes the slider's component name.
    const char* name;
    // The processor parameter index handed to this slider's ParameterGesture; the two elevation
    // rows share one index, so both sliders drive the same parameter.
    int parameter;
    // A skew of 1.0 means linear travel and is not applied; only gain uses another value.
    double minimum, maximum, interval, skew;
    bool rotary;          // otherwise the vertical elevation slider
    int textBoxWidth;     // 0: no text box
    const char* suffix;   // UTF-8
    // In slider units, not normalised: a double click returns distance to 1 m and every other
    // slider to 0.
    double doubleClickValue;
    // Maps a slider value to the normalised parameter, e.g. azimuth 90 gives (90 + 180) / 360 =
    // 0.75.
    double (*toParameter) (double value);
    // The inverse of toParameter, taking the float that getParameter returns, e.g. 0.75 gives
    // (0.75 - 0.5) * 360 = 90.
    double (*fromParameter) (float parameter);
};

// The binding table, in the order of CorvaneAudioProcessorEditor's boundSliders.
enum BindingIndex
{
    // These values index bindings, so their order must match the table, the boundSliders array in
    // the constructor and the one in bindingIndexOf.
    azimuthSlider,
    elevationSlider,
    verticalElevationSlider,
    distanceSlider,
    widthSlider,
    gainSlider
};

// Gain is linear in the parameter: 0 dB gives (0 + 90) / 100 = 0.9, and its skew of 6.5 changes
// only how far the knob travels, not the stored value.
constexpr SliderBinding bindings[CorvaneAudioProcessorEditor::numSliders] = {
    { "sliderAzi", CorvaneAudioProcessor::azimuthIndex, -180.0, 180.0, 1.0, 1.0, true, 35, "\xc2\xb0", 0.0,
      [] (double v) { return (v + 180.0) / 360.0; }, [] (float p) { return ((double) p - 0.5) * 360.0; } },
    { "sliderEle", CorvaneAudioProcessor::elevationIndex, -90.0, 90.0, 1.0, 1.0, true, 35, "\xc2\xb0", 0.0,
      [] (double v) { return (v + 90.0) / 180.0; }, [] (float p) { return ((double) p - 0.5) * 180.0; } },
    { "sliderEleVertical", CorvaneAudioProcessor::elevationIndex, -90.0, 90.0, 1.0, 1.0, false, 0, "", 0.0,
      [] (double v) { return (v + 90.0) / 180.0; }, [] (float p) { return ((double) p - 0.5) * 180.0; } },
    { "sliderDist", CorvaneAudioProcessor::distanceIndex, 0.0, 4.0, 0.1, 1.0, true, 35, " m", 1.0,
      [] (double v) { return v * 0.25; }, [] (float p) { return (double) (p * 4.0f); } },
    { "sliderWidth", CorvaneAudioProcessor::widthIndex, 0.0, 100.0, 1.0, 1.0, true, 35, " %", 0.0,
      [] (double v) { return v / 100.0; }, [] (float p) { return (double) (p * 100.0f); } },
    { "sliderGain", CorvaneAudioProcessor::gainIndex, -90.0, 10.0, 1.0, 6.5, true, 45, " dB", 0.0,
      [] (double v) { return (v + 90.0) / 100.0; }, [] (float p) { return (double) (p * 100.0f - 90.0f); } },
};

// The vertical elevation slider gets a transparent background and a blue thumb; the rotary knobs
// get the knob background and a black thumb.
void setKnobColours (juce::Slider& slider, bool vertical)
{
    slider.setColour (juce::Slider::backgroundColourId, vertical ? juce::Colour (0x00000000) : Palette::knobBackground);
    slider.setColour (juce::Slider::thumbColourId, vertical ? Palette::blue : juce::Colour (0xff000000));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff000000));
    slider.setColour (juce::Slider::rotarySliderFillColourId, Palette::rotaryFill);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, Palette::rotaryOutline);
    slider.setColour (juce::Slider::textBoxTextColourId, Palette::textBoxText);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, Palette::textBoxBackground);
    slider.setColour (juce::Slider::textBoxHighlightColourId, Palette::textBoxHighlight);
    slider.setColour (juce::Slider::textBoxOutlineColourId, Palette::textBoxOutline);
}

// Only ASCII digits count; any other digit character makes parseTypedValue refuse the text.
bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
}   // namespace

//==================================================================================================
CorvaneAudioProcessorEditor::CorvaneAudioProcessorEditor (CorvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      panProcessor (p),
      vuMeterOut1 (p, 8),
      vuMeterOut2 (p, 9),
      vuMeterOut3 (p, 10),
      vuMeterOut4 (p, 11),
      padDist (p),
      pad (p),
      inputVuMeters (p)
{
    // Index i ties slider i to bindings[i] and to sliderGestures[i].
    juce::Slider* const boundSliders[numSliders] = { &sliderAzi,  &sliderEle,   &sliderEleVertical,
                                                     &sliderDist, &sliderWidth, &sliderGain };
    for (int i = 0; i < numSliders; ++i)
    {
        const auto& binding = bindings[i];
        auto& slider = *boundSliders[i];
        slider.setName (binding.name);
        slider.setRange (binding.minimum, binding.maximum, binding.interval);
        if (binding.skew != 1.0)
            slider.setSkewFactor (binding.skew);
        slider.setSliderStyle (binding.rotary ? juce::Slider::RotaryVerticalDrag : juce::Slider::LinearVertical);
        // A width of 0 (the vertical elevation slider) means no text box at all.
        if (binding.textBoxWidth > 0)
            slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, binding.textBoxWidth, 15);
        else
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        setKnobColours (slider, ! binding.rotary);

        // Decoded from UTF-8 so that the degree suffix compares as the single character the user
        // sees.
        const auto suffix = juce::String::fromUTF8 (binding.suffix);
        // A refused text returns the slider's current value, so the slider stays where it is.
        slider.valueFromTextFunction = [&slider, suffix] (const juce::String& text)
        {
            const auto value = parseTypedValue (text, suffix);
            return value.has_value() ? *value : slider.getValue();
        };
        // One listener serves all six sliders; the callbacks find the slider's binding through
        // bindingIndexOf.
        slider.addListener (this);
        // Each slider has its own gesture, so the two elevation sliders open separate gestures on
        // the same parameter.
        sliderGestures[(size_t) i] = std::make_unique<ParameterGesture> (p, binding.parameter);
    }

    vuMeterOut1.setName ("vuMeter");
    addAndMakeVisible (vuMeterOut1);
    vuMeterOut2.setName ("vuMeter");
    addAndMakeVisible (vuMeterOut2);
    vuMeterOut3.setName ("vuMeter");
    addAndMakeVisible (vuMeterOut3);

    const auto optionsIcon = Resources::image (ResourceNames::optionsIcon);
    engrenage.setName ("engrenage");
    // The options icon is drawn at opacity 0.85 normally, 1.0 under the mouse and 0.5 while
    // pressed.
    engrenage.setImages (false, true, true, optionsIcon, 0.85f, juce::Colour (0x00000000), optionsIcon, 1.0f,
                         juce::Colour (0x00000000), optionsIcon, 0.5f, juce::Colour (0x00000000), 0.0f);
    engrenage.addListener (this);
    addAndMakeVisible (engrenage);

    addAndMakeVisible (sliderEle);

    aboutButton.setName ("new button");
    // No text; its look comes from transparentButtonLookAndFeel, which is set at the end of the
    // constructor.
    aboutButton.setButtonText ({});
    aboutButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                                   juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    aboutButton.setColour (juce::TextButton::buttonColourId, Palette::aboutButtonColour);
    aboutButton.setColour (juce::TextButton::buttonOnColourId, Palette::aboutButtonOnColour);
    aboutButton.addListener (this);
    addAndMakeVisible (aboutButton);

    addAndMakeVisible (sliderAzi);
    addAndMakeVisible (sliderGain);
    addAndMakeVisible (sliderDist);

    vuMeterOut4.setName ("vuMeter");
    addAndMakeVisible (vuMeterOut4);

    padDist.setName ("PadDist");
    addAndMakeVisible (padDist);
    pad.setName ("Pad");
    addAndMakeVisible (pad);

    addAndMakeVisible (sliderWidth);
    addAndMakeVisible (sliderEleVertical);

    const auto gridIcon = Resources::image (ResourceNames::gridViewIcon);
    imageButtonVue.setName ("imageButtonVue");
    // The grid icon serves as the normal and hover images and the polar icon as the down image.
    imageButtonVue.setImages (false, true, true, gridIcon, 1.0f, juce::Colour (0x00000000), gridIcon, 1.0f,
                              juce::Colour (0x00000000), Resources::image (ResourceNames::polarViewIcon), 1.0f,
                              juce::Colour (0x00000000));
    imageButtonVue.addListener (this);
    addAndMakeVisible (imageButtonVue);

    inputVuMeters.setName ("inputVuMeters");
    addAndMakeVisible (inputVuMeters);

    // A placeholder until applyView below loads the background for the stored view.
    backgroundImage = Resources::image (ResourceNames::polarViewBackground);
    channelOrderImage = Resources::image (ResourceNames::fumaChannelOrderLabel);

    // Setting the size calls resized, which places every child added above.
    setSize (Layout::width, Layout::height);
    setOpaque (true);

    // Each click flips the toggle state, and buttonClicked reads that state to pick the view.
    imageButtonVue.setClickingTogglesState (true);

    // The view comes from the processor, so a reopened window shows the last chosen view.
    currentView = panProcessor.idxGUI.load();
    applyView (currentView);

    currentOutputConfig = 0;
    // At 0 the FuMa label loaded above stays; any other value goes through setChannelOrderImage.
    if (const auto outputConfig = panProcessor.idxOutputConfig.load(); outputConfig != 0)
    {
        currentOutputConfig = outputConfig;
        setChannelOrderImage (outputConfig);
    }

    // Added last and hidden, so the panels sit above every other child when the buttons show them.
    optionGUI = std::make_unique<OptionGUI> (p);
    addChildComponent (*optionGUI);
    welcomeGUI = std::make_unique<WelcomeGUI>();
    addChildComponent (*welcomeGUI);

    for (int i = 0; i < numSliders; ++i)
    {
        boundSliders[i]->setTextValueSuffix (juce::String::fromUTF8 (bindings[i].suffix));
        boundSliders[i]->setDoubleClickReturnValue (true, bindings[i].doubleClickValue);
    }

    // Raising the flag makes the first timer tick run refreshFromProcessor, so the sliders show
    // the current parameter values instead of their defaults.
    panProcessor.guiNeedsRefresh = true;
    panProcessor.sceneNeedsRefresh = true;
    // 50 ms gives 20 ticks a second.
    startTimer (50);

    aboutButton.setLookAndFeel (&transparentButtonLookAndFeel);
    sliderGain.setLookAndFeel (&transparentButtonLookAndFeel);
    sliderAzi.setLookAndFeel (&yawLookAndFeel);
    sliderEle.setLookAndFeel (&yawLookAndFeel);
    sliderEleVertical.setLookAndFeel (&eleVerticalLookAndFeel);
    sliderDist.setLookAndFeel (&distLookAndFeel);
    sliderWidth.setLookAndFeel (&distLookAndFeel);
}

CorvaneAudioProcessorEditor::~CorvaneAudioProcessorEditor()
{
    // Stopped first, so no tick runs while the members are torn down.
    stopTimer();
    // The gestures of a drag cut short by closing the window are closed by their owners.
    for (auto* slider : { &sliderAzi, &sliderEle, &sliderEleVertical, &sliderDist, &sliderWidth, &sliderGain })
    {
        slider->removeListener (this);
        // Detaches the look-and-feel so that no slider still points at one when the look-and-feel
        // members are destroyed.
        slider->setLookAndFeel (nullptr);
    }
    aboutButton.setLookAndFeel (nullptr);
    // Destroys the options panel here, ahead of the members declared after it.
    optionGUI.reset();
}

//==================================================================================================
std::optional<double> CorvaneAudioProcessorEditor::parseTypedValue (const juce::String& text,
                                                                    const juce::String& suffix)
{
    // Trimming lets text such as " 45 ° " through.
    auto t = text.trim();
    const auto trimmedSuffix = suffix.trim();
    // Matched without regard to case, so "5 DB" is accepted for gain; an empty suffix skips this
    // step.
    if (trimmedSuffix.isNotEmpty() && t.endsWithIgnoreCase (trimmedSuffix))
        t = t.dropLastCharacters (trimmedSuffix.length()).trimEnd();

    // A plain decimal number: an optional sign, digits with at most one decimal point or comma.
    int digits = 0, points = 0;
    // E.g. "-12,5" gives 3 digits and 1 point, so it passes and becomes -12.5; "1e3" stops at 'e';
    // a sign anywhere but first is refused.
    for (int i = 0; i < t.length(); ++i)
    {
        const auto c = t[i];
        if (isDigit (c))
            ++digits;
        else if (c == '.' || c == ',')
            ++points;
        else if (! ((c == '-' || c == '+') && i == 0))
            return std::nullopt;
    }
    // A lone sign or point ("-", ".") has no digits and is refused, as is "1.2.3" with two points.
    if (digits == 0 || points > 1 || digits > 15)
        return std::nullopt;

    // The comma becomes a point before conversion; the result is not clamped here.
    return t.replaceCharacter (',', '.').getDoubleValue();
}

//==================================================================================================
void CorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Black under the image covers any area the background picture does not reach.
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::black);

    // The meters repaint 20 times a second: draw only the part of the background that is being
    // repainted (the picture has the window's size, so this is a plain copy of those pixels).
    const auto area = g.getClipBounds().getIntersection (getLocalBounds());
    // A picture of exactly the window's size is copied 1:1 from the clip area; any other size is
    // scaled whole onto the layout's width and height.
    if (backgroundImage.getBounds() == getLocalBounds())
        g.drawImage (backgroundImage, area.getX(), area.getY(), area.getWidth(), area.getHeight(), area.getX(),
                     area.getY(), area.getWidth(), area.getHeight());
    else
        g.drawImage (backgroundImage, 0, 0, Layout::width, Layout::height, 0, 0, backgroundImage.getWidth(),
                     backgroundImage.getHeight());
    // Drawn after the background, so the label sits on top of it.
    g.drawImage (channelOrderImage, Layout::channelOrderLabel.x, Layout::channelOrderLabel.y,
                 Layout::channelOrderLabelWidth, Layout::channelOrderLabelHeight, 0, 0, channelOrderImage.getWidth(),
                 channelOrderImage.getHeight());
}

void CorvaneAudioProcessorEditor::resized()
{
    vuMeterOut1.setBounds (Layout::outputMeter (0));
    vuMeterOut2.setBounds (Layout::outputMeter (1));
    vuMeterOut3.setBounds (Layout::outputMeter (2));
    engrenage.setBounds (Layout::optionsButton);
    sliderEle.setBounds (Layout::knobSlider (Layout::knobX[1]));
    aboutButton.setBounds (Layout::aboutButton);
    sliderAzi.setBounds (Layout::knobSlider (Layout::knobX[0]));
    sliderGain.setBounds (Layout::gainSlider);
    sliderDist.setBounds (Layout::knobSlider (Layout::knobX[2]));
    vuMeterOut4.setBounds (Layout::outputMeter (3));
    padDist.setBounds (Layout::polarPad.toNearestInt());
    pad.setBounds (Layout::gridPad.toNearestInt());
    sliderWidth.setBounds (Layout::knobSlider (Layout::knobX[3]));
    sliderEleVertical.setBounds (Layout::elevationSlider);
    imageButtonVue.setBounds (Layout::viewButton);
    // Only the position is set, because InputVuMeters gives itself its size in its own
    // constructor.
    inputVuMeters.setTopLeftPosition (Layout::inputStrip);
}

//==================================================================================================
void CorvaneAudioProcessorEditor::applyView (int view)
{
    // View 1 is the grid; every other value shows the polar pad and the vertical elevation slider.
    const auto grid = view == 1;
    backgroundImage = Resources::image (grid ? ResourceNames::gridViewBackground : ResourceNames::polarViewBackground);
    pad.setVisible (grid);
    padDist.setVisible (! grid);
    sliderEleVertical.setVisible (! grid);

    // dontSendNotification keeps this from calling buttonClicked again.
    imageButtonVue.setToggleState (currentView != 0, juce::dontSendNotification);
    repaint();
}

void CorvaneAudioProcessorEditor::setChannelOrderImage (int outputConfig)
{
    // Output configuration 1 shows the AmbiX label; every other value shows the FuMa label.
    channelOrderImage = Resources::image (outputConfig == 1 ? ResourceNames::ambixChannelOrderLabel
                                                            : ResourceNames::fumaChannelOrderLabel);
}

void CorvaneAudioProcessorEditor::timerCallback()
{
    // Called every tick; InputVuMeters returns at once when the id has not changed, so the cost is
    // only the atomic read.
    inputVuMeters.setConfiguration (panProcessor.inputConfigID.load (std::memory_order_relaxed));

    // Only the meters change at this rate: repaint their areas, never the whole window.
    inputVuMeters.repaint();
    vuMeterOut1.repaint();
    vuMeterOut2.repaint();
    vuMeterOut3.repaint();
    vuMeterOut4.repaint();

    // Cleared before reading, so a change that arrives during the refresh raises it again and is
    // shown at the next tick.
    if (panProcessor.guiNeedsRefresh.exchange (false))
        refreshFromProcessor();
}

void CorvaneAudioProcessorEditor::refreshFromProcessor()
{
    // These are normalised parameter values, converted to slider units below through each
    // binding's fromParameter.
    const auto g = panProcessor.getParameter (CorvaneAudioProcessor::gainIndex);
    const auto a = panProcessor.getParameter (CorvaneAudioProcessor::azimuthIndex);
    const auto e = panProcessor.getParameter (CorvaneAudioProcessor::elevationIndex);
    const auto d = panProcessor.getParameter (CorvaneAudioProcessor::distanceIndex);
    const auto w = panProcessor.getParameter (CorvaneAudioProcessor::widthIndex);

    // dontSendNotification keeps sliderValueChanged from firing, so a refresh never writes back to
    // the parameters through the gestures.
    sliderGain.setValue (bindings[gainSlider].fromParameter (g), juce::dontSendNotification);
    sliderAzi.setValue (bindings[azimuthSlider].fromParameter (a), juce::dontSendNotification);
    sliderEle.setValue (bindings[elevationSlider].fromParameter (e), juce::dontSendNotification);
    sliderEleVertical.setValue (bindings[verticalElevationSlider].fromParameter (e), juce::dontSendNotification);
    sliderDist.setValue (bindings[distanceSlider].fromParameter (d), juce::dontSendNotification);
    sliderWidth.setValue (bindings[widthSlider].fromParameter (w), juce::dontSendNotification);

    // The text box turns red while the source is nearer than 1 m. A colour change rebuilds the
    // text box, so it is set only when it changes.
    const auto textBoxColour = d * 4.0f < 1.0f ? Palette::textBoxNearBackground : Palette::textBoxBackground;
    if (sliderDist.findColour (juce::Slider::textBoxBackgroundColourId) != textBoxColour)
        sliderDist.setColour (juce::Slider::textBoxBackgroundColourId, textBoxColour);

    const auto colour = panProcessor.getWidgetColour();
    pad.azimuth = a;
    pad.elevation = e;
    pad.distance = d;
    pad.width = w;
    // Azimuth maps straight onto x; elevation is flipped because screen y grows downward, so e = 1
    // (90°) gives posY 0 at the top.
    pad.posX = a;
    pad.posY = 1.0f - e;
    pad.widgetColour = colour;
    // The same 1 m threshold as the text box (0.25 * 4 = 1), shown on the pad in red.
    pad.drawColour = d < 0.25f ? Palette::red : colour;
    pad.repaint();

    padDist.updatePosition (colour, a, e, d, w);

    // Picks up a view changed outside the editor; after a click here the values already match and
    // nothing is redone.
    if (const auto view = panProcessor.idxGUI.load(); view != currentView)
    {
        currentView = view;
        applyView (currentView);
    }

    if (const auto outputConfig = panProcessor.idxOutputConfig.load(); outputConfig != currentOutputConfig)
    {
        currentOutputConfig = outputConfig;
        setChannelOrderImage (outputConfig);
        // The label is painted by paint, so the whole window must be repainted.
        repaint();
    }
}

//==================================================================================================
void CorvaneAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &engrenage)
    {
        // Each click shows or hides the panel.
        optionGUI->setVisible (! optionGUI->isVisible());
    }
    else if (button == &aboutButton)
    {
        welcomeGUI->setVisible (! welcomeGUI->isVisible());
    }
    else if (button == &imageButtonVue)
    {
        currentView = imageButtonVue.getToggleState() ? 1 : 0;
        // Stored in the processor so the view survives a reopened window and the next refresh
        // finds nothing to change.
        panProcessor.idxGUI = currentView;
        applyView (currentView);
    }
}

// A linear search over the six bound sliders; -1 for any slider not in the table.
int CorvaneAudioProcessorEditor::bindingIndexOf (const juce::Slider* slider) const
{
    const juce::Slider* const boundSliders[numSliders] = { &sliderAzi,  &sliderEle,   &sliderEleVertical,
                                                           &sliderDist, &sliderWidth, &sliderGain };
    for (int i = 0; i < numSliders; ++i)
        if (boundSliders[i] == slider)
            return i;
    return -1;
}

// Opens the slider's gesture before the values that the drag produces.
void CorvaneAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    if (const auto i = bindingIndexOf (slider); i >= 0)
        sliderGestures[(size_t) i]->begin();
}

void CorvaneAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // Converts the slider value to the normalised parameter, e.g. 2 m distance gives 2 * 0.25 =
    // 0.5.
    if (const auto i = bindingIndexOf (slider); i >= 0)
        sliderGestures[(size_t) i]->set ((float) bindings[i].toParameter (slider->getValue()));
}

void CorvaneAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    // Closes the gesture opened in sliderDragStarted.
    if (const auto i = bindingIndexOf (slider); i >= 0)
        sliderGestures[(size_t) i]->end();
}
