/*
 * Pins down the preset text format from both sides: the exact bytes the writer produces, what the
 * reader accepts, and the status code and message for each refusal. One sample preset exists both
 * as text and as a struct, and the two must stay in step. Most damaged inputs are edited copies of
 * that text with a newly computed end line, so the checksum still matches and the edited line
 * itself has to be refused. Outputs are often filled with old data first, because a refusal must
 * leave them empty.
 */
#include "shared/services/presets/PresetTextFormat.h"
#include "shared/services/presets/PresetFormatLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace talvane::presets;

namespace
{
// Builds a float from its exact bit pattern, which lets a test name subnormal values that are
// awkward to write as decimals. Copying the bytes avoids the undefined behaviour of reading a
// float through an integer pointer.
float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

// Used for comparing values by their bits, since == treats -0.0f and 0.0f as equal and would hide
// a lost sign.
std::uint32_t toBits (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// Appends the end line for `body`, computed independently of the writer.
std::string withEndLine (const std::string& body, std::uint64_t basis = kPresetChecksumOffsetBasis)
{
    // FNV-1a over 64 bits: XOR the byte in, then multiply, with the product wrapping. The cast to
    // unsigned char matters because a negative char would be sign-extended and change the upper
    // bits of h as well.
    auto h = basis;
    for (const char c : body)
        h = (h ^ static_cast<unsigned char> (c)) * 0x100000001b3ull;
    // Room for 16 hex digits and the terminating zero.
    char digits[17];
    std::snprintf (digits, sizeof digits, "%016llx", static_cast<unsigned long long> (h));
    return body + "end " + digits + "\n";
}

// The sample in its file form. 3f000000 is 0.5f and 3e800000 is 0.25f. The double backslash puts a
// backslash and the letter n into the file, so the line break inside the extra does not split its
// line.
const std::string exampleBody = "TALVANE-PRESET 1\n"
                                "product Cvq1\n"
                                "name Warm Hall\n"
                                "params 2\n"
                                "p mix 3f000000\n"
                                "p decay 3e800000\n"
                                "extras 1\n"
                                "x note first\\nsecond\n";

// The same preset as the sample text. WriterIsByteExact compares the two, so a change to one needs
// the same change to the other, and also new checksum literals.
Preset examplePreset()
{
    return { "Cvq1", "Warm Hall", { { "mix", 0.5f }, { "decay", 0.25f } }, { { "note", "first\nsecond" } } };
}

// Uses EXPECT because the fatal ASSERT macros only work in functions that return void. After a
// failed parse the test therefore carries on with whatever came back, so callers that index into
// the lists should check their sizes first.
Preset parseOk (const std::string& text, const std::string& product = "Cvq1")
{
    Preset out;
    const auto s = parsePreset (text, product, out);
    EXPECT_EQ (s.code, 0) << s.message;
    return out;
}
} // namespace

TEST (PresetTextFormat, ChecksumBasisIsFixed)
{
    // Changing the basis would make every saved preset read as damaged.
    EXPECT_EQ (kPresetChecksumOffsetBasis, 0x54514c5650524531ull);
    // With no bytes to fold in, the checksum is the starting value itself.
    EXPECT_EQ (presetChecksum (""), kPresetChecksumOffsetBasis);
    // A literal result, so that a change of algorithm shows up even if the writer and the reader
    // change together.
    EXPECT_EQ (presetChecksum (exampleBody), 0xd9b3f894949aa40dull);
}

TEST (PresetTextFormat, WriterIsByteExact)
{
    std::string text;
    const auto s = serializePreset (examplePreset(), text);
    ASSERT_EQ (s.code, 0);
    EXPECT_TRUE (s.message.empty());
    EXPECT_EQ (text, exampleBody + "end d9b3f894949aa40d\n");

    // What follows the body is "end " with 4 bytes, 16 digits and a line feed: 4 + 16 + 1 = 21.
    const auto endLine = text.substr (exampleBody.size());
    EXPECT_EQ (endLine.size(), 21u); // 20 bytes and the final line feed
}

TEST (PresetTextFormat, EmptyPresetWritesCountsOfZeroAndReadsBack)
{
    std::string text;
    ASSERT_EQ (serializePreset ({ "Brq1", "x", {}, {} }, text).code, 0);
    // Both count lines are written even when the lists are empty; the reader relies on them to
    // know how many lines follow.
    EXPECT_EQ (text, withEndLine ("TALVANE-PRESET 1\nproduct Brq1\nname x\nparams 0\nextras 0\n"));
    const auto back = parseOk (text, "Brq1");
    EXPECT_EQ (back.name, "x");
    EXPECT_TRUE (back.params.empty());
    EXPECT_TRUE (back.extras.empty());
}

TEST (PresetTextFormat, ParamLinesAreLowercaseHexOfTheBits)
{
    struct Case
    {
        float value;
        const char* line;
    };
    // The values include negative zero, the smallest subnormal and the negative subnormal of
    // largest magnitude, where a detour through decimal text could lose bits. 0.1f has no exact
    // binary form and is stored as its nearest float, 3dcccccd.
    const Case cases[] = {
        { 0.5f, "p a 3f000000\n" },
        { 1.0f, "p a 3f800000\n" },
        { -0.0f, "p a 80000000\n" },
        { fromBits (0x00000001u), "p a 00000001\n" },
        { fromBits (0x807fffffu), "p a 807fffff\n" },
        { 0.1f, "p a 3dcccccd\n" },
    };
    for (const auto& c : cases)
    {
        std::string text;
        ASSERT_EQ (serializePreset ({ "P", "n", { { "a", c.value } }, {} }, text).code, 0);
        EXPECT_NE (text.find (c.line), std::string::npos) << c.line;

        const auto back = parseOk (text, "P");
        ASSERT_EQ (back.params.size(), 1u);
        // Compared as bits so that -0.0f must come back with its sign.
        EXPECT_EQ (toBits (back.params[0].value), toBits (c.value)) << c.line;
    }
}

TEST (PresetTextFormat, ExtraValuesAreEscapedAndRoundTripEveryByte)
{
    std::string text;
    // Backslash, line feed and carriage return get short escapes. The tab, 0x7f and 0x01 become a
    // backslash, an x and two lowercase digits. Bytes from 0x80 up are written raw, even the lone
    // 0xff, so an extra value need not be valid UTF-8.
    ASSERT_EQ (serializePreset ({ "P", "n", {}, { { "k", "a\\b\nc\rd\te\x7f f\x01\xc3\xa9\xff" } } }, text).code, 0);
    EXPECT_NE (text.find ("x k a\\\\b\\nc\\rd\\x09e\\x7f f\\x01\xc3\xa9\xff\n"), std::string::npos);

    // Holds each byte value once, including zero, so from here on lengths must come from the
    // string and not from a terminator.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char> (b);
    // The last extra begins with blanks. Only the first blank after the key separates, so the
    // remaining ones belong to the value and must survive, as must the one at the end.
    const Preset p{
        "P", "n", { { "id", 0.0f } }, { { "bytes", all }, { "empty", "" }, { "a.b-c_d", "  two  blanks " } }
    };
    ASSERT_EQ (serializePreset (p, text).code, 0);
    const auto back = parseOk (text, "P");
    ASSERT_EQ (back.extras.size(), 3u);
    EXPECT_EQ (back.extras[0].key, "bytes");
    EXPECT_EQ (back.extras[0].value, all);
    EXPECT_EQ (back.extras[1].value, "");
    EXPECT_EQ (back.extras[2].key, "a.b-c_d");
    EXPECT_EQ (back.extras[2].value, "  two  blanks ");
}

TEST (PresetTextFormat, RoundTripKeepsOrderAndLimits)
{
    // Everything sits at its upper limit: a 64-character name, 4096 parameters and 16 extras. The
    // IDs run downwards from p4095 to p0, so a reader or writer that sorted them would fail the
    // comparison.
    Preset p{ "Tqw1", std::string (64, 'n'), {}, {} };
    // The largest pattern is 4095 * 977 = 4000815, below 0x00800000, so the exponent bits stay
    // zero and no value turns into an infinity or NaN, which the writer would refuse.
    for (int i = 0; i < 4096; ++i)
        p.params.push_back ({ "p" + std::to_string (4095 - i), fromBits (static_cast<std::uint32_t> (i) * 977u) });
    // Value lengths run from 0 to 15, so the first extra is also a test of an empty value.
    for (int i = 0; i < 16; ++i)
        p.extras.push_back ({ "k" + std::to_string (i), std::string (static_cast<std::size_t> (i), 'v') });

    std::string text;
    ASSERT_EQ (serializePreset (p, text).code, 0);
    const auto back = parseOk (text, "Tqw1");
    ASSERT_EQ (back.params.size(), p.params.size());
    for (std::size_t i = 0; i < p.params.size(); ++i)
    {
        EXPECT_EQ (back.params[i].id, p.params[i].id);
        EXPECT_EQ (toBits (back.params[i].value), toBits (p.params[i].value));
    }
    ASSERT_EQ (back.extras.size(), 16u);
    EXPECT_EQ (back.extras[15].value, std::string (15, 'v'));
}

TEST (PresetTextFormat, WriterRefusals)
{
    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        Preset preset;
        int code;
        std::string message;
    };
    // Code 8 covers a bad product code or parameter, 1 a bad name, and 7 a bad extra or an
    // exceeded limit. Messages about a single entry end with its ID or key: in the infinite value
    // case the first parameter is fine and the message names the second, gain.
    const Case cases[] = {
        { "empty product", { "", "n", {}, {} }, 8, "Bad product code." },
        { "17-byte product", { std::string (17, 'a'), "n", {}, {} }, 8, "Bad product code." },
        { "product with dot", { "Cv.1", "n", {}, {} }, 8, "Bad product code." },
        { "untrimmed name", { "P", " n", {}, {} }, 1, "The name must be trimmed before saving." },
        { "trailing blank", { "P", "n ", {}, {} }, 1, "The name must be trimmed before saving." },
        { "empty name", { "P", "", {}, {} }, 1, "A preset needs a name." },
        { "infinite value",
          { "P", "n", { { "a", 0.0f }, { "gain", inf } }, {} },
          8,
          "A parameter could not be saved: gain" },
        { "NaN value", { "P", "n", { { "q", nan } }, {} }, 8, "A parameter could not be saved: q" },
        { "ID with blank", { "P", "n", { { "a b", 0.0f } }, {} }, 8, "A parameter could not be saved: a b" },
        { "129-byte ID",
          { "P", "n", { { std::string (129, 'i'), 0.0f } }, {} },
          8,
          "A parameter could not be saved: " + std::string (129, 'i') },
        { "key with slash", { "P", "n", {}, { { "a/b", "" } } }, 7, "An extra could not be saved: a/b" },
        { "65-byte key",
          { "P", "n", {}, { { std::string (65, 'k'), "" } } },
          7,
          "An extra could not be saved: " + std::string (65, 'k') },
        { "value too long",
          { "P", "n", {}, { { "big", std::string (kMaxExtraValueBytes + 1, 'v') } } },
          7,
          "An extra could not be saved: big" },
        { "17 extras", { "P", "n", {}, std::vector<Extra> (17, Extra{ "k", "" }) }, 7, "Too many settings to save." },
        { "4097 params",
          { "P", "n", std::vector<ParamValue> (4097, ParamValue{ "a", 0.0f }), {} },
          7,
          "Too many settings to save." },
        // 0x80000 tabs escape to 2 MiB, past the file limit.
        { "file too large",
          { "P", "n", {}, { { "a", std::string (kMaxExtraValueBytes, '\t') } } },
          7,
          "The preset is too large to save." },
    };
    for (const auto& c : cases)
    {
        // The caller must never be left holding old or half-written text after a refusal.
        std::string text = "stale";
        const auto s = serializePreset (c.preset, text);
        EXPECT_EQ (s.code, c.code) << c.what;
        EXPECT_EQ (s.message, c.message) << c.what;
        EXPECT_TRUE (text.empty()) << c.what;
    }
}

