#include "editor/InputVuMeters.h"
#include "editor/VuMeter.h"
#include "resources/Resources.h"

#include "EditorTestSupport.h"
#include "LookAndFeelRendering.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

TEST (VuMeterBars, LowerFractionOfTheGradientOverTheLowerFractionOfTheBar)
{
    struct Case
    {
        float level;
        int height;
        VuMeter::Bar bar;   // destination y and height, source y and height (image 143 rows)
    };
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { 0.0f, 320, { 320, 0, 143, 0 } },
        { 0.5f, 320, { 160, 160, 71, 71 } },
        { 0.857f, 320, { 45, 274, 20, 122 } },   // 0 dB: 320 x 0.143 = 45.76, 143 x 0.143 = 20.4
        { 1.0f, 320, { 0, 319, 0, 142 } },       // drawn as 0.999
        { 0.5f, 60, { 30, 30, 71, 71 } },
        { 0.857f, 60, { 8, 51, 20, 122 } },
        // What cannot come from the processor is drawn safely: nothing, or full.
        { nan, 320, { 320, 0, 143, 0 } },
        { -0.3f, 320, { 320, 0, 143, 0 } },
        { 7.0f, 320, { 0, 319, 0, 142 } },
    };
    for (const auto& c : cases)
    {
        const auto bar = VuMeter::barFor (c.level, c.height, 143);
        EXPECT_EQ (bar.destinationY, c.bar.destinationY) << c.level << " over " << c.height;
        EXPECT_EQ (bar.destinationHeight, c.bar.destinationHeight) << c.level << " over " << c.height;
        EXPECT_EQ (bar.sourceY, c.bar.sourceY) << c.level << " over " << c.height;
        EXPECT_EQ (bar.sourceHeight, c.bar.sourceHeight) << c.level << " over " << c.height;
    }
}

namespace
{
/** True if every channel of the colour lies within the range the gradient spans over rows
    from - 1 to from + 3 (a scaled draw blends neighbouring rows). */
bool onGradientAt (juce::Colour colour, const juce::Image& gradient, int from)
{
    int low[4] = { 255, 255, 255, 255 }, high[4] = { 0, 0, 0, 0 };
    for (int row = juce::jmax (0, from - 1); row <= juce::jmin (gradient.getHeight() - 1, from + 3); ++row)
    {
        const auto c = gradient.getPixelAt (5, row);
        const int v[4] = { c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha() };
        for (int i = 0; i < 4; ++i)
        {
            low[i] = juce::jmin (low[i], v[i]);
            high[i] = juce::jmax (high[i], v[i]);
        }
    }
    const int v[4] = { colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha() };
    for (int i = 0; i < 4; ++i)
        if (v[i] < low[i] - 8 || v[i] > high[i] + 8)
            return false;
    return true;
}
}   // namespace

TEST (VuMeterBars, LitHeightAndTopColourFollowTheLevelWhateverTheBarHeight)
{
    CorvaneAudioProcessor processor;
    const auto gradient = Resources::image (ResourceNames::meterBar);
    ASSERT_EQ (gradient.getHeight(), 143);

    VuMeter tall (processor, 8), strip (processor, 3);
    tall.setSize (3, 320);
    strip.setSize (3, 60);

    for (float level : { 0.0f, 0.5f, 0.857f, 1.0f })
    {
        processor.meterLevels[8] = level;
        processor.meterLevels[3] = level;
        for (auto* meter : { &tall, &strip })
        {
            const auto h = meter->getHeight();
            const auto bar = VuMeter::barFor (level, h, 143);
            const auto image = renderComponent (*meter);

            // Unlit above the bar, lit over its height (the bottom row: see the bar's arithmetic).
            for (int y = 0; y < h; ++y)
            {
                const bool lit = y >= bar.destinationY && y < bar.destinationY + bar.destinationHeight;
                ASSERT_EQ (image.getPixelAt (1, y).getAlpha(), lit ? 255 : 0)
                    << level << " over " << h << ", row " << y;
            }
            if (bar.destinationHeight == 0)
                continue;

            // The top of the lit part shows the gradient's colour at the level, in a 320-pixel
            // output bar and a 60-pixel strip bar alike.
            const auto top = image.getPixelAt (1, bar.destinationY);
            EXPECT_TRUE (onGradientAt (top, gradient, bar.sourceY))
                << level << " over " << h << ": " << top.toDisplayString (true) << " against gradient row "
                << bar.sourceY;
        }
    }

    // 0 dB ends in the red of the gradient's top rows, -25 dB in yellow-green.
    processor.meterLevels[8] = 0.857f;
    EXPECT_GT (renderComponent (tall).getPixelAt (1, 45).getRed(), 200);
    EXPECT_LT (renderComponent (tall).getPixelAt (1, 45).getGreen(), 160);
    processor.meterLevels[8] = 0.5f;
    const auto minus25 = renderComponent (tall).getPixelAt (1, 160);
    EXPECT_GT (minus25.getGreen(), 200);
    EXPECT_LT (minus25.getRed(), minus25.getGreen() * 3 / 4);
}

