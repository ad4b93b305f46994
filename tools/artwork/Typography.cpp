/*
 * Loads three TrueType weights from a folder and places text by its outlines. The constructor
 * measures the Regular weight's capital H once; font turns a cap height into a font height with
 * that ratio. textPath lays a line out and shifts it so the ink, not the advance box, meets x.
 */
#include "Typography.h"

namespace
{
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    // A missing, unreadable or empty file gives a null typeface, which isComplete reports.
    if (! file.loadFileAsData (data) || data.isEmpty())
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
}   // namespace

Typography::Typography (const juce::File& robotoFolder)
    : light (loadTypeface (robotoFolder.getChildFile ("Roboto-Light.ttf"))),
      regular (loadTypeface (robotoFolder.getChildFile ("Roboto-Regular.ttf"))),
      medium (loadTypeface (robotoFolder.getChildFile ("Roboto-Medium.ttf")))
{
    if (regular != nullptr)
    {
        // The height of a capital H for a font of height 1, measured on its outline.
        juce::GlyphArrangement glyphs;
        // Height 1000 keeps the measurement precise; if Regular failed to load, the 0.7 default
        // remains.
        glyphs.addLineOfText (juce::Font (regular).withHeight (1000.0f), "H", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        capHeightPerFontHeight = outline.getBounds().getHeight() / 1000.0f;
    }
}

bool Typography::isComplete() const { return light != nullptr && regular != nullptr && medium != nullptr; }

const juce::Typeface::Ptr& Typography::typeface (Weight weight) const
{
    switch (weight)
    {
        case Weight::light: return light;
        case Weight::medium: return medium;
        case Weight::regular: break;
    }
    return regular;
}

juce::Font Typography::font (Weight weight, float capHeight, float tracking) const
{
    // For example, capHeight 14 with a ratio of 0.7 gives font height 20.
    return juce::Font (typeface (weight))
        .withHeight (capHeight / capHeightPerFontHeight)
        .withExtraKerningFactor (tracking);
}

juce::Path Typography::textPath (const juce::String& text, const juce::Font& font, float x, float baseline,
                                 juce::Justification horizontal) const
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, baseline);
    juce::Path outline;
    glyphs.createPath (outline);

    const auto ink = outline.getBounds();
    // This cancels the ink's own left offset. For example, x 100 with ink at 1.5 and 40 wide,
    // centred, gives left = 78.5, so the ink spans 80 to 120.
    auto left = x - ink.getX();
    if (horizontal.testFlags (juce::Justification::horizontallyCentred))
        left -= ink.getWidth() * 0.5f;
    else if (horizontal.testFlags (juce::Justification::right))
        left -= ink.getWidth();

    outline.applyTransform (juce::AffineTransform::translation (left, 0.0f));
    return outline;
}

void Typography::drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, float x, float baseline,
                           juce::Justification horizontal) const
{
    g.fillPath (textPath (text, font, x, baseline, horizontal));
}
