/*
 * Draws the small icons and the logo card straight into images the caller has already allocated.
 * Each public function opens its own Graphics on its image and paints once, so the call order does
 * not matter. The two eye icons share one tile-and-eye routine and differ only in ink. The logo
 * card combines a shadowed face, a red field, a rule, a row of bars and two lines of text. It is
 * the only function that uses the Typography it is passed; the others take it and ignore it.
 */
#include "Artwork.h"
#include "lookandfeel/EditorGeometry.h"
#include "Shading.h"
#include "Typography.h"

#include <cmath>

// The small icons of the editor and the options panel, and the logo card of the about panel.

namespace
{
// Returns the image's full area as floats, so the icons that use it place their shapes relative to
// whatever image size they are given.
juce::Rectangle<float> bounds (const juce::Image& image) { return image.getBounds().toFloat(); }

//==================================================================================================
// Eye icons: a light-grey rounded tile with an eye drawn in the given ink.
void drawEyeIcon (juce::Image& image, juce::Colour ink)
{
    juce::Graphics g (image);
    // The tile is inset 1 pixel and lit from above by a vertical gradient. The white stroke,
    // pulled in a further half pixel, keeps its 1-pixel highlight inside the filled edge.
    const auto tile = bounds (image).reduced (1.0f);
    g.setGradientFill (juce::ColourGradient::vertical (Palette::lightGrey.brighter (0.12f), tile.getY(),
                                                       Palette::lightGrey.darker (0.08f), tile.getBottom()));
    g.fillRoundedRectangle (tile, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.45f));
    g.drawRoundedRectangle (tile.reduced (0.5f), 3.5f, 1.0f);

    const auto c = tile.getCentre();
    juce::Path eye;
    // Two quadratic curves meet at corners 7.5 pixels either side of the centre. Their control
    // points are 8.5 above and below, so each curve peaks 4.25 from the centre, giving an almond
    // about 15 by 8.5 pixels.
    eye.startNewSubPath (c.x - 7.5f, c.y);
    eye.quadraticTo (c.x, c.y - 8.5f, c.x + 7.5f, c.y);
    eye.quadraticTo (c.x, c.y + 8.5f, c.x - 7.5f, c.y);
    eye.closeSubPath();
    g.setColour (ink);
    g.strokePath (eye, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillEllipse (c.x - 3.0f, c.y - 3.0f, 6.0f, 6.0f);
    // The highlight sits up and to the right of the 6-pixel pupil. It is painted after the ink so
    // it shows on top of it.
    g.setColour (Palette::lightGrey.brighter (0.3f));
    g.fillEllipse (c.x - 0.2f, c.y - 2.0f, 1.8f, 1.8f);
}

//==================================================================================================
// Logo card: a white card with a soft shadow; a red field with a thin rule in its upper half and
// the maker's logo (a row of short bars over the wordmark and a tagline) in its lower half.
const juce::Rectangle<float> cardFace { 12.0f, 12.0f, 196.0f, 258.0f };
const juce::Rectangle<float> redField { 23.0f, 23.0f, 174.0f, 211.0f };   // pixels 23..196, 23..233
// Absolute image row of the thin rule, in the upper half of the red field (rows 23 to 233, middle
// about 128).
constexpr int ruleRow = 107;

void drawLogoBars (juce::Graphics& g, float centreX, float baseline)
{
    // A short burst of levels, like a meter caught in motion.
    const float heights[] = { 5, 9, 14, 10, 19, 26, 17, 23, 12, 16, 8, 11, 5 };
    const auto count = (int) std::size (heights);
    const float barWidth = 3.0f, gap = 2.5f;
    // Centres the row of bars on centreX. For 13 bars: 13 × 3 + 12 × 2.5 = 69 wide, so the first
    // bar starts at centreX − 34.5. Every bar stands on the same baseline and rises by its listed
    // height.
    const auto left = centreX - ((float) count * barWidth + (float) (count - 1) * gap) * 0.5f;
    g.setColour (juce::Colours::white);
    for (int i = 0; i < count; ++i)
        g.fillRoundedRectangle (left + (float) i * (barWidth + gap), baseline - heights[i], barWidth, heights[i], 1.0f);
}
}   // namespace

