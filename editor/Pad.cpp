/*
 * Draws the grid view's position pad and turns presses and drags into azimuth and elevation
 * changes: a press begins a gesture on each parameter and applies its own point, each drag sends
 * the new position, and the release ends both.
 */
#include "Pad.h"

#include "PadGeometry.h"

void drawPadCrosshair (juce::Graphics& g, float cx, float cy)
{
    for (const auto& arm : PadGeometry::crosshairArms (cx, cy))
        g.drawLine (arm, PadGeometry::crosshairThickness);
}

// The crosshair starts at the parameter values; y is flipped because the pad has up at the top, so
// elevation 1 gives posY 0.
Pad::Pad (CorvaneAudioProcessor& p)
    : azimuth (p.getParameter (CorvaneAudioProcessor::azimuthIndex)),
      elevation (p.getParameter (CorvaneAudioProcessor::elevationIndex)),
      distance (p.getParameter (CorvaneAudioProcessor::distanceIndex)),
      width (p.getParameter (CorvaneAudioProcessor::widthIndex)),
      posX (azimuth),
      posY (1.0f - elevation),
      processor (p),
      azimuthGesture (p, CorvaneAudioProcessor::azimuthIndex),
      elevationGesture (p, CorvaneAudioProcessor::elevationIndex)
{
}

Pad::~Pad() = default;

void Pad::mouseDown (const juce::MouseEvent& e)
{
    azimuthGesture.begin();
    elevationGesture.begin();
    mouseDrag (e);
}

void Pad::mouseDrag (const juce::MouseEvent& e)
{
    const auto position = PadGeometry::gridDragPosition (e.x, e.y, (float) getWidth(), (float) getHeight());
    posX = position.x;
    posY = position.y;
    repaint();

    // Elevation is the flipped y: a pointer at a quarter of the width and half the height sends
    // azimuth 0.25 (left) and elevation 0.5.
    azimuthGesture.set (position.x);
    elevationGesture.set (1.0f - position.y);
}

void Pad::mouseUp (const juce::MouseEvent&)
{
    azimuthGesture.end();
    elevationGesture.end();
}

void Pad::mouseDoubleClick (const juce::MouseEvent&) {}

void Pad::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto px = posX * w, py = posY * h;

    g.setColour (widgetColour);
    drawPadCrosshair (g, px, py);
    // Near an edge the arms are drawn again on the other side: on a 400 px pad a crosshair at x
    // 395 reaches to 407, so a copy goes at -5.
    if (const auto copy = PadGeometry::wrappedCopy (px, PadGeometry::crosshairReach, w))
        drawPadCrosshair (g, *copy, py);

    const auto& configuration = InputConfigurations::byId (processor.inputConfigID.load (std::memory_order_relaxed));
    const auto sources = juce::jlimit (0, CorvaneAudioProcessor::maxSources, configuration.sources);
    if (sources == 0)
        return;

    g.setColour (drawColour);
    const auto d = PadGeometry::gridDotDiameter (distance);
    const auto squeeze = PadGeometry::poleSqueeze (posY);
    for (int i = 0; i < sources; ++i)
    {
        const auto x = PadGeometry::gridSourceX (px, configuration.angles[(size_t) i], w, width, squeeze);
        g.fillEllipse (x - d * 0.5f, py - d * 0.5f, d, d);
        if (const auto copy = PadGeometry::wrappedCopy (x, d, w))
            g.fillEllipse (*copy - d * 0.5f, py - d * 0.5f, d, d);
    }
}

void Pad::resized() {}
