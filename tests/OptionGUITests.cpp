/*
 * Checks the options panel of the editor from the outside. Each test builds a processor and wraps
 * it in a panel whose own timer is stopped. The test then drives ticks, combo-box picks, clicks
 * and keystrokes by hand, and compares what the panel shows with what the processor and the
 * process-wide scene registry hold. Children are reached by their component names through the
 * helpers below. Asynchronous notifications only arrive when the test calls dispatchPending, which
 * lets a test put a tick between a user action and its delivery. The fixture resets shared scene
 * state around every test.
 */
#include "editor/OptionGUI.h"
#include "editor/SceneWindowOperations.h"
#include "engine/InputConfigurations.h"

#include "BlockProcessingSupport.h"
#include "LookAndFeelRendering.h"
#include "PanelTestSupport.h"
#include "PluginStateSupport.h"

#include <gtest/gtest.h>

using namespace PanelTests;

namespace
{
// Each accessor looks the child up by its component name on every call rather than keeping a
// reference, so it always finds the child of the panel passed in; the names match those listed in
// the stacking-order test.
juce::ComboBox& inputBox (OptionGUI& panel) { return *childNamed<juce::ComboBox> (panel, "comboBox_idxInputConfig"); }
juce::ComboBox& outputBox (OptionGUI& panel) { return *childNamed<juce::ComboBox> (panel, "comboBox_idxOutputConfig"); }
juce::ComboBox& attenuationBox (OptionGUI& panel)
{
    return *childNamed<juce::ComboBox> (panel, "comboBox_idxDistAttenuationFactor");
}
// The eye toggle's component name is the literal "new button", as the stacking-order test lists
// it.
juce::ImageButton& eyeToggle (OptionGUI& panel) { return *childNamed<juce::ImageButton> (panel, "new button"); }
juce::ColourSelector& selector (OptionGUI& panel)
{
    return *childNamed<juce::ColourSelector> (panel, "colourSelector");
}
juce::TextEditor& labelField (OptionGUI& panel)
{
    return *childNamed<juce::TextEditor> (panel, "textEditor_WidgetLabel");
}

/** The ids of the input items that can be picked. */
std::vector<int> enabledInputItems (OptionGUI& panel)
{
    std::vector<int> ids;
    // Ids run from 1 to the item count because the input list's ids are its positions plus one;
    // isItemEnabled takes an id, not an index.
    for (int id = 1; id <= inputBox (panel).getNumItems(); ++id)
        if (inputBox (panel).isItemEnabled (id))
            ids.push_back (id);
    // For a host with 4 inputs this returns {1, 2, 3, 4}.
    return ids;
}

/** The panel with its ticks driven by the test: its own 50 ms timer is checked and stopped, so
    that no tick comes at a moment the test did not choose. */
struct TestPanel : OptionGUI
{
    // Checking the timer before stopping it means a panel that starts no timer, or starts one at
    // another rate, fails every test that builds one.
    explicit TestPanel (CorvaneAudioProcessor& p)
        : OptionGUI (p)
    {
        EXPECT_TRUE (isTimerRunning());
        EXPECT_EQ (getTimerInterval(), 50);
        // From here on the panel only updates when the test calls timerCallback itself.
        stopTimer();
    }
};

/** A mouse press on a component, as the framework would deliver it there. */
void pressAt (juce::Component& target, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    // Press and release share one event with the same time and position, a click count of 1 and no
    // drag, so the component sees a click without movement.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                                  now, position, now, 1, false);
    // The handlers are called directly, with no hit-testing, so the event reaches target even when
    // it is not on screen.
    target.mouseDown (event);
    target.mouseUp (event);
}

/** The user types text into the field key by key; each keystroke's notification arrives. */
void typeInto (juce::TextEditor& field, const juce::String& text, std::vector<juce::String>* labelsSeen = nullptr,
               CorvaneAudioProcessor* processor = nullptr)
{
    for (auto character : text)
    {
        // Each character becomes a KeyPress with no modifiers whose key code is the character
        // itself.
        field.keyPressed (juce::KeyPress ((int) character, juce::ModifierKeys(), character));
        // Delivering pending messages after every key lets each keystroke's notification reach the
        // processor before the next key, so labelsSeen gets one label per key.
        dispatchPending();
        // Labels are only recorded when both the list and the processor are given.
        if (labelsSeen != nullptr && processor != nullptr)
            labelsSeen->push_back (processor->getWidgetLabel());
    }
}

// Runs one block with an empty MIDI buffer; the audio is processed in place, so callers read the
// output from buffer.
void processBlockOf (CorvaneAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

/** The panel's gradient as drawn from its two end points: black at (570, 38) to black at alpha
    0x4b at (148, 60), projected onto the line between them. */
float expectedGradientAlpha (float x, float y)
{
    // The vector from the opaque end to the faint end.
    const float dx = 148.0f - 570.0f, dy = 60.0f - 38.0f;
    // t is the point's projection onto that vector as a fraction of its length, clamped to [0, 1]
    // so that points beyond either end take that end's alpha. For example, (570, 38) gives t = 0,
    // and (148, 60) gives t = 1.
    const float t = juce::jlimit (0.0f, 1.0f, ((x - 570.0f) * dx + (y - 38.0f) * dy) / (dx * dx + dy * dy));
    // A linear blend from alpha 255 at t = 0 to 75 at t = 1.
    return 255.0f + t * ((float) 0x4b - 255.0f);
}
}   // namespace

/** Every panel here belongs to a processor of the process-wide scene: each test leaves the scene
    settings and window operations as a freshly loaded plug-in has them. */
class OptionGUITest : public ::testing::Test
{
protected:
    // Resetting first means no test depends on settings an earlier test in the same process left
    // behind.
    void SetUp() override { resetSceneSettings(); }

