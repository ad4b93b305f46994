#pragma once

#include "engine/CorvaneAudioProcessor.h"
#include "engine/SceneRegistry.h"
#include "resources/Resources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// Helpers of the options-panel and about-panel tests.
namespace PanelTests
{
/** A processor whose input bus takes any channel count, so that a test can give it counts no host
    layout offers (0, 3, 5, 7, 9) and see what the panels make of them. */
class AnyInputCountProcessor : public CorvaneAudioProcessor
{
public:
    explicit AnyInputCountProcessor (int inputs) { setPlayConfigDetails (inputs, 4, 48000.0, 512); }

    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};

/** The direct child of parent with this component name, or nullptr. */
template <typename ComponentType>
ComponentType* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<ComponentType*> (child);
    return nullptr;
}

/** Runs the message loop until check() holds or about a second has passed. */
template <typename Check>
bool dispatchUntil (Check check)
{
    for (int i = 0; i < 100 && ! check(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return check();
}

/** Lets the messages posted so far (asynchronous notifications) arrive. */
inline void dispatchPending() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

/** A click at a point of a shown component, routed as the framework routes the mouse: to the
    topmost child under the point that takes clicks. A button there is clicked (its click
    arrives as a message, as a real one would); answers the component that was hit. */
inline juce::Component* clickAt (juce::Component& component, juce::Point<int> point)
{
    auto* hit = component.getComponentAt (point);
    if (auto* button = dynamic_cast<juce::Button*> (hit))
    {
        button->triggerClick();
        dispatchPending();
    }
    return hit;
}

/** What a host hears from a processor: parameter changes, gestures and "something changed". */
struct HostRecorder : juce::AudioProcessorListener
{
    explicit HostRecorder (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ("set " + std::to_string (index) + " " + juce::String (value, 2).toStdString());
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { events.push_back ("changed"); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + std::to_string (index));
    }

    juce::AudioProcessor& processor;
    std::vector<std::string> events;
};

/** Stands in for the editor behind a panel: paints the polar view background, as the editor does
    in its polar view. */
struct EditorBackdrop : juce::Component
{
    EditorBackdrop() { setSize (556, 503); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::black);
        g.drawImage (background, getLocalBounds().toFloat());
    }

    juce::Image background = Resources::image (ResourceNames::polarViewBackground);
};

/** Scene window stand-in: the registry's window operations record what they are asked to do. */
struct RecordedSceneWindow
{
    bool visible = false;
    int repaints = 0;
    char content = 0;   // its address stands in for the content component

    static inline RecordedSceneWindow* live = nullptr;

    static SceneWindowOperations operations()
    {
        SceneWindowOperations ops;
        ops.create = [] (TransparentPadGUI*& content)
        {
            live = new RecordedSceneWindow();
            content = reinterpret_cast<TransparentPadGUI*> (&live->content);
            return reinterpret_cast<TransparentWindow*> (live);
        };
        ops.destroy = [] (TransparentWindow& window)
        {
            delete reinterpret_cast<RecordedSceneWindow*> (&window);
            live = nullptr;
        };
        ops.setBounds = [] (TransparentWindow&, juce::Rectangle<int>) {};
        ops.setVisible = [] (TransparentWindow& window, bool shouldBeVisible)
        { reinterpret_cast<RecordedSceneWindow*> (&window)->visible = shouldBeVisible; };
        ops.repaint = [] (TransparentWindow& window) { ++reinterpret_cast<RecordedSceneWindow*> (&window)->repaints; };
        return ops;
    }
};
}   // namespace PanelTests
