#include "../engine/SceneRegistry.h"
#include "../lookandfeel/TarnwellLookAndFeel.h"

// The desktop side of the scene registry. The scene window (TransparentWindow with
// TransparentPadGUI content) provides its operations here; until it exists there is nothing to
// create, and the registry makes no window.
SceneWindowOperations defaultSceneWindowOperations()
{
    SceneWindowOperations operations;
    operations.displayAreas = []
    {
        juce::Array<juce::Rectangle<int>> areas;
        for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
            areas.add (display.userArea);
        return areas;
    };
    operations.setHouseLookInstalled = [] (bool installed) { CorvaneAudioProcessor::TarnwellLookAndFeel::setInstalled (installed); };
    return operations;
}
