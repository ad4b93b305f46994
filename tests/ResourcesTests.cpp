/*
 * Checks the embedded resources by name: each catalogue image must exist, carry the right file
 * signature and decode to its listed size, and repeated lookups must share one decoded image.
 * Further tests read pixels from the decoded images to pin down what they show: knob strip frames
 * and markers, meter colours and groove rows, channel-order letters, the logo card, the icons and
 * the backgrounds. Small helpers count the pixels in a rectangle that pass a test, average
 * brightness, or classify hue, so each check states a position and a colour rule rather than exact
 * pixel data.
 */
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
namespace N = ResourceNames;

// One image the catalogue promises: its size in pixels and whether it is stored as JPEG, without
// alpha, or as PNG, with alpha.
struct CatalogueEntry
{
    const char* name;
    int width;
    int height;
    bool jpeg;
};

// Every entry is checked for presence, signature, size and alpha by the first test.
const CatalogueEntry catalogue[] = {
    { N::polarViewBackground, 556, 503, true }, { N::gridViewBackground, 556, 503, true },
    { N::fumaChannelOrderLabel, 38, 7, false }, { N::ambixChannelOrderLabel, 38, 7, false },
    { N::optionsIcon, 22, 22, false },          { N::gridViewIcon, 19, 19, false },
    { N::polarViewIcon, 19, 19, false },        { N::meterBar, 10, 143, false },
    { N::meterStrip1, 27, 332, false },         { N::meterStrip2, 27, 332, false },
    { N::meterStrip3, 27, 332, false },         { N::meterStrip4, 27, 332, false },
    { N::meterStrip5, 27, 332, false },         { N::greyEyeIcon, 24, 24, false },
    { N::darkEyeIcon, 24, 24, false },          { N::logoCard, 220, 280, false },
    { N::silverKnobStrip, 70, 8890, false },    { N::bipolarKnobStrip, 70, 8890, false },
    { N::unipolarKnobStrip, 70, 8890, false },
};

using PixelTest = std::function<bool (juce::Colour)>;

// Counts the pixels in area that pass test, visiting each row and column once; callers clip an
// area that could run past the image before passing it.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, const PixelTest& test)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

bool isTransparent (juce::Colour c) { return c.getAlpha() == 0; }
bool hasInk (juce::Colour c) { return c.getAlpha() > 0; }

// Averages getBrightness over area, from 0 for black to 1 for white.
float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getBrightness();
    return sum / (float) (area.getWidth() * area.getHeight());
}

// Hue in degrees of a clearly coloured pixel, or -1 for a grey or faint one.
float hueOf (juce::Colour c) { return c.getAlpha() > 128 && c.getSaturation() > 0.4f ? c.getHue() * 360.0f : -1.0f; }

// A hue window of 55 to 100 degrees; because hueOf gives -1 for grey or faint pixels, those never
// match this window or the light-blue one.
bool isYellowGreen (juce::Colour c)
{
    const auto hue = hueOf (c);
    return hue >= 55.0f && hue <= 100.0f;
}

// A hue window of 175 to 205 degrees.
bool isLightBlue (juce::Colour c)
{
    const auto hue = hueOf (c);
    return hue >= 175.0f && hue <= 205.0f;
}

// Strips stack 70 by 70 frames vertically, so frame n is the square starting at row 70n; frame 126
// covers rows 8820 to 8889 of the 8890-row strip.
juce::Image frameOf (const juce::Image& strip, int frame) { return strip.getClippedImage ({ 0, frame * 70, 70, 70 }); }

// Compares pixel by pixel over a's size, returning false at the first difference.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
}   // namespace

TEST (Resources, EveryCatalogueImageDecodesToItsSizeAndFormat)
{
    for (const auto& entry : catalogue)
    {
        // Failures report which catalogue entry they belong to.
        SCOPED_TRACE (entry.name);
        const auto data = Resources::find (entry.name);
        ASSERT_NE (data.data, nullptr);
        // More than 4 bytes, so the four signature bytes read below exist.
        ASSERT_GT (data.size, 4);

        const auto* bytes = static_cast<const unsigned char*> (data.data);
        // JPEG data starts with 0xff 0xd8, and PNG data with 0x89 followed by the letters P N G.
        if (entry.jpeg)
            EXPECT_TRUE (bytes[0] == 0xff && bytes[1] == 0xd8);
        else
            EXPECT_TRUE (bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G');

        const auto image = Resources::image (entry.name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), entry.width);
        EXPECT_EQ (image.getHeight(), entry.height);
        // JPEG has no alpha, so decoded JPEGs have none, while every PNG entry must decode with
        // alpha.
        EXPECT_EQ (image.hasAlphaChannel(), ! entry.jpeg);
    }
}

