/*
 * Tests of the scene map and the window content that holds it. Each test builds processor
 * instances through the process-wide registry. It then renders the map to an image or feeds it
 * mouse events, and checks pixels, the hovered index, parameter values and the gesture sequences a
 * host would hear. SceneMapTest adds a 600 by 400 map to SceneTest, which requires an empty
 * registry and no window before and after each test. Instances are locals of each test body, so
 * they are gone before TearDown destroys the map and runs the base checks.
 */
#include "SceneWindowTestSupport.h"

#include <cmath>

using namespace SceneTests;

namespace
{
// Every pixel position in these tests follows from this size, e.g. azimuth 0.3 gives x = 0.3 * 600
// = 180.
constexpr int mapWidth = 600, mapHeight = 400;

/** Where an instance's crosshair centre falls on the test map. */
juce::Point<float> centreOf (const Placement& where)
{
    // Elevation is flipped because pixel rows grow downward: elevation 0.6 gives y = (1 - 0.6) *
    // 400 = 160.
    return { where.azimuth * (float) mapWidth, (1.0f - where.elevation) * (float) mapHeight };
}

/** A pixel on the left arm of the crosshair at c, outside the largest dot. */
juce::Colour leftArm (const juce::Image& image, juce::Point<float> c)
{
    // Eleven pixels left lies beyond the largest dot's radius (19.7 px diameter, see below), so
    // this pixel keeps the crosshair's colour even when the dots turn red.
    return image.getPixelAt ((int) c.x - 11, (int) c.y);
}

// Opaque test colours. Red is the colour the dots are expected to take nearer than one metre.
constexpr juce::uint32 green = 0xff20a040, purple = 0xff8040c0, orange = 0xffe08000, red = 0xffd50d1b;
}   // namespace

class SceneMapTest : public SceneTest
{
protected:
    void SetUp() override
    {
        // The base checks run before the map exists, so a failing precondition is not blamed on
        // the map.
        SceneTest::SetUp();
        map = std::make_unique<PadMulti>();
        map->setSize (mapWidth, mapHeight);
    }

    void TearDown() override
    {
        // The map goes before the base checks run, so those checks see the registry and window as
        // the map leaves them.
        map.reset();
        SceneTest::TearDown();
    }

    std::unique_ptr<PadMulti> map;
};

// Positions away from the grid lines (x = k * 75, y = 40 + k * 80), so that pixels show only what
// the instances draw.
const Placement atLeft { 0.3f, 0.6f, 0.5f, 0.0f, green, "Vox" };        // (180, 160)
const Placement atMiddle { 0.55f, 0.6f, 0.5f, 0.0f, purple, "Keys" };   // (330, 160)
const Placement atRight { 0.7f, 0.6f, 0.5f, 0.0f, orange, "" };         // (420, 160)

TEST_F (SceneMapTest, InstancesAreListedAndDrawnInOrderOfConstructionTheLaterOnTop)
{
    // Same place as the second instance but another colour, so the third visibly covers the
    // second.
    auto onTop = atMiddle;
    onTop.colour = orange;
    auto instances = makeInstances ({ atLeft, atMiddle, onTop });

    std::vector<CorvaneAudioProcessor*> expected, listed;
    for (auto& p : instances)
        expected.push_back (p.get());
    for (const auto& entry : registry.getEntries())
        listed.push_back (entry.owner);
    // The registry lists owners in construction order, which is also the drawing order.
    EXPECT_EQ (listed, expected);

    auto image = render (*map);
    EXPECT_TRUE (near (leftArm (image, centreOf (atLeft)), juce::Colour (green)));
    EXPECT_TRUE (near (leftArm (image, centreOf (atMiddle)), juce::Colour (orange)));   // the third over the second

    // Hidden, the third leaves the second to be seen.
    instances[2]->setParameter (CorvaneAudioProcessor::showOnSceneIndex, 0.0f);
    // Entries, which the map draws from, change only when refreshed, as a timer tick would do.
    registry.refreshEntries();
    image = render (*map);
    EXPECT_TRUE (near (leftArm (image, centreOf (atMiddle)), juce::Colour (purple)));
}

