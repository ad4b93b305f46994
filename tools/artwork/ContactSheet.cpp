#include "ContactSheet.h"
#include "EditorLayout.h"
#include "Palette.h"
#include "Typography.h"

// The sheet is laid out in sections; each section is a row of tiles that wraps at the sheet's
// width. A tile is one picture (or one knob frame) with its caption underneath.

namespace
{
constexpr int sheetWidth = 1240;
constexpr int margin = 24;
constexpr int gap = 18;
constexpr int captionSpace = 20;
constexpr int sectionTitleSpace = 30;
const int sampleFrames[] = { 0, 31, 62, 63, 64, 95, 126 };

struct Tile
{
    juce::Image image;
    int scale;
    juce::String caption;
    juce::Colour backdrop;

    int width() const { return image.getWidth() * scale; }
    int height() const { return image.getHeight() * scale; }
};

struct Section
{
    juce::String title;
    std::vector<Tile> tiles;
};

juce::Colour bottomBarColour()
{
    return juce::Colour (0xff17191c);
}

// The editor as a new instance shows it (knobs at 0 degrees, 0 degrees, 1 m, 0 % and 0 dB,
// some signal on the meters), composed from the pictures at the editor's positions.
juce::Image composeEditor (const std::vector<juce::Image>& images, bool gridView, const Typography& type)
{
    namespace L = EditorLayout;
    juce::Image editor (juce::Image::RGB, L::width, L::height, true);
    juce::Graphics g (editor);
    g.drawImageAt (images[gridView ? 1 : 0], 0, 0);

    const auto drawFrame = [&] (const juce::Image& strip, int frame, bool inner, juce::Rectangle<float> destination) {
        const auto source = inner ? juce::Rectangle<int> (5, frame * 70 + 5, 60, 60) : juce::Rectangle<int> (0, frame * 70, 70, 70);
        g.drawImage (strip, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                     source.getX(), source.getY(), source.getWidth(), source.getHeight());
    };
    drawFrame (images[17], 63, true, L::knobFrame (L::knobX[0]));
    drawFrame (images[17], 63, true, L::knobFrame (L::knobX[1]));
    drawFrame (images[18], 31, true, L::knobFrame (L::knobX[2]));
    drawFrame (images[18], 0, true, L::knobFrame (L::knobX[3]));
    drawFrame (images[16], 63, false, L::gainFrame);

    const auto textFont = type.font (Typography::Weight::regular, 7.5f);
    const auto drawTextBox = [&] (juce::Rectangle<float> box, const juce::String& text) {
        g.setColour (juce::Colour (0x5092928d));
        g.fillRect (box);
        g.setColour (juce::Colour (0xffd7d7d7));
        type.drawText (g, text, textFont, box.getCentreX(), box.getCentreY() + 3.75f, juce::Justification::centred);
    };
    const char* const values[] = { "0\xc2\xb0", "0\xc2\xb0", "1.0 m", "0 %" };
    for (int i = 0; i < 4; ++i)
        drawTextBox (L::knobTextBox (L::knobX[i]), juce::String::fromUTF8 (values[i]));
    drawTextBox (L::gainTextBox, "0 dB");

    // Meters: the input strip with two bars and the four outputs, each showing the lower part of
    // the meter bar in proportion to its level.
    g.drawImageAt (images[8], L::inputStrip.x, L::inputStrip.y);
    const auto drawMeter = [&] (int x, float level) {
        const auto& bar = images[7];
        const auto dh = (int) ((float) L::meterHeight * level), sh = (int) ((float) bar.getHeight() * level);
        g.drawImage (bar, x, L::meterTop + L::meterHeight - dh, 3, dh, 0, bar.getHeight() - sh, bar.getWidth(), sh);
    };
    drawMeter (L::inputStrip.x + 6, 0.80f);
    drawMeter (L::inputStrip.x + 16, 0.74f);
    const float outputs[] = { 0.83f, 0.62f, 0.55f, 0.48f };
    for (int i = 0; i < 4; ++i)
        drawMeter (L::outputMeterX[i], outputs[i]);
    g.drawImageAt (images[3], L::channelOrderLabel.x, L::channelOrderLabel.y);

    g.setOpacity (0.85f);
    g.drawImage (images[4], L::optionsButton.toFloat());
    g.setOpacity (1.0f);
    g.drawImage (images[gridView ? 6 : 5], L::viewButton.toFloat());

    // The source: the crosshair and the two dots of a stereo track at width 0, in the default blue.
    const auto pad = gridView ? L::gridPad : L::polarPad;
    const auto p = gridView ? pad.getCentre() : pad.getCentre().translated (0.0f, -0.92f * 0.25f * pad.getHeight() * 0.5f);
    g.setColour (Palette::blue);
    for (auto [dx, dy] : { std::pair { 1.0f, 0.0f }, { -1.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, -1.0f } })
        g.drawLine (p.x + dx * 3.0f, p.y + dy * 3.0f, p.x + dx * 12.0f, p.y + dy * 12.0f, 2.0f);
    const auto dot = gridView ? std::sqrt (0.75f) * 17.0f + 5.0f : 10.0f;
    g.fillEllipse (p.x - dot * 0.5f, p.y - dot * 0.5f, dot, dot);

    if (! gridView)
    {
        const auto axis = L::elevationSlider.toFloat().getCentre();
        const auto e = 9.0f / 137.5f;
        g.fillEllipse (juce::Rectangle<float> (20.0f - 10.0f * e, 10.0f - 5.0f * e).withCentre (axis.translated (0.0f, 0.0f)));
    }
    return editor;
}

std::vector<Section> buildSections (const std::vector<juce::MemoryBlock>& encoded, const Typography& type)
{
    const auto& catalogue = imageCatalogue();
    std::vector<juce::Image> images;
    for (const auto& bytes : encoded)
        images.push_back (juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize()));

