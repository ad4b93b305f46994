#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <functional>
#include <vector>

class CorvaneAudioProcessor;
class TransparentWindow;
class TransparentPadGUI;

/** One instance as the scene draws it; copied in and out of the registry's list. */
struct SceneEntry
{
    bool visible = true;
    float azimuth = 0.0f, elevation = 0.0f, distance = 0.0f, width = 0.0f;   // parameters 0-3
    float padX = 0.0f;                                                       // position on the scene pad: the azimuth
    float padY = 0.0f;                                                       // 1 - elevation (top = up)
    juce::Colour drawColour;   // red while the distance is below 0.25, else widgetColour
    juce::Colour widgetColour;
    juce::String label;
    CorvaneAudioProcessor* owner = nullptr;   // not owned; reach it only under the registry's lock

    /** A new entry for a processor that is registering. */
    static SceneEntry makeFor (CorvaneAudioProcessor& processor);
};

/** What the registry needs from the desktop side: the scene window, the displays and the house
    look. They live with the editor and the look, which install them at start-up (see
    editor/UserInterface.h); the registry never sees their definitions. `create` makes the
    hidden window and its content (owned by the window, which keeps its size) and answers both;
    `destroy` deletes the window with its content. `displayAreas` answers the usable areas of the
    displays. `setHouseLookInstalled` makes the house look the process-wide default (creating
    it) or gives the framework's own look back (deleting it). All of them are called on the
    message thread only; any of them may be missing. */
struct SceneWindowOperations
{
    TransparentWindow* (*create) (TransparentPadGUI*& content) = nullptr;
    void (*destroy) (TransparentWindow& window) = nullptr;
    void (*setBounds) (TransparentWindow& window, juce::Rectangle<int> bounds) = nullptr;
    void (*setVisible) (TransparentWindow& window, bool shouldBeVisible) = nullptr;
    void (*repaint) (TransparentWindow& window) = nullptr;
    juce::Array<juce::Rectangle<int>> (*displayAreas)() = nullptr;
    void (*setHouseLookInstalled) (bool installed) = nullptr;
};

/** Whatever keeps a position in the list of entries, or a gesture open on an entry's owner (the
    scene's map), hears here that an entry is about to leave the list: called with the list
    locked, on the thread that unregisters the owner, while the owner is still whole. The entry
    is still at `index`; the entries after it move up one place once this returns. Keep it
    short and do not wait for another thread. */
struct SceneEntriesListener
{
    virtual ~SceneEntriesListener() = default;
    virtual void sceneEntryRemoving (size_t index, CorvaneAudioProcessor& owner) = 0;
};

/** The data all instances of the loaded plug-in share for the scene: one entry per live
    processor in order of construction, the scene window and its content, the six window
    settings every instance saves; and while any instance lives, the house look as the default.

    Threads:
    - The list of entries is guarded by a lock, which the audio thread never takes. Processors
      register and unregister from whatever thread the host creates and deletes them on;
      whatever reaches an entry's owner does so holding the lock (refreshEntries, withEntries),
      and unregistering takes it, so an owner is never reached once its destruction has begun.
    - The scene window, its content and the default look are made, changed and deleted on the
      message thread only. A processor created or deleted elsewhere hands that work to the
      message thread and waits for it (runOnMessageThreadAndWait), so when its constructor or
      destructor returns the message thread has finished with what it changed.
    - The settings are atomics because a host may save state from any thread.
*/
class SceneRegistry
{
public:
    /** The registry of this process; it lives as long as the plug-in module stays loaded. (All
        the LV2 plug-ins, one per input layout, run in one library and so share it.) */
    static SceneRegistry& instance();

    /** Runs fn on the message thread: at once when called there (or when the process has no
        message thread at all), otherwise later. fn must not refer to anything that may be
        gone by then. */
    static void callOnMessageThread (std::function<void()> fn);

    /** Runs fn on the message thread and returns once it has run. Called on the message thread
        (or by a thread holding the message manager's lock, or with no message manager at all),
        fn runs at once. Otherwise it is posted and this thread waits for it; a call that cannot
        be posted, or whose message manager goes away meanwhile, runs here (no message loop is
        left to touch what fn changes). The caller must not hold anything the message thread
        may wait for. */
    static void runOnMessageThreadAndWait (std::function<void()> fn);