TEST_F (SceneMapTest, TheMouseHoversTheNearestVisibleInstanceWithinTwentyPixels)
{
    struct Case
    {
        const char* what;
        std::vector<Placement> instances;
        juce::Point<float> mouse;
        // An index into the registry's entries, or -1 for no hover.
        int hovered;
    };

    const Placement centre { 0.5f, 0.5f };       // (300, 200)
    // 0.53125 * 600 = 318.75, so the two points are 18.75 px apart and both lie within reach of
    // the mouse between them.
    const Placement beside { 0.53125f, 0.5f };   // (318.75, 200)
    auto hiddenCentre = centre;
    hiddenCentre.visible = false;

    // The bound is exclusive: (12, 16) from the centre is exactly sqrt(144 + 256) = 20 px away.
    // 309.375 is 9.375 px from both points, and the tie goes to the later instance.
    const Case cases[] = {
        { "19 px to the right hovers", { centre }, { 319.0f, 200.0f }, 0 },
        { "20 px to the right does not", { centre }, { 320.0f, 200.0f }, -1 },
        { "19.9 px below hovers", { centre }, { 300.0f, 219.9f }, 0 },
        { "20 px diagonally (12, 16) does not", { centre }, { 312.0f, 216.0f }, -1 },
        { "on the point itself", { centre }, { 300.0f, 200.0f }, 0 },
        { "two at one point: the later", { centre, centre }, { 305.0f, 203.0f }, 1 },
        { "equally far from two: the later", { centre, beside }, { 309.375f, 200.0f }, 1 },
        { "nearer to the earlier: the earlier", { centre, beside }, { 305.0f, 200.0f }, 0 },
        { "nearer to the later: the later", { beside, centre }, { 305.0f, 200.0f }, 1 },
        { "a hidden later one at the same point is passed over", { centre, hiddenCentre }, { 300.0f, 200.0f }, 0 },
        { "only a hidden one: nothing", { hiddenCentre }, { 300.0f, 200.0f }, -1 },
        { "nobody on the scene", {}, { 300.0f, 200.0f }, -1 },
    };

    for (const auto& c : cases)
    {
        // Instances are made per case and destroyed at the end of each iteration, so every case
        // starts from an empty scene.
        auto instances = makeInstances (c.instances);
        moveTo (*map, c.mouse);
        EXPECT_EQ (map->getHoveredIndex(), c.hovered) << c.what;

        // Leaving the map must drop the hover, so no case inherits the last one's.
        map->mouseExit (mouseAt (*map, { -5.0f, -5.0f }, { -5.0f, -5.0f }, 0));
        EXPECT_EQ (map->getHoveredIndex(), -1) << c.what;
    }
}

TEST_F (SceneMapTest, DraggingMovesTheHoveredInstanceThroughTheHostWithWrapAndClamp)
{
    struct Case
    {
        const char* what;
        juce::Point<float> to;
        float azimuth, elevation;
    };

    // x 780 is 1.3 widths and wraps to 0.3; y runs clamp to the map. The right edge stays 1 rather
    // than wrapping to 0. (450, 100) gives 450 / 600 = 0.75 and 1 - 100 / 400 = 0.75.
    const Case cases[] = {
        { "1.3 W wraps to 0.3", { 780.0f, 200.0f }, 0.3f, 0.5f },
        { "-0.2 W wraps to 0.8", { -120.0f, 200.0f }, 0.8f, 0.5f },
        { "above the top: elevation 1", { 300.0f, -50.0f }, 0.5f, 1.0f },
        { "below the bottom: elevation 0", { 300.0f, 470.0f }, 0.5f, 0.0f },
        { "the right edge itself stays 1", { 600.0f, 200.0f }, 1.0f, 0.5f },
        { "inside the map", { 450.0f, 100.0f }, 0.75f, 0.75f },
    };

    for (const auto& c : cases)
    {
        // The dragged one is the second of two; the first must hear nothing.
        auto instances = makeInstances ({ Placement { 0.25f, 0.5f }, Placement { 0.5f, 0.5f } });
        HostRecorder first (*instances[0]), second (*instances[1]);

        const juce::Point<float> from { 300.0f, 200.0f };
        // At (300, 200) the second instance sits under the mouse, while the first is 150 px away.
        moveTo (*map, from);
        ASSERT_EQ (map->getHoveredIndex(), 1) << c.what;
        dragOn (*map, from, c.to);

        auto& dragged = *instances[1];
        EXPECT_NEAR (dragged.getParameter (CorvaneAudioProcessor::azimuthIndex), c.azimuth, 1.0e-5f) << c.what;
        EXPECT_NEAR (dragged.getParameter (CorvaneAudioProcessor::elevationIndex), c.elevation, 1.0e-5f) << c.what;
        const auto entry = registry.getEntries()[1];
        EXPECT_NEAR (entry.padX, c.azimuth, 1.0e-5f) << c.what;
        // The entry's y is measured downward, so it holds 1 - elevation.
        EXPECT_NEAR (entry.padY, 1.0f - c.elevation, 1.0e-5f) << c.what;

        const auto heard = second.take();
        // Both gestures open before any value and close after the last, in the same parameter
        // order.
        EXPECT_EQ (sequence (heard), "begin 0; begin 1; value 0; value 1; end 0; end 1; ") << c.what;
        EXPECT_TRUE (HostRecorder::valuesInsideGestures (heard)) << c.what;
        EXPECT_TRUE (first.take().empty()) << c.what;
        EXPECT_EQ (instances[0]->getParameter (CorvaneAudioProcessor::azimuthIndex), 0.25f) << c.what;
        // The release ends the drag, so no owner is held afterwards.
        EXPECT_EQ (map->getDraggedOwner(), nullptr) << c.what;

        // The parameter change asks the scene to refresh, which finds the new position.
        EXPECT_TRUE (registry.refreshEntries()) << c.what;
    }
}

