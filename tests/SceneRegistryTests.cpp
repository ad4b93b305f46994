/*
 * Tests the process-wide scene registry: how processors join and leave its entry list, when the
 * one shared scene window is opened, moved, shown and deleted, how entries are refreshed from
 * owner flags, how saved bounds are fitted to displays, and how work is handed to the message
 * thread. The registry's window operations are replaced by captureless lambdas that allocate a
 * plain FakeSceneWindow, cast it to TransparentWindow and record each request in the global fakes
 * record. SceneRegistryTest installs them in SetUp and puts the defaults back in TearDown.
 * TearDown also checks that every window made was deleted and that no window call came from
 * another thread. Threaded tests pump the message loop with dispatchUntil so that posted calls get
 * to run.
 */
#include "PluginStateSupport.h"
#include "WorkerThread.h"
#include "editor/SceneWindowOperations.h"
#include "lookandfeel/TarnwellLookAndFeel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
/** Stands in for the scene window: records what the registry does to it. */
struct FakeSceneWindow
{
    // Last rectangle passed to setBounds; tests compare it with the bounds the registry should
    // have chosen.
    juce::Rectangle<int> bounds;
    bool visible = false;
    int repaints = 0;
    // The create lambda hands this member's address back as the content pointer, which is why
    // getScenePadGUI is non-null while a window exists.
    char content = 0;   // its address stands in for the content component
};

// Shared counters for all window operations, reset in SetUp; TearDown expects created to equal
// destroyed.
struct FakeWindows
{
    int created = 0;
    int destroyed = 0;
    // The one window currently alive, cleared by destroy; tests read its bounds and visibility
    // through it.
    FakeSceneWindow* live = nullptr;
    // Atomic because registry code under test may run on worker threads; TearDown expects it to
    // stay at zero.
    std::atomic<int> offMessageThread { 0 };   // window calls made on any other thread
};

// The operation lambdas capture nothing, so they reach the shared record as a global.
FakeWindows fakes;

// Counts instead of asserting, so a stray call from a worker is reported at TearDown rather than
// failing inside registry code.
void countIfOffMessageThread()
{
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
        ++fakes.offMessageThread;
}

/** Two displays side by side, the second one smaller. */
const juce::Array<juce::Rectangle<int>> fakeDisplays { juce::Rectangle<int> (0, 0, 1920, 1080),
                                                       juce::Rectangle<int> (1920, 0, 1280, 1024) };

// Every TransparentWindow the registry holds came from the create lambda below, so casting back
// recovers the FakeSceneWindow; it is only valid for those windows.
FakeSceneWindow& fake (TransparentWindow& window) { return *reinterpret_cast<FakeSceneWindow*> (&window); }

// Starts from the defaults so that anything not replaced here behaves as it does in the plug-in;
// each replaced operation first counts a call made off the message thread.
SceneWindowOperations fakeOperations()
{
    auto operations = defaultSceneWindowOperations();   // the house look as in the plug-in
    // Returns the window and, through the reference parameter, its content pointer.
    operations.create = [] (TransparentPadGUI*& content)
    {
        countIfOffMessageThread();
        auto* window = new FakeSceneWindow();
        content = reinterpret_cast<TransparentPadGUI*> (&window->content);
        fakes.live = window;
        ++fakes.created;
        return reinterpret_cast<TransparentWindow*> (window);
    };
    operations.destroy = [] (TransparentWindow& window)
    {
        countIfOffMessageThread();
        fakes.live = nullptr;
        ++fakes.destroyed;
        // Frees the object allocated in create, so created and destroyed stay balanced with no
        // leak.
        delete &fake (window);
    };
    operations.setBounds = [] (TransparentWindow& window, juce::Rectangle<int> bounds)
    {
        countIfOffMessageThread();
        fake (window).bounds = bounds;
    };
    operations.setVisible = [] (TransparentWindow& window, bool shouldBeVisible)
    {
        countIfOffMessageThread();
        fake (window).visible = shouldBeVisible;
    };
    operations.repaint = [] (TransparentWindow& window)
    {
        countIfOffMessageThread();
        ++fake (window).repaints;
    };
    // Fixed displays make the expected results of constrainToDisplays predictable.
    operations.displayAreas = [] { return fakeDisplays; };
    return operations;
}

