#pragma once

#include "ParameterGesture.h"
#include "../lookandfeel/EditorGeometry.h"
#include "../engine/CorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The polar view's position pad: the scene seen from above with the listener at the centre and
    the front at the top. The angle around the centre is the azimuth and the distance from it the
    distance (4 m at 0.92 of the half size); the dots grow with the elevation and move to the
    centre towards the poles. A drag sets azimuth and distance. */
class PadDist : public juce::Component
{
public:
    explicit PadDist (CorvaneAudioProcessor& processor);
    ~PadDist() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    /** A double click is just two clicks: nothing is reset. */
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Recomputes crosshair and dots for the instance colour and the parameter values, and
        repaints. */
    void updatePosition (juce::Colour colour, float azimuth, float elevation, float distance, float width);

    juce::Point<float> getMarker() const noexcept { return { markerX, markerY }; }
    juce::Point<float> getSource (int index) const { return { sourceX[(size_t) index], sourceY[(size_t) index] }; }
    juce::Colour getDrawColour() const noexcept { return drawColour; }
    juce::Colour getWidgetColour() const noexcept { return widgetColour; }

private:
    std::array<float, 8> sourceX;   // dot centres, 0..1 of the pad
    std::array<float, 8> sourceY;
    float markerX, markerY;   // crosshair, 0..1 of the pad
    float azimuth, elevation;
    float radius;   // crosshair distance from the centre, fraction of half the pad
    float width;
    juce::Colour drawColour { Palette::blue };
    juce::Colour widgetColour { 0x00000000 };
    CorvaneAudioProcessor& processor;
    ParameterGesture azimuthGesture, distanceGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PadDist)
};
