/*
 * Tests the control looks by rendering them into images. It checks which frame the knob film
 * strips pick, and that each knob matches a reference drawn straight from its strip. It also
 * covers the fixed gain-knob layout, a button look that paints nothing, and the size of the
 * elevation slider's ellipse along its track.
 */
#include "lookandfeel/ControlLookAndFeels.h"
#include "resources/Resources.h"

#include "LookAndFeelRendering.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// What a knob slider must show: the source rectangle of the strip scaled into the destination.
juce::Image expectedKnob (juce::Rectangle<int> size, const char* strip, juce::Rectangle<int> source,
                          juce::Rectangle<int> destination)
{
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics g (image);
    g.drawImage (Resources::image (strip), destination.getX(), destination.getY(), destination.getWidth(),
                 destination.getHeight(), source.getX(), source.getY(), source.getWidth(), source.getHeight());
    return image;
}

void expectSameImage (const juce::Image& actual, const juce::Image& expected)
{
    // The bounds are compared first so that the pixel loop never reads outside the expected image.
    // ASSERT stops at the first mismatch, so a failure reports a single pixel.
    ASSERT_EQ (actual.getBounds(), expected.getBounds());
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
            ASSERT_EQ (actual.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
}

// The thumb colour 0xff0b72f2 passes this test (blue 0xf2, red 0x0b), while the background
// 0xff101010 fails on blue.
bool isThumb (juce::Colour c) { return c.getBlue() > 0x80 && c.getRed() < 0x40; }
}   // namespace

TEST (LookAndFeelControls, FrameArithmeticOfTheKnobStrips)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float proportion;
        int centreRuleY;   // bipolar and unipolar strips, 5-pixel margin
        int wholeFrameY;   // silver strip
    };
    // The expected values step 70 pixels per frame, from 0 up to 8820. The silver strip rounds
    // down: 0.505 gives frame 63, and 63 × 70 = 4410. The centre-rule strips add the 5-pixel
    // margin and move to the next frame above the middle: 0.5001 gives 64 × 70 + 5 = 4485. Only an
    // exact 0.5 shows their middle frame, 4415.
    const Case cases[] = {
        { 0.0f, 5, 0 },       { 0.49f, 4275, 4270 },   { 0.5f, 4415, 4410 },    { 0.505f, 4485, 4410 },
        { 1.0f, 8825, 8820 }, { 0.5001f, 4485, 4410 }, { 0.4999f, 4345, 4340 },   // out of range and not a number: the nearest end, or the minimum
        { -0.2f, 5, 0 },      { 1.7f, 8825, 8820 },    { nan, 5, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (FilmStrip::centreRuleSourceY (c.proportion), c.centreRuleY) << c.proportion;
        EXPECT_EQ (FilmStrip::wholeFrameSourceY (c.proportion), c.wholeFrameY) << c.proportion;
    }
    // Every source rectangle ends inside its 8890-pixel strip.
    EXPECT_LE (FilmStrip::centreRuleSourceY (1.0f) + 60, 8890);
    EXPECT_LE (FilmStrip::wholeFrameSourceY (1.0f) + 70, 8890);
}