TEST (PresetTextFormat, WriterSizeLimitCountsTheEndLineAllowance)
{
    // Text before the end line of exactly 1 MiB - 32 bytes is written; one more byte is refused.
    const std::string head = "TALVANE-PRESET 1\nproduct P\nname n\nparams 0\nextras 1\nx v \n";
    const auto fill = kMaxFileBytes - kEndLineAllowance - head.size();

    // The head has 57 bytes, so fill is 1048576 - 32 - 57 = 1048487. Escaped bytes are needed
    // because that many plain ones would exceed the limit for a single extra value first.
    Preset p{ "P", "n", {}, { { "v", std::string (fill, '\x01') } } }; // each escapes to 4 bytes
    p.extras[0].value.resize (fill / 4);
    // Whole escapes cover 262121 * 4 = 1048484 bytes, and 3 plain letters supply the rest, which
    // hits the limit to the byte.
    const auto remainder = fill - (fill / 4) * 4;
    p.extras[0].value += std::string (remainder, 'a');

    std::string text;
    ASSERT_EQ (serializePreset (p, text).code, 0);
    // The end line takes 21 of the 32 bytes set aside for it, so the largest file the writer
    // produces is 11 bytes short of kMaxFileBytes.
    EXPECT_EQ (text.size(), kMaxFileBytes - kEndLineAllowance + 21);

    p.extras[0].value += 'a';
    EXPECT_EQ (serializePreset (p, text).message, "The preset is too large to save.");
}

