/*
 * Tests the house look's colours, fonts, toggled frame, corners, combo-box arrows and fixed slider
 * layout. Then it tests the default look that CorvaneAudioProcessor installs. While any processor
 * lives, the default is one shared TarnwellLookAndFeel that makes Roboto the default face. When
 * the last processor is deleted, the default falls back to a LookAndFeel_V4, including when
 * processors are made and deleted on a worker thread.
 */
#include "engine/CorvaneAudioProcessor.h"
#include "lookandfeel/AltLookAndFeel.h"
#include "lookandfeel/TarnwellLookAndFeel.h"
#include "WorkerThread.h"

#include "LookAndFeelRendering.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{
// The frame colour is 0xe6ff0000. The thresholds leave room for premultiplied rounding, and alpha
// 0xe6 passes the 0xe5 floor.
bool isFrameRed (juce::Colour c)
{
    return c.getAlpha() >= 0xe5 && c.getRed() >= 0xf0 && c.getGreen() <= 0x30 && c.getBlue() <= 0x30;
}

// Corner pixels appear twice. For a size 1 pixel wide or tall, both opposite edges list the same
// pixels.
std::vector<juce::Point<int>> perimeter (int width, int height)
{
    std::vector<juce::Point<int>> points;
    for (int x = 0; x < width; ++x)
        points.insert (points.end(), { { x, 0 }, { x, height - 1 } });
    for (int y = 0; y < height; ++y)
        points.insert (points.end(), { { 0, y }, { width - 1, y } });
    return points;
}

// Returns the slider's first Label child, or null if it has none, so callers must check the
// result.
juce::Label* textBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
}   // namespace

TEST (LookAndFeelHouse, SetsItsTwelveColours)
{
    AltLookAndFeel look;
    const std::pair<int, juce::uint32> colours[] = {
        { juce::ComboBox::backgroundColourId, 0xff000000 },
        { juce::ComboBox::buttonColourId, 0xff000000 },
        { juce::ComboBox::outlineColourId, 0xfff5f5f5 },
        { juce::ComboBox::arrowColourId, 0xffffffff },
        { juce::ComboBox::textColourId, 0xffffffff },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xbf5ec5da },
        { juce::TextEditor::focusedOutlineColourId, 0xbf5ec5da },
        { juce::TextButton::buttonColourId, 0xffffffff },
        { juce::TextButton::buttonOnColourId, 0xffffffff },
        { juce::TextButton::textColourOnId, 0xffffffff },
        { juce::TextButton::textColourOffId, 0xffffffff },
        { juce::ColourSelector::backgroundColourId, 0x00ffffff },
    };
    for (const auto& [id, argb] : colours)
        EXPECT_EQ (look.findColour (id).getARGB(), argb) << std::hex << id;
}

TEST (LookAndFeelHouse, ButtonAndComboBoxFontsArePlain14InTheDefaultFace)
{
    AltLookAndFeel look;
    juce::TextButton button;
    juce::ComboBox box;
    // The 40 passed here is the button height, yet the font must still be 14 high.
    for (const auto& font : { look.getTextButtonFont (button, 40), look.getComboBoxFont (box) })
    {
        EXPECT_EQ (font.getHeight(), 14.0f);
        EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }
}

