/*
 * Builds a sheet that shows every rendered picture for a visual check. The encoded blocks are
 * decoded back into images and grouped into titled sections of tiles, including two full editor
 * mock-ups composed from the pictures. layOut then runs twice: once without a Graphics to measure
 * the sheet height, then again to draw into an image of that height. Both passes use the same
 * placement arithmetic, so a change to one path must keep them in step.
 */
#include "ContactSheet.h"
#include "lookandfeel/EditorGeometry.h"
#include "Typography.h"

#include "resources/ResourceNames.h"

#include <cstring>

// The sheet is laid out in sections; each section is a row of tiles that wraps at the sheet's
// width. A tile is one picture (or one knob frame) with its caption underneath.

namespace
{
constexpr int sheetWidth = 1240;
constexpr int margin = 24;
constexpr int gap = 18;
constexpr int captionSpace = 20;
constexpr int sectionTitleSpace = 30;
// Frames sampled from each 127-frame knob strip: both ends, the quarter points 31 and 95, and the
// middle frame 63 with its neighbours.
const int sampleFrames[] = { 0, 31, 62, 63, 64, 95, 126 };

struct Tile
{
    juce::Image image;
    int scale;
    juce::String caption;
    juce::Colour backdrop;

    // Displayed size; tiles are enlarged only by whole-number factors.
    int width() const { return image.getWidth() * scale; }
    int height() const { return image.getHeight() * scale; }
};

struct Section
{
    juce::String title;
    std::vector<Tile> tiles;
};

namespace N = ResourceNames;

juce::Colour bottomBarColour() { return juce::Colour (0xff17191c); }

// The pictures decoded from their encoded bytes, found by catalogue name.
class Pictures
{
public:
    // Decoding keeps the order of encoded, and lookups index images by catalogue position, so
    // encoded must be in catalogue order, as run produces it.
    explicit Pictures (const std::vector<juce::MemoryBlock>& encoded)
    {
        for (const auto& bytes : encoded)
            images.push_back (juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize()));
    }

    const juce::Image& operator[] (const char* name) const { return images[indexOf (name)]; }

    const CatalogueImage& entry (const char* name) const { return imageCatalogue()[indexOf (name)]; }

private:
    // Linear search by string content; an unknown name trips a debug assertion and falls back to
    // index 0.
    static size_t indexOf (const char* name)
    {
        const auto& catalogue = imageCatalogue();
        for (size_t i = 0; i < catalogue.size(); ++i)
            if (std::strcmp (catalogue[i].name, name) == 0)
                return i;
        jassertfalse;
        return 0;
    }

    std::vector<juce::Image> images;
};