TEST (PresetTextFormat, ValidateName)
{
    struct Case
    {
        std::string name;
        int code;
        std::string result; // trimmed name or message
    };
    // 64 code points but 192 bytes, which shows that the length limit counts code points.
    std::string sixtyFourMultiByte;
    for (int i = 0; i < 64; ++i)
        sixtyFourMultiByte += "\xe2\x82\xac"; // euro sign
    // Blanks at the ends are removed before the other rules apply, so a name of blanks counts as
    // empty and " . " as dots only. A few literals are split before the letter b because b is a
    // hex digit and would otherwise be read as part of the escape.
    const Case cases[] = {
        { "Warm Hall", 0, "Warm Hall" },
        { "  Warm Hall  ", 0, "Warm Hall" },
        { "\tTab", 1, "Preset names cannot contain control characters." }, // only blanks are trimmed
        { std::string (64, 'a'), 0, std::string (64, 'a') },
        { sixtyFourMultiByte, 0, sixtyFourMultiByte },
        { "a\xe2\x80\x8b"
          "b",
          0,
          "a\xe2\x80\x8b"
          "b" }, // U+200B is allowed
        { ".a.", 0, ".a." },
        { std::string (65, 'a'), 1, "Preset names can be up to 64 characters." },
        { sixtyFourMultiByte + "x", 1, "Preset names can be up to 64 characters." },
        { "", 1, "A preset needs a name." },
        { "   ", 1, "A preset needs a name." },
        { "...", 1, "Please use letters or numbers in the name." },
        { " . ", 1, "Please use letters or numbers in the name." },
        { "a\xe2\x80\xae"
          "b",
          1, "Preset names cannot contain control characters." }, // U+202E
        { "a\x7f", 1, "Preset names cannot contain control characters." },
        { "a\xc2\x85", 1, "Preset names cannot contain control characters." },     // U+0085
        { "\xef\xbb\xbfx", 1, "Preset names cannot contain control characters." }, // U+FEFF
        { "\xd8\x9c", 1, "Preset names cannot contain control characters." },      // U+061C
        { "\xe2\x81\xa6", 1, "Preset names cannot contain control characters." },  // U+2066
        { "\xe2\x80\x8e", 1, "Preset names cannot contain control characters." },  // U+200E
        // Control characters are found during the walk, before the length check.
        { std::string (70, 'a') + "\n", 1, "Preset names cannot contain control characters." },
        { "\xc3", 1, "That name is not valid text." },
        { "\xc0\xaf", 1, "That name is not valid text." },         // over-long '/'
        { "\xed\xa0\x80", 1, "That name is not valid text." },     // surrogate
        { "\xf4\x90\x80\x80", 1, "That name is not valid text." }, // above U+10FFFF
        { "\xff", 1, "That name is not valid text." },
        { " \x80 ", 1, "That name is not valid text." },
    };
    for (const auto& c : cases)
    {
        // A refused name must not leave an earlier one in the output, where a caller could save
        // under it.
        std::string trimmed = "stale";
        const auto s = validateName (c.name, trimmed);
        EXPECT_EQ (s.code, c.code) << c.name;
        if (c.code == 0)
        {
            EXPECT_EQ (trimmed, c.result);
            EXPECT_TRUE (s.message.empty());
        }
        else
        {
            EXPECT_EQ (s.message, c.result) << c.name;
            EXPECT_TRUE (trimmed.empty());
        }
    }
}

