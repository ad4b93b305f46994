/*
 * Sets the house colours once in the constructor and overrides the framework's version-3 drawing
 * of buttons, combo boxes and the slider layout, along with the fonts of their text. Fonts that
 * ask for the default sans-serif face come from the bundled Roboto resource when it is present.
 * Each button background builds one rounded outline and uses it three times: a gradient fill, a
 * faint inner highlight and a white stroke.
 */
#include "AltLookAndFeel.h"

#include "../resources/Resources.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
// Plain, height 14, in the default sans-serif face (so Roboto Regular under the house look).
juce::Font houseFont() { return juce::Font (14.0f, juce::Font::plain); }
}   // namespace

AltLookAndFeel::AltLookAndFeel()
{
    const auto highlight = juce::Colour (0xf65ec5da).withAlpha (0.75f);

    setColour (juce::ComboBox::backgroundColourId, juce::Colours::black);
    setColour (juce::ComboBox::buttonColourId, juce::Colours::black);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::whitesmoke);
    setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, highlight);
    setColour (juce::TextEditor::focusedOutlineColourId, highlight);
    setColour (juce::TextButton::buttonColourId, juce::Colours::white);
    setColour (juce::TextButton::buttonOnColourId, juce::Colours::white);
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentWhite);
}

juce::Typeface::Ptr AltLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // The match is by name, so only fonts that ask for the default sans-serif face switch; when
    // the resource is absent, the base class answers.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        const auto roboto = Resources::find (ResourceNames::robotoRegular);
        if (roboto.data != nullptr)
            return juce::Typeface::createSystemTypefaceFor (roboto.data, (size_t) roboto.size);
    }
    return juce::LookAndFeel_V3::getTypefaceForFont (font);
}

void AltLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                           const juce::Colour& backgroundColour, bool isMouseOverButton,
                                           bool isButtonDown)
{
    // Saturation rises to 1.3× while the button or one of its children has keyboard focus and
    // drops to 0.9× otherwise; a disabled button is drawn at half alpha.
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                    .withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);
    // contrasting moves the colour towards black or white, by 0.2 when pressed and by 0.1 when
    // only hovered.
    if (isButtonDown || isMouseOverButton)
        base = base.contrasting (isButtonDown ? 0.2f : 0.1f);

    // The outline is inset by half a pixel on each side so the 1-pixel stroke stays inside the
    // bounds; a button 1 pixel or less across gets no body at all.
    const auto w = (float) button.getWidth() - 1.0f;
    const auto h = (float) button.getHeight() - 1.0f;
    if (w > 0.0f && h > 0.0f)
    {
        // Corners on a connected edge stay square, so grouped buttons join flush.
        const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
        const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
        juce::Path outline;
        // The flags run top-left, top-right, bottom-left, bottom-right, so a button connected on
        // its left gets both left corners square.
        outline.addRoundedRectangle (0.5f, 0.5f, w, h, 4.0f, 4.0f, ! (left || top), ! (right || top),
                                     ! (left || bottom), ! (right || bottom));

        g.setGradientFill (juce::ColourGradient::vertical (base.brighter (0.2f), 0.0f, base.darker (0.25f), h));
        g.fillPath (outline);

        // A highlight just inside the upper edge, then the white outline.
        const auto brightness = base.getBrightness();
        // Alpha grows with the square of the brightness, so dark buttons get almost none: alpha
        // 0.9 and brightness 0.5 give 0.4 × 0.9 × 0.25 = 0.09.
        g.setColour (juce::Colours::white.withAlpha (0.4f * base.getFloatAlpha() * brightness * brightness));
        // Each y becomes (y + 1) × (h − 1.6) / h, which pulls the outline inside itself; with h =
        // 23, the top edge moves from 0.5 to about 1.4 and the bottom from 23.5 to about 22.8.
        g.strokePath (outline, juce::PathStrokeType (1.0f),
                      juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, (h - 1.6f) / h));
        g.setColour (juce::Colours::white);
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }

    // The frame is drawn over the full bounds after the body, so it shows even on buttons too
    // small to get one.
    if (button.getToggleState())
    {
        g.setColour (juce::Colours::red.withAlpha (0.9f));
        g.drawRect (0, 0, button.getWidth(), button.getHeight(), 1);
    }
}

juce::Font AltLookAndFeel::getTextButtonFont (juce::TextButton&, int) { return houseFont(); }

void AltLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                   int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height);

    const auto x = (float) buttonX, y = (float) buttonY, w = (float) buttonW, h = (float) buttonH;
    juce::Path arrows;
    // The up triangle runs from a tip at a quarter of the height to a base at 45 %, and the down
    // one mirrors it from 75 % to 55 %; both span 30 to 70 % of the width.
    arrows.addTriangle (x + 0.5f * w, y + 0.25f * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    arrows.addTriangle (x + 0.5f * w, y + 0.75f * h, x + 0.7f * w, y + 0.55f * h, x + 0.3f * w, y + 0.55f * h);

    // The same arrows whether or not the box is enabled.
    const auto arrow = box.findColour (juce::ComboBox::arrowColourId);
    // Uses 70 % of the arrow colour's own alpha; for example, 200 becomes 140.
    g.setColour (arrow.withAlpha ((juce::uint8) juce::roundToInt ((float) arrow.getAlpha() * 0.7f)));
    g.fillPath (arrows);
}

juce::Font AltLookAndFeel::getComboBoxFont (juce::ComboBox&) { return houseFont(); }

juce::Slider::SliderLayout AltLookAndFeel::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    // The layout is fixed whatever the slider; the text box starts 2 pixels left of the slider and
    // overlaps the lower part of the knob.
    layout.sliderBounds = { 25, 0, 48, 48 };
    layout.textBoxBounds = { -2, 32, 37, 15 };
    return layout;
}
