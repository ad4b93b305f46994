#pragma once

#include <juce_graphics/juce_graphics.h>

/** Roboto in three weights, loaded from the TrueType files, and text placed by its ink: a
    caption's capital letters are exactly as tall as asked, its baseline sits on a pixel edge
    and its ink starts, centres or ends exactly where asked. */
class Typography
{
public:
    enum class Weight
    {
        light,
        regular,
        medium
    };

    /** Loads Roboto-Light, -Regular and -Medium from the folder. */
    explicit Typography (const juce::File& robotoFolder);

    /** False if a file was missing or unreadable. */
    bool isComplete() const;

    /** A font whose capital letters are capHeight pixels tall, with extra letter spacing as a
        fraction of the height. */
    juce::Font font (Weight weight, float capHeight, float tracking = 0.0f) const;

    /** The outline of a line of text with its baseline at y; its ink starts at x (left), is
        centred on x (centred) or ends at x (right). */
    juce::Path textPath (const juce::String& text, const juce::Font& font, float x, float baseline,
                         juce::Justification horizontal) const;

    void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, float x, float baseline,
                   juce::Justification horizontal) const;

private:
    const juce::Typeface::Ptr& typeface (Weight weight) const;

    juce::Typeface::Ptr light, regular, medium;
    float capHeightPerFontHeight = 0.7f;
};
