/*
 * Renders the three knob film strips as frames stacked vertically in one image. For each strip, a
 * static body image is drawn once. drawStrip then visits every frame: it shifts the origin down
 * one frame, clips, copies the body and calls a per-kind callback. The callback draws only the
 * parts that move: the value arc, the markers and the pointer. All geometry is measured from the
 * frame centre, and angles come from pointerAngle, which spreads the frames evenly across ±travel.
 * The two dark strips share one body builder; the silver strip uses its own.
 */
#include "Artwork.h"
#include "lookandfeel/EditorGeometry.h"
#include "Shading.h"

#include <cmath>

// The three knob film strips. Frame n shows the knob at n / 126 of its travel; the pointer sweeps
// clockwise from 8 o'clock (frame 0) through 12 o'clock (frame 63) to 4 o'clock (frame 126). The
// knob bodies are drawn once and reused, so only the pointer and the value arc change between
// frames.

namespace
{
// Every radius in this file is measured from this point, half a frame from the top-left corner.
constexpr float frameCentre = Artwork::knobFrameSize * 0.5f;
const juce::Point<float> centre { frameCentre, frameCentre };
constexpr float travel = juce::MathConstants<float>::pi * 2.0f / 3.0f;   // 120 degrees each way

// Maps frame 0 to −travel and the last frame to +travel in equal steps. For example, with 127
// frames, frame 63 gives −travel + 2·travel·63/126 = 0, the middle of the sweep.
float pointerAngle (int frame) { return -travel + 2.0f * travel * (float) frame / (float) (Artwork::knobFrames - 1); }

juce::Path circle (juce::Point<float> c, float r)
{
    juce::Path p;
    p.addEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    return p;
}

void fillDot (juce::Graphics& g, juce::Point<float> c, float diameter, juce::Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (c.x - diameter * 0.5f, c.y - diameter * 0.5f, diameter, diameter);
}

void strokeRadial (juce::Graphics& g, float angle, float from, float to, float thickness)
{
    // Draws a straight tick or pointer segment along a radius, from radius `from` out to radius
    // `to`, at the given angle.
    g.drawLine ({ Shading::onCircle (centre, from, angle), Shading::onCircle (centre, to, angle) }, thickness);
}

void drawStrip (juce::Image& strip, const juce::Image& body, bool clipToInner,
                void (*drawMoving) (juce::Graphics&, int))
{
    juce::Graphics g (strip);
    for (int frame = 0; frame < Artwork::knobFrames; ++frame)
    {
        // Saving and restoring the state each frame matters. Without it, setOrigin would add up
        // from frame to frame and each clip would shrink the previous one.
        juce::Graphics::ScopedSaveState state (g);
        // Frame n is drawn n frame heights down the strip.
        g.setOrigin (0, frame * Artwork::knobFrameSize);
        // The dark knobs are shown without their 5-pixel margin, so nothing may be drawn there.
        g.reduceClipRegion (clipToInner ? juce::Rectangle<int> (5, 5, 60, 60) : juce::Rectangle<int> (0, 0, 70, 70));
        // The body is copied unchanged into every frame. Only drawMoving makes frames differ.
        g.drawImageAt (body, 0, 0);
        drawMoving (g, frame);
    }
}

//==================================================================================================
// The dark knob: a scale arc with ticks around a dark body with a thin light-blue inner ring.
constexpr float scaleRadius = 27.0f;
// The value arc runs between the scale (radius 27) and the body (radius 18), so it overlaps
// neither.
constexpr float valueRadius = 22.8f;
constexpr float valueThickness = 2.6f;
constexpr float darkBodyRadius = 18.0f;

juce::Image darkKnobBody()
{
    juce::Image body (juce::Image::ARGB, Artwork::knobFrameSize, Artwork::knobFrameSize, true);
    juce::Graphics g (body);

    // Scale: a white arc over the travel with a tick every tenth and a longer one at the top.
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    // The scale spans the whole travel. Eleven ticks follow (i = 0 to 10); the sixth, at angle 0,
    // is longer and thicker.
    g.strokePath (Shading::arc (centre, scaleRadius, -travel, travel), juce::PathStrokeType (1.0f));
    for (int i = 0; i <= 10; ++i)
    {
        const auto a = -travel + 2.0f * travel * (float) i / 10.0f;
        strokeRadial (g, a, scaleRadius, i == 5 ? 29.6f : 29.0f, i == 5 ? 1.3f : 1.0f);
    }

    // The value arc's track, lit by the moving part.
    g.setColour (juce::Colour (0xff24272b));
    // The dark track is stroked at the same radius and width as the lit value arc, which is later
    // painted over it.
    g.strokePath (Shading::arc (centre, valueRadius, -travel, travel), juce::PathStrokeType (valueThickness));

    // Body with its shadow, a light top edge and the inner ring.
    const auto bodyPath = circle (centre, darkBodyRadius);
    // The shadow is drawn before the body fill so that only its blurred, offset rim remains
    // visible.
    Shading::softShadow (g, bodyPath, juce::Colours::black.withAlpha (0.85f), 1.5f, { 0.0f, 1.5f });
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4b4f56), centre.x - 6.0f, centre.y - 9.0f,
                                             juce::Colour (0xff16181b), centre.x + 8.0f, centre.y + 16.0f, true));
    g.fillPath (bodyPath);
    // A vertical gradient, light at the top and dark at the bottom, is used to stroke the body's
    // edge just inside its radius. This gives a bevel lit from above.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), 0.0f, centre.y - darkBodyRadius,
                                             juce::Colours::black.withAlpha (0.3f), 0.0f, centre.y + darkBodyRadius,
                                             false));
    g.strokePath (circle (centre, darkBodyRadius - 0.5f), juce::PathStrokeType (1.0f));
    g.setColour (Palette::pointer.withAlpha (0.55f));
    g.strokePath (circle (centre, 14.5f), juce::PathStrokeType (0.9f));
    return body;
}