// The editor as a new instance shows it (knobs at 0 degrees, 0 degrees, 1 m, 0 % and 0 dB,
// some signal on the meters), composed from the pictures at the editor's positions.
juce::Image composeEditor (const Pictures& pictures, bool gridView, const Typography& type)
{
    namespace L = EditorLayout;
    juce::Image editor (juce::Image::RGB, L::width, L::height, true);
    juce::Graphics g (editor);
    g.drawImageAt (pictures[gridView ? N::gridViewBackground : N::polarViewBackground], 0, 0);

    const auto drawFrame = [&] (const juce::Image& strip, int frame, bool inner, juce::Rectangle<float> destination)
    {
        // Knob strips stack 70 x 70 frames, so frame n starts at y = 70 n. inner crops 5 px from
        // every side to the 60 x 60 middle for the dark knobs, while the gain knob uses the full
        // frame.
        const auto source =
            inner ? juce::Rectangle<int> (5, frame * 70 + 5, 60, 60) : juce::Rectangle<int> (0, frame * 70, 70, 70);
        g.drawImage (strip, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                     source.getX(), source.getY(), source.getWidth(), source.getHeight());
    };
    // Frame 63 is the middle of a strip; frames 31 and 0 on the unipolar strip go with the
    // distance and width values printed in the text boxes.
    drawFrame (pictures[N::bipolarKnobStrip], 63, true, L::knobFrame (L::knobX[0]));
    drawFrame (pictures[N::bipolarKnobStrip], 63, true, L::knobFrame (L::knobX[1]));
    drawFrame (pictures[N::unipolarKnobStrip], 31, true, L::knobFrame (L::knobX[2]));
    drawFrame (pictures[N::unipolarKnobStrip], 0, true, L::knobFrame (L::knobX[3]));
    drawFrame (pictures[N::silverKnobStrip], 63, false, L::gainFrame);

    const auto textFont = type.font (Typography::Weight::regular, 7.5f);
    const auto drawTextBox = [&] (juce::Rectangle<float> box, const juce::String& text)
    {
        g.setColour (juce::Colour (0x5092928d));
        g.fillRect (box);
        g.setColour (juce::Colour (0xffd7d7d7));
        // The baseline sits 3.75 px below the box centre, which centres the figures.
        type.drawText (g, text, textFont, box.getCentreX(), box.getCentreY() + 3.75f, juce::Justification::centred);
    };
    // The values are UTF-8 encoded, so they are converted with fromUTF8 rather than read as plain
    // chars.
    const char* const values[] = { "0\xc2\xb0", "0\xc2\xb0", "1.0 m", "0 %" };
    for (int i = 0; i < 4; ++i)
        drawTextBox (L::knobTextBox (L::knobX[i]), juce::String::fromUTF8 (values[i]));
    drawTextBox (L::gainTextBox, "0 dB");

    // Meters: the input strip with two bars and the four outputs, each showing the lower part of
    // the meter bar in proportion to its level.
    g.drawImageAt (pictures[N::meterStrip1], L::inputStrip.x, L::inputStrip.y);
    const auto drawMeter = [&] (int x, float level)
    {
        const auto& bar = pictures[N::meterBar];
        // Draws the bottom fraction level of the bar picture into a 3 px column ending at the
        // meter floor. With the 143 px bar and level 0.80, sh = 114, so rows 29 to 142 of the bar
        // are scaled into the bottom dh pixels.
        const auto dh = (int) ((float) L::meterHeight * level), sh = (int) ((float) bar.getHeight() * level);
        g.drawImage (bar, x, L::meterTop + L::meterHeight - dh, 3, dh, 0, bar.getHeight() - sh, bar.getWidth(), sh);
    };
    drawMeter (L::inputStrip.x + 6, 0.80f);
    drawMeter (L::inputStrip.x + 16, 0.74f);
    const float outputs[] = { 0.83f, 0.62f, 0.55f, 0.48f };
    for (int i = 0; i < 4; ++i)
        drawMeter (L::outputMeterX[i], outputs[i]);
    g.drawImageAt (pictures[N::ambixChannelOrderLabel], L::channelOrderLabel.x, L::channelOrderLabel.y);

    // Only the options icon is dimmed; opacity is reset so later drawing is unaffected.
    g.setOpacity (0.85f);
    g.drawImage (pictures[N::optionsIcon], L::optionsButton.toFloat());
    g.setOpacity (1.0f);
    // The view button shows the icon of the other view.
    g.drawImage (pictures[gridView ? N::polarViewIcon : N::gridViewIcon], L::viewButton.toFloat());

    // The source: the crosshair and the two dots of a stereo track at width 0, in the default blue.
    const auto pad = gridView ? L::gridPad : L::polarPad;
    const auto p =
        gridView ? pad.getCentre() : pad.getCentre().translated (0.0f, -0.92f * 0.25f * pad.getHeight() * 0.5f);
    g.setColour (Palette::blue);
    for (auto [dx, dy] : { std::pair { 1.0f, 0.0f }, { -1.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, -1.0f } })
        g.drawLine (p.x + dx * 3.0f, p.y + dy * 3.0f, p.x + dx * 12.0f, p.y + dy * 12.0f, 2.0f);
    // Dot diameter: about 19.7 px in the grid view (sqrt(0.75) × 17 + 5) and 10 px in the polar
    // view.
    const auto dot = gridView ? std::sqrt (0.75f) * 17.0f + 5.0f : 10.0f;
    g.fillEllipse (p.x - dot * 0.5f, p.y - dot * 0.5f, dot, dot);

    if (! gridView)
    {
        const auto axis = L::elevationSlider.toFloat().getCentre();
        // The elevation thumb is centred on the slider, the 0-degree position; with e = 9 / 137.5
        // ≈ 0.065 it measures about 19.3 x 9.7 px.
        const auto e = 9.0f / 137.5f;
        g.fillEllipse (
            juce::Rectangle<float> (20.0f - 10.0f * e, 10.0f - 5.0f * e).withCentre (axis.translated (0.0f, 0.0f)));
    }
    return editor;
}

