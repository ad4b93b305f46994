#include "PluginStateSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
/** Stands in for the scene window: records what the registry does to it. */
struct FakeSceneWindow
{
    juce::Rectangle<int> bounds;
    bool visible = false;
    int repaints = 0;
    char content = 0;   // its address stands in for the content component
};

struct FakeWindows
{
    int created = 0;
    int destroyed = 0;
    FakeSceneWindow* live = nullptr;
};

FakeWindows fakes;

FakeSceneWindow& fake (TransparentWindow& window) { return *reinterpret_cast<FakeSceneWindow*> (&window); }

SceneWindowOperations fakeOperations()
{
    SceneWindowOperations operations;
    operations.create = [] (TransparentPadGUI*& content)
    {
        auto* window = new FakeSceneWindow();
        content = reinterpret_cast<TransparentPadGUI*> (&window->content);
        fakes.live = window;
        ++fakes.created;
        return reinterpret_cast<TransparentWindow*> (window);
    };
    operations.destroy = [] (TransparentWindow& window)
    {
        fakes.live = nullptr;
        ++fakes.destroyed;
        delete &fake (window);
    };
    operations.setBounds = [] (TransparentWindow& window, juce::Rectangle<int> bounds) { fake (window).bounds = bounds; };
    operations.setVisible = [] (TransparentWindow& window, bool shouldBeVisible) { fake (window).visible = shouldBeVisible; };
    operations.repaint = [] (TransparentWindow& window) { ++fake (window).repaints; };
    return operations;
}

std::vector<CorvaneAudioProcessor*> owners()
{
    std::vector<CorvaneAudioProcessor*> result;
    for (const auto& entry : SceneRegistry::instance().sceneEntries)
        result.push_back (entry.owner);
    return result;
}

/** Runs the message loop until check() holds or a second has passed. */
template <typename Check>
bool dispatchUntil (Check check)
{
    for (int i = 0; i < 100 && ! check(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return check();
}
} // namespace

/** The registry is process-wide: each test installs the stand-in window and leaves the
    defaults behind. Every processor a test makes is gone at its end, and with it the window. */
class SceneRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (registry.sceneEntries.empty());
        ASSERT_EQ (registry.sceneWindow, nullptr);
        registry.windowOperations = fakeOperations();
        fakes = {};
        resetSceneSettings();
    }

    void TearDown() override
    {
        EXPECT_EQ (registry.sceneWindow, nullptr);
        EXPECT_EQ (fakes.created, fakes.destroyed);
        registry.windowOperations = defaultSceneWindowOperations();
        resetSceneSettings();
    }

    SceneRegistry& registry = SceneRegistry::instance();
};

TEST_F (SceneRegistryTest, EntriesFollowTheOrderOfConstructionAndLeaveWithTheirInstance)
{
    auto a = std::make_unique<CorvaneAudioProcessor>();
    auto b = std::make_unique<CorvaneAudioProcessor>();
    auto c = std::make_unique<CorvaneAudioProcessor>();
    EXPECT_EQ (owners(), (std::vector<CorvaneAudioProcessor*> { a.get(), b.get(), c.get() }));

    b.reset();
    EXPECT_EQ (owners(), (std::vector<CorvaneAudioProcessor*> { a.get(), c.get() }));

    a.reset();
    c.reset();
    EXPECT_TRUE (registry.sceneEntries.empty());
}

TEST_F (SceneRegistryTest, ANewEntryDescribesItsInstance)
{
    CorvaneAudioProcessor p;
    const auto& entry = registry.sceneEntries.front();
    EXPECT_TRUE (entry.visible);
    EXPECT_EQ (entry.azimuth, 0.5f);
    EXPECT_EQ (entry.elevation, 0.5f);
    EXPECT_EQ (entry.distance, 0.25f);
    EXPECT_EQ (entry.width, 0.0f);
    EXPECT_EQ (entry.padX, 0.5f);
    EXPECT_EQ (entry.padY, 0.5f);
    EXPECT_EQ (entry.drawColour.getARGB(), 0xff0b72f2u);
    EXPECT_EQ (entry.widgetColour.getARGB(), 0xff0b72f2u);
    EXPECT_TRUE (entry.label.isEmpty());
    EXPECT_EQ (entry.owner, &p);
}

