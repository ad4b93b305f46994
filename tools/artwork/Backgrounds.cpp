/*
 * Paints the two editor background pictures into an image the caller supplies. Both begin with
 * drawEditorFrame, which has to run first because drawSurround fills the whole image; header,
 * meter scale and bottom bar are then drawn over it through one Graphics context. The polar view
 * adds the dotted disc with rings, bearings and the listener's head, plus the elevation groove.
 * The grid view adds a dotted azimuth by elevation grid with caption boxes. Fixed random seeds
 * make every run give identical pixels.
 */
#include "Artwork.h"
#include "lookandfeel/EditorGeometry.h"
#include "Shading.h"
#include "Typography.h"

#include <cmath>

// The two editor backgrounds. Both share the frame (header, surround, meter scale, bottom bar with
// the knob captions); the polar view adds the top-view disc and the elevation scale, the grid view
// the azimuth x elevation grid. Every position below is where the editor puts the component that
// the printed feature belongs to.

namespace
{
using Weight = Typography::Weight;

namespace L = EditorLayout;

const juce::Point<float> polarCentre = L::polarPad.getCentre();
// Centre line of the elevation slider; the groove, ticks and horizon cross are all drawn on it.
const float elevationAxisX = (float) L::elevationSlider.getX() + (float) L::elevationSlider.getWidth() * 0.5f;
// The ends of the thumb travel are the slider bounds inset by the thumb indent, so the ±90 ticks
// sit where the thumb centre stops.
const float elevationTop = (float) (L::elevationSlider.getY() + L::elevationThumbIndent);
const float elevationBottom = (float) (L::elevationSlider.getBottom() - L::elevationThumbIndent);
// 27 is the width of a meter strip picture (27 x 332 in the catalogue), so this is the strip's
// horizontal centre, inputStrip.x + 13.5.
const float inputStripCentreX = (float) L::inputStrip.x + 27.0f * 0.5f;
// One caption per entry of L::knobX, in the same order; drawBottomBar reads the first four.
const char* const knobCaptions[] = { "Azi.", "Elev.", "Dist.", "Width" };

// Moves a coordinate to the middle of its pixel so a 1 px line covers one pixel row or column
// instead of blurring across two; 100.7 becomes 100.5.
float snap (float v) { return std::floor (v) + 0.5f; }

// Maps +10 dB to meterTop and -60 dB to meterTop + meterHeight over a 70 dB span; 0 dB lands 10/70
// of the height below the top.
float dbToY (int db) { return (float) L::meterTop + (float) (10 - db) / 70.0f * (float) L::meterHeight; }

//==================================================================================================
void drawSurround (juce::Image& image)
{
    {
        // This Graphics sits in its own block so it is destroyed before Shading::addGrain receives
        // the image; a second context is opened afterwards for the vignette.
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient::vertical (Palette::surroundHigh, 0.0f, Palette::surroundLow,
                                                           (float) image.getHeight()));
        g.fillAll();
        // Faint diagonal brushing.
        juce::Random random (503);
        // Starting at minus the height lets 45-degree lines that begin left of the image still
        // reach its lower-left corner; each line runs from (i, 0) to (i + height, height), 3 px
        // apart. The fixed seed 503 makes the alpha jitter the same on every run.
        for (int i = -image.getHeight(); i < image.getWidth(); i += 3)
        {
            g.setColour (juce::Colours::white.withAlpha (0.008f + 0.012f * random.nextFloat()));
            g.drawLine ((float) i, 0.0f, (float) (i + image.getHeight()), (float) image.getHeight(), 1.0f);
        }
    }
    Shading::addGrain (image, image.getBounds(), 3, 556);

    juce::Graphics g (image);
    // Radial gradient: transparent at (220, 220), reaching 45 % black at the distance to (-40,
    // 540), about 412 px, so the corners darken most.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, 220.0f, 220.0f,
                                   juce::Colours::black.withAlpha (0.45f), -40.0f, 540.0f, true);
    g.setGradientFill (vignette);
    g.fillAll();
}

