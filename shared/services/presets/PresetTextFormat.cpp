/*
 * Turns a preset into line-based text and back. serializePreset writes the version, product, name,
 * parameters and extras in a fixed order and closes with a checksum line; parsePreset reads the
 * same order by moving one position through the data, with parseHeader taking the first three
 * lines. Both build their result in a local object and hand it over only on success.
 */
#include "shared/services/presets/PresetTextFormat.h"

#include "shared/services/presets/PresetFormatLimits.h"
#include "shared/services/presets/PresetMessages.h"
#include "shared/services/presets/Utf8.h"

#include <cstring>
#include <unordered_set>

namespace talvane::presets
{
namespace
{
constexpr char hexDigits[] = "0123456789abcdef";

bool isAsciiLetterOrDigit (unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Besides control codes this refuses Unicode line separators, direction marks and the byte order
// mark. A line feed would split the name line of the file, and direction marks can make a name
// display in a different order.
bool isInvisibleOrControl (char32_t c) noexcept
{
    return c <= 0x1f || (c >= 0x7f && c <= 0x9f) || c == 0x200e || c == 0x200f || (c >= 0x2028 && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x061c || c == 0xfeff;
}

// Copies the bits rather than the number, so -0.0 keeps its sign; 0.5f gives 0x3f000000.
std::uint32_t floatBits (float f) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// True for infinity and NaN, which have no other exponent pattern.
bool exponentAllOnes (std::uint32_t bits) noexcept
{
    return (bits & 0x7f800000u) == 0x7f800000u;
}

// One line from `pos` up to its line feed; false when no line feed follows.
bool nextLine (std::string_view data, std::size_t& pos, std::string_view& line) noexcept
{
    if (pos > data.size())
        return false;
    const auto end = data.find ('\n', pos);
    if (end == std::string_view::npos)
        return false;
    line = data.substr (pos, end - pos);
    // After the last line this equals data.size(), which parsePreset uses to detect trailing
    // bytes.
    pos = end + 1;
    return true;
}

bool startsWith (std::string_view s, std::string_view prefix) noexcept
{
    return s.size() >= prefix.size() && s.compare (0, prefix.size(), prefix) == 0;
}

// One to six decimal digits and nothing else.
bool parseCount (std::string_view digits, std::size_t& value) noexcept
{
    // Six digits cap the value at 999999, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 6)
        return false;
    std::size_t v = 0;
    for (const char c : digits)
    {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<std::size_t> (c - '0');
    }
    value = v;
    return true;
}

bool parseCountLine (std::string_view data, std::size_t& pos, std::string_view keyword, std::size_t limit,
                     std::size_t& count) noexcept
{
    std::string_view line;
    // The prefix test must come before substr, which throws past the end of a string and would end
    // the program here. Keywords include their blank: "params 12" leaves "12".
    return nextLine (data, pos, line) && startsWith (line, keyword) &&
           parseCount (line.substr (keyword.size()), count) && count <= limit;
}

Status fail (int code, std::string message)
{
    return Status::failure (code, std::move (message));
}

Status damagedFile()
{
    return fail (damaged, messages::damaged);
}
} // namespace

std::uint64_t presetChecksum (std::string_view bytes) noexcept
{
    auto h = kPresetChecksumOffsetBasis;
    for (const char c : bytes)
    {
        // The cast stops bytes from 0x80 up from sign-extending and disturbing the upper bits. The
        // order, xor then multiply, is part of the file format.
        h ^= static_cast<unsigned char> (c);
        h *= kFnv64Prime;
    }
    return h;
}

namespace detail
{
void appendHex (std::string& out, std::uint64_t value, int digits)
{
    // Takes one digit per four bits from the top: 0x0a with two digits uses shifts 4 and 0 and
    // adds "0a". More than 16 digits would shift past the 64-bit value.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += hexDigits[(value >> shift) & 0xf];
}

bool parseLowerHex (std::string_view digits, std::uint64_t& value) noexcept
{
    if (digits.empty() || digits.size() > 16)
        return false;
    std::uint64_t v = 0;
    for (const char c : digits)
    {
        std::uint64_t d;
        if (c >= '0' && c <= '9')
            d = static_cast<std::uint64_t> (c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<std::uint64_t> (c - 'a' + 10);
        else
            return false;
        v = (v << 4) | d;
    }
    value = v;
    return true;
}

bool isValidProductCode (std::string_view code) noexcept
{
    if (code.empty() || code.size() > kMaxProductCodeBytes)
        return false;
    for (const char ch : code)
    {
        const auto c = static_cast<unsigned char> (ch);
        if (!(isAsciiLetterOrDigit (c) || c == '-' || c == '_'))
            return false;
    }
    return true;
}

bool isValidParamId (std::string_view id) noexcept
{
    if (id.empty() || id.size() > kMaxParamIdBytes)
        return false;
    for (const char ch : id)
    {
        const auto c = static_cast<unsigned char> (ch);
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

bool isValidExtraKey (std::string_view key) noexcept
{
    if (key.empty() || key.size() > kMaxExtraKeyBytes)
        return false;
    for (const char ch : key)
    {
        const auto c = static_cast<unsigned char> (ch);
        if (!(isAsciiLetterOrDigit (c) || c == '-' || c == '.' || c == '_'))
            return false;
    }
    return true;
}

// Appends to `out` in a form that stays on one line. Bytes from 0x80 up pass unchanged; a zero
// byte becomes \x00, since parsePreset refuses raw zero bytes.
void escapeValue (std::string_view value, std::string& out)
{
    for (const char ch : value)
    {
        const auto c = static_cast<unsigned char> (ch);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7f)
        {
            out += "\\x";
            appendHex (out, c, 2);
        }
        else
            out += ch;
    }
}

bool unescapeValue (std::string_view escaped, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < escaped.size(); ++i)
    {
        char c = escaped[i];
        if (c == '\\')
        {
            if (++i >= escaped.size())
                return false;
            const char e = escaped[i];
            if (e == '\\')
                c = '\\';
            else if (e == 'n')
                c = '\n';
            else if (e == 'r')
                c = '\r';
            else if (e == 'x')
            {
                std::uint64_t byte = 0;
                // With i on the 'x', size - i - 1 characters remain, and two are needed. The i +=
                // 2 and the loop's own step then move past them.
                if (escaped.size() - i - 1 < 2 || !parseLowerHex (escaped.substr (i + 1, 2), byte))
                    return false;
                c = static_cast<char> (byte);
                i += 2;
            }
            else
                return false;
        }
        // Checked before adding, so exactly kMaxExtraValueBytes still passes.
        if (out.size() >= kMaxExtraValueBytes)
            return false;
        out += c;
    }
    return true;
}
} // namespace detail

// `trimmed` must not be the same string as `name`, because it is cleared first. Only blanks are
// cut: a tab at either end fails as a control character.
Status validateName (const std::string& name, std::string& trimmed)
{
    trimmed.clear();

    // The loop below takes a failed decode for the end of the text, so invalid bytes must be
    // refused here.
    if (!detail::isValidUtf8 (name))
        return fail (invalidName, messages::notValidText);

    auto first = name.find_first_not_of (' ');
    if (first == std::string::npos)
        return fail (invalidName, messages::needsName);
    const auto last = name.find_last_not_of (' ');
    const std::string_view candidate (name.data() + first, last - first + 1);

    std::size_t pos = 0, codePoints = 0;
    bool onlyDots = true;
    char32_t cp = 0;
    while (detail::decodeUtf8 (candidate, pos, cp))
    {
        if (isInvisibleOrControl (cp))
            return fail (invalidName, messages::controlCharacters);
        ++codePoints;
        onlyDots = onlyDots && cp == '.';
    }

    if (codePoints > kMaxNameCodePoints)
        return fail (invalidName, messages::nameTooLong);
    // Refuses "." and "..", which name folders, and any longer run of dots.
    if (onlyDots)
        return fail (invalidName, messages::onlyDots);

    trimmed.assign (candidate);
    return Status::success();
}

Status serializePreset (const Preset& preset, std::string& text)
{
    text.clear();

    if (!detail::isValidProductCode (preset.product))
        return fail (damaged, messages::badProductCode);

    std::string trimmed;
    if (auto s = validateName (preset.name, trimmed); !s.isOk())
        return s;
    // Reading refuses a name with outer blanks, so writing one would make a file that cannot be
    // loaded.
    if (trimmed != preset.name)
        return fail (invalidName, messages::mustBeTrimmed);

    if (preset.params.size() > kMaxParams || preset.extras.size() > kMaxExtras)
        return fail (tooLarge, messages::tooManySettings);

    std::string out;
    out.reserve (64 + preset.name.size() + preset.params.size() * 24);
    out += kHeaderPrefix;
    out += std::to_string (kFormatVersion);
    out += "\nproduct ";
    out += preset.product;
    out += "\nname ";
    out += preset.name;
    out += "\nparams ";
    out += std::to_string (preset.params.size());
    out += '\n';

    for (const auto& p : preset.params)
    {
        const auto bits = floatBits (p.value);
        if (!detail::isValidParamId (p.id) || exponentAllOnes (bits))
            return fail (damaged, messages::paramNotSaved + p.id);
        out += "p ";
        out += p.id;
        out += ' ';
        detail::appendHex (out, bits, 8);
        out += '\n';
    }

    out += "extras ";
    out += std::to_string (preset.extras.size());
    out += '\n';

    for (const auto& x : preset.extras)
    {
        // The limit applies to the raw value; escaping can make it up to four times longer, which
        // the total size check below catches.
        if (!detail::isValidExtraKey (x.key) || x.value.size() > kMaxExtraValueBytes)
            return fail (tooLarge, messages::extraNotSaved + x.key);
        out += "x ";
        out += x.key;
        out += ' ';
        detail::escapeValue (x.value, out);
        out += '\n';
    }

    // The end line takes 21 bytes: "end ", 16 digits and a line feed. The allowance of 32
    // therefore keeps the finished file within the limit.
    if (out.size() + kEndLineAllowance > kMaxFileBytes)
        return fail (tooLarge, messages::presetTooLarge);

    // Hashes everything so far, including the last line feed, and must run before "end " is added.
    const auto sum = presetChecksum (out);
    out += "end ";
    detail::appendHex (out, sum, 16);
    out += '\n';

    text = std::move (out);
    return Status::success();
}

// Can move `pos` even when it fails, but fills `product` and `name` only on success. Comparing the
// product is left to the caller.
Status parseHeader (std::string_view data, std::size_t& pos, std::string& product, std::string& name)
{
    product.clear();
    name.clear();

    std::string_view line;
    std::size_t version = 0;
    if (!nextLine (data, pos, line) || !startsWith (line, kHeaderPrefix) ||
        !parseCount (line.substr (std::strlen (kHeaderPrefix)), version) || version < 1)
        return fail (damaged, messages::notAPreset);
    // Returns before the product and name lines are read, so a version 2 header is reported as
    // newer even if those lines have another layout.
    if (version > static_cast<std::size_t> (kFormatVersion))
        return fail (newerVersion, messages::newerVersion);

    std::string_view productLine, nameLine;
    if (!nextLine (data, pos, productLine) || !startsWith (productLine, "product ") ||
        !detail::isValidProductCode (productLine.substr (8)))
        return damagedFile();

    if (!nextLine (data, pos, nameLine) || !startsWith (nameLine, "name "))
        return damagedFile();

    const std::string storedName (nameLine.substr (5));
    std::string trimmed;
    if (!validateName (storedName, trimmed).isOk() || trimmed != storedName)
        return damagedFile();

    product.assign (productLine.substr (8));
    name = std::move (trimmed);
    return Status::success();
}

// `data` and `product` must not point into `out`, which is reset first.
Status parsePreset (std::string_view data, std::string_view product, Preset& out)
{
    out = Preset{};

    if (data.size() > kMaxFileBytes)
        return fail (tooLarge, messages::fileTooLarge);
    // serializePreset never writes either byte raw, so finding one means the text was changed, for
    // example to CRLF line endings.
    if (data.find ('\0') != std::string_view::npos || data.find ('\r') != std::string_view::npos)
        return damagedFile();

    Preset result;
    std::size_t pos = 0;
    if (auto s = parseHeader (data, pos, result.product, result.name); !s.isOk())
        return s;

    // Tested before the parameters, so another product's preset is reported as such even when
    // later lines are damaged.
    if (result.product != product)
        return fail (wrongProduct, messages::wrongProduct);

    std::size_t paramCount = 0;
    if (!parseCountLine (data, pos, "params ", kMaxParams, paramCount))
        return damagedFile();

    result.params.reserve (paramCount);
    std::unordered_set<std::string_view> seen;
    seen.reserve (paramCount);

    for (std::size_t i = 0; i < paramCount; ++i)
    {
        std::string_view line;
        if (!nextLine (data, pos, line) || !startsWith (line, "p "))
            return damagedFile();
        const auto rest = line.substr (2);
        const auto blank = rest.find (' ');
        if (blank == std::string_view::npos)
            return damagedFile();

        const auto id = rest.substr (0, blank);
        const auto digits = rest.substr (blank + 1);
        std::uint64_t bits = 0;
        // Exactly eight digits, so the cast to 32 bits drops nothing. The insert runs last and
        // gives false for an ID already seen.
        if (!detail::isValidParamId (id) || digits.size() != 8 || !detail::parseLowerHex (digits, bits) ||
            exponentAllOnes (static_cast<std::uint32_t> (bits)) || !seen.insert (id).second)
            return damagedFile();

        const auto pattern = static_cast<std::uint32_t> (bits);
        float value;
        std::memcpy (&value, &pattern, sizeof value);
        result.params.push_back ({ std::string (id), value });
    }

    std::size_t extraCount = 0;
    if (!parseCountLine (data, pos, "extras ", kMaxExtras, extraCount))
        return damagedFile();

    // An extra may share its key with a parameter ID; only repeats among the extras fail.
    seen.clear();
    for (std::size_t i = 0; i < extraCount; ++i)
    {
        std::string_view line;
        if (!nextLine (data, pos, line) || !startsWith (line, "x "))
            return damagedFile();
        const auto rest = line.substr (2);
        // Splitting at the first blank lets the value hold blanks of its own: "x note a b" gives
        // key "note" and value "a b". An empty value is accepted.
        const auto blank = rest.find (' ');
        if (blank == std::string_view::npos)
            return damagedFile();

        const auto key = rest.substr (0, blank);
        Extra extra;
        if (!detail::isValidExtraKey (key) || !detail::unescapeValue (rest.substr (blank + 1), extra.value) ||
            !seen.insert (key).second)
            return damagedFile();
        extra.key.assign (key);
        result.extras.push_back (std::move (extra));
    }

    const auto endStart = pos;
    std::string_view endLine;
    std::uint64_t stored = 0;
    // Requires that the line ends the data and is 4 + 16 characters long. The checksum covers
    // every byte before this line, the same range hashed on writing.
    if (!nextLine (data, pos, endLine) || pos != data.size() || endLine.size() != 20 || !startsWith (endLine, "end ") ||
        !detail::parseLowerHex (endLine.substr (4), stored) || stored != presetChecksum (data.substr (0, endStart)))
        return damagedFile();

    out = std::move (result);
    return Status::success();
}
} // namespace talvane::presets
