#include "editor/CorvaneAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// The window on a real (virtual) screen, painted by its peer as a host shows it: what the 20 Hz
// meter tick makes the peer repaint. Needs an X display with a window manager; run through
// xvfb-run (the test list has an entry that does, ctest -R on_a_desktop); skipped elsewhere.

namespace
{
/** The editor, noting the area of every paint the peer asks of it. */
class RecordingEditor : public CorvaneAudioProcessorEditor
{
public:
    using CorvaneAudioProcessorEditor::CorvaneAudioProcessorEditor;

    void paint (juce::Graphics& g) override
    {
        painted.add (g.getClipBounds());
        ++paints;
        CorvaneAudioProcessorEditor::paint (g);
    }

    juce::RectangleList<int> painted;
    int paints = 0;
};

void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }
}   // namespace

TEST (EditorOnScreen, TheMeterTickRepaintsOnlyTheMeters)
{
    // Only on the virtual screen the test list provides, never on someone's desktop.
    if (std::getenv ("DISPLAY") == nullptr || std::getenv ("ORVEL_VIRTUAL_SCREEN") == nullptr)
        GTEST_SKIP() << "runs on a virtual screen only (ctest -R on_a_desktop)";

    CorvaneAudioProcessor processor;
    processor.setInputConfiguration (4);
    {
        RecordingEditor editor (processor);
        editor.setTopLeftPosition (40, 40);
        editor.addToDesktop (0);
        editor.setVisible (true);
        runMessageLoop (1000);   // shown, painted whole, the first refresh done
        ASSERT_GT (editor.paints, 0) << "the window was never painted";

        // Ten ticks with signal on the meters and nothing else changing.
        for (size_t i = 0; i < processor.meterLevels.size(); ++i)
            processor.meterLevels[i] = 0.2f + 0.05f * (float) i;
        editor.painted.clear();
        editor.paints = 0;
        runMessageLoop (500);

        juce::RectangleList<int> meters;
        for (auto* child : editor.getChildren())
            if (child->getName() == "vuMeter" || child->getName() == "inputVuMeters")
                meters.add (child->getBounds());

        // The peer may merge the meters' rectangles into the column that holds them all.
        const auto meterColumn = meters.getBounds();
        EXPECT_EQ (meterColumn, juce::Rectangle<int> (441, 60, 64, 338));
        EXPECT_GT (editor.paints, 2) << "the meters were not repainted";
        for (const auto& area : editor.painted)
            EXPECT_TRUE (meterColumn.contains (area))
                << "a tick repainted " << area.toString() << ", beyond the meters";

        // A change to show repaints the pads too, and the view still draws where it should.
        processor.getParameters()[CorvaneAudioProcessor::azimuthIndex]->setValueNotifyingHost (0.7f);
        editor.painted.clear();
        runMessageLoop (300);
        EXPECT_TRUE (editor.painted.intersectsRectangle (editor.getChildComponent (10)->getBounds()));
        editor.removeFromDesktop();
    }
}