void drawDarkPointer (juce::Graphics& g, float angle)
{
    g.setColour (Palette::pointer.withAlpha (0.25f));
    // A wide, faint stroke under the solid pointer acts as a glow. Both run from radius 6 to 13 at
    // the same angle.
    strokeRadial (g, angle, 6.0f, 13.0f, 4.2f);
    g.setColour (Palette::pointer);
    juce::Path line;
    line.startNewSubPath (Shading::onCircle (centre, 6.0f, angle));
    line.lineTo (Shading::onCircle (centre, 13.0f, angle));
    g.strokePath (line, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawValueArc (juce::Graphics& g, float from, float to)
{
    // Arcs shorter than 1e-4 radians are skipped, so a frame whose value sits exactly at the arc's
    // start draws no arc.
    if (std::abs (to - from) < 1.0e-4f)
        return;
    g.setColour (Palette::pointer);
    g.strokePath (Shading::arc (centre, valueRadius, from, to), juce::PathStrokeType (valueThickness));
}

void bipolarFrame (juce::Graphics& g, int frame)
{
    const auto angle = pointerAngle (frame);
    const auto top = Shading::onCircle (centre, valueRadius, 0.0f);
    // At the centre frame, the arc is replaced by a marker dot at angle 0. On every other frame,
    // the arc grows from angle 0 toward the pointer, to either side.
    if (frame == Artwork::knobCentreFrame)
    {
        fillDot (g, top, 4.4f, Palette::centreMarker);
    }
    else
    {
        drawValueArc (g, 0.0f, angle);
        // One frame either side of the centre, the arc is very short, so a dot in the pointer
        // colour also marks angle 0. This keeps the smallest off-centre value visible.
        if (std::abs (frame - Artwork::knobCentreFrame) == 1)
            fillDot (g, top, 4.0f, Palette::pointer);
    }
    drawDarkPointer (g, angle);
}

void unipolarFrame (juce::Graphics& g, int frame)
{
    const auto angle = pointerAngle (frame);
    // At frame 0 there is no arc, only a marker dot at the start of travel. Later frames fill from
    // −travel up to the pointer.
    if (frame == 0)
        fillDot (g, Shading::onCircle (centre, valueRadius, -travel), 4.4f, Palette::centreMarker);
    else
        drawValueArc (g, -travel, angle);
    drawDarkPointer (g, angle);
}

//==================================================================================================
// The silver knob: brushed metal with a fine tick ring, a white mark at the minimum and a dot at
// the maximum.
constexpr float silverRadius = 22.0f;

juce::Image silverKnobBody()
{
    juce::Image body (juce::Image::ARGB, Artwork::knobFrameSize, Artwork::knobFrameSize, true);
    juce::Graphics g (body);

    g.setColour (juce::Colour (0xff7d8288));
    // 25 ticks from radius 26 outward. Every sixth (i = 0, 6, 12, 18, 24) reaches 29.5; the rest
    // stop at 28.5.
    for (int i = 0; i <= 24; ++i)
        strokeRadial (g, -travel + 2.0f * travel * (float) i / 24.0f, 26.0f, i % 6 == 0 ? 29.5f : 28.5f, 1.0f);

    g.setColour (juce::Colours::white);
    // A thick white minimum mark at −travel and a white dot at +travel, both outside the tick
    // ring.
    strokeRadial (g, -travel, 27.0f, 32.5f, 2.0f);
    fillDot (g, Shading::onCircle (centre, 30.5f, travel), 3.4f, juce::Colours::white);

    const auto bodyPath = circle (centre, silverRadius);
    Shading::softShadow (g, bodyPath, juce::Colours::black.withAlpha (0.6f), 2.0f, { 0.0f, 2.0f });

    {
        juce::Graphics::ScopedSaveState state (g);
        // Clipping to the body circle keeps the sheen wedges and the brushing rings inside the
        // knob.
        g.reduceClipRegion (bodyPath);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffe4e7ea), centre.y - silverRadius,
                                                           juce::Colour (0xff9aa0a6), centre.y + silverRadius));
        g.fillPath (bodyPath);

        // Anisotropic sheen of brushed metal: light and dark sectors that alternate around the axis.
        const int sectors = 180;
        for (int i = 0; i < sectors; ++i)
        {
            const auto a = juce::MathConstants<float>::twoPi * (float) i / (float) sectors;
            // cos(2(a − 0.6)) completes two cycles per turn, giving two light and two dark lobes
            // on opposite sides. Positive values add white up to alpha 0.3; negative values add
            // black up to alpha 0.12.
            const auto sheen = std::cos (2.0f * (a - 0.6f));
            juce::Path wedge;
            wedge.addPieSegment (centre.x - silverRadius, centre.y - silverRadius, silverRadius * 2.0f,
                                 silverRadius * 2.0f, a,
                                 a + juce::MathConstants<float>::twoPi / (float) sectors + 0.01f, 0.0f);
            g.setColour (sheen > 0.0f ? juce::Colours::white.withAlpha (0.3f * sheen)
                                      : juce::Colours::black.withAlpha (-0.12f * sheen));
            g.fillPath (wedge);
        }

        // Concentric brushing.
        juce::Random random (70);
        // A fixed seed makes the same brushing every run. Rings every 0.6 pixels from radius 1 up
        // to below 22 give 35 strokes, each randomly light or dark with alpha 0.03 to 0.08.
        for (float r = 1.0f; r < silverRadius; r += 0.6f)
        {
            const auto light = random.nextBool();
            g.setColour (
                (light ? juce::Colours::white : juce::Colours::black).withAlpha (0.03f + 0.05f * random.nextFloat()));
            g.strokePath (circle (centre, r), juce::PathStrokeType (0.6f));
        }
    }

    // Bevel: light upper rim, dark lower rim, thin dark outline.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.9f), centre.y - silverRadius,
                                                       juce::Colours::black.withAlpha (0.35f),
                                                       centre.y + silverRadius));
    // Drawn after the clip is restored, so the bevel and outline may reach the body edge and just
    // beyond it.
    g.strokePath (circle (centre, silverRadius - 0.8f), juce::PathStrokeType (1.2f));
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (circle (centre, silverRadius + 0.2f), juce::PathStrokeType (0.8f));

    // A slightly sunken centre cap.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.18f), centre.y - 7.0f,
                                                       juce::Colours::white.withAlpha (0.3f), centre.y + 7.0f));
    g.strokePath (circle (centre, 7.0f), juce::PathStrokeType (1.0f));
    return body;
}

