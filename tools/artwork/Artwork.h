#pragma once

#include "lookandfeel/EditorGeometry.h"

#include <juce_graphics/juce_graphics.h>

class Typography;

/** The drawing routines of the artwork, one per picture of the catalogue. Each draws into a
    blank image of the picture's size. The positions they use are those at which the editor
    places its components, so printed features land under the right control. */
namespace Artwork
{
using DrawFunction = void (*) (juce::Image&, const Typography&);

void polarViewBackground (juce::Image&, const Typography&);
void gridViewBackground (juce::Image&, const Typography&);

void fumaChannelOrderLabel (juce::Image&, const Typography&);
void ambixChannelOrderLabel (juce::Image&, const Typography&);
void meterBar (juce::Image&, const Typography&);
void meterStrip1 (juce::Image&, const Typography&);
void meterStrip2 (juce::Image&, const Typography&);
void meterStrip3 (juce::Image&, const Typography&);
void meterStrip4 (juce::Image&, const Typography&);
void meterStrip5 (juce::Image&, const Typography&);

void optionsIcon (juce::Image&, const Typography&);
void gridViewIcon (juce::Image&, const Typography&);
void polarViewIcon (juce::Image&, const Typography&);
void greyEyeIcon (juce::Image&, const Typography&);
void darkEyeIcon (juce::Image&, const Typography&);
void logoCard (juce::Image&, const Typography&);

void silverKnobStrip (juce::Image&, const Typography&);
void bipolarKnobStrip (juce::Image&, const Typography&);
void unipolarKnobStrip (juce::Image&, const Typography&);

// Knob strips: 127 frames of 70 x 70 stacked from top (minimum) to bottom (maximum).
inline constexpr int knobFrameSize = FilmStripLayout::frameSize;
inline constexpr int knobFrames = FilmStripLayout::frames;
inline constexpr int knobCentreFrame = FilmStripLayout::centreFrame;
}   // namespace Artwork
