#pragma once

#include "../engine/CorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The options panel over the upper part of the editor (556 x 410). Its controls are still to
    come: for now it is an empty panel that hides itself when clicked. */
class OptionGUI : public juce::Component
{
public:
    explicit OptionGUI (CorvaneAudioProcessor& processor);

    void mouseUp (const juce::MouseEvent& e) override;
};