TEST (Resources, AnImageIsDecodedOnceAndShared)
{
    const auto first = Resources::image (N::bipolarKnobStrip);
    const auto second = Resources::image (N::bipolarKnobStrip);
    // juce::Image == compares the shared pixel data, not pixel values, so equality means both
    // calls returned the same decoded image.
    EXPECT_TRUE (first == second);   // the same decoded pixels, not a copy
}

TEST (Resources, RobotoRegularIsEmbeddedAsAFont)
{
    const auto roboto = Resources::find (N::robotoRegular);
    ASSERT_NE (roboto.data, nullptr);
    const auto* bytes = static_cast<const unsigned char*> (roboto.data);
    EXPECT_TRUE (bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 0 && bytes[3] == 0);   // TrueType

    // Loading the bytes as a typeface checks that they form a usable font named Roboto, style
    // Regular.
    const auto typeface = juce::Typeface::createSystemTypefaceFor (roboto.data, (size_t) roboto.size);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Roboto");
    EXPECT_EQ (typeface->getStyle(), "Regular");
}

TEST (Resources, AnUnknownNameGivesNothing)
{
    EXPECT_EQ (Resources::find ("no such picture").data, nullptr);
    EXPECT_EQ (Resources::find ("no such picture").size, 0);
    EXPECT_TRUE (Resources::image ("no such picture").isNull());
    // A name that exists in the resources but holds font data must still give a null image.
    EXPECT_TRUE (Resources::image (N::robotoRegular).isNull());   // a font is no image
}

//==================================================================================================
TEST (ResourcesKnobStrips, EveryFrameDiffersFromTheNextAndDarkKnobsKeepTheirMargin)
{
    for (const auto* name : { N::silverKnobStrip, N::bipolarKnobStrip, N::unipolarKnobStrip })
    {
        SCOPED_TRACE (name);
        const auto strip = Resources::image (name);
        // 127 frames of 70 rows each gives 8890 rows.
        ASSERT_EQ (strip.getHeight(), 127 * 70);
        // Compares the pointers themselves: the bipolar and unipolar strips get the margin check
        // and the silver strip does not.
        const auto inner = name != N::silverKnobStrip;

        for (int frame = 0; frame < 127; ++frame)
        {
            const auto image = frameOf (strip, frame);
            // The last frame, 126, has no successor to compare with.
            if (frame < 126)
            {
                EXPECT_FALSE (sameImage (image, frameOf (strip, frame + 1))) << "frame " << frame;
            }
            if (inner)
            {
                const auto drawn = countPixels (image, image.getBounds(), hasInk);
                // All ink in the frame must lie in the 60 by 60 square at (5, 5), leaving a clear
                // 5-pixel margin on every side.
                EXPECT_EQ (countPixels (image, { 5, 5, 60, 60 }, hasInk), drawn) << "frame " << frame;
            }
        }
    }
}

