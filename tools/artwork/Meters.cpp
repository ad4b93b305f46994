#include "Artwork.h"
#include "lookandfeel/EditorGeometry.h"
#include "Typography.h"

#include <vector>

// The meter pictures: the bar gradient, the grooves of the input meter strip with their speaker
// captions, and the channel-order labels under the output meters.

namespace
{
constexpr float captionHeight = 7.0f;   // capital height of the meter captions

//==================================================================================================
// Meter bar: solid red at the top (above 0 dB), orange to yellow, yellow-green, solid green.
juce::Colour meterColourAt (int row)
{
    struct Stop
    {
        int row;
        juce::Colour colour;
    };
    const Stop stops[] = { { 0, Palette::meterRed },          { 20, Palette::meterRed },
                           { 21, Palette::meterOrange },      { 35, Palette::meterYellow },
                           { 42, Palette::meterYellowGreen }, { 110, Palette::meterGreen },
                           { 142, Palette::meterGreen } };

    for (size_t i = 1; i < std::size (stops); ++i)
        if (row <= stops[i].row)
            return stops[i - 1].colour.interpolatedWith (
                stops[i].colour, (float) (row - stops[i - 1].row) / (float) (stops[i].row - stops[i - 1].row));
    return Palette::meterGreen;
}

//==================================================================================================
// Meter strips: 5-pixel grooves at x 5 and 15, one caption under each groove of a row.
struct StripRow
{
    int top, bottom;   // groove rows, inclusive
    const char* left;
    const char* right;
};

constexpr int leftGrooveX = MeterStripLayout::leftGrooveX;
constexpr int rightGrooveX = MeterStripLayout::rightGrooveX;
constexpr int grooveWidth = MeterStripLayout::grooveWidth;

void drawGroove (juce::Graphics& g, int x, int top, int bottom)
{
    const auto height = bottom - top + 1;
    g.setColour (Palette::groove);
    g.fillRect (x, top, grooveWidth, height);
    // A lighter rim on both sides and a darker floor where the 3-pixel meter runs.
    g.setColour (Palette::bezel);
    g.fillRect (x, top, 1, height);
    g.fillRect (x + grooveWidth - 1, top, 1, height);
    g.setColour (juce::Colour (0xff0d0e10));
    g.fillRect (x + 1, top, grooveWidth - 2, 1);
}

// The two captions of a row are centred under their grooves where they fit, but keep at least 3
// pixels apart and stay inside the strip.
void drawRowCaptions (juce::Graphics& g, const Typography& type, const juce::Font& font, const StripRow& row,
                      float baseline)
{
    const auto width = [&] (const char* text)
    { return type.textPath (text, font, 0.0f, baseline, juce::Justification::left).getBounds().getWidth(); };
    const auto leftWidth = width (row.left), rightWidth = width (row.right);
    const auto leftCentre = leftGrooveX + grooveWidth * 0.5f, rightCentre = rightGrooveX + grooveWidth * 0.5f;
    const auto middle = (leftCentre + rightCentre) * 0.5f;

    const auto leftX = juce::jmax (0.0f, juce::jmin (leftCentre - leftWidth * 0.5f, middle - 1.5f - leftWidth));
    const auto rightX = juce::jmin (27.0f - rightWidth, juce::jmax (rightCentre - rightWidth * 0.5f, middle + 1.5f));

    g.setColour (Palette::lightGrey);
    type.drawText (g, row.left, font, leftX, baseline, juce::Justification::left);
    type.drawText (g, row.right, font, rightX, baseline, juce::Justification::left);
}

void drawStrip (juce::Image& image, const Typography& type, const std::vector<StripRow>& rows)
{
    juce::Graphics g (image);
    const auto font = type.font (Typography::Weight::regular, captionHeight);

    for (const auto& row : rows)
    {
        drawGroove (g, leftGrooveX, row.top, row.bottom);
        drawGroove (g, rightGrooveX, row.top, row.bottom);
        // Captions fill their 7 pixel rows 5 pixels below the groove, inside the 16-pixel gap.
        drawRowCaptions (g, type, font, row, (float) (row.bottom + 1 + 5) + captionHeight);
    }
}

//==================================================================================================
// Channel-order label: four letters, 7 pixels high, starting at x 0, 12, 22 and 32, one under
// each output meter.
void drawChannelOrder (juce::Image& image, const Typography& type, const char* letters)
{
    juce::Graphics g (image);
    g.setColour (Palette::lightGrey);
    const auto font = type.font (Typography::Weight::medium, captionHeight);
    const float starts[] = { 0.0f, 12.0f, 22.0f, 32.0f };
    for (int i = 0; i < 4; ++i)
        type.drawText (g, juce::String::charToString ((juce::juce_wchar) letters[i]), font, starts[i], captionHeight,
                       juce::Justification::left);
}
}   // namespace

namespace Artwork
{
void meterBar (juce::Image& image, const Typography&)
{
    juce::Graphics g (image);
    for (int row = 0; row < image.getHeight(); ++row)
    {
        g.setColour (meterColourAt (row));
        g.fillRect (0, row, image.getWidth(), 1);
    }
}

void meterStrip1 (juce::Image& image, const Typography& type) { drawStrip (image, type, { { 0, 319, "L", "R" } }); }

void meterStrip2 (juce::Image& image, const Typography& type)
{
    drawStrip (image, type, { { 0, 151, "Ls", "Rs" }, { 168, 319, "L", "R" } });
}

void meterStrip3 (juce::Image& image, const Typography& type)
{
    drawStrip (image, type, { { 0, 95, "Ls", "Rs" }, { 112, 207, "C", "Lfe" }, { 224, 319, "L", "R" } });
}

void meterStrip4 (juce::Image& image, const Typography& type)
{
    drawStrip (image, type,
               { { 0, 67, "Sl", "Sr" }, { 84, 151, "Ls", "Rs" }, { 168, 235, "C", "Lfe" }, { 252, 319, "L", "R" } });
}

void meterStrip5 (juce::Image& image, const Typography& type)
{
    drawStrip (image, type,
               { { 0, 67, "Sl", "Sr" }, { 84, 151, "Ls", "Rs" }, { 168, 235, "C", "Cs" }, { 252, 319, "L", "R" } });
}

void fumaChannelOrderLabel (juce::Image& image, const Typography& type) { drawChannelOrder (image, type, "WXYZ"); }

void ambixChannelOrderLabel (juce::Image& image, const Typography& type) { drawChannelOrder (image, type, "WYZX"); }
}   // namespace Artwork
