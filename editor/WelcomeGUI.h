#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The about panel over the whole editor (556 x 503). Its content is still to come: for now it
    is an empty, transparent panel that hides itself when clicked. */
class WelcomeGUI : public juce::Component
{
public:
    WelcomeGUI();

    void mouseUp (const juce::MouseEvent& e) override;
};
