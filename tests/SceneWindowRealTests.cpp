#include "SceneWindowTestSupport.h"
#include "SceneWindowX11.h"
#include "editor/TransparentWindow.h"

using namespace SceneTests;

// The scene window on a real desktop: these run under a display with a window manager (the test
// suite runs them in Xvfb with openbox through scripts/with-window-manager.sh) and are skipped
// without one.
class SceneWindowReal : public SceneTest
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display with a window manager";
        tolerateXErrors();
        SceneTest::SetUp();
        desktopComponentsBefore = juce::Desktop::getInstance().getNumComponents();
    }

    void TearDown() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return;
        // Nothing of the window is left on the desktop.
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore);
        SceneTest::TearDown();
    }

    TransparentWindow& window()
    {
        auto* w = registry.getSceneWindow();
        EXPECT_NE (w, nullptr);
        return *w;
    }

    PadMulti& mapOf (TransparentWindow& w)
    {
        auto* content = dynamic_cast<TransparentPadGUI*> (w.getContentComponent());
        EXPECT_NE (content, nullptr);
        EXPECT_EQ (content, registry.getScenePadGUI());
        return content->padMulti;
    }

    juce::Rectangle<int> stored() const
    {
        return { registry.transparentWindowX.load(), registry.transparentWindowY.load(),
                 registry.transparentWindowWidth.load(), registry.transparentWindowHeight.load() };
    }

    /** Where a window manager puts a window's content when the frame is asked to go to `asked`
        (X11 managers place the frame at the position a client asks for). */
    static juce::Rectangle<int> contentAt (TransparentWindow& w, juce::Rectangle<int> asked)
    {
        const auto known =
            w.getPeer() != nullptr ? w.getPeer()->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();
        const auto frame = known ? *known : juce::BorderSize<int>();
        return asked.translated (frame.getLeft(), frame.getTop());
    }

    /** True once a move asked at the server has arrived and is what the scene stores. */
    bool movedAtTheServer (TransparentWindow& w, juce::Rectangle<int> asked) const
    {
        return w.getBounds() == contentAt (w, asked) && stored() == w.getBounds();
    }

    /** Moves the window at the server and waits for it to arrive. A window manager that is busy
        with the previous request may drop one, as it may a user's drag: it is asked again. */
    bool moveAndWait (TransparentWindow& w, juce::Rectangle<int> asked)
    {
        settle (300);   // the manager is done with what came before
        for (int attempt = 0; attempt < 3; ++attempt)
            if (moveAtTheServer (w, asked) && dispatchUntil ([&] { return movedAtTheServer (w, asked); }, 2000))
                return true;
        return false;
    }

    /** True once the window's content is at `bounds`, and they are stored. */
    bool contentIsAt (TransparentWindow& w, juce::Rectangle<int> bounds) const
    {
        return w.isPlacementSettled() && w.getBounds() == bounds && stored() == bounds;
    }

    /** Shows the window as the scene saved it (at 100, 100, 535 x 320) and waits until it is
        showing there. */
    bool showAsSavedAndWait (TransparentWindow& w)
    {
        registry.transparentWindowIsVisible = true;
        registry.showOrHideWindowAsSaved();
        return dispatchUntil ([&] { return w.isShowing(); }) && dispatchUntil (
                                                                    [&] {
                                                                        return contentIsAt (w, { 100, 100, 535, 320 });
                                                                    },
                                                                    5000);
    }

    /** Lets the window manager and the server answer. */
    static void settle (int milliseconds = 300)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    int desktopComponentsBefore = 0;
};