namespace Artwork
{
void optionsIcon (juce::Image& image, const Typography&)
{
    juce::Graphics g (image);
    const auto c = bounds (image).getCentre();
    // Eight teeth give a step of 45 degrees. Each flat top spans ±0.17 of a step at radius 10.2,
    // about 15 degrees. Each root spans ±0.30 of a step at radius 7.6.
    const int teeth = 8;
    const float outer = 10.2f, inner = 7.6f;
    const auto step = juce::MathConstants<float>::twoPi / (float) teeth;

    juce::Path gear;
    for (int i = 0; i < teeth; ++i)
    {
        const auto a = (float) i * step;
        // Each tooth: a flat top a little narrower than its root.
        const juce::Point<float> points[] = { Shading::onCircle (c, inner, a - step * 0.30f),
                                              Shading::onCircle (c, outer, a - step * 0.17f),
                                              Shading::onCircle (c, outer, a + step * 0.17f),
                                              Shading::onCircle (c, inner, a + step * 0.30f) };
        // The first tooth opens the path. Each later tooth joins from the previous tooth's last
        // inner point, and that joining segment forms the gap between two teeth.
        if (i == 0)
            gear.startNewSubPath (points[0]);
        else
            gear.lineTo (points[0]);
        for (int k = 1; k < 4; ++k)
            gear.lineTo (points[k]);
    }
    gear.closeSubPath();
    gear.addEllipse (c.x - 3.3f, c.y - 3.3f, 6.6f, 6.6f);
    // Even-odd filling makes the 6.6-pixel circle cut a hole through the gear, whatever direction
    // the two subpaths wind.
    gear.setUsingNonZeroWinding (false);

    g.setColour (juce::Colours::white);
    g.fillPath (gear);
}

void gridViewIcon (juce::Image& image, const Typography&)
{
    juce::Graphics g (image);
    const auto area = bounds (image).reduced (0.5f);
    g.setColour (Palette::blue);
    g.fillRoundedRectangle (area, 3.5f);
    g.setColour (juce::Colours::white);
    const auto c = area.getCentre();
    // Two white 1.5-pixel bars cross at the centre. Each stops 3 pixels short of the tile's edges.
    g.fillRect (c.x - 0.75f, area.getY() + 3.0f, 1.5f, area.getHeight() - 6.0f);
    g.fillRect (area.getX() + 3.0f, c.y - 0.75f, area.getWidth() - 6.0f, 1.5f);
}

void polarViewIcon (juce::Image& image, const Typography&)
{
    juce::Graphics g (image);
    const auto area = bounds (image).reduced (0.5f);
    const auto c = area.getCentre();
    g.setColour (Palette::blue);
    g.fillEllipse (area);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    // A faint ring 4 pixels inside the disc edge, plus a solid centre dot.
    g.drawEllipse (area.reduced (4.0f), 1.0f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (c.x - 2.3f, c.y - 2.3f, 4.6f, 4.6f);
}

void greyEyeIcon (juce::Image& image, const Typography&) { drawEyeIcon (image, Palette::midGrey); }

void darkEyeIcon (juce::Image& image, const Typography&) { drawEyeIcon (image, juce::Colours::black); }

void logoCard (juce::Image& image, const Typography& type)
{
    juce::Graphics g (image);

    juce::Path face;
    face.addRoundedRectangle (cardFace, 3.0f);
    // The shadow is drawn before the face so the opaque face covers all of it except the soft rim
    // and the 2-pixel downward offset.
    Shading::softShadow (g, face, juce::Colours::black.withAlpha (0.45f), 3.0f, { 0.0f, 2.0f });
    g.setColour (juce::Colour (0xfffbfbfb));
    g.fillPath (face);
    g.setColour (juce::Colour (0xffdcdde0));
    g.strokePath (face, juce::PathStrokeType (1.0f));

    g.setColour (Palette::logoRed);
    g.fillRect (redField);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    // The rule is inset 14 pixels from each side of the red field and is 1 pixel tall.
    g.fillRect (redField.getX() + 14.0f, (float) ruleRow, redField.getWidth() - 28.0f, 1.0f);

    const auto centreX = redField.getCentreX();
    // The bars stand on row 176, so even the tallest (26) starts at row 150, in the lower half of
    // the field. Both text lines below are centred on the same x.
    drawLogoBars (g, centreX, 176.0f);
    g.setColour (juce::Colours::white);
    type.drawText (g, "TARNWELL", type.font (Typography::Weight::medium, 11.0f, 0.18f), centreX, 198.0f,
                   juce::Justification::centred);
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    type.drawText (g, "spatial audio tools", type.font (Typography::Weight::light, 6.0f, 0.06f), centreX, 214.0f,
                   juce::Justification::centred);
}
}   // namespace Artwork
