#pragma once

#include "../engine/CorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One vertical level bar for one of the processor's published meter levels.

    A level v (0..1, linear in dB from -60 to +10) lights the lower fraction v of the bar with the
    lower fraction v of the meter-bar gradient, so the colour at the top of the lit part says the
    level whatever the bar's height. The meter keeps no level of its own: its owner repaints it
    and it draws whatever the audio callback published last. */
class VuMeter : public juce::Component
{
public:
    VuMeter (CorvaneAudioProcessor& processor, int levelIndex);
    ~VuMeter() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The part of the gradient image drawn and where it goes, for a bar `height` pixels high and
        an image `imageHeight` rows high. */
    struct Bar
    {
        int destinationY, destinationHeight;
        int sourceY, sourceHeight;
    };

    /** The bar for a level. A full level draws as 0.999; a level that is not a number or below 0
        draws nothing, one above 1 draws as full. */
    static Bar barFor (float level, int height, int imageHeight);

    int getLevelIndex() const noexcept { return levelIndex; }

private:
    CorvaneAudioProcessor& processor;
    juce::Image meterImage;
    int levelIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuMeter)
};