void drawHeader (juce::Graphics& g, const Typography& type)
{
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff15171a), 0.0f, Palette::header, (float) L::headerHeight));
    g.fillRect (0, 0, L::width, L::headerHeight);
    // A black row under the header followed by a light row one pixel lower gives a bevelled edge;
    // the bottom bar repeats the pattern.
    g.setColour (juce::Colours::black);
    g.fillRect (0, L::headerHeight, L::width, 1);
    g.setColour (Palette::edgeLight.withAlpha (0.6f));
    g.fillRect (0, L::headerHeight + 1, L::width, 1);

    // Wordmark: the maker's bars, its name and the product.
    const float bars[] = { 5, 9, 13, 8, 11 };
    // Five bars bottom-aligned at y = 19 (top = 19 minus height), 3.5 px apart and 2 px wide; only
    // the middle one is tinted blue.
    for (int i = 0; i < 5; ++i)
    {
        g.setColour (i == 2 ? Palette::blue.brighter (0.25f) : juce::Colours::white.withAlpha (0.85f));
        g.fillRoundedRectangle (12.0f + (float) i * 3.5f, 19.0f - bars[i], 2.0f, bars[i], 0.8f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.92f));
    const auto maker =
        type.textPath ("TARNWELL", type.font (Weight::medium, 6.5f, 0.2f), 34.0f, 18.0f, juce::Justification::left);
    g.fillPath (maker);
    // The divider and the product name follow the measured ink of the first word's path, so
    // another font or tracking moves them along: divider 7 px right of the ink, name 7 px right of
    // the divider.
    const auto divider = (int) std::round (maker.getBounds().getRight()) + 7;
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillRect (divider, 9, 1, 11);
    g.setColour (Palette::pointer);
    type.drawText (g, "Orvel Pan", type.font (Weight::regular, 8.5f, 0.03f), (float) divider + 7.0f, 18.5f,
                   juce::Justification::left);

    g.setColour (Palette::midGrey);
    // Right-justified at x = 515, so the text grows leftwards from that point.
    type.drawText (g, "FIRST-ORDER AMBISONIC PANNER", type.font (Weight::regular, 5.5f, 0.2f), 515.0f, 17.0f,
                   juce::Justification::right);
}

void drawMeterScale (juce::Graphics& g, const Typography& type)
{
    // A recessed well behind the meters and their scale.
    juce::Path well;
    // The well is filled dark, then stroked with a vertical gradient that is dark at the top and
    // lit at the bottom, so it reads as recessed.
    well.addRoundedRectangle (434.0f, 38.0f, 117.0f, 362.0f, 5.0f);
    g.setColour (juce::Colour (0xff0f1012));
    g.fillPath (well);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.8f), 38.0f,
                                                       Palette::edgeLight.withAlpha (0.7f), 400.0f));
    g.strokePath (well, juce::PathStrokeType (1.0f));

    const auto captionFont = type.font (Weight::medium, 7.0f, 0.12f);
    g.setColour (Palette::lightGrey);
    type.drawText (g, "IN", captionFont, inputStripCentreX, 53.0f, juce::Justification::centred);
    type.drawText (g, "OUT", captionFont, (float) L::outputMeterX[0] + 16.5f, 53.0f, juce::Justification::centred);
    g.setColour (Palette::midGrey);
    type.drawText (g, "dB", type.font (Weight::regular, 6.0f), 536.0f, 53.0f, juce::Justification::right);

    // Grooves for the four output meters, matching those of the input strip.
    for (auto x : L::outputMeterX)
    {
        g.setColour (Palette::groove);
        // Each groove is 5 px wide starting one pixel left of the meter x, with bezel lines on
        // both outer columns, leaving the 3 px that composeEditor's meter bars fill.
        g.fillRect (x - 1, L::meterTop, 5, L::meterHeight);
        g.setColour (Palette::bezel);
        g.fillRect (x - 1, L::meterTop, 1, L::meterHeight);
        g.fillRect (x + 3, L::meterTop, 1, L::meterHeight);
    }

    const auto numberFont = type.font (Weight::regular, 6.5f);
    // Eight rows, +10 to -60 dB. row rounds y - 0.5 so the 1 px line covers the pixel y falls in;
    // ticks at multiples of 20 dB are 6 px long, the others 4, and 0 dB is drawn brighter.
    for (int db = 10; db >= -60; db -= 10)
    {
        const auto y = dbToY (db);
        const auto row = (int) std::round (y - 0.5f);
        g.setColour (juce::Colours::white.withAlpha (db == 0 ? 0.16f : 0.07f));
        g.fillRect (L::inputStrip.x, row, 66, 1);
        g.setColour (db == 0 ? Palette::lightGrey : Palette::midGrey);
        g.fillRect (508, row, db % 20 == 0 ? 6 : 4, 1);
        g.setColour (db == 0 ? juce::Colours::white : Palette::lightGrey);
        // The label baseline sits 3.25 px below the line, rounded to a whole pixel, which centres
        // the figures on their line.
        type.drawText (g, juce::String (db), numberFont, 536.0f, std::round (y + 3.25f), juce::Justification::right);
    }
}

