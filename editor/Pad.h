#pragma once

#include "ParameterGesture.h"
#include "../lookandfeel/EditorGeometry.h"
#include "../engine/CorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The grid view's position pad: an unrolled map of all directions, azimuth from left to right
    (back, left, front, right, back) wrapping round at the sides, elevation from top (up) to
    bottom (down). It draws a crosshair at the source's direction and one dot per source of the
    input configuration, fanned out by the width and pulled together towards the poles; a drag
    sets azimuth and elevation.

    The editor writes the public fields from the processor and repaints the pad; a drag moves the
    crosshair at once and the rest follows at the editor's next refresh. */
class Pad : public juce::Component
{
public:
    explicit Pad (CorvaneAudioProcessor& processor);
    ~Pad() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    /** A double click is just two clicks: nothing is reset. */
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    float azimuth;   // parameter values, written by the editor
    float elevation;
    float distance;
    float width;
    float posX;   // crosshair position, 0..1 of the pad
    float posY;
    juce::Colour drawColour { Palette::blue };   // the dots
    juce::Colour widgetColour { 0x00000000 };    // the crosshair: the instance's colour

private:
    CorvaneAudioProcessor& processor;
    ParameterGesture azimuthGesture, elevationGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pad)
};

/** Draws the four arms of a position crosshair at (cx, cy) in the current colour. */
void drawPadCrosshair (juce::Graphics& g, float cx, float cy);