// Owner pointers in registry order, so tests can compare the entry order with the construction
// order.
std::vector<CorvaneAudioProcessor*> owners()
{
    std::vector<CorvaneAudioProcessor*> result;
    for (const auto& entry : SceneRegistry::instance().getEntries())
        result.push_back (entry.owner);
    return result;
}

/** Runs the message loop until check() holds or a second has passed. */
template <typename Check>
bool dispatchUntil (Check check)
{
    // At most 100 rounds of 10 ms. With a check that never holds, it just pumps the loop for about
    // a second so that anything posted gets to run.
    for (int i = 0; i < 100 && ! check(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // Evaluated once more so a condition that became true during the last round is still reported.
    return check();
}
}   // namespace

/** The registry is process-wide: each test installs the stand-in window and leaves the
    defaults behind. Every processor a test makes is gone at its end, and with it the window. */
class SceneRegistryTest : public ::testing::Test
{
protected:
    // Asserting an empty registry first makes a processor or window left over by an earlier test
    // fail here, before this test starts.
    void SetUp() override
    {
        ASSERT_TRUE (registry.getEntries().empty());
        ASSERT_EQ (registry.getSceneWindow(), nullptr);
        registry.windowOperations = fakeOperations();
        fakes.created = fakes.destroyed = 0;
        fakes.live = nullptr;
        fakes.offMessageThread = 0;
        resetSceneSettings();
    }

    void TearDown() override
    {
        // Every processor the test made is gone by now, so the window must be gone too.
        EXPECT_EQ (registry.getSceneWindow(), nullptr);
        EXPECT_EQ (fakes.created, fakes.destroyed);
        EXPECT_EQ (fakes.offMessageThread.load(), 0);
        registry.windowOperations = defaultSceneWindowOperations();
        resetSceneSettings();
    }

    SceneRegistry& registry = SceneRegistry::instance();
};

// Entries are appended in construction order; removing the middle one keeps the others in order.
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
    EXPECT_TRUE (registry.getEntries().empty());
}

// The pad position starts equal to azimuth and elevation, and the draw colour starts equal to the
// widget colour.
TEST_F (SceneRegistryTest, ANewEntryDescribesItsInstance)
{
    CorvaneAudioProcessor p;
    const auto entry = registry.getEntries().front();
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

// The window opens on the first prepareToPlay rather than on construction, at the default bounds
// and hidden; later prepares from any instance reuse it.
TEST_F (SceneRegistryTest, TheFirstPreparedInstanceOpensOneWindowAtTheSavedBoundsAndVisibility)
{
    CorvaneAudioProcessor a, b;
    EXPECT_EQ (registry.getSceneWindow(), nullptr);

    a.prepareToPlay (48000.0, 512);
    ASSERT_NE (registry.getSceneWindow(), nullptr);
    EXPECT_NE (registry.getScenePadGUI(), nullptr);
    EXPECT_EQ (fakes.live->bounds, juce::Rectangle<int> (100, 100, 535, 320));
    EXPECT_FALSE (fakes.live->visible);

    b.prepareToPlay (44100.0, 64);
    a.prepareToPlay (96000.0, 128);
    EXPECT_EQ (fakes.created, 1);
}

// The window lives while any instance lives, including one that was never prepared; only the last
// destructor deletes it.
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
        EXPECT_NE (registry.getSceneWindow(), nullptr);
        b.reset();
        EXPECT_EQ (registry.getSceneWindow(), nullptr);
        EXPECT_EQ (registry.getScenePadGUI(), nullptr);
        EXPECT_EQ (fakes.destroyed, 1);
    }

    CorvaneAudioProcessor c;
    EXPECT_EQ (registry.getSceneWindow(), nullptr);
    c.prepareToPlay (48000.0, 512);
    ASSERT_NE (registry.getSceneWindow(), nullptr);
    EXPECT_EQ (fakes.created, 2);
    EXPECT_EQ (fakes.live->bounds, juce::Rectangle<int> (40, 60, 800, 500));
    EXPECT_TRUE (fakes.live->visible);
}