void silverFrame (juce::Graphics& g, int frame)
{
    const auto angle = pointerAngle (frame);
    // The centre marker sits outside the body, above the top ticks, and appears only at the centre
    // frame.
    if (frame == Artwork::knobCentreFrame)
        fillDot (g, Shading::onCircle (centre, 31.5f, 0.0f), 3.6f, Palette::centreMarker);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    juce::Path shadow;
    // The shadow is the pointer line moved 0.8 pixels down and drawn first, so the pointer covers
    // it except along its lower edge.
    shadow.startNewSubPath (Shading::onCircle (centre, 9.0f, angle).translated (0.0f, 0.8f));
    shadow.lineTo (Shading::onCircle (centre, 19.5f, angle).translated (0.0f, 0.8f));
    g.strokePath (shadow, juce::PathStrokeType (2.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path line;
    line.startNewSubPath (Shading::onCircle (centre, 9.0f, angle));
    line.lineTo (Shading::onCircle (centre, 19.5f, angle));
    g.setColour (Palette::pointer.darker (0.15f));
    g.strokePath (line, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
}   // namespace

namespace Artwork
{
// The dark body is built fresh for each strip. Only the silver strip is left unclipped and may
// draw into the frame margin.
void bipolarKnobStrip (juce::Image& strip, const Typography&) { drawStrip (strip, darkKnobBody(), true, bipolarFrame); }

void unipolarKnobStrip (juce::Image& strip, const Typography&)
{
    drawStrip (strip, darkKnobBody(), true, unipolarFrame);
}

void silverKnobStrip (juce::Image& strip, const Typography&)
{
    drawStrip (strip, silverKnobBody(), false, silverFrame);
}
}   // namespace Artwork
