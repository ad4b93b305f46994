#include "WelcomeGUI.h"

WelcomeGUI::WelcomeGUI()
{
    setSize (556, 503);
}

void WelcomeGUI::mouseUp (const juce::MouseEvent&)
{
    setVisible (false);
}