// With the default operations installed again, this build is expected to make no window at all.
TEST_F (SceneRegistryTest, WithoutTheWindowClassesNoWindowIsMade)
{
    registry.windowOperations = defaultSceneWindowOperations();
    CorvaneAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (registry.getSceneWindow(), nullptr);
}

TEST_F (SceneRegistryTest, PreparingOnAnotherThreadOpensTheWindowOnTheMessageThread)
{
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    auto gone = std::make_unique<CorvaneAudioProcessor>();
    // Preparing off the message thread posts the creation instead of doing it.
    std::thread ([&] { gone->prepareToPlay (48000.0, 512); }).join();
    gone.reset();   // before the posted call runs: there is nobody left to show
    // Pumps about a second; the posted creation finds no instance left and makes nothing.
    dispatchUntil ([] { return false; });
    EXPECT_EQ (fakes.created, 0);

    CorvaneAudioProcessor p;
    std::thread ([&] { p.prepareToPlay (48000.0, 512); }).join();
    // Right after the worker joins, nothing has been created yet; the window appears only once the
    // loop runs.
    EXPECT_EQ (registry.getSceneWindow(), nullptr);
    EXPECT_TRUE (dispatchUntil ([this] { return registry.getSceneWindow() != nullptr; }));
    EXPECT_EQ (fakes.created, 1);
}

TEST_F (SceneRegistryTest, RefreshingCopiesWhatOwnersFlaggedAndRepaintsOnlyThen)
{
    CorvaneAudioProcessor a, b;
    a.prepareToPlay (48000.0, 512);
    auto& window = *fakes.live;
    const auto entryOf = [this] (int i) { return registry.getEntries()[(size_t) i]; };

    // refreshEntries clears each raised flag, copies that owner's data and reports true, which
    // triggers one repaint; with no flags raised the second call returns false and does not
    // repaint.
    EXPECT_TRUE (registry.refreshEntries());   // both raised their flag when constructed
    EXPECT_FALSE (a.sceneNeedsRefresh.load());
    EXPECT_FALSE (b.sceneNeedsRefresh.load());
    EXPECT_EQ (window.repaints, 1);
    EXPECT_FALSE (registry.refreshEntries());
    EXPECT_EQ (window.repaints, 1);

    // Indices 0 to 3 land in azimuth, elevation, distance and width.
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
    // The pad's y runs opposite to elevation: 1 - 0.8 = 0.2.
    EXPECT_FLOAT_EQ (entryOf (1).padY, 0.2f);
    EXPECT_EQ (entryOf (1).drawColour.getARGB(), 0xffd50d1bu);   // near: red
    EXPECT_EQ (entryOf (1).widgetColour.getARGB(), 0xff00ff00u);
    EXPECT_EQ (entryOf (1).label, "Vox");
    EXPECT_EQ (entryOf (0).azimuth, 0.5f);

    b.setParameter (2, 0.25f);
    EXPECT_TRUE (registry.refreshEntries());
    EXPECT_EQ (entryOf (1).drawColour.getARGB(), 0xff00ff00u);

    // Parameter 5 controls visibility: 0.2 hides the instance and 0.7 shows it again.
    b.setParameter (5, 0.2f);   // hidden: raises the flag, the marker goes at the next tick
    EXPECT_TRUE (registry.refreshEntries());
    EXPECT_FALSE (entryOf (1).visible);
    b.setParameter (0, 0.3f);
    b.setParameter (5, 0.7f);
    EXPECT_TRUE (registry.refreshEntries());
    EXPECT_TRUE (entryOf (1).visible);
    EXPECT_EQ (entryOf (1).padX, 0.3f);

    // Visibility is copied on every tick, but with no flag raised the call still returns false.
    a.widgetIsVisible = 0;   // visibility is copied on every tick, flag or not
    EXPECT_FALSE (registry.refreshEntries());
    EXPECT_FALSE (entryOf (0).visible);
}

