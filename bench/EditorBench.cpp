#include "editor/CorvaneAudioProcessorEditor.h"
#include "editor/UserInterface.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>

// The plug-in's window: one full paint, the part of the window the 20 Hz meter tick repaints, and
// one timer tick with and without a flagged change, so that a change making the window expensive
// shows up here.

namespace
{
/** One editor on a 5.1 track with every meter lit, for the whole run. */
struct Window
{
    Window()
    {
        processor.setInputConfiguration (4);
        processor.getParameters()[CorvaneAudioProcessor::widthIndex]->setValueNotifyingHost (1.0f);
        processor.getParameters()[CorvaneAudioProcessor::distanceIndex]->setValueNotifyingHost (0.2f);
        for (size_t i = 0; i < processor.meterLevels.size(); ++i)
            processor.meterLevels[i] = 0.3f + 0.05f * (float) i;
        editor = std::make_unique<CorvaneAudioProcessorEditor> (processor);
        editor->timerCallback();
    }

    ~Window() { editor.reset(); }

    juce::ScopedJuceInitialiser_GUI gui;
    bool interfaceInstalled = (installUserInterface(), true);   // the house look, as in a host
    CorvaneAudioProcessor processor;
    std::unique_ptr<CorvaneAudioProcessorEditor> editor;
};

std::unique_ptr<Window>& windowHolder()
{
    static std::unique_ptr<Window> w;
    return w;
}

Window& window()
{
    auto& w = windowHolder();
    if (w == nullptr)
        w = std::make_unique<Window>();
    return *w;
}

/** The font and glyph caches that painting fills are let go when JUCE shuts down, which must
    happen before the statics created while painting are destroyed: close the window, and JUCE
    with it, at exit, registered after each run so that it comes first. */
void closeWindowAtExit()
{
    std::atexit ([] { windowHolder().reset(); });
}

void EditorFullPaint (benchmark::State& state)
{
    auto& w = window();
    juce::Image image (juce::Image::ARGB, w.editor->getWidth(), w.editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        w.editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (300, 200));
    }
    closeWindowAtExit();
}

// What the meter tick asks to repaint: the input strip and the four output meters.
void EditorMeterAreasPaint (benchmark::State& state)
{
    auto& w = window();
    juce::Image image (juce::Image::ARGB, w.editor->getWidth(), w.editor->getHeight(), true);
    juce::RectangleList<int> meters;
    for (auto* child : w.editor->getChildren())
        if (child->getName() == "vuMeter" || child->getName() == "inputVuMeters")
            meters.add (child->getBounds());
    for (auto _ : state)
    {
        // As the window's peer paints what was asked to be repainted: a renderer clipped to the
        // dirty rectangles.
        juce::LowLevelGraphicsSoftwareRenderer renderer (image, {}, meters);
        juce::Graphics g (renderer);
        w.editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (480, 200));
    }
    closeWindowAtExit();
}

void EditorTimerTick (benchmark::State& state)
{
    auto& w = window();
    const bool flagged = state.range (0) != 0;
    for (auto _ : state)
    {
        if (flagged)
            w.processor.guiNeedsRefresh = true;
        w.editor->timerCallback();
    }
    state.SetLabel (flagged ? "with a change to show" : "meters only");
    closeWindowAtExit();
}
}   // namespace

BENCHMARK (EditorFullPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorMeterAreasPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorTimerTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
