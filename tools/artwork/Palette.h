#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the artwork. The named ones are the product's key colours; the rest keep every
    picture in one dark, cool-grey family. */
namespace Palette
{
    // Key colours.
    inline const juce::Colour blue { 0xff0b72f2 };          // the instance colour, icons
    inline const juce::Colour red { 0xffd50d1b };           // near sources
    inline const juce::Colour lightGrey { 0xffb2b5b8 };     // captions and scales
    inline const juce::Colour pointer { 0xff5ec5da };       // knob pointers and value arcs
    inline const juce::Colour centreMarker { 0xffb9e01f };  // yellow-green centre marker
    inline const juce::Colour paleGold { 0xffe6d29a };      // light behind the gain knob
    inline const juce::Colour logoRed { 0xffdf0c3b };       // the logo card's field

    // Meter gradient.
    inline const juce::Colour meterRed { 0xffff0101 };
    inline const juce::Colour meterOrange { 0xffff8a12 };
    inline const juce::Colour meterYellow { 0xfffcf05d };
    inline const juce::Colour meterYellowGreen { 0xffc5f045 };
    inline const juce::Colour meterGreen { 0xff3bf028 };

    // Surfaces, darkest first.
    inline const juce::Colour header { 0xff0c0d0f };
    inline const juce::Colour groove { 0xff16171a };
    inline const juce::Colour surroundLow { 0xff141518 };
    inline const juce::Colour surroundHigh { 0xff23252a };
    inline const juce::Colour bezel { 0xff2c2f34 };
    inline const juce::Colour edgeLight { 0xff3a3e44 };
    inline const juce::Colour midGrey { 0xff6e7379 };

    // The light pads.
    inline const juce::Colour padCentre { 0xffc9ccd0 };
    inline const juce::Colour padEdge { 0xffa3a7ac };
    inline const juce::Colour padInk { 0xff2a2d31 };
}