TEST_F (SceneRegistryTest, RestoredStateMovesAndShowsTheWindow)
{
    CorvaneAudioProcessor a, b;
    a.prepareToPlay (48000.0, 512);

    const auto moveAndShow =
        wrapped ("<Root><transparentWindowX>10</transparentWindowX><transparentWindowY>20</transparentWindowY>"
                 "<transparentWindowWidth>300</transparentWindowWidth>"
                 "<transparentWindowHeight>200</transparentWindowHeight>"
                 "<transparentWindowIsVisible>1</transparentWindowIsVisible></Root>");
    // Restoring through b moves the window a opened, because the window geometry is registry-wide.
    restore (b, moveAndShow);
    EXPECT_EQ (fakes.live->bounds, juce::Rectangle<int> (10, 20, 300, 200));
    EXPECT_TRUE (fakes.live->visible);

    // What one instance restored, every instance saves.
    EXPECT_TRUE (documentText (saved (a)).contains ("<transparentWindowX>10</transparentWindowX>"));

    // From another thread the data changes at once and the window when the message loop runs.
    const auto hide = wrapped ("<Root><transparentWindowIsVisible>0</transparentWindowIsVisible></Root>");
    // Off the message thread, the atomic is updated at once while the window change is posted.
    std::thread ([&] { restore (b, hide); }).join();
    EXPECT_FALSE (registry.transparentWindowIsVisible.load());
    EXPECT_TRUE (fakes.live->visible);
    EXPECT_TRUE (dispatchUntil ([] { return ! fakes.live->visible; }));
}

//==================================================================================================
namespace
{
// True while the house look-and-feel type is the JUCE default, which tests use to see the look
// installed with an instance and handed back after the last one goes.
bool houseLookIsTheDefault()
{
    return dynamic_cast<CorvaneAudioProcessor::TarnwellLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) !=
           nullptr;
}
}   // namespace