TEST (LookAndFeelControls, KnobsDrawTheirStripFrameAtTheirDestination)
{
    AltLookAndFeel_Yaw yaw;
    AltLookAndFeel_Dist dist;
    AltLookAndFeel_transparentButton silver;
    struct Case
    {
        juce::LookAndFeel* look;
        const char* strip;
        juce::Rectangle<int> bounds;
        double value;   // of 0..1
        juce::Rectangle<int> source;
        juce::Rectangle<int> destination;
    };
    // A 93 × 56 slider puts a 48-pixel square at (37, 8). The 114 × 70 silver knob puts a 70-pixel
    // square at (45, 0). The two bipolar cases sit either side of the middle frame.
    const Case cases[] = {
        { &yaw, ResourceNames::bipolarKnobStrip, { 93, 56 }, 0.505, { 5, 4485, 60, 60 }, { 37, 8, 48, 48 } },
        { &yaw, ResourceNames::bipolarKnobStrip, { 93, 56 }, 0.5, { 5, 4415, 60, 60 }, { 37, 8, 48, 48 } },
        { &dist, ResourceNames::unipolarKnobStrip, { 93, 56 }, 0.0, { 5, 5, 60, 60 }, { 37, 8, 48, 48 } },
        { &dist, ResourceNames::unipolarKnobStrip, { 93, 56 }, 1.0, { 5, 8825, 60, 60 }, { 37, 8, 48, 48 } },
        { &silver, ResourceNames::silverKnobStrip, { 114, 70 }, 0.49, { 0, 4270, 70, 70 }, { 45, 0, 70, 70 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.strip) + " at " + juce::String (c.value));
        juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        slider.setRange (0.0, 1.0);
        slider.setValue (c.value, juce::dontSendNotification);
        slider.setLookAndFeel (c.look);
        slider.setBounds (c.bounds);
        expectSameImage (renderComponent (slider), expectedKnob (c.bounds, c.strip, c.source, c.destination));
        slider.setLookAndFeel (nullptr);
    }
}

TEST (LookAndFeelControls, GainKnobLayoutIsFixed)
{
    AltLookAndFeel_transparentButton look;
    // The same bounds are expected for every text-box position, so the look ignores the slider's
    // own style.
    for (const auto position : { juce::Slider::NoTextBox, juce::Slider::TextBoxLeft, juce::Slider::TextBoxBelow })
    {
        juce::Slider slider (juce::Slider::RotaryVerticalDrag, position);
        slider.setBounds (0, 0, 114, 70);
        const auto layout = look.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (50, 0, 70, 70));
        EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (2, 37, 41, 15));
    }
}

TEST (LookAndFeelControls, TransparentButtonDrawsNoBackground)
{
    AltLookAndFeel_transparentButton look;
    juce::TextButton button;
    button.setLookAndFeel (&look);
    // The value 15 sets all four connected-edge flags. The orange button colours would show if any
    // background were filled, so every pixel must stay fully transparent in both toggle states.
    button.setConnectedEdges (15);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::orange);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::orange);
    button.setSize (173, 28);

    for (const auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = renderComponent (button);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y << (on ? " on" : " off");
    }
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeelControls, ElevationEllipseGrowsTowardsTheMiddle)
{
    AltLookAndFeel_sliderEleVertical look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff101010));
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xff0b72f2));

    struct Case
    {
        float position;   // on a track 0..200 (the middle is 100)
        int width, height;
    };
    for (const auto& c :
         { Case { 100.0f, 20, 10 }, Case { 0.0f, 10, 5 }, Case { 200.0f, 10, 5 }, Case { 50.0f, 15, 8 } })
    {
        SCOPED_TRACE (c.position);
        // Drawn 20 pixels down so that the ends of the track stay in the picture.
        juce::Image image (juce::Image::ARGB, 29, 240, true);
        juce::Graphics g (image);
        g.setOrigin (0, 20);
        // The track spans 0 to 200 inside a 29 × 200 area. With the origin moved, the track lands
        // on image rows 20 to 220.
        look.drawLinearSlider (g, 0, 0, 29, 200, c.position, 200.0f, 0.0f, juce::Slider::LinearVertical, slider);

        // Position 100 is measured along image row 119, and column 14 is the middle of the
        // 29-pixel width. The ellipse is expected to be 20 × 10 at the middle and 10 × 5 at either
        // end. At 50 it should be 15 × 8.
        const auto row = (int) c.position + 20 - 1, column = 14;
        int across = 0, down = 0;
        for (int x = 0; x < 29; ++x)
            across += isThumb (image.getPixelAt (x, row)) ? 1 : 0;
        for (int y = 0; y < 240; ++y)
            down += isThumb (image.getPixelAt (column, y)) ? 1 : 0;
        EXPECT_NEAR (across, c.width, 1);
        EXPECT_NEAR (down, c.height, 1);
        // Row 0 lies 20 pixels above the area passed to the look, and row 239 lies below it.
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff101010u);   // the slider's background fills all
        EXPECT_EQ (image.getPixelAt (28, 239).getARGB(), 0xff101010u);
    }
}
