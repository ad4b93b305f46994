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
    float padX = 0.0f;   // position on the scene pad: the azimuth
    float padY = 0.0f;   // 1 - elevation (top = up)
    juce::Colour drawColour;     // red while the distance is below 0.25, else widgetColour
    juce::Colour widgetColour;
    juce::String label;
    CorvaneAudioProcessor* owner = nullptr;   // not owned

    /** A new entry for a processor that is registering. */
    static SceneEntry makeFor (CorvaneAudioProcessor& processor);
};

/** What the registry needs from the scene window. The window classes live with the editor,
    which provides these through defaultSceneWindowOperations(); the registry never sees their
    definitions. `create` makes the hidden window and its content (owned by the window, which
    keeps its size) and answers both; `destroy` deletes the window with its content. */
struct SceneWindowOperations
{
    TransparentWindow* (*create) (TransparentPadGUI*& content) = nullptr;
    void (*destroy) (TransparentWindow& window) = nullptr;
    void (*setBounds) (TransparentWindow& window, juce::Rectangle<int> bounds) = nullptr;
    void (*setVisible) (TransparentWindow& window, bool shouldBeVisible) = nullptr;
    void (*repaint) (TransparentWindow& window) = nullptr;
};

/** The scene window's operations; without a `create` the plug-in makes no scene window. */
SceneWindowOperations defaultSceneWindowOperations();

/** The data all instances of the loaded plug-in share for the scene: one entry per live
    processor in order of construction, the scene window and its content, and the six window
    settings every instance saves.

    Threads: the entries and the two pointers are used only on the message thread (processor
    construction and destruction, the scene's timer, the options panel, state restore). The
    settings are atomics because a host may save state from another thread.
*/
class SceneRegistry
{
public:
    /** The registry of this process; it lives as long as the plug-in module stays loaded. */
    static SceneRegistry& instance();

    /** Runs fn on the message thread: at once when called there (or when the process has no
        message thread at all), otherwise later. fn must not refer to anything that may be
        gone by then. */
    static void callOnMessageThread (std::function<void()> fn);

    /** Appends an entry for the processor. */
    void registerProcessor (CorvaneAudioProcessor& processor);

    /** Removes the processor's first entry; the last one to go deletes the scene window. */
    void unregisterProcessor (CorvaneAudioProcessor& processor);

    /** Creates the scene window at the saved bounds and visibility if there is none yet (and
        at least one instance is registered). */
    void openSceneWindowIfNeeded();

    /** The scene's timer tick: copies each owner's visibility and, for owners that raised
        sceneNeedsRefresh, their position, colour and label. Repaints the window and answers
        true if any owner had raised its flag. */
    bool refreshEntries();

    /** Gives an existing scene window the saved bounds. */
    void moveWindowToSavedBounds();

    /** Shows or hides an existing scene window as transparentWindowIsVisible says. */
    void showOrHideWindowAsSaved();

    std::vector<SceneEntry> sceneEntries;
    TransparentWindow* sceneWindow = nullptr;   // owned: deleted through windowOperations.destroy
    TransparentPadGUI* scenePadGUI = nullptr;   // owned by the window

    std::atomic<int> transparentWindowX { 100 };
    std::atomic<int> transparentWindowY { 100 };
    std::atomic<int> transparentWindowWidth { 535 };
    std::atomic<int> transparentWindowHeight { 320 };
    std::atomic<bool> transparentWindowIsVisible { false };
    std::atomic<bool> transparentWindowShowAllWidgetLabels { true };

    SceneWindowOperations windowOperations = defaultSceneWindowOperations();

private:
    SceneRegistry() = default;

    juce::Rectangle<int> savedBounds() const;
};
