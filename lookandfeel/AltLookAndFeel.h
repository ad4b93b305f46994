#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The house look of the interface: a dark colour scheme, Roboto Regular for the default
    sans-serif face, glossy buttons with a white outline and a red frame while toggled on, flat
    combo boxes with two small triangles for the arrow, and one fixed knob and text-box layout
    for every slider. Everything else is the framework's version-3 look with these colours. */
class AltLookAndFeel : public juce::LookAndFeel_V3
{
public:
    AltLookAndFeel();

    /** Roboto Regular for fonts of the default sans-serif face; any font that names a typeface
        keeps it. Fonts are resolved through the default look-and-feel, so this reaches all text
        only while a house look is the default (see CorvaneAudioProcessor::TarnwellLookAndFeel). */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;

    /** Knob at 25, 0, 48 x 48 and text box at -2, 32, 37 x 15, whatever the slider's style and
        text-box settings. */
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
};
