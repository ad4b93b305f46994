#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

/** The saved-state block as hosts store it: the framework's binary wrapper around an XML
    document, and the text forms of the values inside it.

    Layout: the magic "VC2!" (0x21324356 little-endian), the text length L as a 32-bit
    little-endian number, L bytes of UTF-8 XML all on one line without a declaration, a zero byte.
*/
namespace StateBlock
{
constexpr juce::uint32 magic = 0x21324356;

/** Replaces destination's content with the wrapped document. */
void write (const juce::XmlElement& document, juce::MemoryBlock& destination);

/** The document of a block, or nullptr when it cannot be read: data of 8 bytes or less, a
        wrong magic, a length that is not positive, text (the first min (size - 8, L) bytes, up to
        a zero byte) that is not UTF-8 or not a plain XML document. Never reads outside
        [data, data + sizeInBytes).

        "Plain" keeps the framework's parser fast and shallow whatever the input: elements
        nested at most maxDepth deep, at most maxNames tag and attribute names, closed comments
        and CDATA sections, processing instructions only before the root, quoted attribute
        values, and only the five predefined entities and character references to Unicode
        scalar values. A document type declaration (whose entities the parser would expand) is
        refused. A state document is
        two levels deep, has 19 elements and uses none of the rest. */
std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

constexpr int maxDepth = 32;
constexpr int maxNames = 10000;

/** The text read as a floating-point number, locale-free: leading whitespace and a sign
        are skipped over, the number ends where the text stops being one, and text that is not a
        number reads as 0. A number too large for a double reads as infinity, one too small as 0;
        "nan" and "inf" read as themselves. */
double readNumber (const juce::String& text);

/** readNumber truncated toward zero and held within the int range; NaN reads as 0. */
int readInteger (const juce::String& text);

/** True if the decimal integer the text starts with is not 0 ("0.9", "-0" and "x1" are 0). */
bool leadingIntegerIsNonZero (const juce::String& text);

/** ARGB as lower-case hexadecimal without leading zeros (0xff0b72f2 is "ff0b72f2",
        0x000000ff is "ff"). */
juce::String colourText (juce::Colour colour);

/** The hexadecimal digits of the text as ARGB; other characters are skipped. */
juce::Colour readColour (const juce::String& text);
}   // namespace StateBlock