    /** Appends an entry for the processor. The house look is the default when this returns. */
    void registerProcessor (CorvaneAudioProcessor& processor);

    /** Removes the processor's first entry. When it was the last one, the scene window and the
        house look are deleted, and the framework's own look is the default, before this
        returns. */
    void unregisterProcessor (CorvaneAudioProcessor& processor);

    /** Creates the scene window at the saved bounds and visibility if there is none yet (and
        at least one instance is registered). Message thread. */
    void openSceneWindowIfNeeded();

    /** The scene's timer tick: copies each owner's visibility and, for owners that raised
        sceneNeedsRefresh, their position, colour and label. Repaints the window and answers
        true if any owner had raised its flag. Message thread. */
    bool refreshEntries();

    /** Gives an existing scene window the saved bounds, constrained to the displays (the saved
        values themselves stay as they are). Message thread. */
    void moveWindowToSavedBounds();

    /** Shows or hides an existing scene window as transparentWindowIsVisible says. Message
        thread. */
    void showOrHideWindowAsSaved();

    /** Listeners are told of every entry about to leave the list (see SceneEntriesListener).
        Adding and removing take the list's lock, so once removeEntriesListener returns the
        listener is not called any more. */
    void addEntriesListener (SceneEntriesListener& listener);
    void removeEntriesListener (SceneEntriesListener& listener);

    /** A copy of the entries, in list order. */
    std::vector<SceneEntry> getEntries() const;

    /** Runs fn (std::vector<SceneEntry>&) with the list locked, and answers what it answers.
        Only inside fn may an entry's owner be reached; fn must be short and must not wait for
        another thread. */
    template <typename Function>
    auto withEntries (Function&& fn)
    {
        const juce::ScopedLock locked (entriesLock);
        return fn (sceneEntries);
    }

    /** The scene window and its content, or nullptr. Message thread. */
    TransparentWindow* getSceneWindow() const noexcept { return sceneWindow; }
    TransparentPadGUI* getScenePadGUI() const noexcept { return scenePadGUI; }

    /** The bounds a window takes for saved bounds: at least minimumWindowSize, no larger than
        the display that holds most of it (or the nearest one), and entirely on it. Without
        displays only the size and position limits apply. Any int values are safe. */
    static juce::Rectangle<int> constrainToDisplays (int x, int y, int width, int height,
                                                     const juce::Array<juce::Rectangle<int>>& displays);

    static constexpr int minimumWindowWidth = 100;
    static constexpr int minimumWindowHeight = 60;
    static constexpr int coordinateLimit = 16384;

    std::atomic<int> transparentWindowX { 100 };
    std::atomic<int> transparentWindowY { 100 };
    std::atomic<int> transparentWindowWidth { 535 };
    std::atomic<int> transparentWindowHeight { 320 };
    std::atomic<bool> transparentWindowIsVisible { false };
    std::atomic<bool> transparentWindowShowAllWidgetLabels { true };

    /** Replaced by tests only, while no processor exists. */
    /** Empty until the user interface installs its own: without them (the renderer) there is no
        scene window and no house look, and nothing touches the display. */
    SceneWindowOperations windowOperations;

private:
    SceneRegistry() = default;

    /** Brings the message thread's side up to date with the list: while processors are
        registered the house look is the default; with none left the window and the house look
        go. Message thread. */
    void settleOnMessageThread();

    juce::Rectangle<int> savedBounds() const;

    juce::CriticalSection entriesLock;   // guards sceneEntries and entriesListeners
    std::vector<SceneEntry> sceneEntries;
    std::vector<SceneEntriesListener*> entriesListeners;

    // Written on the message thread only.
    TransparentWindow* sceneWindow = nullptr;   // owned: deleted through windowOperations.destroy
    TransparentPadGUI* scenePadGUI = nullptr;   // owned by the window
    std::atomic<bool> houseLookInstalled { false };

    JUCE_DECLARE_NON_COPYABLE (SceneRegistry)
};