TEST_F (SceneWindowReal, ComesWithTheFirstPreparedInstanceSurvivesInstancesLeavingMidDragAndGoesWithTheLast)
{
    auto a = std::make_unique<CorvaneAudioProcessor>();
    auto b = std::make_unique<CorvaneAudioProcessor>();
    auto c = std::make_unique<CorvaneAudioProcessor>();
    place (*a, { 0.3f, 0.6f, 0.5f, 0.0f, 0xff20a040, "A" });
    place (*b, { 0.55f, 0.6f, 0.5f, 0.0f, 0xff8040c0, "B" });
    place (*c, { 0.7f, 0.6f, 0.5f, 0.0f, 0xffe08000, "C" });
    EXPECT_EQ (registry.getSceneWindow(), nullptr);

    // Preparing on another thread: the window is made on the message thread.
    onWorkerWhileTheMessageLoopRuns ([&] { b->prepareToPlay (48000.0, 512); });
    ASSERT_TRUE (dispatchUntil ([this] { return registry.getSceneWindow() != nullptr; }, 5000));

    auto& w = window();
    EXPECT_EQ (w.getName(), "Orvel Scene");
    EXPECT_TRUE (w.isOnDesktop());
    EXPECT_FALSE (w.isVisible());
    EXPECT_TRUE (w.isAlwaysOnTop());
    EXPECT_TRUE (w.isUsingNativeTitleBar());
    EXPECT_TRUE (w.isResizable());
    ASSERT_NE (w.getPeer(), nullptr);
    const auto buttons = juce::ComponentPeer::windowHasMinimiseButton | juce::ComponentPeer::windowHasMaximiseButton |
                         juce::ComponentPeer::windowHasCloseButton;
    EXPECT_EQ (w.getPeer()->getStyleFlags() & buttons, buttons);
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (100, 100, 535, 320));
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore + 1);

    ASSERT_TRUE (showAsSavedAndWait (w)) << w.getBounds().toString();
    settle();

    // Hover and drag the third instance on the map.
    auto& map = mapOf (w);
    ASSERT_TRUE (dispatchUntil ([&] { return ! c->sceneNeedsRefresh.load(); }));   // the content's timer
    const juce::Point<float> at { 0.7f * (float) map.getWidth(), 0.4f * (float) map.getHeight() };
    moveTo (map, at);
    ASSERT_EQ (map.getHoveredIndex(), 2);
    DetachedRecorder heardC (*c);
    DetachedRecorder heardA (*a);
    map.mouseDown (mouseAt (map, at, at));
    map.mouseDrag (mouseAt (map, at + juce::Point<float> (30.0f, 20.0f), at, 1, true));
    EXPECT_EQ (map.getDraggedOwner(), c.get());

    c.reset();   // mid-drag
    EXPECT_EQ (sequence (heardC.take()), "begin 0; begin 1; value 0; value 1; end 0; end 1; ");
    EXPECT_EQ (map.getHoveredIndex(), -1);
    map.mouseDrag (mouseAt (map, at + juce::Point<float> (60.0f, 40.0f), at, 1, true));
    map.mouseUp (mouseAt (map, at + juce::Point<float> (60.0f, 40.0f), at, 1, true));
    settle (100);   // ticks and repaints with the instance gone
    EXPECT_TRUE (heardA.take().empty());

    // The window stays while any instance lives, also one that was never prepared.
    b.reset();
    EXPECT_NE (registry.getSceneWindow(), nullptr);
    settle (100);

    // Where the user leaves the window is where the next one opens.
    ASSERT_TRUE (moveAndWait (w, { 220, 180, 640, 360 })) << stored().toString();
    const auto contentWasAt = w.getBounds();

    a.reset();
    EXPECT_EQ (registry.getSceneWindow(), nullptr);
    EXPECT_EQ (registry.getScenePadGUI(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), desktopComponentsBefore);
    settle (100);   // anything still posted finds nothing to touch

    CorvaneAudioProcessor later;
    later.prepareToPlay (44100.0, 256);
    ASSERT_NE (registry.getSceneWindow(), nullptr);
    settle();
    EXPECT_TRUE (dispatchUntil ([&] { return contentIsAt (window(), contentWasAt); }, 5000))
        << window().getBounds().toString() << " stored " << stored().toString();
    EXPECT_TRUE (window().isVisible());
}

TEST_F (SceneWindowReal, MovesAndResizesAreStoredSavedAndRestoredStateMovesShowsAndHidesTheWindow)
{
    CorvaneAudioProcessor a, b;
    a.prepareToPlay (48000.0, 512);
    ASSERT_NE (registry.getSceneWindow(), nullptr);
    auto& w = window();
    ASSERT_TRUE (showAsSavedAndWait (w)) << w.getBounds().toString();
    settle();

    struct Move
    {
        juce::Rectangle<int> to;
    };
    const Move moves[] = { { { 300, 250, 700, 420 } }, { { 40, 60, 400, 240 } }, { { 500, 90, 535, 320 } } };
    for (const auto& move : moves)
    {
        ASSERT_TRUE (moveAndWait (w, move.to))
            << stored().toString() << " window " << w.getBounds().toString() << " for " << move.to.toString();

        // Any instance's state carries the geometry.
        const auto text = documentText (saved (b));
        EXPECT_TRUE (text.contains ("<transparentWindowX>" + juce::String (w.getX()) + "</transparentWindowX>"))
            << text;
        EXPECT_TRUE (text.contains ("<transparentWindowY>" + juce::String (w.getY()) + "</transparentWindowY>"))
            << text;
        EXPECT_TRUE (text.contains ("<transparentWindowWidth>" + juce::String (move.to.getWidth()) +
                                    "</transparentWindowWidth>"))
            << text;
        EXPECT_TRUE (text.contains ("<transparentWindowHeight>" + juce::String (move.to.getHeight()) +
                                    "</transparentWindowHeight>"))
            << text;
    }

    // A restored state moves the shown window; another moves and hides it, a third shows it again.
    restore (
        b,
        wrapped (
            "<Root><transparentWindowX>260</transparentWindowX><transparentWindowY>140</transparentWindowY>"
            "<transparentWindowWidth>560</transparentWindowWidth><transparentWindowHeight>330</transparentWindowHeight>"
            "<transparentWindowIsVisible>1</transparentWindowIsVisible></Root>"));
    EXPECT_TRUE (dispatchUntil (
        [&] {
            return contentIsAt (w, { 260, 140, 560, 330 });
        },
        5000))
        << stored().toString() << " window " << w.getBounds().toString();
    EXPECT_TRUE (w.isShowing());

    restore (
        b,
        wrapped (
            "<Root><transparentWindowX>150</transparentWindowX><transparentWindowY>120</transparentWindowY>"
            "<transparentWindowWidth>500</transparentWindowWidth><transparentWindowHeight>300</transparentWindowHeight>"
            "<transparentWindowIsVisible>0</transparentWindowIsVisible></Root>"));
    settle();
    EXPECT_EQ (w.getWidth(), 500);
    EXPECT_EQ (w.getHeight(), 300);
    EXPECT_FALSE (w.isVisible());
    EXPECT_EQ (stored(), juce::Rectangle<int> (150, 120, 500, 300));

    restore (a, wrapped ("<Root><transparentWindowIsVisible>1</transparentWindowIsVisible></Root>"));
    ASSERT_TRUE (dispatchUntil ([&] { return w.isShowing(); }));
    EXPECT_TRUE (dispatchUntil (
        [&] {
            return contentIsAt (w, { 150, 120, 500, 300 });
        },
        5000))
        << stored().toString() << " window " << w.getBounds().toString();

    // The title bar's close button hides the window and clears the flag.
    w.closeButtonPressed();
    EXPECT_FALSE (w.isVisible());
    EXPECT_FALSE (registry.transparentWindowIsVisible.load());
    EXPECT_TRUE (documentText (saved (a)).contains ("<transparentWindowIsVisible>0</transparentWindowIsVisible>"));
}

