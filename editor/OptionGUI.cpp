#include "OptionGUI.h"

OptionGUI::OptionGUI (CorvaneAudioProcessor&)
{
    setSize (556, 410);
}

void OptionGUI::mouseUp (const juce::MouseEvent&)
{
    setVisible (false);
}