void drawBottomBar (juce::Graphics& g, const Typography& type)
{
    const auto top = (float) L::bottomBarTop;
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff1e2024), top, juce::Colour (0xff0f1012), (float) L::height));
    g.fillRect (0, L::bottomBarTop, L::width, L::height - L::bottomBarTop);
    g.setColour (juce::Colours::black);
    g.fillRect (0, L::bottomBarTop, L::width, 1);
    g.setColour (Palette::edgeLight.withAlpha (0.7f));
    g.fillRect (0, L::bottomBarTop + 1, L::width, 1);

    // Thin dividers between the knob slots.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // Each divider is a black column with a faint white column one pixel to its right, so it reads
    // as a groove cut into the bar.
    for (auto x : { 110, 212, 320, 426 })
        g.fillRect (x, 424, 1, 68);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    for (auto x : { 111, 213, 321, 427 })
        g.fillRect (x, 424, 1, 68);

    // Seats for the four dark knobs.
    for (auto x : L::knobX)
    {
        // A shadowed ring of radius 25 around each knob frame's centre, stroked from dark at the
        // top to light at the bottom.
        const auto c = L::knobFrame (x).getCentre();
        juce::Path seat;
        seat.addEllipse (c.x - 25.0f, c.y - 25.0f, 50.0f, 50.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillPath (seat);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.6f), c.y - 25.0f,
                                                           juce::Colours::white.withAlpha (0.09f), c.y + 25.0f));
        g.strokePath (seat, juce::PathStrokeType (1.0f));
    }

    // The gain knob sits on a plate lit in pale gold.
    const auto c = L::gainFrame.getCentre();
    juce::Path plate;
    plate.addEllipse (c.x - 34.0f, c.y - 34.0f, 68.0f, 68.0f);
    // The gold glow is painted before the plate, so the plate covers its inner part.
    Shading::softShadow (g, plate, Palette::paleGold.withAlpha (0.3f), 5.0f, {});
    // The gradient's focus is up and left of the plate centre, which puts the highlight towards
    // the top-left.
    g.setGradientFill (juce::ColourGradient (Palette::paleGold.brighter (0.1f), c.x - 10.0f, c.y - 14.0f,
                                             Palette::paleGold.darker (0.45f), c.x + 18.0f, c.y + 36.0f, true));
    g.fillPath (plate);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.strokePath (plate, juce::PathStrokeType (1.0f));

    // Captions above the text boxes, which sit left of each knob.
    const auto font = type.font (Weight::regular, 7.5f, 0.04f);
    // All five captions, gain included, share this one baseline taken from the gain text box.
    const auto baseline = L::gainTextBox.getY() - 7.0f;
    g.setColour (Palette::lightGrey);
    for (int i = 0; i < 4; ++i)
        type.drawText (g, knobCaptions[i], font, L::knobTextBox (L::knobX[i]).getCentreX(), baseline,
                       juce::Justification::centred);
    type.drawText (g, "Gain", font, L::gainTextBox.getCentreX(), baseline, juce::Justification::centred);
}

void drawEditorFrame (juce::Image& image, const Typography& type)
{
    // The surround repaints the whole image, so it comes before the other parts; it takes the
    // image rather than a Graphics because it hands the pixels to Shading::addGrain part-way
    // through.
    drawSurround (image);
    juce::Graphics g (image);
    drawHeader (g, type);
    drawMeterScale (g, type);
    drawBottomBar (g, type);
}