TEST_F (SceneRegistryTest, TheFirstPreparedInstanceOpensOneWindowAtTheSavedBoundsAndVisibility)
{
    CorvaneAudioProcessor a, b;
    EXPECT_EQ (registry.sceneWindow, nullptr);

    a.prepareToPlay (48000.0, 512);
    ASSERT_NE (registry.sceneWindow, nullptr);
    EXPECT_NE (registry.scenePadGUI, nullptr);
    EXPECT_EQ (fakes.live->bounds, juce::Rectangle<int> (100, 100, 535, 320));
    EXPECT_FALSE (fakes.live->visible);

    b.prepareToPlay (44100.0, 64);
    a.prepareToPlay (96000.0, 128);
    EXPECT_EQ (fakes.created, 1);
}

TEST_F (SceneRegistryTest, TheLastInstanceDeletesTheWindowAndALaterOneReopensItAtTheSavedBounds)
{
    {
        auto a = std::make_unique<CorvaneAudioProcessor>();
        auto b = std::make_unique<CorvaneAudioProcessor>();   // never prepared
        a->prepareToPlay (48000.0, 512);

        // What the window stores when the user moves, resizes and shows it.
        registry.transparentWindowX = 40;
        registry.transparentWindowY = 60;
        registry.transparentWindowWidth = 800;
        registry.transparentWindowHeight = 500;
        registry.transparentWindowIsVisible = true;

        a.reset();
        EXPECT_NE (registry.sceneWindow, nullptr);
        b.reset();
        EXPECT_EQ (registry.sceneWindow, nullptr);
        EXPECT_EQ (registry.scenePadGUI, nullptr);
        EXPECT_EQ (fakes.destroyed, 1);
    }

    CorvaneAudioProcessor c;
    EXPECT_EQ (registry.sceneWindow, nullptr);
    c.prepareToPlay (48000.0, 512);
    ASSERT_NE (registry.sceneWindow, nullptr);
    EXPECT_EQ (fakes.created, 2);
    EXPECT_EQ (fakes.live->bounds, juce::Rectangle<int> (40, 60, 800, 500));
    EXPECT_TRUE (fakes.live->visible);
}

TEST_F (SceneRegistryTest, WithoutTheWindowClassesNoWindowIsMade)
{
    registry.windowOperations = defaultSceneWindowOperations();
    CorvaneAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (registry.sceneWindow, nullptr);
}

TEST_F (SceneRegistryTest, PreparingOnAnotherThreadOpensTheWindowOnTheMessageThread)
{
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    auto gone = std::make_unique<CorvaneAudioProcessor>();
    std::thread ([&] { gone->prepareToPlay (48000.0, 512); }).join();
    gone.reset();   // before the posted call runs: there is nobody left to show
    dispatchUntil ([] { return false; });
    EXPECT_EQ (fakes.created, 0);

    CorvaneAudioProcessor p;
    std::thread ([&] { p.prepareToPlay (48000.0, 512); }).join();
    EXPECT_EQ (registry.sceneWindow, nullptr);
    EXPECT_TRUE (dispatchUntil ([this] { return registry.sceneWindow != nullptr; }));
    EXPECT_EQ (fakes.created, 1);
}

