#pragma once

#include "EditorTestSupport.h"
#include "PluginStateSupport.h"
#include "WorkerThread.h"
#include "editor/PadMulti.h"
#include "editor/TransparentPadGUI.h"
#include "engine/SceneRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Helpers of the scene window's tests.
namespace SceneTests
{
/** Where and how one instance sits on the scene. */
struct Placement
{
    float azimuth = 0.5f, elevation = 0.5f, distance = 0.5f, width = 0.0f;
    juce::uint32 colour = 0xff0b72f2;
    const char* label = "";
    bool visible = true;
    int configuration = 1;   // stereo: two sources at -90 and +90 degrees
};

inline void place (CorvaneAudioProcessor& p, const Placement& where)
{
    p.setInputConfiguration (where.configuration);
    p.setParameter (CorvaneAudioProcessor::azimuthIndex, where.azimuth);
    p.setParameter (CorvaneAudioProcessor::elevationIndex, where.elevation);
    p.setParameter (CorvaneAudioProcessor::distanceIndex, where.distance);
    p.setParameter (CorvaneAudioProcessor::widthIndex, where.width);
    p.setParameter (CorvaneAudioProcessor::showOnSceneIndex, where.visible ? 1.0f : 0.0f);
    p.setWidgetColour (juce::Colour (where.colour));
    p.setWidgetLabel (where.label);
}

/** Instances made and placed in order, then copied onto the scene as a timer tick would. */
inline std::vector<std::unique_ptr<CorvaneAudioProcessor>> makeInstances (const std::vector<Placement>& placements)
{
    std::vector<std::unique_ptr<CorvaneAudioProcessor>> instances;
    for (const auto& where : placements)
    {
        instances.push_back (std::make_unique<CorvaneAudioProcessor>());
        place (*instances.back(), where);
    }
    SceneRegistry::instance().refreshEntries();
    return instances;
}

/** The component painted over a plain background. */
inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colours::white)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, false);
    return image;
}

/** The pixels of an area within `tolerance` of a colour. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return n;
}

/** The pixels of an area that are not the background. */
inline int countMarked (const juce::Image& image, juce::Rectangle<int> area,
                        juce::Colour background = juce::Colours::white)
{
    return area.getIntersection (image.getBounds()).getWidth() * area.getIntersection (image.getBounds()).getHeight() -
           countNear (image, area, background, 8);
}

/** The label box of a crosshair at (px, py). */
inline juce::Rectangle<int> labelBox (float px, float py)
{
    return { (int) (px - 81.0f), (int) (py + 17.0f), 162, 12 };
}

/** Moves the mouse over the map, as the framework reports it. */
inline void moveTo (juce::Component& map, juce::Point<float> p) { map.mouseMove (mouseAt (map, p, p, 0)); }

/** Hears what a host hears from a processor, and may outlive it: it never detaches (the
    processor's listener list goes with the processor). */
struct DetachedRecorder : juce::AudioProcessorListener
{
    explicit DetachedRecorder (juce::AudioProcessor& p) { p.addListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        add ({ HostRecorder::Kind::value, index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        add ({ HostRecorder::Kind::begin, index, 0.0f });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        add ({ HostRecorder::Kind::end, index, 0.0f });
    }

    std::vector<HostRecorder::Event> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (events, {});
    }

private:
    void add (HostRecorder::Event e)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back (e);
    }

    std::mutex mutex;
    std::vector<HostRecorder::Event> events;
};

/** The kinds and indices of a list of events, for comparing whole sequences. */
inline std::string sequence (const std::vector<HostRecorder::Event>& events)
{
    std::string s;
    for (const auto& e : events)
        s += (e.kind == HostRecorder::Kind::begin ? "begin "
              : e.kind == HostRecorder::Kind::end ? "end "
                                                  : "value ") +
             std::to_string (e.index) + "; ";
    return s;
}

/** Runs the message loop until check() holds or about two seconds have passed. */
template <typename Check>
bool dispatchUntil (Check check, int milliseconds = 2000)
{
    for (int i = 0; i < milliseconds / 10 && ! check(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return check();
}

/** The scene is process-wide: each test starts from a fresh module's settings, with no instance
    and no window, and leaves it so. */
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (registry.getEntries().empty());
        ASSERT_EQ (registry.getSceneWindow(), nullptr);
        resetSceneSettings();
    }

    void TearDown() override
    {
        EXPECT_TRUE (registry.getEntries().empty());
        EXPECT_EQ (registry.getSceneWindow(), nullptr);
        resetSceneSettings();
    }

    SceneRegistry& registry = SceneRegistry::instance();
};
}   // namespace SceneTests