    void TearDown() override
    {
        // Tests that install recorded window operations rely on this to give the registry back its
        // default ones.
        registry.windowOperations = defaultSceneWindowOperations();
        resetSceneSettings();
    }

    // A reference to the singleton: assigning through it changes the registry for every processor
    // in the process.
    SceneRegistry& registry = SceneRegistry::instance();
};

//==================================================================================================
TEST_F (OptionGUITest, ThirteenChildrenInStackingOrderWithTheirNamesTextsAndBounds)
{
    struct Child
    {
        const char* name;
        juce::Rectangle<int> bounds;
        const char* text;
    };
    // Children in the order getChildComponent returns them, which is their stacking order; a null
    // text means the child's text is not checked.
    const Child expected[] = {
        { "label_InputConfig", { 316, 40, 53, 24 }, "Input" },
        { "OrvelScene", { 264, 140, 272, 254 }, "Orvel Scene" },
        { "label_OutputConfig", { 401, 70, 56, 24 }, "Output" },
        { "label_Rolloff", { 278, 102, 179, 24 }, "Distance Attenuation Factor" },
        { "closeButton", { 0, 0, 556, 410 }, "" },
        { "comboBox_idxDistAttenuationFactor", { 457, 104, 75, 19 }, nullptr },
        { "comboBox_idxOutputConfig", { 457, 72, 75, 19 }, nullptr },
        { "label_WidgetLabel", { 295, 357, 50, 24 }, "Label" },
        { "sceneButton", { 298, 167, 159, 24 }, "Open/Close Orvel Scene " },
        { "new button", { 483, 168, 24, 24 }, nullptr },
        { "colourSelector", { 286, 191, 230, 168 }, nullptr },
        { "textEditor_WidgetLabel", { 342, 359, 163, 19 }, nullptr },
        { "comboBox_idxInputConfig", { 365, 42, 167, 19 }, nullptr },
    };

    CorvaneAudioProcessor p;
    TestPanel panel (p);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 556, 410));
    EXPECT_FALSE (panel.isOpaque());
    // ASSERT stops the test on a wrong count, so the loop below never indexes past the children.
    ASSERT_EQ (panel.getNumChildComponents(), (int) std::size (expected));

    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        auto* child = panel.getChildComponent (i);
        const auto& e = expected[i];
        EXPECT_EQ (child->getName(), e.name) << i;
        EXPECT_EQ (child->getBounds(), e.bounds) << e.name;
        EXPECT_TRUE (child->isVisible()) << e.name;
        if (e.text == nullptr)
            continue;
        // The text is read through whichever of Label, Button or GroupComponent the child is; a
        // text given for any other kind of child fails the test.
        if (auto* label = dynamic_cast<juce::Label*> (child))
            EXPECT_EQ (label->getText(), e.text);
        else if (auto* button = dynamic_cast<juce::Button*> (child))
            EXPECT_EQ (button->getButtonText(), e.text);
        else if (auto* group = dynamic_cast<juce::GroupComponent*> (child))
            EXPECT_EQ (group->getText(), e.text);
        else
            ADD_FAILURE() << e.name << " has no text";
    }
}

