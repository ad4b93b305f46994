/*
 * Drives the editor the way a user and a host do, through its child components and the processor's
 * parameter objects, and checks layout, the two views, text entry, colours, meters and the
 * gestures a host would hear. The EditorTest fixture creates the editor through the processor
 * before each test and closes it the way a host wrapper does after. Each test chooses when the
 * editor refreshes by calling tick, which runs the timer callback directly instead of waiting for
 * the timer. Children are found by their stacking index through the Child enum. Pixel checks read
 * the image from render, and HostRecorder collects gesture and value events for the checks on
 * gestures.
 */
#include "editor/CorvaneAudioProcessorEditor.h"
#include "resources/Resources.h"

#include "EditorTestSupport.h"
#include "LookAndFeelRendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>
#include <thread>

// The editor driven as a user and a host drive it: through its children and the processor's host
// parameter objects, with a listener that records what a host would hear.

namespace
{
// The children by their place in the stacking order, which is also the order they are added in.
enum Child
{
    // Each value is an index passed to getChildComponent, so the order here must match the order
    // in which the editor adds its children; one child added or moved shifts every later index.
    vuMeterOut1,
    vuMeterOut2,
    vuMeterOut3,
    engrenage,
    sliderEle,
    aboutButton,
    sliderAzi,
    sliderGain,
    sliderDist,
    vuMeterOut4,
    padDist,
    pad,
    sliderWidth,
    sliderEleVertical,
    imageButtonVue,
    inputVuMeters,
    optionGUI,
    welcomeGUI,
    // The child count: ChildrenInTheirOrderWithTheirNamesAndBounds checks the editor has exactly
    // this many children.
    numChildren
};

// Each test gets a new processor and an editor opened on it; tests that close and reopen the
// editor keep the same processor, so whatever the processor stores survives the reopen.
class EditorTest : public testing::Test
{
protected:
    void SetUp() override { open(); }
    void TearDown() override { close(); }

