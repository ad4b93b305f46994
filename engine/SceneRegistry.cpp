#include "SceneRegistry.h"

#include "CorvaneAudioProcessor.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace
{
const juce::Colour defaultWidgetColour { 0xff0b72f2 };
const juce::Colour nearDistanceColour { 0xffd50d1b };

/** The owner's parameters 0-3 and the pad position they give. */
void readPosition (SceneEntry& entry, CorvaneAudioProcessor& owner)
{
    entry.azimuth = owner.getParameter (CorvaneAudioProcessor::azimuthIndex);
    entry.elevation = owner.getParameter (CorvaneAudioProcessor::elevationIndex);
    entry.distance = owner.getParameter (CorvaneAudioProcessor::distanceIndex);
    entry.width = owner.getParameter (CorvaneAudioProcessor::widthIndex);
    entry.padX = entry.azimuth;
    entry.padY = 1.0f - entry.elevation;
}

/** True on the message thread, or in a process without one (where nothing else draws). */
bool onMessageThreadOrNone()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread() ||
           messageManager->currentThreadHasLockedMessageManager();
}

/** Squared distance from a point to a rectangle (0 inside), in 64 bits. */
int64_t squaredDistance (int64_t px, int64_t py, juce::Rectangle<int> area)
{
    const auto dx = std::max<int64_t> ({ (int64_t) area.getX() - px, int64_t { 0 }, px - (int64_t) area.getRight() });
    const auto dy = std::max<int64_t> ({ (int64_t) area.getY() - py, int64_t { 0 }, py - (int64_t) area.getBottom() });
    return dx * dx + dy * dy;
}

int64_t overlap (int64_t x, int64_t y, int64_t w, int64_t h, juce::Rectangle<int> area)
{
    const auto ow = std::min (x + w, (int64_t) area.getRight()) - std::max (x, (int64_t) area.getX());
    const auto oh = std::min (y + h, (int64_t) area.getBottom()) - std::max (y, (int64_t) area.getY());
    return ow > 0 && oh > 0 ? ow * oh : 0;
}
}   // namespace

SceneEntry SceneEntry::makeFor (CorvaneAudioProcessor& processor)
{
    SceneEntry entry;
    readPosition (entry, processor);
    entry.drawColour = defaultWidgetColour;
    entry.widgetColour = defaultWidgetColour;
    entry.owner = &processor;
    return entry;
}

//==================================================================================================
SceneRegistry& SceneRegistry::instance()
{
    static SceneRegistry registry;
    return registry;
}

void SceneRegistry::callOnMessageThread (std::function<void()> fn)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        fn();
    else
        juce::MessageManager::callAsync (std::move (fn));
}

void SceneRegistry::runOnMessageThreadAndWait (std::function<void()> fn)
{
    if (onMessageThreadOrNone())
    {
        fn();
        return;
    }

    // Whoever claims the job first runs it: the message thread, or this thread when no message
    // loop is left to dispatch the posted call.
    struct Job
    {
        std::function<void()> fn;
        std::atomic<bool> claimed { false };
        juce::WaitableEvent done { true };
    };

    auto job = std::make_shared<Job>();
    job->fn = std::move (fn);
    const auto runOnce = [job]
    {
        if (job->claimed.exchange (true))
            return;
        job->fn();
        job->done.signal();
    };

    if (! juce::MessageManager::callAsync (runOnce))
    {
        runOnce();   // no message loop will take it: nothing else runs on the message thread
        return;
    }

    while (! job->done.wait (20))
        if (onMessageThreadOrNone())
            runOnce();
}

void SceneRegistry::registerProcessor (CorvaneAudioProcessor& processor)
{
    {
        const juce::ScopedLock locked (entriesLock);
        sceneEntries.push_back (SceneEntry::makeFor (processor));
    }

    // Only the first of a group of instances waits for the message thread to install the look.
    if (! houseLookInstalled.load())
        runOnMessageThreadAndWait ([this] { settleOnMessageThread(); });
}

void SceneRegistry::unregisterProcessor (CorvaneAudioProcessor& processor)
{
    bool wasLast = false;
    {
        const juce::ScopedLock locked (entriesLock);
        const auto found = std::find_if (sceneEntries.begin(), sceneEntries.end(),
                                         [&] (const SceneEntry& entry) { return entry.owner == &processor; });
        if (found == sceneEntries.end())
            return;

        // Whatever holds this entry's place or a gesture on its owner lets go while the owner
        // is still whole.
        const auto index = (size_t) std::distance (sceneEntries.begin(), found);
        for (auto* listener : entriesListeners)
            listener->sceneEntryRemoving (index, processor);

        sceneEntries.erase (sceneEntries.begin() + (std::ptrdiff_t) index);
        wasLast = sceneEntries.empty();
    }

    // The lock is not held while waiting: the message thread may need it to finish a tick.
    if (wasLast)
        runOnMessageThreadAndWait ([this] { settleOnMessageThread(); });
}

void SceneRegistry::settleOnMessageThread()
{
    jassert (onMessageThreadOrNone());
    const juce::ScopedLock locked (entriesLock);
    const bool anyInstance = ! sceneEntries.empty();

    if (! anyInstance && sceneWindow != nullptr)
    {
        // Forget the window before it goes, so that nothing it does while closing is taken
        // for a move of the registered window.
        auto& window = *std::exchange (sceneWindow, nullptr);
        scenePadGUI = nullptr;
        windowOperations.destroy (window);
    }

    if (anyInstance != houseLookInstalled.load())
    {
        if (windowOperations.setHouseLookInstalled != nullptr)
            windowOperations.setHouseLookInstalled (anyInstance);
        houseLookInstalled = anyInstance;
    }
}

