#include "SceneWindowOperations.h"
#include "../lookandfeel/TarnwellLookAndFeel.h"

#include "SceneDesktop.h"
#include "TransparentPadGUI.h"
#include "TransparentWindow.h"

#include <memory>

// The scene window the registry makes, moves, shows, repaints and deletes, all on the message
// thread. The window owns its content; the content keeps the window's size.
SceneWindowOperations defaultSceneWindowOperations()
{
    SceneWindowOperations operations;
    operations.create = [] (TransparentPadGUI*& content) -> TransparentWindow*
    {
        content = nullptr;
        if (! SceneDesktop::isAvailable())
            return nullptr;

        auto window = std::make_unique<TransparentWindow>();
        auto pad = std::make_unique<TransparentPadGUI>();
        content = pad.get();
        window->setContentOwned (pad.release(), false);
        return window.release();
    };
    operations.destroy = [] (TransparentWindow& window) { delete &window; };
    operations.setBounds = [] (TransparentWindow& window, juce::Rectangle<int> bounds) { window.placeAt (bounds); };
    operations.setVisible = [] (TransparentWindow& window, bool shouldBeVisible)
    {
        // A window manager places a window it maps again as its own policy says; the stored
        // place is asked for again once it is managed.
        if (shouldBeVisible && ! window.isVisible())
            window.showAtStoredBounds();
        else
            window.setVisible (shouldBeVisible);
    };
    operations.repaint = [] (TransparentWindow& window) { window.repaint(); };
    operations.displayAreas = []
    {
        juce::Array<juce::Rectangle<int>> areas;
        for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
            areas.add (display.userArea);
        return areas;
    };
    operations.setHouseLookInstalled = [] (bool installed)
    { CorvaneAudioProcessor::TarnwellLookAndFeel::setInstalled (installed); };
    return operations;
}