    // createEditorIfNeeded returns the base editor type; the dynamic_cast gives null if it is some
    // other class, and the assertion then stops the test.
    void open()
    {
        editor.reset (dynamic_cast<CorvaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
    }

    /** Closes the window as a host's wrapper does: the processor learns first. */
    void close()
    {
        // The processor is told before the editor is deleted, as in a host. Skipping this when the
        // editor is already null lets TearDown run after a test that closed the window and did not
        // reopen it.
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // Calling the timer callback by hand makes each refresh happen exactly where the test puts it,
    // with no dependence on the real timer firing.
    void tick() { editor->timerCallback(); }

    template <typename Type>
    Type& child (Child index)
    {
        // The cast fails, and the expectation reports the index, when the child at that stacking
        // position is not of the requested type.
        auto* component = dynamic_cast<Type*> (editor->getChildComponent ((int) index));
        EXPECT_NE (component, nullptr) << "child " << (int) index;
        return *component;
    }

    juce::Slider& slider (Child index) { return child<juce::Slider> (index); }

    /** The text the slider's text box shows. */
    static juce::String shown (juce::Slider& s) { return s.getTextFromValue (s.getValue()); }

    // The first Label child of the slider, which the tests treat as its text box; null if the
    // slider has none.
    static juce::Label* textBox (juce::Slider& s)
    {
        for (auto* c : s.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (c))
                return label;
        return nullptr;
    }

    /** Types into the slider's text box and presses return: the box hands the slider its new
        text as the label's change. */
    static void type (juce::Slider& s, const juce::String& text)
    {
        // The text goes in through the label, not the slider, so the slider's own parsing of typed
        // text is what gets tested.
        auto* label = textBox (s);
        ASSERT_NE (label, nullptr);
        ASSERT_TRUE (label->isEditable());
        // With a synchronous notification the slider handles the new text before type returns, so
        // the test can read the parameter right away.
        label->setText (text, juce::sendNotificationSync);
    }

    /** Clicks a button the way the framework delivers a click, message loop included. */
    static void click (juce::Button& button)
    {
        // triggerClick delivers the click through the message queue, so the loop runs for 30 ms to
        // let it arrive before the test checks.
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    // The image of the whole editor that the pixel checks below read.
    juce::Image render() { return renderComponent (*editor); }

    // Declared before the editor so the processor is destroyed last and outlives any editor that
    // was not closed.
    CorvaneAudioProcessor processor;
    std::unique_ptr<CorvaneAudioProcessorEditor> editor;
};

// The colour the near-source test expects for the dots and the drawing colour once a source is
// closer than 1 m.
const juce::Colour red { 0xffd50d1b };
}   // namespace

TEST_F (EditorTest, ChildrenInTheirOrderWithTheirNamesAndBounds)
{
    EXPECT_EQ (editor->getWidth(), 556);
    EXPECT_EQ (editor->getHeight(), 503);
    ASSERT_EQ (editor->getNumChildComponents(), (int) numChildren);

    struct Expected
    {
        const char* name;
        juce::Rectangle<int> bounds;
    };
    // Only the first sixteen children are listed; the options and welcome panels are checked
    // separately below. The four output meters are 3 px wide at x 472, 482, 492 and 502, which
    // other tests rely on when they read meter pixels.
    const Expected expected[] = {
        { "vuMeter", { 472, 60, 3, 320 } },        { "vuMeter", { 482, 60, 3, 320 } },
        { "vuMeter", { 492, 60, 3, 320 } },        { "engrenage", { 528, 5, 18, 18 } },
        { "sliderEle", { 115, 433, 93, 56 } },     { "new button", { 0, 0, 173, 28 } },
        { "sliderAzi", { 12, 433, 93, 56 } },      { "sliderGain", { 434, 428, 114, 70 } },
        { "sliderDist", { 217, 433, 93, 56 } },    { "vuMeter", { 502, 60, 3, 320 } },
        { "PadDist", { 4, 30, 375, 375 } },        { "Pad", { 29, 61, 385, 317 } },
        { "sliderWidth", { 325, 433, 93, 56 } },   { "sliderEleVertical", { 377, 70, 29, 293 } },
        { "imageButtonVue", { 408, 47, 19, 19 } }, { "inputVuMeters", { 441, 60, 29, 338 } },
    };
    // Loops over the table's own size, not numChildren, so the two panels at the end are skipped
    // here.
    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        auto* c = editor->getChildComponent (i);
        EXPECT_EQ (c->getName(), expected[i].name) << i;
        EXPECT_EQ (c->getBounds(), expected[i].bounds) << expected[i].name;
    }
    // The output meters read slots 8 to 11 of the processor's meterLevels, which is why
    // MetersFollowTheConfigurationAndTheirLevelsEveryTick writes slot 10 for output channel 3.
    const int meterLevels[] = { 8, 9, 10, 11 };
    const Child meters[] = { vuMeterOut1, vuMeterOut2, vuMeterOut3, vuMeterOut4 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (child<VuMeter> (meters[i]).getLevelIndex(), meterLevels[i]);

    // The options panel covers the area above the controls row, the welcome panel the whole
    // window; both start hidden.
    EXPECT_EQ (child<OptionGUI> (optionGUI).getBounds(), juce::Rectangle<int> (0, 0, 556, 410));
    EXPECT_EQ (child<WelcomeGUI> (welcomeGUI).getBounds(), juce::Rectangle<int> (0, 0, 556, 503));
    EXPECT_FALSE (child<OptionGUI> (optionGUI).isVisible());
    EXPECT_FALSE (child<WelcomeGUI> (welcomeGUI).isVisible());
}

TEST_F (EditorTest, NewInstanceOpensInThePolarViewAndReadsTheDefaultsAfterOneTick)
{
    EXPECT_TRUE (child<PadDist> (padDist).isVisible());
    EXPECT_TRUE (slider (sliderEleVertical).isVisible());
    EXPECT_FALSE (child<Pad> (pad).isVisible());
    EXPECT_FALSE (child<juce::ImageButton> (imageButtonVue).getToggleState());
    // A new processor starts with both refresh flags set, so the first tick reads every value into
    // the editor.
    EXPECT_TRUE (processor.guiNeedsRefresh.load());
    EXPECT_TRUE (processor.sceneNeedsRefresh.load());

    tick();
    // One tick consumes the GUI flag; the slider texts below hold only after that tick.
    EXPECT_FALSE (processor.guiNeedsRefresh.load());
    EXPECT_EQ (shown (slider (sliderAzi)), juce::String::fromUTF8 ("0\xc2\xb0"));
    EXPECT_EQ (shown (slider (sliderEle)), juce::String::fromUTF8 ("0\xc2\xb0"));
    EXPECT_EQ (shown (slider (sliderDist)), "1.0 m");
    EXPECT_EQ (shown (slider (sliderWidth)), "0 %");
    EXPECT_EQ (shown (slider (sliderGain)), "0 dB");
    EXPECT_EQ (slider (sliderEleVertical).getValue(), 0.0);
    // The default background of the distance text box, the same one restored once the distance
    // returns to 1.0 m in the near-source test.
    EXPECT_EQ (slider (sliderDist).findColour (juce::Slider::textBoxBackgroundColourId), juce::Colour (0x5092928d));

    // The gain knob puts 0 dB at about half of its travel.
    EXPECT_NEAR (slider (sliderGain).valueToProportionOfLength (0.0), 0.504, 0.001);
}

TEST_F (EditorTest, ViewButtonSwitchesViewsAndTheChoicePersists)
{
    auto& button = child<juce::ImageButton> (imageButtonVue);
    const auto polarBackground = Resources::image (ResourceNames::polarViewBackground);
    const auto gridBackground = Resources::image (ResourceNames::gridViewBackground);
    // The rendered window is opaque, so the background pixel is compared with its alpha forced to
    // full.
    EXPECT_EQ (render().getPixelAt (300, 10), polarBackground.getPixelAt (300, 10).withAlpha (1.0f));
    // The button shows the other view's icon: the grid icon's white cross, then the polar icon's
    // blue disc at the same spot above the centre.
    const auto iconPixel = [this] { return render().getPixelAt (417, 52); };
    EXPECT_GT (juce::jmin (iconPixel().getRed(), iconPixel().getGreen(), iconPixel().getBlue()), 200);

    click (button);
    EXPECT_TRUE (near (iconPixel(), juce::Colour (0xff0b72f2), 40)) << iconPixel().toDisplayString (true);
    // idxGUI is the processor's view choice: 0 for the polar view, 1 for the grid view.
    EXPECT_EQ (processor.idxGUI.load(), 1);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (child<Pad> (pad).isVisible());
    EXPECT_FALSE (child<PadDist> (padDist).isVisible());
    EXPECT_FALSE (slider (sliderEleVertical).isVisible());
    // The grid background shows where the two pictures differ.
    const auto image = render();
    // Samples every 7 px over the grid pad's area (x 30 to 412, y 62 to 376) and counts only
    // points where the two backgrounds differ, so a match there can only come from the grid
    // background.
    int differing = 0, grid = 0;
    for (int y = 62; y < 377; y += 7)
        for (int x = 30; x < 413; x += 7)
            if (polarBackground.getPixelAt (x, y) != gridBackground.getPixelAt (x, y))
            {
                ++differing;
                grid += image.getPixelAt (x, y) == gridBackground.getPixelAt (x, y) ? 1 : 0;
            }
    // At least 100 differing samples, and 90 % of them showing the grid picture, leaves room for
    // what the pad draws over its background.
    EXPECT_GT (differing, 100);
    EXPECT_GT (grid, differing * 9 / 10);

    // The view choice lives in the processor, so a reopened editor starts in the grid view with
    // the button toggled.
    close();
    open();
    EXPECT_TRUE (child<Pad> (pad).isVisible());
    EXPECT_FALSE (child<PadDist> (padDist).isVisible());
    EXPECT_TRUE (child<juce::ImageButton> (imageButtonVue).getToggleState());

    // Clicking again returns to the polar view, and the vertical elevation slider comes back with
    // it.
    click (child<juce::ImageButton> (imageButtonVue));
    EXPECT_EQ (processor.idxGUI.load(), 0);
    EXPECT_TRUE (child<PadDist> (padDist).isVisible());
    EXPECT_TRUE (slider (sliderEleVertical).isVisible());
}

TEST_F (EditorTest, RestoredStateSwitchesTheViewAtTheNextTick)
{
    // A second instance saves its state with the grid view chosen, to be restored into the
    // fixture's processor.
    CorvaneAudioProcessor other;
    other.idxGUI = 1;
    juce::MemoryBlock state;
    other.getStateInformation (state);

    // A tick first consumes the flags of the new editor, so the view switch below can only come
    // from the restored state.
    tick();
    processor.setStateInformation (state.getData(), (int) state.getSize());
    // Restoring alone changes nothing on screen; the editor takes the new view at its next tick.
    EXPECT_FALSE (child<Pad> (pad).isVisible());
    tick();
    EXPECT_TRUE (child<Pad> (pad).isVisible());
    EXPECT_FALSE (child<PadDist> (padDist).isVisible());
    EXPECT_TRUE (child<juce::ImageButton> (imageButtonVue).getToggleState());
}

TEST_F (EditorTest, EveryControlSendsItsParameterInsideGestures)
{
    struct Case
    {
        Child control;
        juce::Point<float> from, to;
        std::vector<int> parameters;
    };
    // Parameter indices, as the conversions below show: 0 azimuth, 1 elevation, 2 distance, 3
    // width, 4 gain. The polar pad moves azimuth and distance, the grid pad azimuth and elevation.
    const Case cases[] = {
        { sliderAzi, { 60.0f, 30.0f }, { 60.0f, 5.0f }, { 0 } },
        { sliderEle, { 60.0f, 30.0f }, { 60.0f, 55.0f }, { 1 } },
        { sliderEleVertical, { 14.0f, 146.0f }, { 14.0f, 60.0f }, { 1 } },
        { sliderDist, { 60.0f, 30.0f }, { 60.0f, 0.0f }, { 2 } },
        { sliderWidth, { 60.0f, 30.0f }, { 60.0f, 0.0f }, { 3 } },
        { sliderGain, { 80.0f, 35.0f }, { 80.0f, 60.0f }, { 4 } },
        { padDist, { 187.0f, 187.0f }, { 100.0f, 50.0f }, { 0, 2 } },
        { pad, { 192.0f, 158.0f }, { 50.0f, 40.0f }, { 0, 1 } },
    };
    // The new editor's first refresh happens before the host starts listening, so the recorder
    // hears only the drags.
    tick();
    HostRecorder host (processor);
    for (const auto& c : cases)
    {
        auto* control = editor->getChildComponent ((int) c.control);
        // Snapshot of the five parameters, to prove that each listed parameter actually moved.
        const auto before =
            std::vector<float> { processor.getParameter (0), processor.getParameter (1), processor.getParameter (2),
                                 processor.getParameter (3), processor.getParameter (4) };
        dragOn (*control, c.from, c.to);
        const auto events = host.take();
        ASSERT_FALSE (events.empty()) << control->getName();
        EXPECT_TRUE (HostRecorder::valuesInsideGestures (events)) << control->getName();
        // Every gesture the drag opened was also closed by the release.
        EXPECT_EQ (HostRecorder::openGestures (events), std::vector<int> (8, 0)) << control->getName();
        for (int index : c.parameters)
        {
            EXPECT_TRUE (std::any_of (events.begin(), events.end(),
                                      [&] (auto& e)
                                      { return e.kind == HostRecorder::Kind::begin && e.index == index; }))
                << control->getName() << " opened no gesture on " << index;
            EXPECT_NE (processor.getParameter (index), before[(size_t) index])
                << control->getName() << " did not move " << index;
        }
        // No event of any kind reached a parameter the control does not own.
        for (const auto& e : events)
            EXPECT_TRUE (std::find (c.parameters.begin(), c.parameters.end(), e.index) != c.parameters.end())
                << control->getName() << " touched parameter " << e.index;

        // The slider's value and the parameter agree through the conversion of its row.
        if (auto* s = dynamic_cast<juce::Slider*> (control))
        {
            const auto v = s->getValue();
            // One conversion per parameter index, from slider value to normalised value: an
            // azimuth of 90° gives (90 + 180) / 360 = 0.75, a distance of 2.0 m gives 0.5, a gain
            // of -10 dB gives (-10 + 90) / 100 = 0.8.
            const double expected[] = { (v + 180.0) / 360.0, (v + 90.0) / 180.0, v * 0.25, v / 100.0,
                                        (v + 90.0) / 100.0 };
            // Sliders each list one parameter, so only the first entry is compared.
            EXPECT_NEAR (processor.getParameter (c.parameters[0]), expected[c.parameters[0]], 1e-6) << s->getName();
        }
        // A tick between cases lets the editor read the new values before the next control is
        // dragged.
        tick();
    }

    // Moving one elevation control moves the other at the next refresh.
    EXPECT_EQ (slider (sliderEle).getValue(), slider (sliderEleVertical).getValue());
}

TEST_F (EditorTest, DoubleClickReturnsEachSliderToItsValueInsideAGesture)
{
    struct Case
    {
        Child control;
        int parameter;
        float elsewhere, expected;
    };
    // The expected values are the defaults in normalised form: 0.5 is 0° of azimuth or elevation,
    // 0.25 is 1.0 m, 0.9 is 0 dB since (0 + 90) / 100 = 0.9.
    const Case cases[] = {
        { sliderAzi, 0, 0.8f, 0.5f },   { sliderEle, 1, 0.1f, 0.5f },   { sliderEleVertical, 1, 0.9f, 0.5f },
        { sliderDist, 2, 0.6f, 0.25f }, { sliderWidth, 3, 0.7f, 0.0f }, { sliderGain, 4, 0.3f, 0.9f },
    };
    for (const auto& c : cases)
    {
        // The parameter is first moved away from its default, so the double-click has something to
        // change.
        processor.getParameters()[c.parameter]->setValueNotifyingHost (c.elsewhere);
        tick();
        // A new recorder per case, created after the tick, so only the double-click's events are
        // heard.
        HostRecorder host (processor);
        auto& s = slider (c.control);
        // A point inside the slider's bounds, 60 % across and halfway down.
        const juce::Point<float> centre { (float) s.getWidth() * 0.6f, (float) s.getHeight() * 0.5f };
        s.mouseDoubleClick (mouseAt (s, centre, centre, 2));
        const auto events = host.take();
        EXPECT_NEAR (processor.getParameter (c.parameter), c.expected, 1e-6f) << s.getName();
        // A begin, at least one value and an end.
        ASSERT_GE (events.size(), 3u) << s.getName();
        EXPECT_EQ (events.front().kind, HostRecorder::Kind::begin);
        EXPECT_EQ (events.back().kind, HostRecorder::Kind::end);
        EXPECT_TRUE (HostRecorder::valuesInsideGestures (events)) << s.getName();
    }
}

TEST_F (EditorTest, TextBoxesTakeTypedValuesAndRefuseGarbage)
{
    struct Case
    {
        Child control;
        const char* text;   // UTF-8
        int parameter;
        float expected;   // < 0: refused, the parameter keeps its value
    };
    // Worked values: azimuth "12" is (12 + 180) / 360, "-45°" is 135 / 360, elevation "30" is 120
    // / 180, "2,5" is 2.5 m times 0.25 = 0.625, gain "-6 dB" is (-6 + 90) / 100 = 0.84.
    const Case cases[] = {
        { sliderAzi, "12", 0, 192.0f / 360.0f },
        { sliderAzi, "-45\xc2\xb0", 0, 135.0f / 360.0f },
        { sliderAzi, "abc", 0, -1.0f },
        { sliderAzi, "", 0, -1.0f },
        { sliderAzi, "1e3", 0, -1.0f },
        { sliderAzi, "nan", 0, -1.0f },
        { sliderAzi, "12x", 0, -1.0f },
        { sliderEle, "30", 1, 120.0f / 180.0f },
        { sliderDist, "0.9 m", 2, 0.225f },
        { sliderDist, "2,5", 2, 0.625f },
        { sliderDist, "--1", 2, -1.0f },
        { sliderWidth, "150", 3, 1.0f },   // beyond the range: the largest value
        { sliderGain, "-6 dB", 4, 0.84f },
        { sliderGain, "loud", 4, -1.0f },
    };
    tick();
    for (const auto& c : cases)
    {
        auto& s = slider (c.control);
        const auto before = processor.getParameter (c.parameter);
        const auto textBefore = shown (s);
        HostRecorder host (processor);
        type (s, juce::String::fromUTF8 (c.text));
        const auto events = host.take();
        // A refused entry changes no parameter, tells the host nothing and puts the text box back
        // to what it showed before.
        if (c.expected < 0.0f)
        {
            EXPECT_EQ (processor.getParameter (c.parameter), before) << c.text;
            EXPECT_TRUE (events.empty()) << c.text;
            EXPECT_EQ (textBox (s)->getText(), textBefore) << c.text;
        }
        else
        {
            EXPECT_NEAR (processor.getParameter (c.parameter), c.expected, 1e-4f) << c.text;
            EXPECT_TRUE (HostRecorder::valuesInsideGestures (events)) << c.text;
            EXPECT_EQ (HostRecorder::openGestures (events), std::vector<int> (8, 0)) << c.text;
        }
        // The tick lets the editor take the accepted value before the next case reads its text.
        tick();
    }
    // The last accepted azimuth was "-45°", and every azimuth entry after it was refused, so the
    // parameter still holds 135 / 360 = 0.375.
    EXPECT_NEAR (processor.getParameter (0), 0.375f, 1e-6f);

    type (slider (sliderAzi), "12");
    // The same "12" as the first case, giving 192 / 360, about 0.5333, again.
    EXPECT_NEAR (processor.getParameter (0), 0.5333f, 1e-4f);
}

TEST_F (EditorTest, ChannelOrderLabelFollowsTheOutputConvention)
{
    const auto background = Resources::image (ResourceNames::polarViewBackground);
    // The expected window in the label's area: the polar background on black, with the label image
    // at (469, 385).
    const auto expectedWith = [&] (const char* label)
    {
        juce::Image image (juce::Image::ARGB, 556, 503, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (background, 0, 0);
        g.drawImageAt (Resources::image (label), 469, 385);
        return image;
    };
    const auto fuma = expectedWith (ResourceNames::fumaChannelOrderLabel);
    const auto ambix = expectedWith (ResourceNames::ambixChannelOrderLabel);
    // Compares the rendered window with the expected image pixel by pixel in the label's
    // rectangle, x 469 to 506 and y 385 to 391.
    const auto shows = [&] (const juce::Image& expected)
    {
        const auto image = render();
        for (int y = 385; y < 392; ++y)
            for (int x = 469; x < 507; ++x)
                if (x < 472 || (x > 474 && x < 482) || (x > 484 && x < 492) || (x > 494 && x < 502) || x > 504 ||
                    y >= 380)
                    if (image.getPixelAt (x, y) != expected.getPixelAt (x, y))
                        return false;
        return true;
    };
    // Guards the test itself: if both images matched, the checks below could not tell the labels
    // apart.
    ASSERT_FALSE (shows (fuma) && shows (ambix)) << "the two labels look the same";

    EXPECT_TRUE (shows (ambix)) << "a new instance is ambiX";
    // Output configuration 0 shows the FuMa label, 1 the ambiX label, each after a tick.
    processor.setOutputConfiguration (0);
    tick();
    EXPECT_TRUE (shows (fuma));
    processor.setOutputConfiguration (1);
    tick();
    EXPECT_TRUE (shows (ambix));

    processor.setOutputConfiguration (0);
    close();
    open();
    // Shown before any tick, so a new editor reads the output configuration when it opens.
    EXPECT_TRUE (shows (fuma)) << "a reopened editor shows FuMa from the start";
}

TEST_F (EditorTest, NearSourcesTurnTheDistanceBoxAndTheDotsRedButNotTheCrosshair)
{
    const juce::Colour instance (0xff30c050);
    processor.setWidgetColour (instance);
    processor.setInputConfiguration (1);
    auto* distance = processor.getParameters()[2];

    // A normalised distance of 0.225 is 0.9 m, under the 1 m at which the colours change.
    distance->setValueNotifyingHost (0.225f);   // 0.9 m
    tick();
    EXPECT_EQ (slider (sliderDist).findColour (juce::Slider::textBoxBackgroundColourId), juce::Colour (0xa0f00000));
    EXPECT_EQ (child<Pad> (pad).drawColour, red);
    EXPECT_EQ (child<Pad> (pad).widgetColour, instance);
    EXPECT_EQ (child<PadDist> (padDist).getDrawColour(), red);
    EXPECT_EQ (child<PadDist> (padDist).getWidgetColour(), instance);

    // In the window: the crosshair in the instance's colour, the dots red. Ahead at 0.9 m the
    // crosshair is 0.92 x 0.225 of the half pad above the pad's centre.
    const auto image = render();
    // The polar pad starts at (4, 30) and is 375 px wide, so its centre is 4 + 187.5 = 191.5
    // across; 30 + 187.5 × (1 - 0.207) puts the source about 178.7 px down.
    const float cx = 4.0f + 187.5f, cy = 30.0f + 187.5f * (1.0f - 0.92f * 0.225f);
    // 10.5 px left of the source lies on the crosshair, drawn in the instance colour; the point
    // itself is a red dot.
    EXPECT_TRUE (near (image.getPixelAt ((int) (cx - 10.5f), (int) cy), instance))
        << image.getPixelAt ((int) (cx - 10.5f), (int) cy).toDisplayString (true);
    EXPECT_TRUE (near (image.getPixelAt ((int) cx, (int) cy), red))
        << image.getPixelAt ((int) cx, (int) cy).toDisplayString (true);

    distance->setValueNotifyingHost (0.25f);   // 1.0 m
    tick();
    EXPECT_EQ (slider (sliderDist).findColour (juce::Slider::textBoxBackgroundColourId), juce::Colour (0x5092928d));
    EXPECT_EQ (child<Pad> (pad).drawColour, instance);
    EXPECT_EQ (child<PadDist> (padDist).getDrawColour(), instance);
}

TEST_F (EditorTest, AutomationFromAnotherThreadShowsWithinOneTick)
{
    tick();
    // The host writes all five parameters from its own thread and finishes before the editor
    // ticks.
    std::thread host (
        [this]
        {
            const auto& parameters = processor.getParameters();
            parameters[0]->setValueNotifyingHost (0.75f);
            parameters[1]->setValueNotifyingHost (0.25f);
            parameters[2]->setValueNotifyingHost (0.5f);
            parameters[3]->setValueNotifyingHost (0.4f);
            parameters[4]->setValueNotifyingHost (0.8f);
        });
    host.join();
    tick();
    // The conversions of EveryControlSendsItsParameterInsideGestures in reverse: 0.75 is 90°, 0.25
    // is -45°, 0.5 is 2.0 m, 0.4 is 40 %, 0.8 is -10 dB.
    EXPECT_EQ (slider (sliderAzi).getValue(), 90.0);
    EXPECT_EQ (slider (sliderEle).getValue(), -45.0);
    EXPECT_EQ (slider (sliderEleVertical).getValue(), -45.0);
    EXPECT_EQ (slider (sliderDist).getValue(), 2.0);
    EXPECT_EQ (slider (sliderWidth).getValue(), 40.0);
    EXPECT_EQ (slider (sliderGain).getValue(), -10.0);
    auto& grid = child<Pad> (pad);
    EXPECT_EQ (grid.posX, 0.75f);
    // An elevation parameter of 0.25 puts the grid pad's point at 0.75 on its vertical axis.
    EXPECT_EQ (grid.posY, 0.75f);
    EXPECT_EQ (grid.width, 0.4f);
    // The polar marker uses the same 0.92 scale as the crosshair: 0.5 + 0.5 × 0.92 × 0.5 = 0.73.
    EXPECT_NEAR (child<PadDist> (padDist).getMarker().x, 0.5f + 0.5f * 0.92f * 0.5f, 1e-6f);
}

TEST_F (EditorTest, AutomationDuringTicksEndsWithTheLastValuesShown)
{
    // The host automates on its own thread while the window ticks: whenever a change lands, even
    // in the middle of a refresh, the tick after the last change shows the last values.
    for (int round = 0; round < 20; ++round)
    {
        std::atomic<bool> done { false };
        std::thread host (
            [this, round, &done]
            {
                // Seeded by the round, so each round repeats the same sequence of writes.
                juce::Random random (round);
                const auto& parameters = processor.getParameters();
                for (int i = 0; i < 300; ++i)
                    parameters[random.nextInt (5)]->setValueNotifyingHost (random.nextFloat());
                // Always azimuth, set last, so the expected shown value is known: round 10 gives
                // 0.25, which is -90°.
                parameters[0]->setValueNotifyingHost ((float) round / 40.0f);   // the last azimuth
                done = true;
            });
        // Ticks keep running while the host writes, so some writes land in the middle of a
        // refresh.
        while (! done)
            tick();
        host.join();
        // One tick after the last write must be enough to show it.
        tick();
        // The slider is compared with whole degrees: round 1 gives (0.025 - 0.5) × 360 = -171.
        EXPECT_NEAR (slider (sliderAzi).getValue(), std::round (((double) round / 40.0 - 0.5) * 360.0), 1e-9)
            << "round " << round;
        EXPECT_EQ (child<Pad> (pad).posX, (float) round / 40.0f) << "round " << round;
    }
}

TEST_F (EditorTest, ClosingTheWindowInTheMiddleOfADragEndsEveryGestureItBegan)
{
    struct Case
    {
        Child control;
        juce::Point<float> from, to;
    };
    const Case cases[] = {
        { padDist, { 100.0f, 100.0f }, { 120.0f, 90.0f } },          { pad, { 100.0f, 100.0f }, { 150.0f, 90.0f } },
        { sliderAzi, { 60.0f, 30.0f }, { 60.0f, 10.0f } },           { sliderEle, { 60.0f, 30.0f }, { 60.0f, 10.0f } },
        { sliderEleVertical, { 14.0f, 146.0f }, { 14.0f, 100.0f } }, { sliderDist, { 60.0f, 30.0f }, { 60.0f, 10.0f } },
        { sliderWidth, { 60.0f, 30.0f }, { 60.0f, 10.0f } },         { sliderGain, { 80.0f, 35.0f }, { 80.0f, 10.0f } },
    };
    for (const auto& c : cases)
    {
        HostRecorder host (processor);
        auto* control = editor->getChildComponent ((int) c.control);
        const auto name = control->getName();
        // The press and the drag open a gesture; no mouse-up follows, so only closing the window
        // can end it.
        control->mouseDown (mouseAt (*control, c.from, c.from));
        control->mouseDrag (mouseAt (*control, c.to, c.from, 1, true));

        const auto during = host.take();
        const auto opened = HostRecorder::openGestures (during);
        EXPECT_GT (std::accumulate (opened.begin(), opened.end(), 0), 0) << name << " opened no gesture";

        // The host closes the window with the gesture still open.
        close();   // the host closes the window; the mouse is never released
        auto all = during;
        for (const auto& e : host.take())
            all.push_back (e);
        // Events heard during the drag and at closing together leave no gesture open and no value
        // outside a gesture.
        EXPECT_EQ (HostRecorder::openGestures (all), std::vector<int> (8, 0)) << name;
        EXPECT_TRUE (HostRecorder::valuesInsideGestures (all)) << name;
        // A new editor for the next case, given its first refresh before the next press.
        open();
        tick();
    }
}

TEST_F (EditorTest, ButtonsShowAndHideThePanels)
{
    auto& options = child<OptionGUI> (optionGUI);
    auto& about = child<WelcomeGUI> (welcomeGUI);
    // The gear button toggles the options panel; the about button toggles the welcome panel, and
    // each panel shows only while toggled on.
    click (child<juce::ImageButton> (engrenage));
    EXPECT_TRUE (options.isVisible());
    EXPECT_FALSE (about.isVisible());
    click (child<juce::ImageButton> (engrenage));
    EXPECT_FALSE (options.isVisible());
    click (child<juce::TextButton> (aboutButton));
    EXPECT_TRUE (about.isVisible());
    click (child<juce::TextButton> (aboutButton));
    EXPECT_FALSE (about.isVisible());
}

TEST_F (EditorTest, MetersFollowTheConfigurationAndTheirLevelsEveryTick)
{
    auto& strip = child<InputVuMeters> (inputVuMeters);
    // A new strip starts at configuration 0 and takes -1 at the first tick, while the processor
    // has not chosen one.
    EXPECT_EQ (strip.getConfiguration(), 0);
    tick();
    EXPECT_EQ (strip.getConfiguration(), -1);   // the processor has chosen none yet: two bars
    EXPECT_TRUE (strip.getMeter (0).isVisible() && strip.getMeter (1).isVisible() && ! strip.getMeter (2).isVisible());

    // With configuration 4 the strip shows at least six bars.
    processor.setInputConfiguration (4);
    tick();
    EXPECT_EQ (strip.getConfiguration(), 4);
    EXPECT_TRUE (strip.getMeter (5).isVisible());

    for (auto& level : processor.meterLevels)
        level = 0.0f;
    // Only output channel 3 has signal, so its meter at x 492 to 494 lights halfway up its 320 px
    // bar, while channel 2 at x 482 to 484 stays dark.
    processor.meterLevels[10] = 0.5f;   // output channel 3
    // Rendered without a tick, so the meters paint from the current levels.
    const auto image = render();
    EXPECT_EQ (image.getPixelAt (493, 60 + 200).getAlpha(), 255);
    EXPECT_GT (image.getPixelAt (493, 60 + 200).getGreen(), 200);
    EXPECT_LT (image.getPixelAt (483, 60 + 200).getGreen(), 120);   // channel 2 is silent
}

TEST (EditorTypedValues, PlainNumbersWithOrWithoutTheSuffix)
{
    struct Case
    {
        const char* text;
        const char* suffix;
        bool accepted;
        double value;
    };
    // Accepted: surrounding spaces, the suffix with or without its space, a leading plus or dot, a
    // comma as decimal point. Refused: empty text, a lone or trailing minus, two points, an
    // exponent, infinity, another unit and a number too long.
    const Case cases[] = {
        { "12", "\xc2\xb0", true, 12.0 }, { " -7.5 ", " m", true, -7.5 },
        { "3 m", " m", true, 3.0 },       { "3m", " m", true, 3.0 },
        { "+4", " %", true, 4.0 },        { ".5", " m", true, 0.5 },
        { "1,25", " m", true, 1.25 },     { "-6 dB", " dB", true, -6.0 },
        { "", " m", false, 0.0 },         { "-", " m", false, 0.0 },
        { "1.2.3", " m", false, 0.0 },    { "1e9", " m", false, 0.0 },
        { "inf", " m", false, 0.0 },      { "12 dB", " %", false, 0.0 },
        { "4-", " m", false, 0.0 },       { "99999999999999999999", " m", false, 0.0 },
    };
    for (const auto& c : cases)
    {
        const auto parsed = CorvaneAudioProcessorEditor::parseTypedValue (juce::String::fromUTF8 (c.text),
                                                                          juce::String::fromUTF8 (c.suffix));
        // Stops at the first wrong verdict, so the value is read only when the text was accepted.
        ASSERT_EQ (parsed.has_value(), c.accepted) << c.text;
        if (c.accepted)
        {
            EXPECT_DOUBLE_EQ (*parsed, c.value) << c.text;
        }
    }
}