//==================================================================================================
void fillDotted (juce::Graphics& g, const juce::Path& area, juce::Colour centre, juce::Colour edge,
                 juce::Point<float> middle, float reach)
{
    // Radial gradient from centre at middle to edge at distance reach; then a dot every 6 px
    // starting 3 px in, clipped to area so no dot crosses a curved edge.
    g.setGradientFill (juce::ColourGradient (centre, middle.x, middle.y, edge, middle.x + reach, middle.y, true));
    g.fillPath (area);

    // Saves the clip so the reduceClipRegion below ends with this function and later drawing is
    // not confined to area.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    const auto box = area.getBounds();
    g.setColour (juce::Colours::black.withAlpha (0.16f));
    for (float y = box.getY() + 3.0f; y < box.getBottom(); y += 6.0f)
        for (float x = box.getX() + 3.0f; x < box.getRight(); x += 6.0f)
            g.fillEllipse (x - 0.7f, y - 0.7f, 1.4f, 1.4f);
}

void drawHead (juce::Graphics& g, juce::Point<float> c)
{
    // Drawn first and faint, so the head paints over the upper half of the shoulders.
    juce::Path shoulders;
    shoulders.addEllipse (c.x - 33.0f, c.y - 4.0f, 66.0f, 22.0f);
    g.setColour (Palette::padInk.withAlpha (0.22f));
    g.fillPath (shoulders);

    juce::Path head;
    // Head, two ears and a nose triangle pointing up (apex at c.y - 19) form one path, so the
    // shadow and the gradient treat them as a single shape.
    head.addEllipse (c.x - 12.0f, c.y - 14.0f, 24.0f, 28.0f);
    head.addEllipse (c.x - 15.0f, c.y - 4.0f, 5.0f, 10.0f);   // ears
    head.addEllipse (c.x + 10.0f, c.y - 4.0f, 5.0f, 10.0f);
    juce::Path nose;
    nose.addTriangle (c.x + 5.0f, c.y - 10.0f, c.x - 5.0f, c.y - 10.0f, c.x, c.y - 19.0f);
    head.addPath (nose);

    Shading::softShadow (g, head, juce::Colours::black.withAlpha (0.4f), 1.5f, { 0.0f, 1.5f });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4e55), c.x - 4.0f, c.y - 8.0f, Palette::padInk,
                                             c.x + 6.0f, c.y + 16.0f, true));
    g.fillPath (head);

    // An 8 px cross over the head marks the exact centre.
    g.setColour (Palette::lightGrey);
    g.fillRect (c.x - 4.0f, c.y - 0.5f, 8.0f, 1.0f);
    g.fillRect (c.x - 0.5f, c.y - 4.0f, 1.0f, 8.0f);
}

