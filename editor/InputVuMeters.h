#pragma once

#include "VuMeter.h"

#include <array>
#include <memory>
#include <optional>

/** The input meter strip: eight meters, one per input channel, placed over the picture of the
    current input configuration's speakers so that each bar stands over its speaker's caption. */
class InputVuMeters : public juce::Component
{
public:
    static constexpr int numMeters = 8;

    explicit InputVuMeters (CorvaneAudioProcessor& processor);
    ~InputVuMeters() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Arranges the meters for an input configuration id; ids outside 0..15 take the two-bar
        layout of Mono and Stereo. Does nothing for the id already applied. Repaints nothing:
        the owner repaints the strip with its meters. */
    void setConfiguration (int id);
    int getConfiguration() const noexcept { return currentConfiguration; }

    /** Which strip picture a configuration shows and where each meter goes (none: hidden). */
    struct Placement
    {
        const char* stripImage;
        std::array<std::optional<juce::Rectangle<int>>, numMeters> slots;
    };

    static Placement placementFor (int id);

    VuMeter& getMeter (int index) { return *meters[(size_t) index]; }
    const juce::Image& getStripImage() const noexcept { return stripImage; }

private:
    int currentConfiguration = -1;
    std::array<std::unique_ptr<VuMeter>, numMeters> meters;
    juce::Image stripImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputVuMeters)
};
