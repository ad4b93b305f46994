#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The component painted into a transparent picture of its own size, children included. */
inline juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}
