#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the editor puts its components (editor pixels). The backgrounds print their features
    under these, and the contact sheet composes its preview from them. */
namespace EditorLayout
{
    inline constexpr int width = 556;
    inline constexpr int height = 503;
    inline constexpr int headerHeight = 28;   // aboutButton 0, 0, 173, 28 covers the wordmark
    inline constexpr int bottomBarTop = 410;  // the options panel covers everything above

    inline const juce::Rectangle<float> polarPad { 4.0f, 30.0f, 375.0f, 375.0f };  // padDist
    inline constexpr float fullDistance = 0.92f * 375.0f * 0.5f;                   // radius of 4 m
    inline const juce::Rectangle<float> gridPad { 29.0f, 61.0f, 385.0f, 317.0f };  // pad
    inline const juce::Rectangle<int> elevationSlider { 377, 70, 29, 293 };        // sliderEleVertical
    inline constexpr int elevationThumbIndent = 9;                                 // thumb travel inset

    inline const juce::Point<int> inputStrip { 441, 60 };                          // inputVuMeters
    inline constexpr int outputMeterX[] = { 472, 482, 492, 502 };                  // 3 x 320 at y 60
    inline constexpr int meterTop = 60;
    inline constexpr int meterHeight = 320;
    inline const juce::Point<int> channelOrderLabel { 469, 385 };
    inline const juce::Rectangle<int> optionsButton { 528, 5, 18, 18 };            // engrenage
    inline const juce::Rectangle<int> viewButton { 408, 47, 19, 19 };              // imageButtonVue

    // The four dark knobs (azimuth, elevation, distance, width): sliders at x, 433, 93 x 56, the
    // frame drawn at x + 37, 441, 48 x 48 and the text box at x - 2, 465, 37 x 15.
    inline constexpr int knobX[] = { 12, 115, 217, 325 };
    inline juce::Rectangle<float> knobFrame (int x) { return { (float) x + 37.0f, 441.0f, 48.0f, 48.0f }; }
    inline juce::Rectangle<float> knobTextBox (int x) { return { (float) x - 2.0f, 465.0f, 37.0f, 15.0f }; }

    // The gain knob: slider 434, 428, 114 x 70, its frame and its text box.
    inline const juce::Rectangle<float> gainFrame { 479.0f, 428.0f, 70.0f, 70.0f };
    inline const juce::Rectangle<float> gainTextBox { 436.0f, 465.0f, 41.0f, 15.0f };
}
