/*
 * Tests the about panel in isolation. Each case builds it through AboutPanel, whose link opener
 * records addresses instead of opening a browser. The cases check three things: the three children
 * and their layout; that a click anywhere but the link hides the panel while a link click records
 * the address and leaves it shown; and that the card, rendered over an editor backdrop, matches
 * the card image blended at the panel's card opacity. overBackground computes that blend and near
 * compares it within a per-channel tolerance.
 */
#include "editor/WelcomeGUI.h"

#include "LookAndFeelRendering.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

using namespace PanelTests;

namespace
{
// Built from the panel's own constants, so the pixel test follows any change to the card's
// placement.
const juce::Rectangle<int> cardArea { WelcomeGUI::cardX, WelcomeGUI::cardY, WelcomeGUI::cardWidth,
                                      WelcomeGUI::cardHeight };
// Fixed areas matched against the children's bounds; the pixel test skips them because text covers
// the card there.
const juce::Rectangle<int> titleArea { 133, 130, 175, 52 };
const juce::Rectangle<int> linkArea { 138, 314, 168, 22 };

/** The panel with a recording link opener; the house look is the default while `look` lives. */
struct AboutPanel
{
    // The panel starts visible so that a click which hides it shows up as a change in isVisible.
    AboutPanel() { panel.setVisible (true); }

    // Declared first, so it is constructed before the panel and destroyed after it; the panel
    // never exists without the house look.
    CorvaneAudioProcessor look;
    std::vector<juce::String> opened;
    // The opener writes into opened, which is declared above and so already exists when the panel
    // is built.
    WelcomeGUI panel { [this] (const juce::URL& address) { opened.push_back (address.toString (false)); } };
};

/** A card pixel drawn at 75 % opacity over a background pixel. */
juce::Colour overBackground (juce::Colour background, juce::Colour card)
{
    // The effective alpha multiplies the card's opacity by the card pixel's own alpha. If a is
    // 0.75, a channel with 0 under and 200 over gives 150.
    const float a = WelcomeGUI::cardOpacity * card.getFloatAlpha();
    const auto channel = [a] (juce::uint8 under, juce::uint8 over)
    { return (juce::uint8) juce::roundToInt ((float) under * (1.0f - a) + (float) over * a); };
    // The three-channel constructor gives an opaque colour, which near's exact alpha check relies
    // on.
    return juce::Colour (channel (background.getRed(), card.getRed()), channel (background.getGreen(), card.getGreen()),
                         channel (background.getBlue(), card.getBlue()));
}

// Alpha must match exactly; the tolerance only absorbs rounding differences between the renderer's
// blend and this formula.
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance && a.getAlpha() == b.getAlpha();
}
}   // namespace

TEST (WelcomeGUI, ThreeChildrenWithTheTitleTheInvisibleButtonAndTheLink)
{
    AboutPanel about;
    auto& panel = about.panel;
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 556, 503));
    EXPECT_FALSE (panel.isOpaque());
    ASSERT_EQ (panel.getNumChildComponents(), 3);

    auto* title = dynamic_cast<juce::Label*> (panel.getChildComponent (0));
    auto* close = dynamic_cast<juce::TextButton*> (panel.getChildComponent (1));
    auto* link = dynamic_cast<juce::HyperlinkButton*> (panel.getChildComponent (2));
    ASSERT_TRUE (title != nullptr && close != nullptr && link != nullptr);

    EXPECT_EQ (title->getName(), "labelTitle");
    EXPECT_EQ (title->getText(), "Orvel Pan v1.2");
    EXPECT_EQ (title->getBounds(), titleArea);
    EXPECT_EQ (title->findColour (juce::Label::textColourId).getARGB(), 0xfffcfcfcu);
    EXPECT_EQ (title->getFont().getHeight(), 18.0f);

    EXPECT_EQ (close->getName(), "closeButton");
    EXPECT_TRUE (close->getButtonText().isEmpty());
    // The invisible button spans the whole panel, which is how clicks away from the link reach it.
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (0, 0, 556, 503));

    EXPECT_EQ (link->getName(), "tarnwell.example");
    EXPECT_EQ (link->getButtonText(), "tarnwell.example");
    EXPECT_EQ (link->getURL().toString (false), "https://tarnwell.example");
    EXPECT_EQ (link->getTooltip(), "https://tarnwell.example");
    EXPECT_EQ (link->getBounds(), linkArea);
    EXPECT_EQ (link->findColour (juce::HyperlinkButton::textColourId).getARGB(), 0xffe10035u);

    // The editor makes its panel with no arguments; that one opens the real browser.
    WelcomeGUI plain;
    EXPECT_EQ (plain.getBounds(), panel.getBounds());
}