TEST_F (SceneRegistryTest, SavedBoundsAreConstrainedToTheDisplays)
{
    struct Case
    {
        const char* what;
        int x, y, width, height;
        juce::Rectangle<int> expected;
    };

    // Worked cases: x 1800 with width 535 has 120 pixels on the first display and 415 on the
    // second, so it moves to x 1920; x 50000 is nearest the second display, whose right edge is
    // 3200, so x = 2665; y 1050 plus height 320 passes the second display's 1024 bottom, so y =
    // 704.
    const Case cases[] = {
        { "fits: unchanged", 40, 60, 800, 500, { 40, 60, 800, 500 } },
        { "on the second display", 2000, 100, 535, 320, { 2000, 100, 535, 320 } },
        { "mostly on the second display, pushed onto it", 1800, 100, 535, 320, { 1920, 100, 535, 320 } },
        { "width 2e9: the display's width", 100, 100, 2000000000, 320, { 0, 100, 1920, 320 } },
        { "both huge: the nearest display, filled",
          2000000000,
          2000000000,
          2000000000,
          2000000000,
          { 1920, 0, 1280, 1024 } },
        { "far right: onto the nearest display", 50000, 100, 535, 320, { 3200 - 535, 100, 535, 320 } },
        { "far up and left", -2000000000, -2000000000, 535, 320, { 0, 0, 535, 320 } },
        { "limits of int",
          INT_MIN,
          INT_MAX,
          INT_MAX,
          INT_MIN,
          { 0, 1080 - SceneRegistry::minimumWindowHeight, 1920, SceneRegistry::minimumWindowHeight } },
        { "zero and negative size: the minimum",
          10,
          20,
          0,
          -5,
          { 10, 20, SceneRegistry::minimumWindowWidth, SceneRegistry::minimumWindowHeight } },
        { "below the smaller display", 2500, 1050, 535, 320, { 2500, 1024 - 320, 535, 320 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SceneRegistry::constrainToDisplays (c.x, c.y, c.width, c.height, fakeDisplays), c.expected)
            << c.what;

    // Without displays (no window system) only the limits apply.
    EXPECT_EQ (SceneRegistry::constrainToDisplays (40, 60, 800, 500, {}), juce::Rectangle<int> (40, 60, 800, 500));
    // With no displays, coordinates are clamped to plus or minus coordinateLimit, the width to
    // coordinateLimit, and a zero height is raised to the minimum.
    const auto limited = SceneRegistry::constrainToDisplays (INT_MAX, INT_MIN, INT_MAX, 0, {});
    EXPECT_EQ (limited, juce::Rectangle<int> (SceneRegistry::coordinateLimit, -SceneRegistry::coordinateLimit,
                                              SceneRegistry::coordinateLimit, SceneRegistry::minimumWindowHeight));
}

TEST_F (SceneRegistryTest, DamagedRestoredBoundsStayStoredButNeverBecomeTheWindowSize)
{
    CorvaneAudioProcessor a;
    a.prepareToPlay (48000.0, 512);
    ASSERT_NE (fakes.live, nullptr);

    restore (a, wrapped ("<Root><transparentWindowX>-7</transparentWindowX><transparentWindowY>5</transparentWindowY>"
                         "<transparentWindowWidth>2000000000</transparentWindowWidth>"
                         "<transparentWindowHeight>2000000000</transparentWindowHeight></Root>"));
    // x -7 becomes 0, and the 2e9 sizes shrink to fill the first display.
    EXPECT_EQ (fakes.live->bounds, juce::Rectangle<int> (0, 0, 1920, 1080));

    // The stored values are what was restored, and are saved again as they came.
    EXPECT_EQ (registry.transparentWindowWidth.load(), 2000000000);
    const auto text = documentText (saved (a));
    EXPECT_TRUE (text.contains ("<transparentWindowWidth>2000000000</transparentWindowWidth>")) << text;
    EXPECT_TRUE (text.contains ("<transparentWindowX>-7</transparentWindowX>")) << text;
}

TEST_F (SceneRegistryTest, AWindowOpenedFromDamagedSettingsFitsTheDisplays)
{
    // Width -40 becomes the minimum width, and x 5000 is pushed to the second display's right
    // edge, giving 3200 minus the minimum width; y and height keep their defaults of 100 and 320.
    registry.transparentWindowX = 5000;
    registry.transparentWindowWidth = -40;
    CorvaneAudioProcessor a;
    a.prepareToPlay (48000.0, 512);
    ASSERT_NE (fakes.live, nullptr);
    EXPECT_EQ (fakes.live->bounds, juce::Rectangle<int> (3200 - SceneRegistry::minimumWindowWidth, 100,
                                                         SceneRegistry::minimumWindowWidth, 320));
}

TEST_F (SceneRegistryTest, HandingOverWaitsForTheMessageThread)
{
    std::atomic<bool> ranOnMessageThread { false }, ranBeforeReturning { false };
    onWorkerWhileTheMessageLoopRuns (
        [&]
        {
            // Called from a worker while the message loop is pumped, so the message thread is free
            // to run the callback while the worker blocks.
            SceneRegistry::runOnMessageThreadAndWait (
                [&]
                {
                    // If the call returned before the callback finished, ranBeforeReturning would
                    // still read false.
                    juce::Thread::sleep (20);   // the caller must still be waiting after this
                    ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                });
            ranBeforeReturning = ranOnMessageThread.load();
        });
    EXPECT_TRUE (ranOnMessageThread.load());
    EXPECT_TRUE (ranBeforeReturning.load());

    // On the message thread itself it runs at once.
    bool ranAtOnce = false;
    // On the message thread itself it cannot wait for the loop, so the callback runs inline.
    SceneRegistry::runOnMessageThreadAndWait ([&] { ranAtOnce = true; });
    EXPECT_TRUE (ranAtOnce);
}

TEST_F (SceneRegistryTest, TheLastInstanceGoingOnAnotherThreadDeletesTheWindowOnTheMessageThreadBeforeReturning)
{
    std::unique_ptr<CorvaneAudioProcessor> p;
    // Constructing on a worker still leaves the house look installed by the time the call returns.
    onWorkerWhileTheMessageLoopRuns ([&] { p = std::make_unique<CorvaneAudioProcessor>(); });
    EXPECT_TRUE (houseLookIsTheDefault());   // no message needs to run any more for that

    p->prepareToPlay (48000.0, 512);
    ASSERT_NE (registry.getSceneWindow(), nullptr);

    onWorkerWhileTheMessageLoopRuns (
        [&]
        {
            // The destructor hands the window's deletion to the message thread and waits, so the
            // count is already 1 when it returns.
            p.reset();
            // When the destructor returns, the window is gone and the look handed back.
            EXPECT_EQ (fakes.destroyed, 1);
        });
    EXPECT_EQ (registry.getSceneWindow(), nullptr);
    EXPECT_FALSE (houseLookIsTheDefault());
    EXPECT_EQ (fakes.offMessageThread.load(), 0);
}

TEST_F (SceneRegistryTest, InstancesMadeAndDeletedOnOtherThreadsWhileTheSceneRefreshes)
{
    // Hosts such as JUCE's LV2 wrapper create and delete processors on their own threads while
    // the message thread runs the scene's timer, which reaches every owner.
    constexpr int numWorkers = 3, instancesPerWorker = 40;
    std::atomic<int> finishedWorkers { 0 };
    std::vector<std::thread> workers;

    // Worker w seeds its Random with w + 1, so each run repeats the same sequence of prepare and
    // skip choices.
    for (int w = 0; w < numWorkers; ++w)
        workers.emplace_back (
            [w, &finishedWorkers]
            {
                juce::Random random (w + 1);
                for (int i = 0; i < instancesPerWorker; ++i)
                {
                    auto p = std::make_unique<CorvaneAudioProcessor>();
                    p->setParameter (CorvaneAudioProcessor::azimuthIndex, random.nextFloat());
                    p->setWidgetLabel ("worker " + juce::String (w));
                    if (random.nextBool())
                        p->prepareToPlay (48000.0, 256);   // posts the window's creation
                    std::this_thread::yield();
                    p.reset();
                }
                ++finishedWorkers;
            });

    int ticks = 0;
    // This thread is the message thread: it refreshes and pumps until every worker has finished,
    // so ticks interleave with construction and deletion.
    while (finishedWorkers.load() < numWorkers)
    {
        registry.refreshEntries();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        ++ticks;
    }
    for (auto& worker : workers)
        worker.join();
    // Creations posted by workers run now and find no instance left, so no window is left behind.
    dispatchUntil ([] { return false; });   // anything still posted runs and finds nobody

    EXPECT_GT (ticks, 0);
    EXPECT_TRUE (registry.getEntries().empty());
    EXPECT_EQ (registry.getSceneWindow(), nullptr);
    EXPECT_EQ (fakes.created, fakes.destroyed);
    EXPECT_EQ (fakes.offMessageThread.load(), 0);
    EXPECT_FALSE (houseLookIsTheDefault());
}