TEST_F (OptionGUITest, ListsTheLayoutsInGroupsWithTheTwo80OrdersSwapped)
{
    CorvaneAudioProcessor p;
    TestPanel panel (p);

    // Item ids in list order, "|" where a separator stands.
    juce::String shape;
    // Walks the root menu in order, writing each item's id and a "|" for each separator, so the
    // whole grouping is compared as one string.
    for (juce::PopupMenu::MenuItemIterator it (*inputBox (panel).getRootMenu()); it.next();)
        shape << (it.getItem().isSeparator ? juce::String ("| ") : juce::String (it.getItem().itemID) + " ");
    // Sixteen items in six groups of 1, 1, 2, 4, 4 and 4.
    EXPECT_EQ (shape.trim(), "1 | 2 | 3 4 | 5 6 7 8 | 9 10 11 12 | 13 14 15 16");

    for (int position = 0; position < 16; ++position)
    {
        EXPECT_EQ (inputBox (panel).getItemId (position), position + 1);
        // The text at each position is the name of the configuration that idForListPosition maps
        // the position to, so the mapping and the list agree.
        EXPECT_EQ (inputBox (panel).getItemText (position),
                   InputConfigurations::byId (InputConfigurations::idForListPosition (position)).name);
    }
    // The two 8.0 layouts are also checked against fixed text, so the swap of positions 12 and 13
    // is proved independently of the mapping.
    EXPECT_EQ (inputBox (panel).getItemText (12), "8.0 - L R C Ls Rs Cs Sl Sr");
    EXPECT_EQ (inputBox (panel).getItemText (13), "8.0 - L C R Sr Rs Cs Ls Sl");

    const juce::StringArray outputs { "FuMa", "ambiX" };
    const juce::StringArray factors { "Off", "1", "2", "3", "4", "5" };
    // ASSERT on the counts keeps the index loops below within the items.
    ASSERT_EQ (outputBox (panel).getNumItems(), outputs.size());
    ASSERT_EQ (attenuationBox (panel).getNumItems(), factors.size());
    for (int i = 0; i < outputs.size(); ++i)
        EXPECT_EQ (outputBox (panel).getItemText (i), outputs[i]);
    for (int i = 0; i < factors.size(); ++i)
        EXPECT_EQ (attenuationBox (panel).getItemText (i), factors[i]);
}

