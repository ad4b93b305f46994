#pragma once

#include "PadMulti.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The scene window's content: the map of all instances, refreshed from the registry every
    40 ms for as long as it lives, shown or hidden. It has no background of its own (the
    window's shows through); it marks its right and bottom edges. */
class TransparentPadGUI : public juce::Component, public juce::Timer
{
public:
    TransparentPadGUI();
    ~TransparentPadGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    static constexpr int refreshIntervalMs = 40;

    PadMulti padMulti;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentPadGUI)
};
