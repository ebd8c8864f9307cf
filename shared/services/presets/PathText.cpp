/*
 * Converts paths between UTF-8 and wide strings and builds small file helpers on those
 * conversions. utf8ToWide and wideToUtf8 reject bad text as a whole instead of replacing
 * characters; childPathUtf8 and toWidePath go through the first, toFileSystemPath through the
 * second, and isPlainFile through toFileSystemPath. Nothing here keeps state between calls.
 */
#include "shared/services/presets/PathText.h"

#include "shared/platform/Platform.h"
#include "shared/services/presets/Utf8.h"

#include <cstring>
#include <type_traits>

namespace talvane::detail
{
bool utf8ToWide (const std::string& text, std::wstring& out)
{
    out.clear();
    std::wstring result;
    result.reserve (text.size());

    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size())
    {
        if (!presets::detail::decodeUtf8 (text, pos, cp))
            return false;

        if constexpr (sizeof (wchar_t) == 2)
        {
            // On a 16-bit wchar_t, a code point above 0xffff becomes a surrogate pair: 0x1f600
            // less 0x10000 is 0xf600, giving 0xd83d and 0xde00.
            if (cp >= 0x10000)
            {
                cp -= 0x10000;
                result += static_cast<wchar_t> (0xd800 + (cp >> 10));
                result += static_cast<wchar_t> (0xdc00 + (cp & 0x3ff));
                continue;
            }
        }
        result += static_cast<wchar_t> (cp);
    }

    out = std::move (result);
    return true;
}

std::string wideToUtf8 (const std::wstring& text)
{
    std::string out;
    out.reserve (text.size());

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The unsigned step keeps a signed 16-bit wchar_t from sign-extending into a huge value.
        auto cp = static_cast<char32_t> (static_cast<std::make_unsigned_t<wchar_t>> (text[i]));

        if constexpr (sizeof (wchar_t) == 2)
        {
            if (cp >= 0xd800 && cp <= 0xdbff && i + 1 < text.size())
            {
                const auto low = static_cast<char32_t> (static_cast<std::make_unsigned_t<wchar_t>> (text[i + 1]));
                if (low >= 0xdc00 && low <= 0xdfff)
                {
                    cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                    ++i;
                }
            }
        }

        // A surrogate still present here fails the whole text, not just this character; the empty
        // result looks the same as for empty input.
        if (cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return {};
        presets::detail::appendUtf8 (out, cp);
    }
    return out;
}

bool childPathUtf8 (const std::wstring& folder, const std::string& fileName, std::wstring& out)
{
    std::wstring name;
    // `out` keeps its old value when the name fails, unlike in utf8ToWide.
    if (!utf8ToWide (fileName, name))
        return false;

    out = folder;
    if (out.empty() || out.back() != L'/')
        out += L'/';
    out += name;
    return true;
}

std::string getEnvironmentUtf8 (const char* name)
{
    if (name == nullptr)
        return {};

    const std::string shortName (name, ::strnlen (name, 127));
    const auto value = platform::getEnvironmentVariable (shortName.c_str());
    if (!value || value->empty() || !presets::detail::isValidUtf8 (*value))
        return {};
    return *value;
}

std::filesystem::path toFileSystemPath (const std::wstring& path)
{
    return std::filesystem::path (wideToUtf8 (path));
}

bool isPlainFile (const std::wstring& path) noexcept
{
    // Conversion and path building may allocate and throw, which would end the program in a
    // noexcept function.
    try
    {
        std::error_code ec;
        const auto status = std::filesystem::symlink_status (toFileSystemPath (path), ec);
        return !ec && std::filesystem::is_regular_file (status);
    }
    catch (...)
    {
        return false;
    }
}
} // namespace talvane::detail

namespace talvane::presets::detail
{
bool toWidePath (const std::string& path, std::wstring& out)
{
    return talvane::detail::utf8ToWide (path, out);
}
} // namespace talvane::presets::detail