TEST (LookAndFeelHouse, ToggledButtonShowsTheRedFrameInEveryState)
{
    AltLookAndFeel look;
    juce::TextButton button;
    button.setLookAndFeel (&look);
    button.setToggleState (true, juce::dontSendNotification);

    struct State
    {
        bool over, down;
    };
    // At 1 pixel wide or tall, every pixel lies on the perimeter, so the frame must cover the
    // whole button even with no room inside it.
    for (const auto size : { juce::Point<int> (60, 24), { 1, 24 }, { 60, 1 } })
    {
        button.setSize (size.x, size.y);
        for (const auto state : { State { false, false }, { true, false }, { true, true } })
        {
            SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y));
            juce::Image image (juce::Image::ARGB, size.x, size.y, true);
            juce::Graphics g (image);
            // The background is drawn directly rather than through paint, so only the frame is
            // tested, in the normal, hover and pressed states.
            look.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonOnColourId), state.over,
                                       state.down);
            for (auto p : perimeter (size.x, size.y))
                ASSERT_TRUE (isFrameRed (image.getPixelAt (p.x, p.y))) << p.x << ", " << p.y;
        }
    }

    // A button one pixel wide shows only the frame, 0xe6ff0000 (give or take the rounding of
    // premultiplied pixels).
    button.setSize (1, 24);
    const auto frame = renderComponent (button).getPixelAt (0, 10);
    EXPECT_EQ (frame.getAlpha(), 0xe6);
    EXPECT_GE (frame.getRed(), 0xfb);
    EXPECT_EQ (frame.getGreen() + frame.getBlue(), 0);

    // Off: the white outline, no red anywhere.
    button.setSize (60, 24);
    button.setToggleState (false, juce::dontSendNotification);
    // When the button is off, it renders through the component and shows the white outline. Pixel
    // (30, 0) is the middle of the top edge.
    const auto off = renderComponent (button);
    for (auto p : perimeter (60, 24))
        ASSERT_FALSE (isFrameRed (off.getPixelAt (p.x, p.y))) << p.x << ", " << p.y;
    EXPECT_EQ (off.getPixelAt (30, 0), juce::Colours::white);
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeelHouse, ConnectedEdgesHaveSquareCorners)
{
    struct Case
    {
        int connected;
        bool squareTopLeft, squareTopRight, squareBottomLeft, squareBottomRight;
    };
    using B = juce::Button;
    // Each connected side squares the two corners it touches. For example, right plus bottom
    // squares every corner except the top-left.
    const Case cases[] = {
        { 0, false, false, false, false },
        { B::ConnectedOnLeft, true, false, true, false },
        { B::ConnectedOnTop, true, true, false, false },
        { B::ConnectedOnRight | B::ConnectedOnBottom, false, true, true, true },
        { B::ConnectedOnLeft | B::ConnectedOnRight | B::ConnectedOnTop | B::ConnectedOnBottom, true, true, true, true },
    };

    AltLookAndFeel look;
    juce::TextButton button;
    button.setLookAndFeel (&look);
    button.setSize (40, 20);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.connected);
        button.setConnectedEdges (c.connected);
        const auto image = renderComponent (button);
        // The outline's corner pixel: covered on a square corner, left out by a rounded one.
        const auto isSquare = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() >= 0xf0; };
        const auto isRound = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() == 0; };
        EXPECT_TRUE (c.squareTopLeft ? isSquare (0, 0) : isRound (0, 0));
        EXPECT_TRUE (c.squareTopRight ? isSquare (39, 0) : isRound (39, 0));
        EXPECT_TRUE (c.squareBottomLeft ? isSquare (0, 19) : isRound (0, 19));
        EXPECT_TRUE (c.squareBottomRight ? isSquare (39, 19) : isRound (39, 19));
    }
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeelHouse, ComboArrowsAre70PercentOfTheArrowAlphaEnabledOrNot)
{
    AltLookAndFeel look;
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    box.setSize (100, 20);   // arrow button x 84, y 0, 16 x 20
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);

    // The alpha is 70% of the arrow colour's alpha: 0.7 × 255 = 178.5 gives 0xb2, and 0.7 × 128 =
    // 89.6 gives 90. Transparent background and outline colours mean that only the arrows add
    // alpha.
    for (const auto& [arrow, alpha] : { std::pair { 0xffffffffu, 0xb2 }, { 0x80ffffffu, 90 } })
    {
        box.setColour (juce::ComboBox::arrowColourId, juce::Colour (arrow));
        for (const auto enabled : { true, false })
        {
            SCOPED_TRACE (juce::String::toHexString ((int) arrow) + (enabled ? " enabled" : " disabled"));
            // Disabled boxes are expected to show the same alpha, so the look does not dim the
            // arrow.
            box.setEnabled (enabled);
            const auto image = renderComponent (box);
            EXPECT_EQ (image.getPixelAt (92, 8).getAlpha(), alpha);    // upper triangle
            EXPECT_EQ (image.getPixelAt (92, 11).getAlpha(), alpha);   // lower triangle
            EXPECT_EQ (image.getPixelAt (92, 10).getAlpha(), 0);       // the gap between them
            EXPECT_EQ (image.getPixelAt (92, 2).getAlpha(), 0);        // no button background
        }
    }
    box.setLookAndFeel (nullptr);
}