void SceneRegistry::openSceneWindowIfNeeded()
{
    jassert (onMessageThreadOrNone());
    const juce::ScopedLock locked (entriesLock);

    // A request that arrives after the last instance has gone finds nobody to show.
    if (sceneWindow != nullptr || sceneEntries.empty() || windowOperations.create == nullptr)
        return;

    TransparentPadGUI* content = nullptr;
    sceneWindow = windowOperations.create (content);
    if (sceneWindow == nullptr)
        return;

    scenePadGUI = content;
    moveWindowToSavedBounds();
    showOrHideWindowAsSaved();
}

bool SceneRegistry::refreshEntries()
{
    jassert (onMessageThreadOrNone());
    bool changed = false;
    {
        const juce::ScopedLock locked (entriesLock);
        for (auto& entry : sceneEntries)
        {
            auto& owner = *entry.owner;
            entry.visible = owner.widgetIsVisible.load() != 0;

            // Cleared before reading, so that a change arriving meanwhile raises it again.
            if (! owner.sceneNeedsRefresh.exchange (false))
                continue;

            readPosition (entry, owner);
            entry.widgetColour = owner.getWidgetColour();
            entry.drawColour = entry.distance < 0.25f ? nearDistanceColour : entry.widgetColour;
            entry.label = owner.getWidgetLabel();
            changed = true;
        }
    }

    if (changed && sceneWindow != nullptr)
        windowOperations.repaint (*sceneWindow);
    return changed;
}

void SceneRegistry::addEntriesListener (SceneEntriesListener& listener)
{
    const juce::ScopedLock locked (entriesLock);
    if (std::find (entriesListeners.begin(), entriesListeners.end(), &listener) == entriesListeners.end())
        entriesListeners.push_back (&listener);
}

void SceneRegistry::removeEntriesListener (SceneEntriesListener& listener)
{
    const juce::ScopedLock locked (entriesLock);
    entriesListeners.erase (std::remove (entriesListeners.begin(), entriesListeners.end(), &listener),
                            entriesListeners.end());
}

std::vector<SceneEntry> SceneRegistry::getEntries() const
{
    const juce::ScopedLock locked (entriesLock);
    return sceneEntries;
}

void SceneRegistry::moveWindowToSavedBounds()
{
    jassert (onMessageThreadOrNone());
    if (sceneWindow != nullptr)
        windowOperations.setBounds (*sceneWindow, savedBounds());
}

void SceneRegistry::showOrHideWindowAsSaved()
{
    jassert (onMessageThreadOrNone());
    if (sceneWindow != nullptr)
        windowOperations.setVisible (*sceneWindow, transparentWindowIsVisible.load());
}

juce::Rectangle<int> SceneRegistry::savedBounds() const
{
    const auto displays = windowOperations.displayAreas != nullptr ? windowOperations.displayAreas()
                                                                   : juce::Array<juce::Rectangle<int>>();
    return constrainToDisplays (transparentWindowX.load(), transparentWindowY.load(), transparentWindowWidth.load(),
                                transparentWindowHeight.load(), displays);
}

juce::Rectangle<int> SceneRegistry::constrainToDisplays (int x, int y, int width, int height,
                                                         const juce::Array<juce::Rectangle<int>>& displays)
{
    // Everything is first brought within limits that no arithmetic below can overflow.
    const auto clampTo = [] (int value, int low, int high) { return std::min (std::max (value, low), high); };
    width = clampTo (width, minimumWindowWidth, coordinateLimit);
    height = clampTo (height, minimumWindowHeight, coordinateLimit);
    x = clampTo (x, -coordinateLimit, coordinateLimit);
    y = clampTo (y, -coordinateLimit, coordinateLimit);

    juce::Rectangle<int> target;
    int64_t bestOverlap = 0, bestDistance = std::numeric_limits<int64_t>::max();
    for (const auto& area : displays)
    {
        if (area.isEmpty())
            continue;

        const auto covered = overlap (x, y, width, height, area);
        const auto distance = squaredDistance ((int64_t) x + width / 2, (int64_t) y + height / 2, area);
        if (covered > bestOverlap || (bestOverlap == 0 && covered == 0 && distance < bestDistance))
        {
            target = area;
            bestOverlap = covered;
            bestDistance = distance;
        }
    }

    if (target.isEmpty())
        return { x, y, width, height };

    width = std::min (width, target.getWidth());
    height = std::min (height, target.getHeight());
    x = clampTo (x, target.getX(), target.getRight() - width);
    y = clampTo (y, target.getY(), target.getBottom() - height);
    return { x, y, width, height };
}

//==================================================================================================
// The processor is on the scene for its whole life: registered at the end of its construction
// and unregistered first thing in its destruction.
void CorvaneAudioProcessor::registerOnScene() { SceneRegistry::instance().registerProcessor (*this); }

void CorvaneAudioProcessor::unregisterFromScene() { SceneRegistry::instance().unregisterProcessor (*this); }

void CorvaneAudioProcessor::openSceneWindowIfNeeded()
{
    // The window is a desktop window: it is made on the message thread, and needs nothing of
    // this processor, which may be gone before a posted call runs.
    SceneRegistry::callOnMessageThread ([] { SceneRegistry::instance().openSceneWindowIfNeeded(); });
}