TEST_F (SceneMapTest, APressAwayFromEveryInstanceMovesNothing)
{
    auto instances = makeInstances ({ Placement { 0.5f, 0.5f } });
    HostRecorder heard (*instances[0]);

    // (100, 100) is about 224 px from the only instance at (300, 200), far beyond the 20 px reach,
    // so the press grabs nothing.
    moveTo (*map, { 100.0f, 100.0f });
    dragOn (*map, { 100.0f, 100.0f }, { 400.0f, 300.0f });
    EXPECT_TRUE (heard.take().empty());
    EXPECT_EQ (instances[0]->getParameter (CorvaneAudioProcessor::azimuthIndex), 0.5f);
}

TEST_F (SceneMapTest, LabelsOfAllInstancesOrOnlyTheHoveredOneAndADoubleClickSwitches)
{
    auto instances = makeInstances ({ atLeft, atMiddle, atRight });
    // Each box is 162 by 12 px centred under its crosshair, e.g. x 99 to 260 and y 177 to 188 for
    // the left one.
    const auto boxLeft = labelBox (180.0f, 160.0f), boxMiddle = labelBox (330.0f, 160.0f),
               boxRight = labelBox (420.0f, 160.0f);

    auto image = render (*map);
    EXPECT_GT (countNear (image, boxLeft, juce::Colour (green), 40), 3);
    EXPECT_GT (countNear (image, boxMiddle, juce::Colour (purple), 40), 3);
    EXPECT_EQ (countNear (image, boxRight, juce::Colour (orange), 100), 0);   // an empty label never draws

    // Settings start with every label shown, so the first double-click turns them off.
    map->mouseDoubleClick (mouseAt (*map, { 10.0f, 10.0f }, { 10.0f, 10.0f }, 2));
    EXPECT_FALSE (registry.transparentWindowShowAllWidgetLabels.load());
    image = render (*map);
    EXPECT_EQ (countMarked (image, boxLeft.withTrimmedLeft (80).withWidth (40)), 0);   // no text under the crosshair
    EXPECT_EQ (countNear (image, boxLeft, juce::Colour (green), 40), 0);
    EXPECT_EQ (countNear (image, boxMiddle, juce::Colour (purple), 40), 0);

    // Hovered, one instance shows its label and its ring.
    const auto ringTop = juce::Rectangle<int> (329, 144, 3, 3);
    // A 3 by 3 patch near (330, 145), about 15 px above the middle centre, where the hover ring is
    // expected to pass.
    EXPECT_EQ (countMarked (image, ringTop), 0);
    // (335, 165) is about 7.1 px from the middle instance's centre, within reach.
    moveTo (*map, { 335.0f, 165.0f });
    ASSERT_EQ (map->getHoveredIndex(), 1);
    image = render (*map);
    EXPECT_GT (countNear (image, boxMiddle, juce::Colour (purple), 40), 3);
    EXPECT_EQ (countNear (image, boxLeft, juce::Colour (green), 40), 0);
    EXPECT_GT (countMarked (image, ringTop), 0);

    // A second double-click switches back to all labels.
    map->mouseDoubleClick (mouseAt (*map, { 10.0f, 10.0f }, { 10.0f, 10.0f }, 2));
    EXPECT_TRUE (registry.transparentWindowShowAllWidgetLabels.load());
    EXPECT_GT (countNear (render (*map), boxLeft, juce::Colour (green), 40), 3);
}