TEST (WelcomeGUI, EveryClickButOneOnTheLinkHidesThePanel)
{
    struct Click
    {
        juce::Point<int> at;
        bool hides;
    };
    const Click clicks[] = {
        { titleArea.getCentre(), true }, { { 10, 10 }, true },
        { { 500, 480 }, true },          { { 120, 90 }, true },   // on the card
        { linkArea.getCentre(), false },
    };

    for (const auto& click : clicks)
    {
        // Each click gets a fresh panel, so a click that hides one does not affect the next.
        AboutPanel about;
        clickAt (about.panel, click.at);
        EXPECT_EQ (about.panel.isVisible(), ! click.hides) << click.at.toString();
        EXPECT_EQ (about.opened, click.hides ? std::vector<juce::String> {}
                                             : std::vector<juce::String> { "https://tarnwell.example" })
            << click.at.toString();
    }
}

TEST (WelcomeGUI, TheCardShowsAtThreeQuartersOverTheUndimmedEditor)
{
    AboutPanel about;
    EditorBackdrop editor;
    const auto background = renderComponent (editor);
    editor.addAndMakeVisible (about.panel);
    const auto shown = renderComponent (editor);
    const auto card = Resources::image (ResourceNames::logoCard);
    ASSERT_EQ (card.getBounds(), juce::Rectangle<int> (0, 0, 220, 280));

    int cardPixels = 0;
    // Samples every seventh pixel to keep the test quick. Outside the card the editor must be
    // unchanged, so no dimming veil is allowed.
    for (int y = 0; y < shown.getHeight(); y += 7)
    {
        for (int x = 0; x < shown.getWidth(); x += 7)
        {
            const auto under = background.getPixelAt (x, y);
            const auto pixel = shown.getPixelAt (x, y);
            if (! cardArea.contains (x, y))
            {
                ASSERT_EQ (pixel, under) << "no veil at " << x << ", " << y;
                continue;
            }
            if (titleArea.contains (x, y) || linkArea.contains (x, y))
                continue;

            const auto expected = overBackground (under, card.getPixelAt (x - cardArea.getX(), y - cardArea.getY()));
            EXPECT_TRUE (near (pixel, expected, 3)) << x << ", " << y << ": " << pixel.toDisplayString (true)
                                                    << " instead of " << expected.toDisplayString (true);
            ++cardPixels;
        }
    }
    // Guards against a vacuous pass. The 220 by 280 card sampled at steps of seven still gives
    // well over 800 points after the text areas are skipped.
    EXPECT_GT (cardPixels, 800);

    // The card is there, but not opaque: in its red field the editor still shows through.
    const juce::Point<int> redField { cardArea.getX() + 60, cardArea.getY() + 40 };
    // The card pixel is fully opaque, so a different shown pixel proves the card opacity is below
    // one.
    ASSERT_EQ (card.getPixelAt (60, 40).getAlpha(), 255);
    EXPECT_NE (shown.getPixelAt (redField.x, redField.y), card.getPixelAt (60, 40));

    // The title in light text on the red field, the link in red on the white band.
    const auto countIn = [&] (juce::Rectangle<int> area, auto test)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += test (shown.getPixelAt (x, y)) ? 1 : 0;
        return count;
    };
    // Light text has high green and blue, unlike the red field beneath it.
    EXPECT_GT (countIn (titleArea, [] (juce::Colour c) { return c.getGreen() > 200 && c.getBlue() > 200; }), 30);
    // Red link text has high red and low green, unlike the white band beneath it.
    EXPECT_GT (countIn (linkArea, [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 100; }), 30);
}