TEST (ResourcesKnobStrips, CentreMarkersSitOnTheirFrames)
{
    struct Case
    {
        const char* strip;
        int frame;
        juce::Rectangle<int> area;   // where the marker of that strip is printed
        bool yellowGreen;
        bool lightBlue;
    };
    const juce::Rectangle<int> top { 30, 8, 11, 10 };        // 12 o'clock on the value arc
    const juce::Rectangle<int> minimum { 10, 40, 12, 12 };   // 8 o'clock on the value arc
    const juce::Rectangle<int> aboveTop { 30, 0, 11, 6 };    // above the silver knob's 12 o'clock
    // Frame 63 is the middle of 0 to 126. The bipolar strip shows yellow-green at its top only
    // there, and light blue in frames 62, 64 and 30. The unipolar strip shows yellow-green at its
    // minimum in frame 0. The silver strip shows yellow-green above its top in frame 63 and
    // neither colour in the frames beside it.
    const Case cases[] = {
        { N::bipolarKnobStrip, 63, top, true, false },      { N::bipolarKnobStrip, 62, top, false, true },
        { N::bipolarKnobStrip, 64, top, false, true },      { N::bipolarKnobStrip, 30, top, false, true },
        { N::unipolarKnobStrip, 0, minimum, true, false },  { N::unipolarKnobStrip, 10, minimum, false, true },
        { N::silverKnobStrip, 63, aboveTop, true, false },  { N::silverKnobStrip, 62, aboveTop, false, false },
        { N::silverKnobStrip, 64, aboveTop, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.strip) + " frame " + juce::String (c.frame));
        const auto image = frameOf (Resources::image (c.strip), c.frame);
        // More than three matching pixels count as a marker, so one or two stray pixels do not.
        EXPECT_EQ (countPixels (image, c.area, isYellowGreen) > 3, c.yellowGreen);
        EXPECT_EQ (countPixels (image, c.area, isLightBlue) > 3, c.lightBlue);
    }
}

//==================================================================================================
TEST (ResourcesMeters, MeterBarRunsFromRedToGreenAlikeInEveryColumn)
{
    const auto bar = Resources::image (N::meterBar);
    for (int y = 0; y < bar.getHeight(); ++y)
    {
        // Every column repeats column 0, so the bar varies only from row to row and column 0
        // stands for the whole row.
        for (int x = 1; x < bar.getWidth(); ++x)
            ASSERT_EQ (bar.getPixelAt (x, y), bar.getPixelAt (0, y)) << "row " << y;
        if (y <= 20)
        {
            // Rows 0 to 20 share one solid colour and rows 110 to the bottom another; the test
            // name calls them red and green.
            EXPECT_EQ (bar.getPixelAt (0, y).getARGB(), 0xffff0101u) << "row " << y;
        }
        if (y >= 110)
        {
            EXPECT_EQ (bar.getPixelAt (0, y).getARGB(), 0xff3bf028u) << "row " << y;
        }
    }
    // Row 35, between them, must be close to the given yellow, with a wider tolerance on blue.
    const auto yellow = bar.getPixelAt (0, 35);
    EXPECT_NEAR (yellow.getRed(), 0xfc, 12);
    EXPECT_NEAR (yellow.getGreen(), 0xf0, 12);
    EXPECT_NEAR (yellow.getBlue(), 0x5d, 24);
}

TEST (ResourcesMeters, StripGroovesAndCaptionsSitOnTheirRows)
{
    struct Strip
    {
        const char* name;
        std::vector<juce::Range<int>> grooves;   // rows, end exclusive
    };
    const Strip strips[] = {
        { N::meterStrip1, { { 0, 320 } } },
        { N::meterStrip2, { { 0, 152 }, { 168, 320 } } },
        { N::meterStrip3, { { 0, 96 }, { 112, 208 }, { 224, 320 } } },
        { N::meterStrip4, { { 0, 68 }, { 84, 152 }, { 168, 236 }, { 252, 320 } } },
        { N::meterStrip5, { { 0, 68 }, { 84, 152 }, { 168, 236 }, { 252, 320 } } },
    };
    // Two groove columns, 5 to 9 and 15 to 19, each five pixels wide.
    const auto isGrooveColumn = [] (int x) { return (x >= 5 && x <= 9) || (x >= 15 && x <= 19); };
    // Caption pixels are mostly opaque and bright.
    const auto isCaption = [] (juce::Colour c) { return c.getAlpha() > 128 && c.getBrightness() > 0.5f; };

    for (const auto& strip : strips)
    {
        SCOPED_TRACE (strip.name);
        const auto image = Resources::image (strip.name);
        for (int y = 0; y < 332; ++y)
        {
            // Whether row y lies inside any groove range, with each range's end excluded.
            const auto inGroove =
                std::any_of (strip.grooves.begin(), strip.grooves.end(), [y] (auto rows) { return rows.contains (y); });
            for (int x = 0; x < 27; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Inside a groove, the groove columns must be opaque and dark, below 0.25
                // brightness, and every other column fully transparent; outside grooves only
                // near-transparent or bright caption pixels may appear.
                if (inGroove && isGrooveColumn (x))
                    ASSERT_TRUE (c.getAlpha() == 255 && c.getBrightness() < 0.25f) << x << ", " << y;
                else if (inGroove)
                    ASSERT_TRUE (isTransparent (c)) << x << ", " << y;
                else
                    ASSERT_TRUE (c.getAlpha() < 32 || c.getBrightness() > 0.4f) << x << ", " << y;   // only captions
            }
        }

        // A caption under every row, in the gap below it; the last one in rows 325 to 331.
        for (auto rows : strip.grooves)
            EXPECT_GT (countPixels (image,
                                    juce::Rectangle<int> (0, rows.getEnd(), 27, 16).getIntersection (image.getBounds()),
                                    isCaption),
                       10);
        // Rows 320 to 324 carry no ink at all.
        EXPECT_EQ (countPixels (image, { 0, 320, 27, 5 }, hasInk), 0);
        EXPECT_GT (countPixels (image, { 0, 325, 27, 7 }, isCaption), 10);
    }
}