TEST_F (SceneRegistryTest, RefreshingCopiesWhatOwnersFlaggedAndRepaintsOnlyThen)
{
    CorvaneAudioProcessor a, b;
    a.prepareToPlay (48000.0, 512);
    auto& window = *fakes.live;
    const auto entryOf = [this] (int i) -> const SceneEntry& { return registry.sceneEntries[(size_t) i]; };

    EXPECT_TRUE (registry.refreshEntries());   // both raised their flag when constructed
    EXPECT_FALSE (a.sceneNeedsRefresh.load());
    EXPECT_FALSE (b.sceneNeedsRefresh.load());
    EXPECT_EQ (window.repaints, 1);
    EXPECT_FALSE (registry.refreshEntries());
    EXPECT_EQ (window.repaints, 1);

    b.setParameter (0, 0.75f);
    b.setParameter (1, 0.8f);
    b.setParameter (2, 0.1f);
    b.setParameter (3, 0.4f);
    b.setWidgetColour (juce::Colour (0xff00ff00));
    b.setWidgetLabel ("Vox");
    EXPECT_TRUE (registry.refreshEntries());
    EXPECT_EQ (window.repaints, 2);
    EXPECT_EQ (entryOf (1).azimuth, 0.75f);
    EXPECT_EQ (entryOf (1).elevation, 0.8f);
    EXPECT_EQ (entryOf (1).distance, 0.1f);
    EXPECT_EQ (entryOf (1).width, 0.4f);
    EXPECT_EQ (entryOf (1).padX, 0.75f);
    EXPECT_FLOAT_EQ (entryOf (1).padY, 0.2f);
    EXPECT_EQ (entryOf (1).drawColour.getARGB(), 0xffd50d1bu);   // near: red
    EXPECT_EQ (entryOf (1).widgetColour.getARGB(), 0xff00ff00u);
    EXPECT_EQ (entryOf (1).label, "Vox");
    EXPECT_EQ (entryOf (0).azimuth, 0.5f);

    b.setParameter (2, 0.25f);
    EXPECT_TRUE (registry.refreshEntries());
    EXPECT_EQ (entryOf (1).drawColour.getARGB(), 0xff00ff00u);

    b.setParameter (5, 0.2f);   // hidden: raises the flag, the marker goes at the next tick
    EXPECT_TRUE (registry.refreshEntries());
    EXPECT_FALSE (entryOf (1).visible);
    b.setParameter (0, 0.3f);
    b.setParameter (5, 0.7f);
    EXPECT_TRUE (registry.refreshEntries());
    EXPECT_TRUE (entryOf (1).visible);
    EXPECT_EQ (entryOf (1).padX, 0.3f);

    a.widgetIsVisible = 0;   // visibility is copied on every tick, flag or not
    EXPECT_FALSE (registry.refreshEntries());
    EXPECT_FALSE (entryOf (0).visible);
}

TEST_F (SceneRegistryTest, RestoredStateMovesAndShowsTheWindow)
{
    CorvaneAudioProcessor a, b;
    a.prepareToPlay (48000.0, 512);

    const auto moveAndShow = wrapped ("<Root><transparentWindowX>10</transparentWindowX><transparentWindowY>20</transparentWindowY>"
                                      "<transparentWindowWidth>300</transparentWindowWidth>"
                                      "<transparentWindowHeight>200</transparentWindowHeight>"
                                      "<transparentWindowIsVisible>1</transparentWindowIsVisible></Root>");
    restore (b, moveAndShow);
    EXPECT_EQ (fakes.live->bounds, juce::Rectangle<int> (10, 20, 300, 200));
    EXPECT_TRUE (fakes.live->visible);

    // What one instance restored, every instance saves.
    EXPECT_TRUE (documentText (saved (a)).contains ("<transparentWindowX>10</transparentWindowX>"));

    // From another thread the data changes at once and the window when the message loop runs.
    const auto hide = wrapped ("<Root><transparentWindowIsVisible>0</transparentWindowIsVisible></Root>");
    std::thread ([&] { restore (b, hide); }).join();
    EXPECT_FALSE (registry.transparentWindowIsVisible.load());
    EXPECT_TRUE (fakes.live->visible);
    EXPECT_TRUE (dispatchUntil ([] { return ! fakes.live->visible; }));
}