TEST_F (SceneMapTest, NearerThanOneMetreTheDotsAreRedWhileCrosshairAndLabelKeepTheInstanceColour)
{
    struct Case
    {
        const char* what;
        float distance;
        juce::uint32 dots;
        bool dotReaches3Point5Px;   // the dot's diameter: 19.7 px up to 1 m, 5 px at 4 m
    };

    // A distance of 0.25 is one metre, so 0.1 is 0.4 m. 0.24 is just under a metre and stays red,
    // while 0.25 itself is not.
    const Case cases[] = {
        { "0.1 (0.4 m): red, large", 0.1f, red, true },
        { "0.24: still red", 0.24f, red, true },
        { "0.25 (1 m): the instance colour", 0.25f, green, true },
        { "1.0 (4 m): the instance colour, 5 px", 1.0f, green, false },
    };

    for (const auto& c : cases)
    {
        auto where = atLeft;
        where.distance = c.distance;
        where.label = "Near";
        auto instances = makeInstances ({ where });
        const auto image = render (*map);

        EXPECT_TRUE (near (image.getPixelAt (180, 160), juce::Colour (c.dots))) << c.what;
        EXPECT_TRUE (near (image.getPixelAt (181, 159), juce::Colour (c.dots))) << c.what;
        // (182, 162) lies about 2.8 px from the centre, inside the large dot but outside the 2.5
        // px radius of the 5 px dot at 4 m.
        EXPECT_EQ (near (image.getPixelAt (182, 162), juce::Colour (c.dots)), c.dotReaches3Point5Px) << c.what;
        // The crosshair and label keep the instance colour whatever the distance.
        EXPECT_TRUE (near (leftArm (image, { 180.0f, 160.0f }), juce::Colour (green))) << c.what;
        EXPECT_GT (countNear (image, labelBox (180.0f, 160.0f), juce::Colour (green), 40), 3) << c.what;
        EXPECT_EQ (countNear (image, labelBox (180.0f, 160.0f), juce::Colour (red), 60), 0) << c.what;
    }
}

TEST_F (SceneMapTest, DotsFanOutByWidthAndWrapOncePastTheRightEdge)
{
    // Stereo, width 1, at 0.6 elevation (squeeze 0.8): the dots lie 120 px either side; the right
    // one, at 690, is drawn wrapped at 90.
    auto where = Placement { 0.95f, 0.6f, 0.5f, 1.0f, purple };
    auto instances = makeInstances ({ where });
    auto image = render (*map);
    EXPECT_TRUE (near (image.getPixelAt (90, 160), juce::Colour (purple)));
    EXPECT_TRUE (near (image.getPixelAt (452, 160), juce::Colour (purple)));
    EXPECT_FALSE (near (image.getPixelAt (570, 160), juce::Colour (purple)));   // the crosshair's gap

    // At the top edge every dot sits on the crosshair's centre whatever the width.
    place (*instances[0], Placement { 0.3f, 1.0f, 0.5f, 1.0f, purple });
    registry.refreshEntries();
    image = render (*map);
    EXPECT_TRUE (near (image.getPixelAt (180, 1), juce::Colour (purple)));
    // 60 is where the left dot would lie (180 - 120) if the width still fanned the dots out.
    EXPECT_FALSE (near (image.getPixelAt (60, 1), juce::Colour (purple)));
}