std::vector<Section> buildSections (const std::vector<juce::MemoryBlock>& encoded, const Typography& type)
{
    const Pictures pictures (encoded);
    const auto tileFor = [&] (const char* name, int scale, juce::Colour backdrop)
    {
        const auto& entry = pictures.entry (name);
        // Captions read name, width x height, and add the enlargement factor only when it is above
        // 1, such as (x4).
        return Tile { pictures[name], scale,
                      juce::String (entry.name) + "  " + juce::String (entry.width) + " x " +
                          juce::String (entry.height) +
                          (scale > 1 ? "  (x" + juce::String (scale) + ")" : juce::String()),
                      backdrop };
    };

    std::vector<Section> sections;
    sections.push_back ({ "Composed as the editor shows them (a new instance)",
                          { { composeEditor (pictures, false, type), 1, "polar view", {} },
                            { composeEditor (pictures, true, type), 1, "grid view", {} } } });
    sections.push_back ({ "Editor backgrounds (JPEG)",
                          { tileFor (N::polarViewBackground, 1, {}), tileFor (N::gridViewBackground, 1, {}) } });

    for (const auto* name : { N::silverKnobStrip, N::bipolarKnobStrip, N::unipolarKnobStrip })
    {
        Section strip { juce::String (name) + " (frames of 70 x 70, x2)", {} };
        // The silver strip is shown on darkened gold, like the plate it sits on in the editor; the
        // dark strips are shown on the bottom bar colour.
        const auto backdrop = name == N::silverKnobStrip ? Palette::paleGold.darker (0.35f) : bottomBarColour();
        for (auto frame : sampleFrames)
            strip.tiles.push_back ({ pictures[name].getClippedImage ({ 0, frame * 70, 70, 70 }), 2,
                                     "frame " + juce::String (frame), backdrop });
        sections.push_back (strip);
    }

    Section meters { "Meters", { tileFor (N::meterBar, 2, Palette::header) } };
    for (const auto* name : { N::meterStrip1, N::meterStrip2, N::meterStrip3, N::meterStrip4, N::meterStrip5 })
        meters.tiles.push_back (tileFor (name, 1, Palette::header));
    for (const auto* name : { N::fumaChannelOrderLabel, N::ambixChannelOrderLabel })
        meters.tiles.push_back (tileFor (name, 4, Palette::header));
    sections.push_back (meters);

    Section icons { "Icons and the logo card", {} };
    for (const auto* name : { N::optionsIcon, N::gridViewIcon, N::polarViewIcon })
        icons.tiles.push_back (tileFor (name, 4, Palette::header));
    for (const auto* name : { N::greyEyeIcon, N::darkEyeIcon })
        icons.tiles.push_back (tileFor (name, 4, Palette::surroundHigh));
    icons.tiles.push_back (tileFor (N::logoCard, 1, Palette::surroundHigh));
    sections.push_back (icons);
    return sections;
}

// Places the tiles of every section; returns the sheet height. With a graphics context, draws too.
int layOut (const std::vector<Section>& sections, const Typography& type, juce::Graphics* g)
{
    const auto titleFont = type.font (Typography::Weight::medium, 10.0f, 0.05f);
    const auto captionFont = type.font (Typography::Weight::regular, 7.0f);
    int y = margin;

    for (const auto& section : sections)
    {
        if (g != nullptr)
        {
            g->setColour (juce::Colours::white);
            type.drawText (*g, section.title, titleFont, (float) margin, (float) y + 14.0f, juce::Justification::left);
        }
        y += sectionTitleSpace;

        int x = margin, rowHeight = 0;
        for (const auto& tile : section.tiles)
        {
            // Tiles narrower than 60 px still take 60 px. A tile wraps only when it overflows and
            // the row already holds something, so a tile wider than the sheet sits alone rather
            // than leaving an empty row.
            const auto tileWidth = juce::jmax (tile.width(), 60);
            if (x + tileWidth > sheetWidth - margin && x > margin)
            {
                x = margin;
                // The next row starts below the tallest tile of this row plus its caption space
                // and the gap.
                y += rowHeight + captionSpace + gap;
                rowHeight = 0;
            }
            if (g != nullptr)
            {
                const juce::Rectangle<int> area { x, y, tile.width(), tile.height() };
                // A default-constructed Colour is transparent, so tiles given {} get no backdrop.
                if (! tile.backdrop.isTransparent())
                {
                    g->setColour (tile.backdrop);
                    g->fillRect (area.expanded (4));
                }
                g->setImageResamplingQuality (juce::Graphics::lowResamplingQuality);   // enlarged pixels stay sharp
                g->drawImage (tile.image, area.toFloat());
                g->setColour (Palette::lightGrey);
                type.drawText (*g, tile.caption, captionFont, (float) x, (float) (area.getBottom() + 16),
                               juce::Justification::left);
            }
            // x advances by the wider of tile and caption, so a long caption never runs into the
            // next tile.
            x += juce::jmax (tileWidth, (int) captionFont.getStringWidthFloat (tile.caption)) + gap;
            rowHeight = juce::jmax (rowHeight, tile.height());
        }
        // Sections end like a row, plus 6 px of extra space.
        y += rowHeight + captionSpace + gap + 6;
    }
    return y + margin;
}
}   // namespace

juce::Image makeContactSheet (const std::vector<juce::MemoryBlock>& encodedImages, const Typography& type)
{
    const auto sections = buildSections (encodedImages, type);
    // The first pass only measures. The image is not cleared, because fillAll paints every pixel
    // before the second pass draws.
    juce::Image sheet (juce::Image::RGB, sheetWidth, layOut (sections, type, nullptr), false);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff303338));
    layOut (sections, type, &g);
    return sheet;
}