TEST (LookAndFeelHouse, EverySliderGetsTheFixedLayout)
{
    AltLookAndFeel look;
    for (const auto position :
         { juce::Slider::NoTextBox, juce::Slider::TextBoxLeft, juce::Slider::TextBoxAbove, juce::Slider::TextBoxBelow })
    {
        juce::Slider slider (juce::Slider::RotaryVerticalDrag, position);
        // A text box of 80 × 30 is requested, yet the layout ignores it, whatever its position.
        slider.setTextBoxStyle (position, false, 80, 30);
        slider.setBounds (0, 0, 93, 56);
        const auto layout = look.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (25, 0, 48, 48));
        EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (-2, 32, 37, 15));

        // The look is attached only at this point, so the text box is laid out by it. With
        // NoTextBox there may be no Label, so the check is skipped.
        slider.setLookAndFeel (&look);
        if (auto* textBox = textBoxOf (slider))
        {
            EXPECT_EQ (textBox->getBounds(), juce::Rectangle<int> (-2, 32, 37, 15));
        }
        slider.setLookAndFeel (nullptr);
    }
}

//==================================================================================================
TEST (LookAndFeelHouse, DefaultFontsRenderInRobotoWhileAProcessorLives)
{
    auto processor = std::make_unique<CorvaneAudioProcessor>();
    ASSERT_NE (dynamic_cast<CorvaneAudioProcessor::TarnwellLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()),
               nullptr);

    // A font with no name takes the default sans-serif face, which must be Roboto Regular while
    // the processor lives. The monospaced face is left alone.
    const auto plain = juce::Font (14.0f).getTypefacePtr();
    EXPECT_EQ (plain->getName(), "Roboto");
    EXPECT_EQ (plain->getStyle(), "Regular");
    const juce::Font monospaced (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain);
    EXPECT_NE (monospaced.getTypefacePtr()->getName(), "Roboto");

    // Set on one component only, the house look changes no typeface.
    processor.reset();
    // With the processor gone, attaching the house look to a single label leaves its typeface as
    // it was.
    AltLookAndFeel look;
    juce::Label label;
    label.setLookAndFeel (&look);
    EXPECT_NE (label.getFont().getTypefacePtr()->getName(), "Roboto");
    label.setLookAndFeel (nullptr);
}

TEST (LookAndFeelHouse, OneSharedDefaultUntilTheLastProcessorGoes)
{
    // The label is made before any processor and has no look of its own. After the house look is
    // removed, it must follow the new default and still render.
    juce::Label survivor;   // a component without a look of its own outlives every processor

    auto first = std::make_unique<CorvaneAudioProcessor>();
    auto* house = &juce::LookAndFeel::getDefaultLookAndFeel();
    ASSERT_NE (dynamic_cast<CorvaneAudioProcessor::TarnwellLookAndFeel*> (house), nullptr);
    EXPECT_EQ (&survivor.getLookAndFeel(), house);

    auto second = std::make_unique<CorvaneAudioProcessor>();
    // A second processor shares the same default object. Deleting the first leaves that object in
    // place, because the second still lives.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), house);
    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), house);
    second.reset();

    auto& fallback = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE (&fallback, house);
    EXPECT_NE (dynamic_cast<juce::LookAndFeel_V4*> (&fallback), nullptr);   // the framework's own
    EXPECT_EQ (&survivor.getLookAndFeel(), &fallback);

    survivor.setSize (80, 20);
    survivor.setText ("still here", juce::dontSendNotification);
    EXPECT_TRUE (renderComponent (survivor).isValid());
}

TEST (LookAndFeelHouse, ProcessorsMadeAndDeletedOnAnotherThreadChangeTheDefaultOnTheMessageThreadBeforeReturning)
{
    // Some hosts create and delete plug-in instances off the message thread, which keeps
    // running its loop meanwhile.
    const auto onWorker = [] (std::function<void()> fn) { onWorkerWhileTheMessageLoopRuns (fn); };

    using House = CorvaneAudioProcessor::TarnwellLookAndFeel;
    std::unique_ptr<CorvaneAudioProcessor> processor;
    onWorker ([&] { processor = std::make_unique<CorvaneAudioProcessor>(); });
    // The check runs as soon as the worker step returns, so the default must already be switched
    // by then.
    const auto* house = dynamic_cast<House*> (&juce::LookAndFeel::getDefaultLookAndFeel());
    ASSERT_NE (house, nullptr);
    EXPECT_EQ (juce::Font (14.0f).getTypefacePtr()->getName(), "Roboto");

    onWorker ([&] { processor.reset(); });
    // After deletion on the worker, the default is a LookAndFeel_V4 again and the default face is
    // no longer Roboto.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), house);
    EXPECT_NE (dynamic_cast<juce::LookAndFeel_V4*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_NE (juce::Font (14.0f).getTypefacePtr()->getName(), "Roboto");
}