TEST_F (SceneMapTest, HiddenInstancesAreNeitherDrawnNorHoverable)
{
    auto hidden = atLeft;
    hidden.visible = false;
    hidden.label = "Hidden";
    auto instances = makeInstances ({ hidden, atMiddle });

    const auto image = render (*map);
    // A 41 by 41 box centred on the hidden instance's position must stay background.
    EXPECT_EQ (countMarked (image, juce::Rectangle<int> (160, 140, 41, 41)), 0);
    EXPECT_EQ (countNear (image, labelBox (180.0f, 160.0f), juce::Colour (green), 60), 0);
    EXPECT_TRUE (near (leftArm (image, centreOf (atMiddle)), juce::Colour (purple)));

    moveTo (*map, { 180.0f, 160.0f });
    EXPECT_EQ (map->getHoveredIndex(), -1);
    HostRecorder heard (*instances[0]);
    // A drag from the hidden instance's position reaches nobody, because nothing was hovered.
    dragOn (*map, { 180.0f, 160.0f }, { 300.0f, 300.0f });
    EXPECT_TRUE (heard.take().empty());
}

//==================================================================================================
// Instances come and go while the map hovers and drags them.

TEST_F (SceneMapTest, TheDraggedInstanceGoingEndsItsGesturesAndTheDragTouchesNobodyElse)
{
    // The same scenario runs twice: once with the instance destroyed on the message thread, and
    // once on a worker while the message loop runs.
    for (const bool onWorker : { false, true })
    {
        auto instances = makeInstances ({ atLeft, atMiddle, atRight });
        HostRecorder heardA (*instances[0]), heardB (*instances[1]);
        // The third instance is destroyed mid-test, so its recorder must be one that can outlive
        // it.
        DetachedRecorder heardC (*instances[2]);

        moveTo (*map, { 420.0f, 160.0f });
        ASSERT_EQ (map->getHoveredIndex(), 2);
        map->mouseDown (mouseAt (*map, { 420.0f, 160.0f }, { 420.0f, 160.0f }));
        map->mouseDrag (mouseAt (*map, { 500.0f, 100.0f }, { 420.0f, 160.0f }, 1, true));
        // The drag has begun and holds the third instance.
        EXPECT_EQ (map->getDraggedOwner(), instances[2].get());

        // The instance goes in the middle of the drag: its gestures are closed before it is gone.
        if (onWorker)
            onWorkerWhileTheMessageLoopRuns ([&] { instances[2].reset(); });
        else
            instances[2].reset();

        // The drag moved before the destruction, so values appear between the opening and closing
        // of both gestures.
        EXPECT_EQ (sequence (heardC.take()), "begin 0; begin 1; value 0; value 1; end 0; end 1; ") << onWorker;
        EXPECT_EQ (map->getHoveredIndex(), -1) << onWorker;
        EXPECT_EQ (map->getDraggedOwner(), nullptr) << onWorker;
        EXPECT_TRUE (map->takeEntriesRemoved()) << onWorker;

        // The rest of the drag and the release reach nobody.
        map->mouseDrag (mouseAt (*map, { 200.0f, 300.0f }, { 420.0f, 160.0f }, 1, true));
        map->mouseUp (mouseAt (*map, { 200.0f, 300.0f }, { 420.0f, 160.0f }, 1, true));
        EXPECT_TRUE (heardA.take().empty()) << onWorker;
        EXPECT_TRUE (heardB.take().empty()) << onWorker;
        EXPECT_EQ (instances[1]->getParameter (CorvaneAudioProcessor::azimuthIndex), atMiddle.azimuth) << onWorker;
        EXPECT_EQ (instances[0]->getParameter (CorvaneAudioProcessor::azimuthIndex), atLeft.azimuth) << onWorker;

        // The map draws what is left.
        const auto image = render (*map);
        // Where the destroyed orange instance was drawn, nothing orange remains.
        EXPECT_EQ (countNear (image, juce::Rectangle<int> (400, 140, 41, 41), juce::Colour (orange), 40), 0)
            << onWorker;
        EXPECT_TRUE (near (leftArm (image, centreOf (atMiddle)), juce::Colour (purple))) << onWorker;
    }
}