TEST (ResourcesMeters, ChannelOrderLettersStartUnderTheOutputMeters)
{
    for (const auto* name : { N::fumaChannelOrderLabel, N::ambixChannelOrderLabel })
    {
        SCOPED_TRACE (name);
        const auto label = Resources::image (name);
        // Each of columns 0, 12, 22 and 32 must have ink while the column just left of it is
        // empty, so each letter begins exactly there.
        for (int start : { 0, 12, 22, 32 })
        {
            EXPECT_GT (countPixels (label, { start, 0, 1, 7 }, hasInk), 0) << start;
            if (start > 0)
            {
                EXPECT_EQ (countPixels (label, { start - 1, 0, 1, 7 }, hasInk), 0) << start;
            }
        }
        // Letters are 7 pixels high, light grey.
        EXPECT_GT (countPixels (label, { 0, 0, 38, 1 }, hasInk), 0);
        // Ink in both row 0 and row 6 means the letters span all 7 rows.
        EXPECT_GT (countPixels (label, { 0, 6, 38, 1 }, hasInk), 0);
        // Any pixel with alpha above 200 must have red within 3 of 0xb2 and blue within 3 of 0xb8;
        // green is not checked.
        EXPECT_EQ (countPixels (label, label.getBounds(),
                                [] (juce::Colour c) {
                                    return c.getAlpha() > 200 &&
                                           (std::abs (c.getRed() - 0xb2) > 3 || std::abs (c.getBlue() - 0xb8) > 3);
                                }),
                   0);
    }
    // The two orders differ: W X Y Z against W Y Z X.
    EXPECT_FALSE (
        sameImage (Resources::image (N::fumaChannelOrderLabel), Resources::image (N::ambixChannelOrderLabel)));
}

//==================================================================================================
TEST (ResourcesPictures, LogoCardHasItsRedFieldAndRule)
{
    const auto card = Resources::image (N::logoCard);
    const juce::Colour red (0xffdf0c3b);
    // (23, 23) and (196, 233) are red while (22, 22) and (197, 234) are not, which fixes the red
    // field's corners at those pixels.
    EXPECT_EQ (card.getPixelAt (23, 23), red);
    EXPECT_EQ (card.getPixelAt (196, 233), red);
    EXPECT_EQ (card.getPixelAt (100, 60), red);
    EXPECT_EQ (card.getPixelAt (100, 106), red);
    EXPECT_EQ (card.getPixelAt (100, 108), red);
    // At x 100, row 107 is bright and nearly unsaturated while rows 106 and 108 are red: a
    // one-pixel rule across the field.
    EXPECT_GT (card.getPixelAt (100, 107).getBrightness(), 0.9f);
    EXPECT_LT (card.getPixelAt (100, 107).getSaturation(), 0.2f);
    EXPECT_NE (card.getPixelAt (22, 22), red);
    EXPECT_NE (card.getPixelAt (197, 234), red);
    EXPECT_GT (card.getPixelAt (110, 250).getBrightness(), 0.95f);   // white band under the field
    EXPECT_TRUE (isTransparent (card.getPixelAt (0, 0)));
}