void drawPolarPad (juce::Graphics& g, const Typography& type)
{
    const auto c = polarCentre;
    // The disc reaches 4.5 px past the 4 m ring, so the outer ring and its ticks sit inside its
    // edge.
    const auto discRadius = L::fullDistance + 4.5f;

    juce::Path disc;
    disc.addEllipse (c.x - discRadius, c.y - discRadius, discRadius * 2.0f, discRadius * 2.0f);
    Shading::softShadow (g, disc, juce::Colours::black.withAlpha (0.9f), 3.0f, { 0.0f, 2.0f });
    fillDotted (g, disc, Palette::padCentre, Palette::padEdge, c, discRadius);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (disc, juce::PathStrokeType (1.0f));

    // Bearing lines every 30 degrees and ticks every 10 on the 4 m ring.
    for (int deg = 0; deg < 360; deg += 10)
    {
        // 36 ticks inward from the 4 m ring: 7 px at multiples of 30 degrees, 4 px otherwise. At
        // multiples of 30 a faint spoke also runs from the 1 m ring (a quarter of fullDistance) to
        // the tick's inner end.
        const auto a = juce::degreesToRadians ((float) deg);
        g.setColour (juce::Colours::black.withAlpha (deg % 30 == 0 ? 0.45f : 0.3f));
        g.drawLine ({ Shading::onCircle (c, L::fullDistance - (deg % 30 == 0 ? 7.0f : 4.0f), a),
                      Shading::onCircle (c, L::fullDistance, a) },
                    1.0f);
        if (deg % 30 == 0)
        {
            g.setColour (juce::Colours::black.withAlpha (0.1f));
            g.drawLine (
                { Shading::onCircle (c, 0.25f * L::fullDistance, a), Shading::onCircle (c, L::fullDistance - 7.0f, a) },
                1.0f);
        }
    }

    // Distance rings at 1, 2, 3 and 4 m; sources closer than 1 m are drawn red.
    const auto ringFont = type.font (Weight::regular, 6.0f);
    for (int metres = 1; metres <= 4; ++metres)
    {
        // Ring m has radius fullDistance × m / 4, so fullDistance is the 4 m radius. The 1 m ring
        // is dashed red, 3 on and 2.5 off; the 4 m ring is heavier and darker than the 2 and 3 m
        // rings.
        const auto r = L::fullDistance * (float) metres / 4.0f;
        juce::Path ring;
        ring.addEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
        if (metres == 1)
        {
            juce::Path dashed;
            const float dashes[] = { 3.0f, 2.5f };
            juce::PathStrokeType (1.2f).createDashedStroke (dashed, ring, dashes, 2);
            g.setColour (Palette::red.withAlpha (0.8f));
            g.fillPath (dashed);
        }
        else
        {
            g.setColour (juce::Colours::black.withAlpha (metres == 4 ? 0.6f : 0.35f));
            g.strokePath (ring, juce::PathStrokeType (metres == 4 ? 1.3f : 1.0f));
        }
        g.setColour ((metres == 1 ? Palette::red : Palette::padInk).withAlpha (0.75f));
        // Labels are right-justified 3 px inside each ring's right edge, with the baseline 3 px
        // above the centre line.
        type.drawText (g, juce::String (metres) + " m", ringFont, c.x + r - 3.0f, c.y - 3.0f,
                       juce::Justification::right);
    }

    drawHead (g, c);
}