TEST (PresetTextFormat, ReaderRefusals)
{
    const std::string good = withEndLine (exampleBody);
    // Changes the first match in the sample and computes a fresh end line, so a refusal comes from
    // the edit and not from a checksum mismatch. The check on the position catches a pattern that
    // no longer occurs in the sample.
    const auto replaceBody = [] (std::string from, const std::string& to)
    {
        auto body = exampleBody;
        const auto at = body.find (from);
        EXPECT_NE (at, std::string::npos) << from;
        body.replace (at, from.size(), to);
        return withEndLine (body);
    };
    // Both messages go with code 8. A malformed first line means the data is no preset at all,
    // while a fault further down means a damaged one.
    const std::string damagedText = "The preset file is damaged.";
    const std::string notPreset = "This is not a Talvane preset.";

    struct Case
    {
        const char* what;
        std::string data;
        int code;
        std::string message;
    };
    // The first line now ends in a carriage return, yet the expected message is the one for
    // damage. Carriage returns, like zero bytes, must therefore be looked for before the first
    // line is judged.
    std::string crlf;
    for (const char c : good)
        crlf += c == '\n' ? std::string ("\r\n") : std::string (1, c);

    // A valid preset padded to one byte over the limit. The expected code is 7 and not 8, so the
    // size has to be checked before the content.
    std::string tooBig = good;
    tooBig.resize (kMaxFileBytes + 1, 'x');

    // The count line agrees with the 17 lines that follow and the keys differ, so only the limit
    // of 16 is broken.
    std::string extras17 = "TALVANE-PRESET 1\nproduct Cvq1\nname n\nparams 0\nextras 17\n";
    for (int i = 0; i < 17; ++i)
        extras17 += "x k" + std::to_string (i) + " v\n";

    // Each case breaks one rule of the reader. The text for version 2 has no product or end line
    // and still gives code 10, so the version must be decided before the rest is read. Versions
    // may have up to six digits: 999999 counts as newer, while seven digits are malformed even
    // when the number is 1. The zero byte case passes a length because the literal would otherwise
    // end at the zero.
    const Case cases[] = {
        { "too large", tooBig, 7, "That file is too large to be a preset." },
        { "zero byte", replaceBody ("Warm", std::string ("W\0rm", 4)), 8, damagedText },
        { "carriage returns", crlf, 8, damagedText },
        { "empty", "", 8, notPreset },
        { "no line feed", "TALVANE-PRESET 1", 8, notPreset },
        { "version 0", replaceBody ("PRESET 1", "PRESET 0"), 8, notPreset },
        { "version trailing blank", replaceBody ("PRESET 1", "PRESET 1 "), 8, notPreset },
        { "version seven digits", replaceBody ("PRESET 1", "PRESET 0000001"), 8, notPreset },
        { "byte-order mark", "\xef\xbb\xbf" + good, 8, notPreset },
        { "lower-case magic", replaceBody ("TALVANE-PRESET", "talvane-preset"), 8, notPreset },
        { "version 2", "TALVANE-PRESET 2\nanything at all", 10,
          "This preset was saved by a newer version of the plugin." },
        { "version 999999", "TALVANE-PRESET 999999\n", 10, "This preset was saved by a newer version of the plugin." },
        { "other product", replaceBody ("product Cvq1", "product Brq1"), 9,
          "This preset belongs to a different plugin." },
        { "product case", replaceBody ("product Cvq1", "product cvq1"), 9,
          "This preset belongs to a different plugin." },
        { "17-byte product", replaceBody ("product Cvq1", "product " + std::string (17, 'C')), 8, damagedText },
        { "product with dot", replaceBody ("product Cvq1", "product Cv.1"), 8, damagedText },
        { "no product line", replaceBody ("product Cvq1\n", ""), 8, damagedText },
        { "name trailing blank", replaceBody ("name Warm Hall", "name Warm Hall "), 8, damagedText },
        { "name 65 code points", replaceBody ("name Warm Hall", "name " + std::string (65, 'a')), 8, damagedText },
        { "name only dots", replaceBody ("name Warm Hall", "name .."), 8, damagedText },
        { "name tab", replaceBody ("name Warm Hall", "name Warm\tHall"), 8, damagedText },
        { "params seven digits", replaceBody ("params 2", "params 0000002"), 8, damagedText },
        { "params count too low", replaceBody ("params 2", "params 1"), 8, damagedText },
        { "params count too high", replaceBody ("params 2", "params 3"), 8, damagedText },
        { "params 4097", replaceBody ("params 2", "params 4097"), 8, damagedText },
        { "upper-case hex", replaceBody ("3f000000", "3F000000"), 8, damagedText },
        { "seven hex digits", replaceBody ("3f000000", "3f00000"), 8, damagedText },
        { "nine hex digits", replaceBody ("3f000000", "3f0000000"), 8, damagedText },
        { "infinity bits", replaceBody ("3f000000", "7f800000"), 8, damagedText },
        { "NaN bits", replaceBody ("3f000000", "ffc00000"), 8, damagedText },
        { "duplicate ID", replaceBody ("p decay", "p mix"), 8, damagedText },
        { "ID without value", replaceBody ("p mix 3f000000", "p mix"), 8, damagedText },
        { "two blanks", replaceBody ("p mix 3f000000", "p mix  3f000000"), 8, damagedText },
        { "not a p line", replaceBody ("p mix", "q mix"), 8, damagedText },
        { "extras 17", withEndLine (extras17), 8, damagedText },
        { "duplicate key", replaceBody ("extras 1\nx note first\\nsecond\n", "extras 2\nx note a\nx note b\n"), 8,
          damagedText },
        { "key with slash", replaceBody ("x note", "x no/te"), 8, damagedText },
        { "key without blank", replaceBody ("x note first\\nsecond", "x note"), 8, damagedText },
        { "bad escape letter", replaceBody ("\\n", "\\t"), 8, damagedText },
        { "upper-case escape digit", replaceBody ("\\n", "\\x0A"), 8, damagedText },
        { "short escape", replaceBody ("first\\nsecond", "first\\x0"), 8, damagedText },
        { "trailing backslash", replaceBody ("first\\nsecond", "first\\"), 8, damagedText },
        { "missing end line", exampleBody, 8, damagedText },
        { "end without line feed", good.substr (0, good.size() - 1), 8, damagedText },
        { "byte after end line", good + "x", 8, damagedText },
        { "line after end line", good + "\n", 8, damagedText },
        { "upper-case checksum", exampleBody + "end D9B3F894949AA40D\n", 8, damagedText },
        { "short checksum", exampleBody + "end d9b3f894949aa40\n", 8, damagedText },
        { "wrong checksum", exampleBody + "end d9b3f894949aa40e\n", 8, damagedText },
        { "published FNV basis", withEndLine (exampleBody, 0xcbf29ce484222325ull), 8, damagedText },
    };
    for (const auto& c : cases)
    {
        // Starts with all four fields filled, so the last check proves that a refusal clears each
        // of them.
        Preset out = examplePreset();
        Status s;
        // Bad input has to be reported through the status, not by an exception.
        EXPECT_NO_THROW (s = parsePreset (c.data, "Cvq1", out)) << c.what;
        EXPECT_EQ (s.code, c.code) << c.what;
        EXPECT_EQ (s.message, c.message) << c.what;
        EXPECT_TRUE (out.product.empty() && out.name.empty() && out.params.empty() && out.extras.empty()) << c.what;
    }
}