TEST_F (SceneWindowReal, WithoutCompositingTheWindowIsOpaqueAndReadableNotBlack)
{
    if (TransparentWindow::desktopCanShowSeeThroughWindows())
        GTEST_SKIP() << "this desktop composites windows";

    CorvaneAudioProcessor a, b, hidden;
    place (a, { 0.3f, 0.6f, 0.5f, 0.0f, 0xff20a040, "Vox" });
    place (b, { 0.7f, 0.6f, 0.1f, 0.0f, 0xff8040c0, "Keys" });
    place (hidden, { 0.55f, 0.6f, 0.5f, 0.0f, 0xffe08000, "Hidden", false });

    a.prepareToPlay (48000.0, 512);
    ASSERT_NE (registry.getSceneWindow(), nullptr);
    auto& w = window();
    EXPECT_TRUE (w.isOpaque());
    EXPECT_EQ (w.getBackgroundColour(), juce::Colour (TransparentWindow::opaqueBackground));
    ASSERT_TRUE (showAsSavedAndWait (w)) << w.getBounds().toString();
    settle (600);

    const auto folder = juce::File (juce::SystemStats::getEnvironmentVariable (
        "ORVEL_TEST_OUTPUT", juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()));
    const auto screen = captureScreen (folder.getChildFile ("scene-window-xvfb.png"));
    ASSERT_TRUE (screen.isValid());

    // The map's origin on the screen.
    auto& map = mapOf (w);
    const auto origin = map.getScreenPosition();
    const auto at = [&] (float fx, float fy, int dx = 0, int dy = 0)
    {
        return screen.getPixelAt (origin.x + (int) (fx * (float) map.getWidth()) + dx,
                                  origin.y + (int) (fy * (float) map.getHeight()) + dy);
    };

    EXPECT_TRUE (near (at (0.2f, 0.2f, 3, 3), juce::Colour (TransparentWindow::opaqueBackground)))
        << at (0.2f, 0.2f, 3, 3).toString();
    EXPECT_TRUE (near (at (0.3f, 0.4f, -11, 0), juce::Colour (0xff20a040))) << at (0.3f, 0.4f, -11, 0).toString();
    EXPECT_TRUE (near (at (0.7f, 0.4f, -11, 0), juce::Colour (0xff8040c0))) << at (0.7f, 0.4f, -11, 0).toString();
    EXPECT_TRUE (near (at (0.7f, 0.4f), juce::Colour (0xffd50d1b))) << at (0.7f, 0.4f).toString();   // near: red dots
    EXPECT_TRUE (near (at (0.55f, 0.4f, -11, 0), juce::Colour (TransparentWindow::opaqueBackground)))
        << at (0.55f, 0.4f, -11, 0).toString();

    // The grid is there, paler than the edges: a meridian differs from the background.
    const auto meridian = at (0.25f, 0.2f, 0, 3);
    EXPECT_FALSE (near (meridian, juce::Colour (TransparentWindow::opaqueBackground), 20)) << meridian.toString();
}

TEST_F (SceneWindowReal, ASeeThroughWindowAsksTheDesktopForBlending)
{
    // What a compositing desktop gets: the faint white, not opaque, on a native window that the
    // platform blends.
    TransparentWindow w (true);
    EXPECT_FALSE (w.isOpaque());
    EXPECT_EQ (w.getBackgroundColour().getARGB(), 0x19ffffffu);
    ASSERT_NE (w.getPeer(), nullptr);
    EXPECT_NE (w.getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsSemiTransparent, 0);
    EXPECT_FALSE (w.isVisible());

    TransparentWindow opaque (false);
    EXPECT_TRUE (opaque.isOpaque());
    EXPECT_EQ (opaque.getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsSemiTransparent, 0);
}
