#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The editor's geometry and colours in one place. The artwork generator prints the backgrounds'
// features under these rectangles and the editor puts its components on them, so the pictures
// and the controls cannot drift apart. Graphics types only: the generator links juce_graphics.

/** Where the editor puts its components (editor pixels). */
namespace EditorLayout
{
inline constexpr int width = 556;
inline constexpr int height = 503;
inline constexpr int headerHeight = 28;    // aboutButton 0, 0, 173, 28 covers the wordmark
inline constexpr int bottomBarTop = 410;   // the options panel covers everything above

inline const juce::Rectangle<float> polarPad { 4.0f, 30.0f, 375.0f, 375.0f };   // padDist
inline constexpr float fullDistanceFraction = 0.92f;                            // of half the pad
inline constexpr float fullDistance = fullDistanceFraction * 375.0f * 0.5f;     // radius of 4 m
inline const juce::Rectangle<float> gridPad { 29.0f, 61.0f, 385.0f, 317.0f };   // pad
inline const juce::Rectangle<int> elevationSlider { 377, 70, 29, 293 };         // sliderEleVertical
inline constexpr int elevationThumbIndent = 9;                                  // thumb travel inset

inline const juce::Point<int> inputStrip { 441, 60 };           // inputVuMeters
inline constexpr int outputMeterX[] = { 472, 482, 492, 502 };   // 3 x 320 at y 60
inline constexpr int meterTop = 60;
inline constexpr int meterHeight = 320;
inline constexpr int meterWidth = 3;
inline const juce::Point<int> channelOrderLabel { 469, 385 };
inline constexpr int channelOrderLabelWidth = 38;
inline constexpr int channelOrderLabelHeight = 7;
inline const juce::Rectangle<int> optionsButton { 528, 5, 18, 18 };   // engrenage
inline const juce::Rectangle<int> viewButton { 408, 47, 19, 19 };     // imageButtonVue
inline const juce::Rectangle<int> aboutButton { 0, 0, 173, headerHeight };

// The four dark knobs (azimuth, elevation, distance, width): sliders at x, 433, 93 x 56, the
// frame drawn at x + 37, 441, 48 x 48 and the text box at x - 2, 465, 37 x 15.
inline constexpr int knobX[] = { 12, 115, 217, 325 };
inline constexpr int knobY = 433;
inline constexpr int knobWidth = 93;
inline constexpr int knobHeight = 56;
inline juce::Rectangle<int> knobSlider (int x) { return { x, knobY, knobWidth, knobHeight }; }
inline juce::Rectangle<float> knobFrame (int x) { return { (float) x + 37.0f, 441.0f, 48.0f, 48.0f }; }
inline juce::Rectangle<float> knobTextBox (int x) { return { (float) x - 2.0f, 465.0f, 37.0f, 15.0f }; }

// The gain knob: slider 434, 428, 114 x 70, its frame and its text box.
inline const juce::Rectangle<int> gainSlider { 434, 428, 114, 70 };
inline const juce::Rectangle<float> gainFrame { 479.0f, 428.0f, 70.0f, 70.0f };
inline const juce::Rectangle<float> gainTextBox { 436.0f, 465.0f, 41.0f, 15.0f };

/** The output meter of channel i (0..3). */
inline juce::Rectangle<int> outputMeter (int i) { return { outputMeterX[i], meterTop, meterWidth, meterHeight }; }
}   // namespace EditorLayout

/** The input meter strip: 29 x 338 at EditorLayout::inputStrip, its picture 27 x 332 at 0, 0,
    and the slots of its meters (strip pixels) for one to four rows of two. */
namespace MeterStripLayout
{
inline constexpr int width = 29;
inline constexpr int height = 338;
inline constexpr int imageWidth = 27;
inline constexpr int imageHeight = 332;
inline constexpr int leftColumnX = 6;   // inside the grooves at x 5..9 and 15..19
inline constexpr int rightColumnX = 16;
inline constexpr int grooveWidth = 5;
inline constexpr int leftGrooveX = leftColumnX - 1;
inline constexpr int rightGrooveX = rightColumnX - 1;

struct Row
{
    int y, height;
};

/** The rows of a layout with 1 to 4 rows, top to bottom. */
inline constexpr std::array<Row, 1> oneRow { { { 0, 320 } } };
inline constexpr std::array<Row, 2> twoRows { { { 0, 152 }, { 168, 152 } } };
inline constexpr std::array<Row, 3> threeRows { { { 0, 96 }, { 112, 96 }, { 224, 96 } } };
inline constexpr std::array<Row, 4> fourRows { { { 8, 60 }, { 92, 60 }, { 176, 60 }, { 260, 60 } } };

inline juce::Rectangle<int> slot (Row row, bool rightColumn)
{
    return { rightColumn ? rightColumnX : leftColumnX, row.y, EditorLayout::meterWidth, row.height };
}
}   // namespace MeterStripLayout

/** The knob film strips: frames of 70 x 70 stacked from the minimum (top) to the maximum. */
namespace FilmStripLayout
{
inline constexpr int frameSize = 70;
inline constexpr int frames = 127;
inline constexpr int centreFrame = 63;
inline constexpr int margin = 5;   // the dark knobs are drawn without it
}   // namespace FilmStripLayout

/** The colours of the interface. The named ones are the product's key colours; the rest keep
    every picture in one dark, cool-grey family. */
namespace Palette
{
// Key colours.
inline const juce::Colour blue { 0xff0b72f2 };           // the default instance colour, icons
inline const juce::Colour red { 0xffd50d1b };            // near sources
inline const juce::Colour lightGrey { 0xffb2b5b8 };      // captions and scales
inline const juce::Colour pointer { 0xff5ec5da };        // knob pointers and value arcs
inline const juce::Colour centreMarker { 0xffb9e01f };   // yellow-green centre marker
inline const juce::Colour paleGold { 0xffe6d29a };       // light behind the gain knob
inline const juce::Colour logoRed { 0xffdf0c3b };        // the logo card's field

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

// The editor's controls.
inline const juce::Colour knobBackground { 0xff000000 };
inline const juce::Colour rotaryFill { 0x7ffdfdfd };
inline const juce::Colour rotaryOutline { 0xff797979 };
inline const juce::Colour textBoxText { 0xffd7d7d7 };
inline const juce::Colour textBoxBackground { 0x5092928d };
inline const juce::Colour textBoxNearBackground { 0xa0f00000 };   // distance below 1 m
inline const juce::Colour textBoxHighlight { 0x3affffff };
inline const juce::Colour textBoxOutline { 0x00b9b9b9 };
inline const juce::Colour aboutButtonColour { 0x00bbbbff };
inline const juce::Colour aboutButtonOnColour { 0x48e8e8e8 };
}   // namespace Palette
