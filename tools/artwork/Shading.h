#pragma once

#include <juce_graphics/juce_graphics.h>

/** Small drawing helpers shared by the pictures: polar positions, soft shadows and grain. */
namespace Shading
{
/** The point at radius r from centre, at angle a in radians clockwise from 12 o'clock. */
juce::Point<float> onCircle (juce::Point<float> centre, float r, float a);

/** An arc of radius r around centre from angle a to angle b (clockwise from 12 o'clock). */
juce::Path arc (juce::Point<float> centre, float r, float a, float b);

/** Fills the shape blurred (Gaussian, standard deviation sigma) and moved by offset, in
        colour: a soft shadow or glow beneath whatever is drawn next. */
void softShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float sigma,
                 juce::Point<float> offset);

/** Adds monochrome grain of the given amplitude (in 8-bit steps) to the area; the same seed
        gives the same grain. */
void addGrain (juce::Image& image, juce::Rectangle<int> area, int amplitude, juce::int64 seed);
}   // namespace Shading
