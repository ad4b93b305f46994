/*
 * Draws one meter's level as the lit lower part of a bar. paint reads the level published for this
 * meter's index with a relaxed atomic load, and barFor turns it into matching strips of the screen
 * and of the gradient image. Nothing is drawn for an index outside the meters, a missing image or
 * a strip of zero height.
 */
#include "VuMeter.h"

#include "../resources/Resources.h"

VuMeter::VuMeter (CorvaneAudioProcessor& p, int index)
    : processor (p),
      meterImage (Resources::image (ResourceNames::meterBar)),
      levelIndex (index)
{
    setSize (4, 35);
    // The meter only shows levels; clicks go to what lies beneath.
    setInterceptsMouseClicks (false, false);
}

VuMeter::~VuMeter() = default;

VuMeter::Bar VuMeter::barFor (float level, int height, int imageHeight)
{
    auto v = level;
    if (! (v > 0.0f))   // also NaN
        return { height, 0, imageHeight, 0 };
    if (v >= 1.0f)
        v = 0.999f;

    const auto h = (float) height, ih = (float) imageHeight;
    // With level 0.5, a 35-pixel bar and a 200-row image, this gives {17, 17, 100, 100}: the lower
    // 17 pixels show the lower 100 rows.
    return { (int) (h * (1.0f - v)), (int) (h * v), (int) (ih * (1.0f - v)), (int) (ih * v) };
}

void VuMeter::paint (juce::Graphics& g)
{
    if (levelIndex < 0 || levelIndex >= CorvaneAudioProcessor::numMeters || ! meterImage.isValid())
        return;

    const auto level = processor.meterLevels[(size_t) levelIndex].load (std::memory_order_relaxed);
    const auto bar = barFor (level, getHeight(), meterImage.getHeight());
    if (bar.destinationHeight <= 0 || bar.sourceHeight <= 0)
        return;

    g.setOpacity (1.0f);
    g.drawImage (meterImage, 0, bar.destinationY, getWidth(), bar.destinationHeight, 0, bar.sourceY,
                 meterImage.getWidth(), bar.sourceHeight);
}

void VuMeter::resized() {}