TEST (PresetTextFormat, ReaderAcceptsBoundaryForms)
{
    auto body = exampleBody;
    // The first 16 bytes are the whole first line without its line feed. Leading zeros are allowed
    // within the six digits, so 0001 reads as 1.
    body.replace (0, 16, "TALVANE-PRESET 0001");
    EXPECT_EQ (parseOk (withEndLine (body)).name, "Warm Hall");

    // The IDs must differ because duplicates are refused.
    std::string maxParams = "TALVANE-PRESET 1\nproduct P\nname n\nparams 4096\n";
    for (int i = 0; i < 4096; ++i)
        maxParams += "p i" + std::to_string (i) + " 00000000\n";
    maxParams += "extras 16\n";
    // The blank after the key stays even though the value is empty; without it the line would be
    // refused.
    for (int i = 0; i < 16; ++i)
        maxParams += "x k" + std::to_string (i) + " \n";
    const auto p = parseOk (withEndLine (maxParams), "P");
    EXPECT_EQ (p.params.size(), 4096u);
    EXPECT_EQ (p.extras.size(), 16u);

    // The reader accepts an escaped 0xff although the writer leaves that byte raw, so it takes
    // more spellings than the writer produces.
    const auto escapes = parseOk (
        withEndLine ("TALVANE-PRESET 1\nproduct P\nname n\nparams 0\nextras 1\nx k a b\\x00\\xff\\\\ \n"), "P");
    // Seven bytes: a, blank, b, zero, 0xff, backslash, blank. The explicit length keeps the
    // literal from ending at the zero.
    EXPECT_EQ (escapes.extras[0].value, std::string ("a b\0\xff\\ ", 7));
}