TEST_F (SceneMapTest, AnEarlierInstanceGoingKeepsHoverAndDragOnTheSameInstance)
{
    auto instances = makeInstances ({ atLeft, atMiddle, atRight });
    // The second instance is destroyed later while this recorder still listens.
    DetachedRecorder heardB (*instances[1]);
    HostRecorder heardC (*instances[2]);

    moveTo (*map, { 420.0f, 160.0f });
    map->mouseDown (mouseAt (*map, { 420.0f, 160.0f }, { 420.0f, 160.0f }));

    // Removing the first instance shifts the later ones down one index; the hover must follow its
    // instance, not its index.
    instances[0].reset();
    EXPECT_EQ (map->getHoveredIndex(), 1);                        // still the third instance, now second in the list
    EXPECT_EQ (sequence (heardC.take()), "begin 0; begin 1; ");   // still open

    map->mouseDrag (mouseAt (*map, { 450.0f, 100.0f }, { 420.0f, 160.0f }, 1, true));
    map->mouseUp (mouseAt (*map, { 450.0f, 100.0f }, { 420.0f, 160.0f }, 1, true));
    // The release point (450, 100) maps to 0.75, 0.75, as in the drag cases above.
    EXPECT_NEAR (instances[2]->getParameter (CorvaneAudioProcessor::azimuthIndex), 0.75f, 1.0e-5f);
    EXPECT_NEAR (instances[2]->getParameter (CorvaneAudioProcessor::elevationIndex), 0.75f, 1.0e-5f);
    EXPECT_EQ (sequence (heardC.take()), "value 0; value 1; end 0; end 1; ");
    EXPECT_TRUE (heardB.take().empty());
    EXPECT_EQ (instances[1]->getParameter (CorvaneAudioProcessor::azimuthIndex), atMiddle.azimuth);

    // The hovered one going clears the hover; nothing is hovered in its place.
    moveTo (*map, { 330.0f, 160.0f });
    // (330, 160) is the middle instance, now first in the list.
    ASSERT_EQ (map->getHoveredIndex(), 0);
    instances[1].reset();
    EXPECT_EQ (map->getHoveredIndex(), -1);
    // A drag from where the hover was reaches nobody, and the remaining instance hears nothing.
    dragOn (*map, { 330.0f, 160.0f }, { 10.0f, 10.0f });
    EXPECT_TRUE (heardC.take().empty());
}

TEST_F (SceneMapTest, TheMapGoingInTheMiddleOfADragClosesTheGestures)
{
    auto instances = makeInstances ({ atLeft });
    HostRecorder heard (*instances[0]);
    moveTo (*map, { 180.0f, 160.0f });
    map->mouseDown (mouseAt (*map, { 180.0f, 160.0f }, { 180.0f, 160.0f }));
    // The map is destroyed while the press holds both gestures open. No drag moved, so they close
    // without values.
    map.reset();
    EXPECT_EQ (sequence (heard.take()), "begin 0; begin 1; end 0; end 1; ");
    map = std::make_unique<PadMulti>();
}

//==================================================================================================
TEST_F (SceneTest, TheContentHoldsTheMapAndRefreshesTheSceneEvery40Milliseconds)
{
    TransparentPadGUI content;
    EXPECT_EQ (content.getWidth(), 600);
    EXPECT_EQ (content.getHeight(), 400);
    auto* map = content.getChildComponent (0);
    ASSERT_NE (map, nullptr);
    EXPECT_EQ (map->getName(), "padMulti");
    EXPECT_EQ (map, &content.padMulti);
    // The map fills the content and follows its size.
    EXPECT_EQ (map->getBounds(), content.getLocalBounds());
    EXPECT_TRUE (content.isTimerRunning());
    EXPECT_EQ (content.getTimerInterval(), 40);

    content.setSize (535, 320);
    EXPECT_EQ (map->getBounds(), juce::Rectangle<int> (0, 0, 535, 320));

    // A tick copies what an owner flagged.
    CorvaneAudioProcessor p;
    place (p, atMiddle);
    // The instance was placed but not refreshed; one tick copies its flagged entry and clears the
    // flag.
    content.timerCallback();
    EXPECT_FALSE (p.sceneNeedsRefresh.load());
    // The placed instance is the only one, so its entry is first.
    EXPECT_EQ (registry.getEntries().front().label, "Keys");

    // The right and bottom edges are marked in the scene's blue; the map's own grid is paler.
    const auto image = render (content);
    // The last column (534) and last row (319) of the resized content carry the edge marks.
    EXPECT_TRUE (near (image.getPixelAt (534, 100), juce::Colour (PadMulti::gridBaseColour), 140));
    EXPECT_TRUE (near (image.getPixelAt (100, 319), juce::Colour (PadMulti::gridBaseColour), 140));
    // A pixel inside the map, away from the edge marks, stays the white background.
    EXPECT_TRUE (near (image.getPixelAt (230, 20), juce::Colours::white));
}