//==================================================================================================
namespace
{
// The speakers of each strip picture by row (top first) and column, as printed under the grooves.
const std::map<std::string, std::pair<int, bool>> captions[6] = {
    {},
    { { "L", { 0, false } }, { "R", { 0, true } } },
    { { "Ls", { 0, false } }, { "Rs", { 0, true } }, { "L", { 1, false } }, { "R", { 1, true } } },
    { { "Ls", { 0, false } },
      { "Rs", { 0, true } },
      { "C", { 1, false } },
      { "Lfe", { 1, true } },
      { "L", { 2, false } },
      { "R", { 2, true } } },
    { { "Sl", { 0, false } },
      { "Sr", { 0, true } },
      { "Ls", { 1, false } },
      { "Rs", { 1, true } },
      { "C", { 2, false } },
      { "Lfe", { 2, true } },
      { "L", { 3, false } },
      { "R", { 3, true } } },
    { { "Sl", { 0, false } },
      { "Sr", { 0, true } },
      { "Ls", { 1, false } },
      { "Rs", { 1, true } },
      { "C", { 2, false } },
      { "Cs", { 2, true } },
      { "L", { 3, false } },
      { "R", { 3, true } } },
};

// The grooves' rows (y, height) in the strips with one to four rows.
const std::vector<std::pair<int, int>> rowsByCount[5] = {
    {},
    { { 0, 320 } },
    { { 0, 152 }, { 168, 152 } },
    { { 0, 96 }, { 112, 96 }, { 224, 96 } },
    { { 8, 60 }, { 92, 60 }, { 176, 60 }, { 260, 60 } },
};

const char* stripNames[6] = { nullptr,
                              ResourceNames::meterStrip1,
                              ResourceNames::meterStrip2,
                              ResourceNames::meterStrip3,
                              ResourceNames::meterStrip4,
                              ResourceNames::meterStrip5 };

/** The channel order of a configuration from its name ("5.1 - L R C Lfe Ls Rs"); Mono and
    Stereo show L and R. */
juce::StringArray channelOrder (int id)
{
    const juce::String name (InputConfigurations::byId (id).name);
    if (id < 0 || id > 15 || ! name.contains (" - "))
        return { "L", "R" };
    return juce::StringArray::fromTokens (name.fromFirstOccurrenceOf (" - ", false, false), " ", "");
}

int stripFor (const juce::StringArray& order)
{
    switch (order.size())
    {
        case 2: return 1;
        case 4: return 2;
        case 6: return 3;
        default: return order.contains ("Cs") ? 5 : 4;
    }
}
}   // namespace

TEST (InputMeterStrip, EveryChannelsMeterStandsOverItsSpeakersCaption)
{
    CorvaneAudioProcessor processor;
    InputVuMeters strip (processor);
    EXPECT_EQ (strip.getWidth(), 29);
    EXPECT_EQ (strip.getHeight(), 338);

    for (int id : { -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 99, -1, 8, -1 })
    {
        strip.setConfiguration (id);
        EXPECT_EQ (strip.getConfiguration(), id);
        const auto order = channelOrder (id);
        const auto stripIndex = stripFor (order);
        const auto& rows = rowsByCount[stripIndex == 5 ? 4 : stripIndex];

        for (int m = 0; m < InputVuMeters::numMeters; ++m)
        {
            auto& meter = strip.getMeter (m);
            EXPECT_EQ (meter.getLevelIndex(), m);
            if (m >= order.size())
            {
                EXPECT_FALSE (meter.isVisible()) << "id " << id << " meter " << m + 1;
                continue;
            }
            const auto& place = captions[stripIndex].at (order[m].toStdString());
            const auto row = rows[(size_t) place.first];
            EXPECT_TRUE (meter.isVisible()) << "id " << id << " meter " << m + 1;
            EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (place.second ? 16 : 6, row.first, 3, row.second))
                << "id " << id << " meter " << m + 1 << " (" << order[m] << ")";
        }

        // The strip picture is the layout's, drawn unscaled at the top left.
        const auto image = renderComponent (strip);
        const auto expected = Resources::image (stripNames[stripIndex]);
        ASSERT_TRUE (expected.isValid());
        int differences = 0;
        for (int y = 0; y < 332; ++y)
            for (int x = 0; x < 27; ++x)
                if (x != 6 && x != 7 && x != 8 && x != 16 && x != 17 && x != 18)   // the meters' columns
                    differences += image.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differences, 0) << "id " << id << " does not show " << stripNames[stripIndex];
        EXPECT_EQ (image.getPixelAt (28, 100).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (10, 335).getAlpha(), 0);
    }
}

TEST (InputMeterStrip, AppliesAConfigurationOnlyOnce)
{
    CorvaneAudioProcessor processor;
    InputVuMeters strip (processor);
    strip.setConfiguration (8);
    strip.getMeter (0).setBounds (1, 2, 3, 4);   // moved by hand
    strip.setConfiguration (8);                  // same id: nothing changes
    EXPECT_EQ (strip.getMeter (0).getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    strip.setConfiguration (9);
    EXPECT_EQ (strip.getMeter (0).getBounds(), juce::Rectangle<int> (6, 260, 3, 60));
}

TEST (InputMeterStrip, MetersShowTheirLevelsInTheirSlots)
{
    CorvaneAudioProcessor processor;
    InputVuMeters strip (processor);
    strip.setConfiguration (3);   // L R Rs Ls
    for (int i = 0; i < 8; ++i)
        processor.meterLevels[(size_t) i] = 0.0f;
    processor.meterLevels[2] = 1.0f;   // Rs: the right groove of the top pair
    const auto image = renderComponent (strip);
    EXPECT_EQ (image.getPixelAt (17, 100).getAlpha(), 255);
    EXPECT_TRUE (
        near (image.getPixelAt (7, 100), Resources::image (ResourceNames::meterStrip2).getPixelAt (7, 100), 0));
    EXPECT_TRUE (
        near (image.getPixelAt (7, 250), Resources::image (ResourceNames::meterStrip2).getPixelAt (7, 250), 0));
}
