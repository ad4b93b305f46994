#pragma once

#include "AltLookAndFeel.h"

/** Frame arithmetic of the knob film strips: 127 frames of 70 x 70 stacked from the minimum
    (frame 0, top) to the maximum (frame 126); frame floor(126 x proportion) shows. A proportion
    outside 0..1 takes the nearest end, and one that is not a number the minimum. */
namespace FilmStrip
{
/** Top of the 60 x 60 part drawn from a strip with a 5-pixel margin. The centred frame 63
        shows only at exactly half of the travel: anything above takes frame 64. */
int centreRuleSourceY (float proportion);

/** Top of the whole 70 x 70 frame. */
int wholeFrameSourceY (float proportion);
}   // namespace FilmStrip

/** Azimuth and elevation knobs: the bipolar knob strip, 60 x 60 of each frame into 37, 8, 48 x 48. */
class AltLookAndFeel_Yaw : public AltLookAndFeel
{
public:
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion, float startAngle,
                           float endAngle, juce::Slider& slider) override;
};

/** Distance and width knobs: the unipolar knob strip, drawn as the bipolar one. */
class AltLookAndFeel_Dist : public AltLookAndFeel
{
public:
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion, float startAngle,
                           float endAngle, juce::Slider& slider) override;
};

/** Buttons without any background (only their text shows; with no text they are invisible click
    areas) and the gain knob from the silver knob strip, whole frames into 45, 0. */
class AltLookAndFeel_transparentButton : public AltLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion, float startAngle,
                           float endAngle, juce::Slider& slider) override;

    /** Knob at 50, 0, 70 x 70 and text box at 2, 37, 41 x 15, whatever the slider's settings. */
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
};

/** The vertical elevation slider: one ellipse in the thumb colour, 20 x 10 at the middle of the
    travel and shrinking to 10 x 5 towards either end, over the slider's background colour. */
class AltLookAndFeel_sliderEleVertical : public juce::LookAndFeel_V3
{
public:
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
};
