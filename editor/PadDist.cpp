/*
 * Keeps the polar view's crosshair and dot positions as pad fractions and draws them.
 * updatePosition is where these are computed, both when the editor passes new parameter values and
 * during a drag. A drag passes the dragged azimuth and distance with the stored elevation and
 * width, so the pad follows the pointer before the host answers.
 */
#include "PadDist.h"

#include "Pad.h"
#include "PadGeometry.h"

PadDist::PadDist (CorvaneAudioProcessor& p)
    : markerX (p.getParameter (CorvaneAudioProcessor::azimuthIndex)),
      markerY (p.getParameter (CorvaneAudioProcessor::distanceIndex)),
      azimuth (p.getParameter (CorvaneAudioProcessor::azimuthIndex)),
      elevation (p.getParameter (CorvaneAudioProcessor::elevationIndex)),
      radius (p.getParameter (CorvaneAudioProcessor::distanceIndex)),
      width (p.getParameter (CorvaneAudioProcessor::widthIndex)),
      processor (p),
      azimuthGesture (p, CorvaneAudioProcessor::azimuthIndex),
      distanceGesture (p, CorvaneAudioProcessor::distanceIndex)
{
    // Nothing shows before the first update: the dots lie off the pad.
    sourceX.fill (-100.0f);
    sourceY.fill (-100.0f);
}

PadDist::~PadDist() = default;

void PadDist::updatePosition (juce::Colour colour, float az, float el, float dist, float w)
{
    widgetColour = colour;
    drawColour = PadGeometry::isNear (dist) ? juce::Colour (0xffd50d1b) : colour;
    azimuth = az;
    elevation = el;
    radius = PadGeometry::fullDistanceRadius * dist;
    width = w;

    // Azimuth 0.5 gives t = π/2, so the crosshair sits above the centre: at distance 1 it is at x
    // 0.5, y (1 − fullDistanceRadius) / 2.
    const auto t = PadGeometry::polarDirection (az);
    const auto marker = PadGeometry::polarPoint (t, radius);
    markerX = marker.x;
    markerY = marker.y;

    const auto& configuration = InputConfigurations::byId (processor.inputConfigID.load (std::memory_order_relaxed));
    const auto sources = juce::jlimit (0, CorvaneAudioProcessor::maxSources, configuration.sources);
    // Elevation 0.5 keeps the dots at the crosshair's radius; at 0 or 1 the squeeze is 0 and all
    // dots fall on the centre. Slots past the source count keep older values and are never drawn.
    const auto squeeze = PadGeometry::poleSqueeze (el);
    for (int i = 0; i < sources; ++i)
    {
        const auto u = PadGeometry::polarSourceDirection (t, configuration.angles[(size_t) i], w);
        const auto dot = PadGeometry::polarPoint (u, radius * squeeze);
        sourceX[(size_t) i] = dot.x;
        sourceY[(size_t) i] = dot.y;
    }

    repaint();
}

void PadDist::mouseDown (const juce::MouseEvent& e)
{
    azimuthGesture.begin();
    distanceGesture.begin();
    mouseDrag (e);
}

void PadDist::mouseDrag (const juce::MouseEvent& e)
{
    const auto values = PadGeometry::polarDragValues (e.x, e.y, (float) getWidth(), (float) getHeight());
    // A pointer at the middle of the top edge gives azimuth 0.5 and, lying beyond the
    // full-distance ring, distance 1.
    updatePosition (processor.getWidgetColour(), values.azimuth, elevation, values.distance, width);

    azimuthGesture.set (values.azimuth);
    distanceGesture.set (values.distance);
}

void PadDist::mouseUp (const juce::MouseEvent&)
{
    azimuthGesture.end();
    distanceGesture.end();
}

void PadDist::mouseDoubleClick (const juce::MouseEvent&) {}

void PadDist::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (widgetColour);
    drawPadCrosshair (g, markerX * w, markerY * h);

    const auto& configuration = InputConfigurations::byId (processor.inputConfigID.load (std::memory_order_relaxed));
    const auto sources = juce::jlimit (0, CorvaneAudioProcessor::maxSources, configuration.sources);
    if (sources == 0)
        return;

    g.setColour (drawColour);
    // Dot size follows the stored elevation, not the distance: 10 px on the horizon.
    const auto d = PadGeometry::polarDotDiameter (elevation);
    for (int i = 0; i < sources; ++i)
        g.fillEllipse (sourceX[(size_t) i] * w - d * 0.5f, sourceY[(size_t) i] * h - d * 0.5f, d, d);
}

void PadDist::resized() {}
