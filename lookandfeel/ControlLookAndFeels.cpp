/*
 * Maps a slider proportion to one frame of a knob film strip and draws that frame from the shared
 * image cache. The frame goes to fixed spots that ignore the bounds the slider hands in. The dark
 * knobs take a 60 × 60 cut inside each frame's margin and skip the centre frame just above half
 * travel, while the gain knob takes whole frames. The vertical elevation slider draws no strip,
 * only an ellipse that shrinks away from the middle.
 */
#include "ControlLookAndFeels.h"

#include "EditorGeometry.h"
#include "../resources/Resources.h"

#include <cmath>

namespace FilmStrip
{
namespace
{
    constexpr int frameSize = FilmStripLayout::frameSize;
    constexpr int lastFrame = FilmStripLayout::frames - 1;
    constexpr int centreFrame = FilmStripLayout::centreFrame;
    constexpr int margin = FilmStripLayout::margin;

    int frameIndex (float proportion)
    {
        // The index is floor(126 × proportion): 0.5 gives 63 and 1 gives 126, 1.2 is clamped to
        // 126, and negatives or NaN give 0.
        const auto f = std::floor ((float) lastFrame * proportion);
        if (! (f > 0.0f))   // also catches NaN
            return 0;
        return f < (float) lastFrame ? (int) f : lastFrame;
    }
}   // namespace

int centreRuleSourceY (float proportion)
{
    auto y = (int) ((double) frameIndex (proportion) * frameSize + margin);
    // Only a proportion just above half lands here; for example, 0.505 gives frame 63 (y 4415),
    // which moves one frame down to 4485.
    if (proportion > 0.5f && y == centreFrame * frameSize + margin)
        y += frameSize;
    return y;
}

// There is no margin here, so whole frames start at multiples of 70.
int wholeFrameSourceY (float proportion) { return (int) ((double) frameIndex (proportion) * frameSize); }
}   // namespace FilmStrip

namespace
{
// Strips are taken from the process-wide image cache on every paint, so they are decoded once
// and shared by every knob. Drawn at full opacity with their own colours.
void drawCentreRuleKnob (juce::Graphics& g, const char* strip, float proportion)
{
    g.setOpacity (1.0f);
    // Each 60 × 60 cut is scaled down to 48 × 48.
    g.drawImage (Resources::image (strip), 37, 8, 48, 48, 5, FilmStrip::centreRuleSourceY (proportion), 60, 60);
}
}   // namespace

void AltLookAndFeel_Yaw::drawRotarySlider (juce::Graphics& g, int, int, int, int, float proportion, float, float,
                                           juce::Slider&)
{
    drawCentreRuleKnob (g, ResourceNames::bipolarKnobStrip, proportion);
}

void AltLookAndFeel_Dist::drawRotarySlider (juce::Graphics& g, int, int, int, int, float proportion, float, float,
                                            juce::Slider&)
{
    drawCentreRuleKnob (g, ResourceNames::unipolarKnobStrip, proportion);
}

//==================================================================================================
void AltLookAndFeel_transparentButton::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool,
                                                             bool)
{
}

void AltLookAndFeel_transparentButton::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float proportion,
                                                         float, float, juce::Slider&)
{
    g.setOpacity (1.0f);
    // The destination width is the slider's own, so a slider that is not 70 wide stretches the
    // frame sideways.
    g.drawImage (Resources::image (ResourceNames::silverKnobStrip), 45, 0, width, 70, 0,
                 FilmStrip::wholeFrameSourceY (proportion), 70, 70);
}

juce::Slider::SliderLayout AltLookAndFeel_transparentButton::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 50, 0, 70, 70 };
    layout.textBoxBounds = { 2, 37, 41, 15 };
    return layout;
}

//==================================================================================================
void AltLookAndFeel_sliderEleVertical::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                         float sliderPos, float, float, juce::Slider::SliderStyle,
                                                         juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    const auto horizontal = slider.isHorizontal();
    const auto cx = horizontal ? sliderPos : (float) x + (float) width * 0.5f;
    const auto cy = horizontal ? (float) y + (float) height * 0.5f : sliderPos;

    // The distance from the middle is measured from half the height handed in, not from y + half.
    const auto half = (float) height * 0.5f;
    // For example, height 293 gives half 146.5: a thumb at 146.5 gives e 0 and a 20 × 10 ellipse,
    // and one at 9 gives e of about 0.94 and about 10.6 × 5.3. The clamps hold both sizes at zero
    // once e passes 2, and a zero height skips the division.
    const auto e = half > 0.0f ? std::abs (sliderPos - half) / half : 0.0f;
    const auto w = juce::jmax (0.0f, 20.0f - 10.0f * e);
    const auto h = juce::jmax (0.0f, 10.0f - 5.0f * e);

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (cx - w * 0.5f, cy - h * 0.5f, w, h);
}