    const auto tileFor = [&] (size_t i, int scale, juce::Colour backdrop) {
        const auto& entry = catalogue[i];
        return Tile { images[i], scale,
                      juce::String (entry.name) + "  " + juce::String (entry.width) + " x " + juce::String (entry.height)
                          + (scale > 1 ? "  (x" + juce::String (scale) + ")" : juce::String()),
                      backdrop };
    };

    std::vector<Section> sections;
    sections.push_back ({ "Composed as the editor shows them (a new instance)",
                          { { composeEditor (images, false, type), 1, "polar view", {} },
                            { composeEditor (images, true, type), 1, "grid view", {} } } });
    sections.push_back ({ "Editor backgrounds (JPEG)", { tileFor (0, 1, {}), tileFor (1, 1, {}) } });

    for (size_t i = 16; i < 19; ++i)
    {
        Section strip { juce::String (catalogue[i].name) + " (frames of 70 x 70, x2)", {} };
        for (auto frame : sampleFrames)
            strip.tiles.push_back ({ images[i].getClippedImage ({ 0, frame * 70, 70, 70 }), 2,
                                     "frame " + juce::String (frame),
                                     i == 16 ? Palette::paleGold.darker (0.35f) : bottomBarColour() });
        sections.push_back (strip);
    }

    Section meters { "Meters", {} };
    meters.tiles.push_back (tileFor (7, 2, Palette::header));
    for (size_t i = 8; i < 13; ++i)
        meters.tiles.push_back (tileFor (i, 1, Palette::header));
    meters.tiles.push_back (tileFor (2, 4, Palette::header));
    meters.tiles.push_back (tileFor (3, 4, Palette::header));
    sections.push_back (meters);

    Section icons { "Icons and the logo card", {} };
    for (size_t i : { 4u, 5u, 6u })
        icons.tiles.push_back (tileFor (i, 4, Palette::header));
    for (size_t i : { 13u, 14u })
        icons.tiles.push_back (tileFor (i, 4, Palette::surroundHigh));
    icons.tiles.push_back (tileFor (15, 1, Palette::surroundHigh));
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
            const auto tileWidth = juce::jmax (tile.width(), 60);
            if (x + tileWidth > sheetWidth - margin && x > margin)
            {
                x = margin;
                y += rowHeight + captionSpace + gap;
                rowHeight = 0;
            }
            if (g != nullptr)
            {
                const juce::Rectangle<int> area { x, y, tile.width(), tile.height() };
                if (! tile.backdrop.isTransparent())
                {
                    g->setColour (tile.backdrop);
                    g->fillRect (area.expanded (4));
                }
                g->setImageResamplingQuality (juce::Graphics::lowResamplingQuality); // enlarged pixels stay sharp
                g->drawImage (tile.image, area.toFloat());
                g->setColour (Palette::lightGrey);
                type.drawText (*g, tile.caption, captionFont, (float) x, (float) (area.getBottom() + 16),
                               juce::Justification::left);
            }
            x += juce::jmax (tileWidth, (int) captionFont.getStringWidthFloat (tile.caption)) + gap;
            rowHeight = juce::jmax (rowHeight, tile.height());
        }
        y += rowHeight + captionSpace + gap + 6;
    }
    return y + margin;
}
} // namespace

juce::Image makeContactSheet (const std::vector<juce::MemoryBlock>& encodedImages, const Typography& type)
{
    const auto sections = buildSections (encodedImages, type);
    juce::Image sheet (juce::Image::RGB, sheetWidth, layOut (sections, type, nullptr), false);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff303338));
    layOut (sections, type, &g);
    return sheet;
}
