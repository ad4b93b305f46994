#include "StateBlock.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
bool isUnicodeScalar (juce::uint64 c) { return c <= 0x10ffff && (c < 0xd800 || c > 0xdfff); }

/** Well-formed UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF. */
bool isUtf8 (const unsigned char* text, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const unsigned char lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The lead byte gives the length and the first bits; 0x80-0xbf and 0xf8-0xff lead nothing.
        if (lead < 0xc0 || lead >= 0xf8)
            return false;
        const size_t extra = lead >= 0xf0 ? 3 : (lead >= 0xe0 ? 2 : 1);
        static constexpr juce::uint32 smallest[] = { 0, 0x80, 0x800, 0x10000 };
        juce::uint32 c = lead & (0x3fu >> extra);

        if (size - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            if ((text[i + k] & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (text[i + k] & 0x3fu);
        }

        if (c < smallest[extra] || ! isUnicodeScalar (c))
            return false;

        i += extra + 1;
    }
    return true;
}

bool isAsciiSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isAsciiDigit (char c) { return c >= '0' && c <= '9'; }
bool isAsciiAlphanumeric (char c) { return isAsciiDigit (c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }
bool isNameChar (char c) { return isAsciiAlphanumeric (c) || c == '_' || c == '-' || c == ':' || c == '.'; }

/** One linear pass over XML text that accepts only what StateBlock::read calls plain. Works
    on the UTF-8 bytes: every markup character is ASCII, and no byte of a multi-byte sequence is. */
class PlainXmlCheck
{
public:
    PlainXmlCheck (const char* text, size_t size)
        : p (text),
          end (text + size)
    {
    }

    bool passes()
    {
        int depth = 0;
        for (;;)
        {
            if (depth == 0)
                skipSpace();
            if (p == end)
                return false;

            if (*p == '<')
            {
                const bool endTag = depth > 0 && startsWith ("</");
                if (const char* closing = enterSection (depth > 0))
                {
                    if (! skipPast (closing))
                        return false;
                    if (endTag && --depth == 0)
                        return true;
                    continue;
                }

                ++p;
                bool selfClosing = false;
                if (! readName() || ! readRestOfTag (selfClosing))
                    return false;
                if (selfClosing)
                {
                    if (depth == 0)
                        return true;
                    continue;
                }
                if (++depth > StateBlock::maxDepth)
                    return false;
                continue;
            }

            if (depth == 0)
                return false;
            if (*p == '&')
            {
                if (! readReference())
                    return false;
                continue;
            }
            ++p;
        }
    }

private:
    bool startsWith (const char* prefix) const
    {
        const auto length = std::strlen (prefix);
        return (size_t) (end - p) >= length && std::memcmp (p, prefix, length) == 0;
    }

    /** At a comment, outside the root at a processing instruction, inside an element at a
        CDATA section or an end tag: moves past its opening and answers the text that closes it;
        elsewhere nullptr. Inside an element the framework's parser would loop forever on a
        processing instruction followed by text, so there it is no section and fails. */
    const char* enterSection (bool insideElement)
    {
        enum class Where
        {
            anywhere,
            outside,
            inside
        };
        struct Section
        {
            const char* opening;
            const char* closing;
            Where where;
        };
        static constexpr Section sections[] = { { "<!--", "-->", Where::anywhere },
                                                { "<?", "?>", Where::outside },
                                                { "<![CDATA[", "]]>", Where::inside },
                                                { "</", ">", Where::inside } };
        for (const auto& section : sections)
        {
            const bool allowed = section.where == Where::anywhere || (section.where == Where::inside) == insideElement;
            if (allowed && startsWith (section.opening))
            {
                p += std::strlen (section.opening);
                return section.closing;
            }
        }
        return nullptr;
    }

    bool skipPast (const char* closing)
    {
        const auto length = std::strlen (closing);
        const auto found = std::search (p, end, closing, closing + length);
        if (found == end)
            return false;
        p = found + length;
        return true;
    }

    void skipSpace()
    {
        while (p != end && isAsciiSpace (*p))
            ++p;
    }

    /** A tag or attribute name. The framework keeps every name in one sorted pool, so each new
        one costs time in proportion to those before it: their number is limited. */
    bool readName()
    {
        const auto start = p;
        while (p != end && isNameChar (*p))
            ++p;
        return p != start && ++names <= StateBlock::maxNames;
    }

    bool readRestOfTag (bool& selfClosing)
    {
        for (;;)
        {
            skipSpace();
            if (p == end)
                return false;
            if (*p == '>')
            {
                ++p;
                return true;
            }
            if (startsWith ("/>"))
            {
                p += 2;
                selfClosing = true;
                return true;
            }
            if (! readName())
                return false;
            skipSpace();
            if (p == end || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (! readAttributeValue())
                return false;
        }
    }

    bool readAttributeValue()
    {
        if (p == end || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        while (p != end && *p != quote)
        {
            if (*p == '<')
                return false;
            if (*p == '&')
            {
                if (! readReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
        if (p == end)
            return false;
        ++p;
        return true;
    }

    /** "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" (any letter case) or "&#N;" / "&#xH;"
        naming a Unicode scalar value other than 0; p is at the '&'. */
    bool readReference()
    {
        ++p;
        const bool numeric = p != end && *p == '#';
        const bool hex = numeric && end - p > 1 && (p[1] | 0x20) == 'x';
        p += numeric ? (hex ? 2 : 1) : 0;

        const auto start = p;
        while (p != end && p - start <= 12 && isAsciiAlphanumeric (*p))
            ++p;
        if (p == end || *p != ';' || p == start)
            return false;
        const juce::String name (start, (size_t) (p - start));
        ++p;

        if (! numeric)
            return name.equalsIgnoreCase ("amp") || name.equalsIgnoreCase ("lt") || name.equalsIgnoreCase ("gt") ||
                   name.equalsIgnoreCase ("quot") || name.equalsIgnoreCase ("apos");

        // The framework's parser reads at most 8 hexadecimal or 12 decimal digits.
        if (name.length() > (hex ? 8 : 12) || ! name.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
            return false;
        const auto value = hex ? (juce::uint64) name.getHexValue64() : (juce::uint64) name.getLargeIntValue();
        return value != 0 && isUnicodeScalar (value);
    }

    const char* p;
    const char* const end;
    int names = 0;
};

/** For a number std::from_chars found out of range: whether it is too large (rather than too
    small), that is whether its decimal exponent is positive. */
bool isTooLarge (const char* p, const char* end)
{
    if (p != end && *p == '-')
        ++p;

    // order: 10^(order - 1) <= mantissa < 10^order
    long long order = 0;
    bool point = false, significant = false;
    for (; p != end && (isAsciiDigit (*p) || *p == '.'); ++p)
    {
        if (*p == '.')
        {
            point = true;
        }
        else if (significant || *p != '0')
        {
            significant = true;
            if (! point)
                ++order;
        }
        else if (point)
        {
            --order;
        }
    }

    long long exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+'))
            ++p;
        for (; p != end && isAsciiDigit (*p); ++p)
            exponent = std::min (exponent * 10 + (*p - '0'), 1000000000000LL);
        exponent = negative ? -exponent : exponent;
    }
    return order + exponent > 0;
}
/** On one line the writer leaves raw line breaks only in text, and the parser would turn a
    "\r\n" or "\r" into "\n"; a text of spaces alone it would take for the space between two
    tags. Line breaks and the first of such spaces as character references come back exactly. */
juce::String withTextKeptExact (const juce::String& xml)
{
    // Every character looked at is ASCII, and no byte of a multi-byte UTF-8 sequence is.
    const char* p = xml.toRawUTF8();
    const char* const end = p + xml.getNumBytesAsUTF8();
    juce::MemoryOutputStream out;
    while (p != end)
    {
        const char c = *p++;
        if (c == '\r' || c == '\n')
        {
            out << "&#" << (int) c << ';';
            continue;
        }

        out.writeByte (c);
        if (c == '>' && p != end && *p == ' ')
        {
            const auto text = std::find_if (p, end, [] (char k) { return k != ' '; });
            if (text != end && *text == '<')
            {
                out << "&#32;";
                ++p;
            }
        }
    }
    return out.toUTF8();
}
}   // namespace

namespace StateBlock
{
void write (const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    const auto text =
        withTextKeptExact (document.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    const auto numBytes = text.getNumBytesAsUTF8();

    destination.reset();
    juce::MemoryOutputStream out (destination, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) numBytes);
    out.write (text.toRawUTF8(), numBytes);
    out.writeByte (0);
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return {};

    const char* text = bytes + 8;
    const auto available = std::min ((size_t) (sizeInBytes - 8), (size_t) length);
    const auto size = (size_t) (std::find (text, text + available, '\0') - text);

    if (! isUtf8 (reinterpret_cast<const unsigned char*> (text), size) || ! PlainXmlCheck (text, size).passes())
        return {};

    juce::XmlDocument parser (juce::String::fromUTF8 (text, (int) size));
    parser.setEmptyTextElementsIgnored (false);   // a label of spaces is still a label
    return parser.getDocumentElement();
}

double readNumber (const juce::String& text)
{
    const char* p = text.toRawUTF8();
    const char* const end = p + text.getNumBytesAsUTF8();

    while (p != end && (isAsciiSpace (*p) || *p == '\f' || *p == '\v'))
        ++p;
    if (p != end && *p == '+' && end - p > 1 && p[1] != '-')
        ++p;

    double value = 0.0;
    const auto result = std::from_chars (p, end, value);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    if (result.ec == std::errc::result_out_of_range)
        return std::copysign (isTooLarge (p, result.ptr) ? std::numeric_limits<double>::infinity() : 0.0,
                              *p == '-' ? -1.0 : 1.0);
    return value;
}

int readInteger (const juce::String& text)
{
    const double value = readNumber (text);
    if (std::isnan (value))
        return 0;
    if (value >= (double) INT_MAX)
        return INT_MAX;
    if (value <= (double) INT_MIN)
        return INT_MIN;
    return (int) value;
}

bool leadingIntegerIsNonZero (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;
    for (; p.isDigit(); ++p)
        if (*p != '0')
            return true;
    return false;
}

juce::String colourText (juce::Colour colour) { return juce::String::toHexString (colour.getARGB()); }

juce::Colour readColour (const juce::String& text) { return juce::Colour ((juce::uint32) text.getHexValue32()); }
}   // namespace StateBlock
