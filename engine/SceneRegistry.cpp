#include "SceneRegistry.h"

#include "CorvaneAudioProcessor.h"

#include <algorithm>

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
} // namespace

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

void SceneRegistry::registerProcessor (CorvaneAudioProcessor& processor)
{
    sceneEntries.push_back (SceneEntry::makeFor (processor));
}

void SceneRegistry::unregisterProcessor (CorvaneAudioProcessor& processor)
{
    const auto found = std::find_if (sceneEntries.begin(), sceneEntries.end(),
                                     [&] (const SceneEntry& entry) { return entry.owner == &processor; });
    if (found != sceneEntries.end())
        sceneEntries.erase (found);

    if (sceneEntries.empty() && sceneWindow != nullptr)
    {
        // Forget the window before it goes, so that nothing it does while closing is taken
        // for a move of the registered window.
        auto& window = *std::exchange (sceneWindow, nullptr);
        scenePadGUI = nullptr;
        windowOperations.destroy (window);
    }
}

void SceneRegistry::openSceneWindowIfNeeded()
{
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
    bool changed = false;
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

    if (changed && sceneWindow != nullptr)
        windowOperations.repaint (*sceneWindow);
    return changed;
}

void SceneRegistry::moveWindowToSavedBounds()
{
    if (sceneWindow != nullptr)
        windowOperations.setBounds (*sceneWindow, savedBounds());
}

void SceneRegistry::showOrHideWindowAsSaved()
{
    if (sceneWindow != nullptr)
        windowOperations.setVisible (*sceneWindow, transparentWindowIsVisible.load());
}

juce::Rectangle<int> SceneRegistry::savedBounds() const
{
    return { transparentWindowX.load(), transparentWindowY.load(), transparentWindowWidth.load(), transparentWindowHeight.load() };
}

//==================================================================================================
// The processor is on the scene for its whole life.
void CorvaneAudioProcessor::registerOnScene()
{
    SceneRegistry::instance().registerProcessor (*this);
}

void CorvaneAudioProcessor::unregisterFromScene()
{
    SceneRegistry::instance().unregisterProcessor (*this);
}

void CorvaneAudioProcessor::openSceneWindowIfNeeded()
{
    // The window is a desktop window: it is made on the message thread, and needs nothing of
    // this processor, which may be gone before a posted call runs.
    SceneRegistry::callOnMessageThread ([] { SceneRegistry::instance().openSceneWindowIfNeeded(); });
}
