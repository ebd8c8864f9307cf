/*
 * Strict UTF-8 decoding, validation and encoding on byte strings. isValidUtf8 walks a text by
 * repeated decodeUtf8 calls, each moving the position past one character.
 */
#include "shared/services/presets/Utf8.h"

namespace talvane::presets::detail
{
bool decodeUtf8 (std::string_view text, std::size_t& pos, char32_t& codePoint) noexcept
{
    if (pos >= text.size())
        return false;

    const auto lead = static_cast<unsigned char> (text[pos]);
    if (lead < 0x80)
    {
        codePoint = lead;
        ++pos;
        return true;
    }

    // minimum is the smallest value that needs this many bytes. The bytes 0xc0 0xaf would decode
    // to 0x2f, below 0x80, and so are refused as an over-long slash.
    std::size_t length = 0;
    char32_t value = 0, minimum = 0;
    if ((lead & 0xe0) == 0xc0)
    {
        length = 2;
        value = lead & 0x1f;
        minimum = 0x80;
    }
    else if ((lead & 0xf0) == 0xe0)
    {
        length = 3;
        value = lead & 0x0f;
        minimum = 0x800;
    }
    else if ((lead & 0xf8) == 0xf0)
    {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        // A stray continuation byte (0x80 to 0xbf) or a lead of 0xf8 and up.
        return false;
    }

    if (text.size() - pos < length)
        return false;

    for (std::size_t i = 1; i < length; ++i)
    {
        const auto b = static_cast<unsigned char> (text[pos + i]);
        if ((b & 0xc0) != 0x80)
            return false;
        // Each continuation byte adds six bits: for 0xc3 0xa9, 0x03 shifted by six plus 0x29 gives
        // 0xe9.
        value = (value << 6) | (b & 0x3f);
    }

    if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return false;

    codePoint = value;
    pos += length;
    return true;
}

// An empty text is valid.
bool isValidUtf8 (std::string_view text) noexcept
{
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size())
        if (!decodeUtf8 (text, pos, cp))
            return false;
    return true;
}

// U+20AC takes the three-byte branch and gives 0xe2 0x82 0xac.
void appendUtf8 (std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out += static_cast<char> (cp);
    }
    else if (cp < 0x800)
    {
        out += static_cast<char> (0xc0 | (cp >> 6));
        out += static_cast<char> (0x80 | (cp & 0x3f));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char> (0xe0 | (cp >> 12));
        out += static_cast<char> (0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char> (0x80 | (cp & 0x3f));
    }
    else
    {
        out += static_cast<char> (0xf0 | (cp >> 18));
        out += static_cast<char> (0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char> (0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char> (0x80 | (cp & 0x3f));
    }
}
} // namespace talvane::presets::detail