TEST_F (OptionGUITest, HostInputChannelCountDecidesWhichLayoutsCanBePicked)
{
    // How many items, from the top of the list, each count enables.
    const int enabledForCount[] = { 0, 1, 2, 0, 4, 0, 8, 0, 16, 0 };

    // Counts 0 to 9: only 1, 2, 4, 6 and 8 inputs enable anything, and the enabled items always
    // form a prefix of the list. For example, 6 inputs enable ids 1 to 8.
    for (int inputs = 0; inputs < (int) std::size (enabledForCount); ++inputs)
    {
        AnyInputCountProcessor p (inputs);
        // Makes sure the processor really reports the count under test before the panel reads it.
        ASSERT_EQ (p.getTotalNumInputChannels(), inputs);
        TestPanel panel (p);

        std::vector<int> expected;
        for (int id = 1; id <= enabledForCount[inputs]; ++id)
            expected.push_back (id);
        EXPECT_EQ (enabledInputItems (panel), expected) << inputs << " inputs";
        // The static count agrees with what a constructed panel enables.
        EXPECT_EQ (OptionGUI::selectableInputItems (inputs), enabledForCount[inputs]);

        // With nothing to pick the box still shows the processor's layout.
        EXPECT_EQ (inputBox (panel).getSelectedItemIndex(), 0) << inputs << " inputs";
    }

    // A host that changes the track's channel count is followed at the next tick.
    AnyInputCountProcessor p (2);
    TestPanel panel (p);
    // Changing the channel layout does not change the panel by itself; the enabled items only
    // follow at the next tick.
    p.setPlayConfigDetails (6, 4, 48000.0, 512);
    EXPECT_EQ (enabledInputItems (panel).size(), 2u);
    panel.timerCallback();
    // With 6 inputs the first eight items are now enabled.
    EXPECT_EQ (enabledInputItems (panel), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST_F (OptionGUITest, ListPositionsAndConfigurationIdsMapBothWays)
{
    // The processor's configuration as the box shows it.
    struct Shown
    {
        int id;
        int position;
    };
    // Pairs of configuration id and the list position it shows at. Ids 0 to 11, 14 and 15 sit at
    // their own position, 12 and 13 swap, and id 16 falls back to position 0.
    for (auto c : { Shown { 0, 0 }, Shown { 1, 1 }, Shown { 11, 11 }, Shown { 12, 13 }, Shown { 13, 12 },
                    Shown { 14, 14 }, Shown { 15, 15 }, Shown { 16, 0 } })
    {
        AnyInputCountProcessor p (8);
        p.setInputConfiguration (c.id);
        TestPanel panel (p);
        EXPECT_EQ (inputBox (panel).getSelectedItemIndex(), c.position) << "id " << c.id;
        // Switching to configuration 1 and back with a tick after each proves the tick selects the
        // right position, not only construction.
        p.setInputConfiguration (1);
        panel.timerCallback();
        p.setInputConfiguration (c.id);
        panel.timerCallback();
        EXPECT_EQ (inputBox (panel).getSelectedItemIndex(), c.position) << "id " << c.id << " after a tick";
    }

    // No configuration chosen yet: Mono shows, and nothing is sent.
    {
        AnyInputCountProcessor p (8);
        ASSERT_EQ (p.inputConfigID.load(), -1);
        TestPanel panel (p);
        // Both a tick and pending messages run, to show that displaying Mono sends no 0 to the
        // processor.
        panel.timerCallback();
        dispatchPending();
        EXPECT_EQ (inputBox (panel).getSelectedItemIndex(), 0);
        EXPECT_EQ (inputBox (panel).getText(), "Mono");
        EXPECT_EQ (p.inputConfigID.load(), -1);
    }

    // The user's pick as the processor receives it.
    struct Picked
    {
        int position;
        int id;
    };
    // Positions 12 and 13 must arrive as the swapped ids 13 and 12.
    for (auto c : { Picked { 0, 0 }, Picked { 3, 3 }, Picked { 12, 13 }, Picked { 13, 12 }, Picked { 15, 15 } })
    {
        AnyInputCountProcessor p (8);
        // Starting from configuration 1 makes each pick, including position 0, a change from what
        // the processor holds.
        p.setInputConfiguration (1);
        TestPanel panel (p);
        // An asynchronous notification, as a user pick produces; it only arrives on
        // dispatchPending.
        inputBox (panel).setSelectedItemIndex (c.position, juce::sendNotificationAsync);
        dispatchPending();
        EXPECT_EQ (p.inputConfigID.load(), c.id) << "position " << c.position;
        // The following tick must keep the picked position and not move it.
        panel.timerCallback();
        EXPECT_EQ (inputBox (panel).getSelectedItemIndex(), c.position) << "position " << c.position;
    }
}

TEST_F (OptionGUITest, ComboChangesReachTheProcessorWithoutTellingTheHost)
{
    // Stereo at Width 1 and every glide settled; channel 1 carries 1.0, channel 2 silence.
    auto p = makeProcessor (2);
    p->setInputConfiguration (1);
    p->setParameter (CorvaneAudioProcessor::widthIndex, 1.0f);
    p->settle();
    TestPanel panel (*p);
    // Records what the host is told from here on, as strings of the kind the eye-toggle test
    // lists.
    HostRecorder host (*p);

    // Position 0 is Mono, configuration id 0.
    inputBox (panel).setSelectedItemIndex (0, juce::sendNotificationAsync);
    dispatchPending();
    EXPECT_EQ (p->inputConfigID.load(), 0);

    // The layout change is heard as a cross-fade over the next block: the right source moves
    // from its own silent channel onto channel 1, so W rises from 0.5 to 1.0 across the block.
    constexpr int n = 1000;
    auto buffer = makeBuffer (2, n);
    for (int s = 0; s < n; ++s)
        buffer.setSample (0, s, 1.0f);
    processBlockOf (*p, buffer);
    EXPECT_NEAR (buffer.getSample (0, 0), 0.5f, 1.0e-4f);
    // Halfway through the block W is halfway between 0.5 and 1.0.
    EXPECT_NEAR (buffer.getSample (0, n / 2), 0.75f, 1.0e-3f);
    EXPECT_NEAR (buffer.getSample (0, n - 1), 1.0f, 1.0e-3f);

    struct Change
    {
        juce::ComboBox& box;
        int position;
        // A reference to the processor's atomic, so each check reads the live value.
        std::atomic<int>& setting;
    };
    // Output and attenuation are stored as list positions, so each expected value equals the
    // picked position.
    const Change changes[] = {
        { outputBox (panel), 0, p->idxOutputConfig },
        { attenuationBox (panel), 3, p->idxDistAttenuationFactor },
        { attenuationBox (panel), 5, p->idxDistAttenuationFactor },
        { outputBox (panel), 1, p->idxOutputConfig },
        { attenuationBox (panel), 0, p->idxDistAttenuationFactor },
    };
    for (const auto& change : changes)
    {
        change.box.setSelectedItemIndex (change.position, juce::sendNotificationAsync);
        dispatchPending();
        EXPECT_EQ (change.setting.load(), change.position) << change.box.getName();
    }
    // The streamed first event is only evaluated when the check fails, so front() is never read
    // from an empty list.
    EXPECT_TRUE (host.events.empty()) << host.events.front();
}

TEST_F (OptionGUITest, APickIsNotUndoneByATickBeforeItsNotificationArrives)
{
    // The box's notification of the user's pick is asynchronous: a tick may come first.
    AnyInputCountProcessor p (8);
    p.setInputConfiguration (1);
    p.setOutputConfiguration (1);
    p.setDistanceAttenuationFactor (0);
    TestPanel panel (p);

    inputBox (panel).setSelectedItemIndex (12, juce::sendNotificationAsync);
    outputBox (panel).setSelectedItemIndex (0, juce::sendNotificationAsync);
    attenuationBox (panel).setSelectedItemIndex (5, juce::sendNotificationAsync);
    // This tick sees the processor's old values next to the boxes' new ones; the checks below
    // require the queued picks to win.
    panel.timerCallback();
    dispatchPending();

    // Position 12 arrives as configuration 13.
    EXPECT_EQ (p.inputConfigID.load(), 13);
    EXPECT_EQ (p.idxOutputConfig.load(), 0);
    EXPECT_EQ (p.idxDistAttenuationFactor.load(), 5);
}

TEST_F (OptionGUITest, EachTickShowsWhatTheProcessorHoldsWithoutSendingAnything)
{
    AnyInputCountProcessor p (8);
    p.setInputConfiguration (1);
    TestPanel panel (p);
    // A first tick before the recorder starts, so only what the second tick does is recorded.
    panel.timerCallback();
    HostRecorder host (p);

    // As a state restore or another editor of the instance would change them.
    p.setInputConfiguration (12);
    p.setOutputConfiguration (0);
    p.setDistanceAttenuationFactor (4);
    // A value of 0.2 shows as the toggle off.
    p.setParameter (OptionGUI::showOnSceneParameter, 0.2f);
    panel.timerCallback();
    dispatchPending();

    // Configuration 12 shows at position 13.
    EXPECT_EQ (inputBox (panel).getSelectedItemIndex(), 13);
    EXPECT_EQ (outputBox (panel).getText(), "FuMa");
    EXPECT_EQ (attenuationBox (panel).getText(), "4");
    EXPECT_FALSE (eyeToggle (panel).getToggleState());
    // The processor still holds exactly what was set: the tick wrote nothing back.
    EXPECT_EQ (p.inputConfigID.load(), 12);
    EXPECT_EQ (p.idxOutputConfig.load(), 0);
    EXPECT_EQ (p.idxDistAttenuationFactor.load(), 4);
    EXPECT_TRUE (host.events.empty());

    // The panel keeps its timer while hidden: it is current whenever it is shown.
    OptionGUI hidden (p);
    EXPECT_FALSE (hidden.isVisible());
    EXPECT_TRUE (hidden.isTimerRunning());
}

TEST_F (OptionGUITest, EyeToggleSendsTwoValuesInsideOneGesture)
{
    struct Click
    {
        bool visibleAfter;
        std::vector<std::string> heard;
        float value;
    };
    // Each click reports one begin, two sets and one end on parameter 5. Hiding sends 0.10 then
    // 0.00, and showing sends 0.90 then 1.00. The second value is what getParameter returns
    // afterwards.
    const Click clicks[] = {
        { false, { "begin 5", "set 5 0.10", "set 5 0.00", "end 5" }, 0.0f },
        { true, { "begin 5", "set 5 0.90", "set 5 1.00", "end 5" }, 1.0f },
    };

    CorvaneAudioProcessor p;
    TestPanel panel (p);
    // The panel must be visible because each round also checks that clicking the toggle does not
    // hide it.
    panel.setVisible (true);
    ASSERT_TRUE (eyeToggle (panel).getToggleState());

    for (const auto& click : clicks)
    {
        // A new recorder for each click, so each click's events are compared on their own.
        HostRecorder host (p);
        // (495, 180) lies inside the toggle's bounds, 483 to 507 across and 168 to 192 down, and
        // clickAt must report the toggle as the component hit.
        EXPECT_EQ (clickAt (panel, { 495, 180 }), &eyeToggle (panel));
        EXPECT_EQ (host.events, click.heard);
        EXPECT_EQ (p.getParameter (OptionGUI::showOnSceneParameter), click.value);
        EXPECT_EQ (p.widgetIsVisible.load(), click.visibleAfter ? 1 : 0);

        // The tick after the click must agree with the processor and not flip the toggle back.
        panel.timerCallback();
        EXPECT_EQ (eyeToggle (panel).getToggleState(), click.visibleAfter);
        EXPECT_TRUE (panel.isVisible());
    }
}

TEST_F (OptionGUITest, ClicksOffTheControlsHideThePanel)
{
    struct Click
    {
        juce::Point<int> at;
        const char* hits;
        bool hides;
    };
    // closeButton covers the whole panel and comes after the labels and the group in stacking
    // order, so any point not on a later child lands on it.
    const Click clicks[] = {
        { { 100, 200 }, "closeButton", true },
        { { 300, 130 }, "closeButton", true },
        { { 10, 10 }, "closeButton", true },     // the unpainted top strip
        { { 300, 145 }, "closeButton", true },   // on the group's frame: the group takes no clicks
        { { 400, 50 }, "comboBox_idxInputConfig", false },
        { { 377, 179 }, "sceneButton", false },
        { { 420, 368 }, "textEditor_WidgetLabel", false },
    };

    CorvaneAudioProcessor p;
    for (const auto& click : clicks)
    {
        TestPanel panel (p);
        panel.setVisible (true);
        auto* hit = clickAt (panel, click.at);
        ASSERT_NE (hit, nullptr);
        // A child's own parts (a box's label, a field's viewport) count as the child.
        auto* child = hit;
        // Climbs from the hit component to the panel's direct child that contains it.
        while (child != nullptr && child->getParentComponent() != &panel)
            child = child->getParentComponent();
        ASSERT_NE (child, nullptr);
        EXPECT_EQ (child->getName(), click.hits) << click.at.toString();
        // Only a closeButton hit hides the panel.
        EXPECT_EQ (panel.isVisible(), ! click.hides) << click.at.toString();
    }
}

TEST_F (OptionGUITest, SceneButtonTogglesAnExistingSceneWindowOnly)
{
    // With the recorded operations, preparing the processor produces a window record whose
    // visibility and repaints the test can read.
    registry.windowOperations = RecordedSceneWindow::operations();
    CorvaneAudioProcessor p;
    TestPanel panel (p);
    panel.setVisible (true);

    // No instance prepared yet: no window, and the flag stays as it is.
    EXPECT_EQ (clickAt (panel, { 377, 179 })->getName(), "sceneButton");
    EXPECT_FALSE (registry.transparentWindowIsVisible.load());
    EXPECT_EQ (RecordedSceneWindow::live, nullptr);

    // Preparing the processor is what makes the window exist here.
    p.prepareToPlay (48000.0, 512);
    ASSERT_NE (RecordedSceneWindow::live, nullptr);
    // Each click flips both the registry flag and the window, starting from hidden: shown, hidden,
    // shown.
    for (bool shown : { true, false, true })
    {
        clickAt (panel, { 377, 179 });
        EXPECT_EQ (registry.transparentWindowIsVisible.load(), shown);
        EXPECT_EQ (RecordedSceneWindow::live->visible, shown);
    }
    EXPECT_TRUE (panel.isVisible());
}

TEST_F (OptionGUITest, EveryKeystrokeInTheLabelFieldReachesTheScene)
{
    CorvaneAudioProcessor p;
    TestPanel panel (p);
    // Called once first, so the later call reports only changes made by typing.
    registry.refreshEntries();

    std::vector<juce::String> seen;
    typeInto (labelField (panel), "Kick", &seen, &p);
    EXPECT_EQ (seen, (std::vector<juce::String> { "K", "Ki", "Kic", "Kick" }));
    EXPECT_TRUE (registry.refreshEntries());
    EXPECT_EQ (registry.getEntries().back().label, "Kick");

    // Ticks leave the user's label alone.
    panel.timerCallback();
    panel.timerCallback();
    EXPECT_EQ (labelField (panel).getText(), "Kick");
    EXPECT_EQ (p.getWidgetLabel(), "Kick");

    // A keystroke whose notification is still on its way is the user's: a label set elsewhere
    // meanwhile does not overwrite it, the keystroke wins.
    labelField (panel).keyPressed (juce::KeyPress ('s', juce::ModifierKeys(), 's'));
    p.setWidgetLabel ("Snare");
    panel.timerCallback();
    dispatchPending();
    EXPECT_EQ (labelField (panel).getText(), "Kicks");
    EXPECT_EQ (p.getWidgetLabel(), "Kicks");

    // Once the user has stopped, a label set elsewhere is shown.
    p.setWidgetLabel ("Snare");
    panel.timerCallback();
    EXPECT_EQ (labelField (panel).getText(), "Snare");

    // Cleared, the label leaves the scene.
    labelField (panel).selectAll();
    // Replacing the whole selection with empty text clears the field through one edit.
    labelField (panel).insertTextAtCaret ({});
    dispatchPending();
    EXPECT_TRUE (p.getWidgetLabel().isEmpty());
    EXPECT_TRUE (registry.refreshEntries());
    EXPECT_TRUE (registry.getEntries().back().label.isEmpty());
}

TEST_F (OptionGUITest, ALabelSetElsewhereWaitsWhileTheUserIsInTheField)
{
    // Keyboard focus needs a real window: run under a display (Xvfb with a window manager).
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    CorvaneAudioProcessor p;
    p.setWidgetLabel ("Kick");
    TestPanel panel (p);
    // A temporary desktop window gives the panel a peer, which keyboard focus needs.
    panel.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    panel.setVisible (true);
    panel.toFront (true);
    // Pumps messages until the window is really on screen, failing if it never is.
    ASSERT_TRUE (dispatchUntil ([&] { return panel.isShowing(); }));

    labelField (panel).grabKeyboardFocus();
    ASSERT_TRUE (dispatchUntil ([&] { return labelField (panel).hasKeyboardFocus (true); }));
    p.setWidgetLabel ("Snare");
    // While the field has focus, the tick leaves the field's text alone even though the processor
    // now holds "Snare".
    panel.timerCallback();
    EXPECT_EQ (labelField (panel).getText(), "Kick");
    // The field's old text is not pushed back to the processor either.
    EXPECT_EQ (p.getWidgetLabel(), "Snare");

    labelField (panel).giveAwayKeyboardFocus();
    ASSERT_TRUE (dispatchUntil ([&] { return ! labelField (panel).hasKeyboardFocus (true); }));
    // With focus gone, the next tick shows the label the processor holds.
    panel.timerCallback();
    EXPECT_EQ (labelField (panel).getText(), "Snare");
    EXPECT_EQ (p.getWidgetLabel(), "Snare");
    panel.removeFromDesktop();
}

TEST_F (OptionGUITest, ARestoredColourAndLabelAreShownAndKept)
{
    struct Case
    {
        juce::uint32 colour;
        const char* label;
        int ticksBeforeRestore;
    };
    // The cases restore after 0, 1 or 3 ticks, so a restore lands both before and after the panel
    // has taken its first values.
    const Case cases[] = {
        { 0xff33aa55, "Strings", 1 },
        { 0xff000000, "", 3 },
        { 0x80ff2040, "Vox", 1 },   // the selector has no alpha: it shows the colour opaque
        { 0xffe0e0e0, "Pad", 0 },   // restored before the panel's first tick
    };

    for (const auto& c : cases)
    {
        CorvaneAudioProcessor p;
        p.setWidgetLabel ("old");
        TestPanel panel (p);
        for (int i = 0; i < c.ticksBeforeRestore; ++i)
            panel.timerCallback();

        // The state to restore is saved from a second processor that holds the case's colour and
        // label.
        CorvaneAudioProcessor source;
        source.setWidgetColour (juce::Colour (c.colour));
        source.setWidgetLabel (c.label);
        restore (p, saved (source));
        // The restore itself must carry the colour exactly, alpha included, before the panel takes
        // part.
        ASSERT_EQ (p.getWidgetColour().getARGB(), c.colour);

        // Two ticks in which the panel must not push its older colour or label back over the
        // restored ones.
        panel.timerCallback();
        panel.timerCallback();
        dispatchPending();

        EXPECT_EQ (p.getWidgetColour().getARGB(), c.colour) << c.label;
        EXPECT_EQ (p.getWidgetLabel(), c.label);
        // The selector shows the colour with alpha forced to 0xff; for example, 0x80ff2040 shows
        // as 0xffff2040.
        EXPECT_EQ (selector (panel).getCurrentColour().getARGB(),
                   juce::Colour (c.colour).withAlpha ((juce::uint8) 0xff).getARGB());
        EXPECT_EQ (labelField (panel).getText(), c.label);

        // Saving again after the ticks shows the panel left what the processor stores unchanged,
        // including the alpha of 0x80ff2040.
        CorvaneAudioProcessor reopened;
        restore (reopened, saved (p));
        EXPECT_EQ (reopened.getWidgetColour().getARGB(), c.colour) << c.label;
        EXPECT_EQ (reopened.getWidgetLabel(), c.label);
    }
}

TEST_F (OptionGUITest, AColourPickedInTheSelectorReachesTheProcessorAndTheSceneInOneTick)
{
    registry.windowOperations = RecordedSceneWindow::operations();
    CorvaneAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    ASSERT_NE (RecordedSceneWindow::live, nullptr);

    // Two panels on one processor, as two open editors of one instance would have.
    TestPanel panel (p), otherEditorsPanel (p);
    panel.timerCallback();
    otherEditorsPanel.timerCallback();
    registry.refreshEntries();
    // Both panels have ticked, and the registry and refresh flag are cleared, so only the pick's
    // effects are measured below.
    p.guiNeedsRefresh = false;
    const int repaintsBefore = RecordedSceneWindow::live->repaints;
    const auto before = p.getWidgetColour();

    // A press low in the colour space: the same hue, darker and paler.
    auto& colourSpace = *selector (panel).getChildComponent (0);
    // Child 0 of the selector is pressed at 30% across and 70% down; the selector's colour changes
    // at once, without a tick.
    pressAt (colourSpace, { colourSpace.getWidth() * 0.3f, colourSpace.getHeight() * 0.7f });
    const auto picked = selector (panel).getCurrentColour();
    ASSERT_NE (picked, before);

    // One tick of the pressed panel carries the pick to the processor, flags the GUI for refresh,
    // changes the registry entry and repaints the scene window exactly once.
    panel.timerCallback();
    EXPECT_EQ (p.getWidgetColour(), picked);
    EXPECT_TRUE (p.guiNeedsRefresh.load());
    EXPECT_TRUE (registry.refreshEntries());
    EXPECT_EQ (RecordedSceneWindow::live->repaints, repaintsBefore + 1);
    EXPECT_EQ (registry.getEntries().back().widgetColour, picked);

    // The instance's other editor shows the pick, and neither panel pushes anything back.
    otherEditorsPanel.timerCallback();
    EXPECT_EQ (selector (otherEditorsPanel).getCurrentColour(), picked);
    registry.refreshEntries();
    // Three more rounds of ticks on both panels must change nothing, so refreshEntries then
    // reports no change.
    for (int i = 0; i < 3; ++i)
    {
        panel.timerCallback();
        otherEditorsPanel.timerCallback();
    }
    EXPECT_EQ (p.getWidgetColour(), picked);
    EXPECT_FALSE (registry.refreshEntries());
}

TEST_F (OptionGUITest, PaintsTheGradientBelowAnUnpaintedTopStrip)
{
    CorvaneAudioProcessor p;
    TestPanel panel (p);
    const auto image = renderComponent (panel);

    // The top 30 rows are fully transparent across the whole width.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    // Points on no control: black, more opaque towards the right.
    for (auto point : { juce::Point<int> (0, 30), juce::Point<int> (20, 40), juce::Point<int> (150, 100),
                        juce::Point<int> (250, 300), juce::Point<int> (20, 409), juce::Point<int> (545, 400),
                        juce::Point<int> (545, 35) })
    {
        const auto pixel = image.getPixelAt (point.x, point.y);
        // Pixels are sampled at their centres, hence the 0.5 offsets; a tolerance of 2 in alpha
        // allows for rounding in rendering.
        EXPECT_NEAR (pixel.getAlpha(), expectedGradientAlpha ((float) point.x + 0.5f, (float) point.y + 0.5f), 2.0f)
            << point.toString();
        // Colour is compared only where the pixel is not fully transparent.
        if (pixel.getAlpha() > 0)
        {
            EXPECT_EQ (pixel.withAlpha ((juce::uint8) 0xff), juce::Colours::black) << point.toString();
        }
    }
    // At the same height the pixel further right is more opaque. At y 200, x 20 clamps to t = 1
    // (alpha 75), while x 250 gives t of about 0.78 (alpha about 115).
    EXPECT_LT (image.getPixelAt (20, 200).getAlpha(), image.getPixelAt (250, 200).getAlpha());
}