TEST (PresetTextFormat, ExtraValueLimitAppliesAfterUnescaping)
{
    const std::string head = "TALVANE-PRESET 1\nproduct P\nname n\nparams 0\nextras 1\nx k ";
    Preset out;
    // The letter v needs no escape, so the length in the file equals the length of the value. The
    // limit itself passes and one byte more is damage, code 8, where the writer answers 7 for the
    // same value.
    EXPECT_EQ (parsePreset (withEndLine (head + std::string (kMaxExtraValueBytes, 'v') + "\n"), "P", out).code, 0);
    EXPECT_EQ (parsePreset (withEndLine (head + std::string (kMaxExtraValueBytes + 1, 'v') + "\n"), "P", out).code, 8);
}

TEST (PresetTextFormat, EveryTruncationAndByteChangeIsRefused)
{
    const auto good = withEndLine (exampleBody);
    // Runs over every proper prefix, from no bytes up to the text without its final line feed.
    for (std::size_t n = 0; n < good.size(); ++n)
    {
        Preset out;
        Status s;
        EXPECT_NO_THROW (s = parsePreset (std::string_view (good).substr (0, n), "Cvq1", out));
        EXPECT_NE (s.code, 0) << n;
        EXPECT_TRUE (out.params.empty());
    }
    // Flips the lowest bit of one byte at a time, which always gives a different byte; a 1 becomes
    // a 0, for example. The final line feed is left out. Only a non-zero code is asked for, since
    // the rule that catches the change depends on its position.
    for (std::size_t i = 0; i < good.size() - 1; ++i)
    {
        auto changed = good;
        changed[i] = static_cast<char> (changed[i] ^ 0x01);
        Preset out;
        Status s;
        EXPECT_NO_THROW (s = parsePreset (changed, "Cvq1", out));
        EXPECT_NE (s.code, 0) << i;
        EXPECT_TRUE (out.name.empty());
    }
}

TEST (PresetTextFormat, ParseHeaderReadsThreeLinesAndAdvances)
{
    const auto good = withEndLine (exampleBody);
    // The position is both input and output, so it has to be set back to 0 before each further
    // call on a new text.
    std::size_t pos = 0;
    std::string product, name;
    ASSERT_EQ (parseHeader (good, pos, product, name).code, 0);
    EXPECT_EQ (product, "Cvq1");
    EXPECT_EQ (name, "Warm Hall");
    // The position now stands just past the line feed of the name line, where the parameter count
    // begins.
    EXPECT_EQ (good.substr (pos, 9), "params 2\n");

    // A head cut right after the name line still parses; one cut inside it does not.
    pos = 0;
    // This text has no end line, so the header can be read without the checksum being verified.
    EXPECT_EQ (parseHeader (good.substr (0, good.find ("params")), pos, product, name).code, 0);
    pos = 0;
    EXPECT_EQ (parseHeader (good.substr (0, good.find ("params") - 1), pos, product, name).code, 8);
}