void drawElevationScale (juce::Graphics& g, const Typography& type)
{
    const auto x = elevationAxisX;
    // The horizon is the midpoint of the thumb travel.
    const auto middle = (elevationTop + elevationBottom) * 0.5f;

    juce::Path groove;
    groove.addRoundedRectangle (x - 1.5f, elevationTop, 3.0f, elevationBottom - elevationTop, 1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillPath (groove);
    g.setColour (Palette::edgeLight.withAlpha (0.5f));
    g.strokePath (groove, juce::PathStrokeType (0.8f));

    for (int deg = -90; deg <= 90; deg += 10)
    {
        // 19 ticks from -90 to +90: y = middle - deg / 90 × half the travel, so +90 lands on
        // elevationTop and -90 on elevationBottom. Multiples of 30 get long ticks, and every tick
        // starts 4 px out from the groove on each side.
        const auto y = snap (middle - (float) deg / 90.0f * (middle - elevationTop));
        const auto major = deg % 30 == 0;
        const auto length = major ? 6.0f : 3.0f;
        g.setColour (major ? Palette::lightGrey.withAlpha (0.8f) : Palette::midGrey);
        g.drawLine (x - 4.0f - length, y, x - 4.0f, y, 1.0f);
        g.drawLine (x + 4.0f, y, x + 4.0f + length, y, 1.0f);
    }

    // The horizon: a cross at the middle of the travel.
    g.setColour (Palette::lightGrey);
    g.fillRect (x - 5.0f, snap (middle) - 0.75f, 10.0f, 1.5f);
    g.fillRect (x - 0.75f, snap (middle) - 5.0f, 1.5f, 10.0f);

    const auto font = type.font (Weight::medium, 7.0f, 0.12f);
    g.setColour (Palette::lightGrey);
    type.drawText (g, "UP", font, x, 69.0f, juce::Justification::centred);
    type.drawText (g, "DOWN", font, x, 372.0f, juce::Justification::centred);
}

//==================================================================================================
void drawCaptionBox (juce::Graphics& g, const Typography& type, const juce::String& text, juce::Point<float> anchor,
                     juce::Justification where)
{
    const auto font = type.font (Weight::medium, 6.0f, 0.12f);
    // The text is laid out at the origin only to measure its ink width; the box is that width
    // rounded up plus 8 px, and 12 px high.
    const auto ink = type.textPath (text, font, 0.0f, 0.0f, juce::Justification::left).getBounds();
    const auto w = std::ceil (ink.getWidth()) + 8.0f;
    const auto h = 12.0f;
    // Centred by default; with left or right justification the anchor becomes the box's left or
    // right edge, which keeps the BACK captions inside the grid's sides.
    auto left = std::round (anchor.x - w * 0.5f);
    if (where.testFlags (juce::Justification::left))
        left = anchor.x;
    else if (where.testFlags (juce::Justification::right))
        left = anchor.x - w;
    const juce::Rectangle<float> box { left, std::round (anchor.y - h * 0.5f), w, h };

    g.setColour (juce::Colours::black.withAlpha (0.88f));
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (Palette::lightGrey);
    type.drawText (g, text, font, box.getCentreX(), box.getY() + 9.0f, juce::Justification::centred);
}

void drawGridPad (juce::Graphics& g, const Typography& type)
{
    const auto area = L::gridPad;
    juce::Path rect;
    rect.addRectangle (area);
    Shading::softShadow (g, rect, juce::Colours::black.withAlpha (0.9f), 3.0f, { 0.0f, 2.0f });
    // The gradient fades from the grid centre over a reach of 0.6 × the grid width.
    fillDotted (g, rect, Palette::padCentre, Palette::padEdge, area.getCentre(), area.getWidth() * 0.6f);

    // Azimuth every 22.5 degrees (back, left, front, right, back on every fourth line) and
    // elevation every 22.5 degrees (horizon in the middle).
    const auto columnX = [&] (int k) { return snap (area.getX() + area.getWidth() * (float) k / 16.0f); };
    const auto rowY = [&] (int j) { return snap (area.getY() + area.getHeight() * (float) j / 8.0f); };
    for (int k = 1; k < 16; ++k)
    {
        // Column 8 (front) is darkest, columns 4 and 12 medium; the quarter columns are also drawn
        // heavier. Row 4, the horizon, follows the same rule, with rows 2 and 6 medium.
        g.setColour (juce::Colours::black.withAlpha (k == 8 ? 0.75f : (k % 4 == 0 ? 0.5f : 0.18f)));
        g.drawLine (columnX (k), area.getY(), columnX (k), area.getBottom(), k % 4 == 0 ? 1.2f : 1.0f);
    }
    for (int j = 1; j < 8; ++j)
    {
        g.setColour (juce::Colours::black.withAlpha (j == 4 ? 0.75f : (j % 2 == 0 ? 0.45f : 0.18f)));
        g.drawLine (area.getX(), rowY (j), area.getRight(), rowY (j), j == 4 ? 1.2f : 1.0f);
    }
    // The outline is drawn after the lines, so it covers their ends.
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRect (area, 1.0f);

    const auto horizon = rowY (4);
    // Captions sit on the horizon: BACK inset 3 px at both sides, LEFT, FRONT and RIGHT on the
    // quarter columns, and UP and DOWN on the front column 10 px inside the top and bottom.
    drawCaptionBox (g, type, "BACK", { area.getX() + 3.0f, horizon }, juce::Justification::left);
    drawCaptionBox (g, type, "LEFT", { columnX (4), horizon }, juce::Justification::centred);
    drawCaptionBox (g, type, "FRONT", { columnX (8), horizon }, juce::Justification::centred);
    drawCaptionBox (g, type, "RIGHT", { columnX (12), horizon }, juce::Justification::centred);
    drawCaptionBox (g, type, "BACK", { area.getRight() - 3.0f, horizon }, juce::Justification::right);
    drawCaptionBox (g, type, "UP", { columnX (8), area.getY() + 10.0f }, juce::Justification::centred);
    drawCaptionBox (g, type, "DOWN", { columnX (8), area.getBottom() - 10.0f }, juce::Justification::centred);
}
}   // namespace

namespace Artwork
{
void polarViewBackground (juce::Image& image, const Typography& type)
{
    // The frame comes first because it repaints the whole image; a new Graphics is opened for the
    // pad once drawEditorFrame's own context has gone.
    drawEditorFrame (image, type);
    juce::Graphics g (image);
    drawPolarPad (g, type);
    drawElevationScale (g, type);
}

void gridViewBackground (juce::Image& image, const Typography& type)
{
    drawEditorFrame (image, type);
    juce::Graphics g (image);
    drawGridPad (g, type);
}
}   // namespace Artwork