TEST (ResourcesPictures, IconsShowTheirShapes)
{
    const juce::Colour blue (0xff0b72f2);
    const auto grid = Resources::image (N::gridViewIcon);
    // The grid icon has a white centre at (9, 9) with blue at (4, 4) and (14, 14).
    EXPECT_EQ (grid.getPixelAt (9, 9), juce::Colours::white);
    EXPECT_EQ (grid.getPixelAt (4, 4), blue);
    EXPECT_EQ (grid.getPixelAt (14, 14), blue);

    const auto polar = Resources::image (N::polarViewIcon);
    EXPECT_EQ (polar.getPixelAt (9, 9), juce::Colours::white);
    EXPECT_EQ (polar.getPixelAt (9, 2), blue);
    EXPECT_TRUE (isTransparent (polar.getPixelAt (0, 0)));

    const auto gear = Resources::image (N::optionsIcon);
    EXPECT_TRUE (isTransparent (gear.getPixelAt (11, 11)));   // the hole
    EXPECT_EQ (gear.getPixelAt (11, 5), juce::Colours::white);
    EXPECT_TRUE (isTransparent (gear.getPixelAt (0, 0)));

    const auto greyEye = Resources::image (N::greyEyeIcon);
    const auto darkEye = Resources::image (N::darkEyeIcon);
    EXPECT_GT (greyEye.getPixelAt (3, 3).getBrightness(), 0.6f);   // light-grey tile
    EXPECT_GT (darkEye.getPixelAt (3, 3).getBrightness(), 0.6f);
    // Both eyes sit on the same light tile, but the grey eye's iris is near 0.47 brightness and
    // the dark eye's near black.
    EXPECT_NEAR (greyEye.getPixelAt (12, 13).getBrightness(), 0.47f, 0.1f);   // grey iris
    EXPECT_LT (darkEye.getPixelAt (12, 13).getBrightness(), 0.05f);           // black iris
}

TEST (ResourcesPictures, BackgroundsPrintTheirFeaturesUnderTheComponents)
{
    const auto polar = Resources::image (N::polarViewBackground);
    const auto grid = Resources::image (N::gridViewBackground);

    for (const auto* background : { &polar, &grid })
    {
        // Dark surround and bottom bar; the gain knob's plate in pale gold; the 0 dB mark
        // of the meter scale level with the meters' 0 dB row (60 + 320 / 7).
        EXPECT_LT (meanBrightness (*background, { 0, 410, 556, 93 }), 0.3f);
        const auto gold = background->getPixelAt (514, 440);
        // Red exceeds blue by more than 40 and brightness is above 0.6, which together make the
        // pale gold.
        EXPECT_GT ((int) gold.getRed() - (int) gold.getBlue(), 40);
        EXPECT_GT (gold.getBrightness(), 0.6f);
        // Bright at row 105 and dark at row 100, so the 0 dB mark lies in row 105 rather than a
        // few rows above it.
        EXPECT_GT (background->getPixelAt (509, 105).getBrightness(), 0.45f);
        EXPECT_LT (background->getPixelAt (509, 100).getBrightness(), 0.2f);
    }

    // Polar view: a light disc under padDist, the elevation scale's cross at the middle of the
    // slider's travel.
    EXPECT_GT (meanBrightness (polar, { 191 + 60, 217 - 20, 80, 40 }), 0.6f);
    EXPECT_LT (meanBrightness (polar, { 0, 40, 4, 360 }), 0.25f);
    EXPECT_GT (polar.getPixelAt (387, 216).getBrightness(), 0.5f);

    // Grid view: a light rectangle under pad, crossed by dark lines at front (x 221) and the
    // horizon (y 219).
    EXPECT_GT (meanBrightness (grid, { 240, 90, 60, 40 }), 0.6f);
    // Each line pixel must be at least 0.15 darker than the pixel five to the right (x 221 against
    // 226) or five below (y 219 against 224).
    EXPECT_LT (grid.getPixelAt (221, 150).getBrightness() + 0.15f, grid.getPixelAt (226, 150).getBrightness());
    EXPECT_LT (grid.getPixelAt (180, 219).getBrightness() + 0.15f, grid.getPixelAt (180, 224).getBrightness());
}
