/*
 * Turns Scala scale and keyboard map texts into a 128-key table of semitone offsets from 12-TET.
 * Comment lines are dropped, values are cut out as first tokens and range-checked, and the
 * resulting scale and map meet in buildKeyTable. The two text parsers fill a local object and move
 * it to the caller's at the very end, so a failed parse leaves the caller's object as it was.
 * buildKeyTable indexes the map entries without a bounds check and so depends on a map holding
 * exactly mapSize of them.
 */
#include "products/vesk/engine/TuningFiles.h"

#include <cmath>
#include <cstring>

namespace vesk
{
namespace
{
constexpr int kMaxDegrees = 1024;

// Cents of degree j of a scale of n degrees with period p (degree 0 is 0).
double degreeCents (const ScalaScale& scale, std::int64_t j)
{
    // The scale must not be empty, since n is a divisor below and back() is read; buildKeyTable
    // refuses an empty one before it calls this.
    const auto n = (std::int64_t)scale.degrees.size();
    // Plain integer division truncates toward zero, which would put degrees below the root in the
    // wrong period. With n = 12, j = -1 gives q = -1 and r = 11, so 12-TET yields -1200 + 1100 =
    // -100 cents.
    const std::int64_t q = j >= 0 ? j / n : -((-j + n - 1) / n); // floor division
    const std::int64_t r = j - q * n;
    // The root is not stored, so degree r sits at index r - 1 and r == 0 adds nothing to the whole
    // periods. In 12-TET j = 13 gives 1200 + degrees[0] = 1300.
    return (double)q * scale.degrees.back() + (r == 0 ? 0.0 : scale.degrees[(size_t)(r - 1)]);
}

std::int64_t floorDivide (std::int64_t a, std::int64_t b)
{
    // Rounds down for a negative a, given b > 0: -1 over 12 is -1, not 0, and the remainder a - q
    // * b stays within 0..b - 1, fit to be an index.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

ScalaScale ScalaScale::equalTemperament()
{
    ScalaScale scale;
    scale.description = "12-TET";
    // Starts at 1 because the root at 0 cents is implied; the twelfth entry, 1200, serves as the
    // period.
    for (int i = 1; i <= 12; ++i)
        scale.degrees.push_back (100.0 * i);
    return scale;
}

bool readTuningLines (const juce::String& text, juce::StringArray& lines, juce::String& problem)
{
    lines.clear();
    if (text.getNumBytesAsUTF8() > 65536)
    {
        problem = "file is larger than 64 KB";
        return false;
    }

    juce::StringArray all;
    all.addLines (text); // CR, LF and CR LF all end a line
    // Counted before comments are dropped, so comment lines use up the limit too.
    if (all.size() > 8192)
    {
        problem = "file has too many lines";
        return false;
    }
    // Only a "!" in the very first column drops the line. One after leading blanks is kept here,
    // and firstToken then returns an empty token for it.
    for (const auto& line : all)
        if (!line.startsWithChar ('!'))
            lines.add (line);
    return true;
}

bool readTuningFile (const juce::File& file, juce::String& text, juce::String& problem)
{
    juce::MemoryBlock bytes;
    // Checked before loading, so an oversized file is turned away without being read into memory.
    if (file.getSize() > 65536)
    {
        problem = "file is larger than 64 KB";
        return false;
    }
    if (!file.loadFileAsData (bytes))
    {
        problem = "file could not be read";
        return false;
    }
    const auto* data = static_cast<const char*> (bytes.getData());
    if (std::memchr (data, 0, bytes.getSize()) != nullptr)
    {
        problem = "not a text file";
        return false;
    }
    text = juce::String::fromUTF8 (data, (int)bytes.getSize());
    return true;
}

juce::String firstToken (const juce::String& line)
{
    auto token = line.trim();
    // The cuts are applied in turn to what is left, so the earliest stop wins whatever the order:
    // "3/2!fifth x" becomes "3/2!fifth" and then "3/2".
    for (const auto stop : { ' ', '\t', '!' })
    {
        const int at = token.indexOfChar (stop);
        if (at >= 0)
            token = token.substring (0, at);
    }
    return token;
}

bool parseTuningInt (const juce::String& token, std::int64_t minimum, std::int64_t maximum, std::int64_t& value)
{
    auto text = token.trim();
    bool negative = false;
    if (text.startsWithChar ('+') || text.startsWithChar ('-'))
    {
        negative = text.startsWithChar ('-');
        text = text.substring (1);
    }
    // The length limit keeps the conversion below well inside 64 bits. The sign is already gone,
    // so a second one, as in "--5", fails the digit check.
    if (text.isEmpty() || text.length() > 12 || !text.containsOnly ("0123456789"))
        return false;
    const std::int64_t parsed = negative ? -text.getLargeIntValue() : text.getLargeIntValue();
    if (parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

bool parseTuningReal (const juce::String& token, double& value)
{
    const auto text = token.trim();
    // The character set keeps out spellings strtod would accept, such as "inf", "nan" and
    // hexadecimal.
    if (text.isEmpty() || text.length() > 40 || !text.containsOnly ("0123456789.+-eE"))
        return false;
    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const double parsed = std::strtod (utf8.c_str(), &end);
    // The whole token must be used up: "1.2.3" stops at the second point and is refused. "1e400"
    // overflows to infinity and fails the finite check.
    if (end == utf8.c_str() || *end != 0 || !std::isfinite (parsed))
        return false;
    value = parsed;
    return true;
}

bool parseScala (const juce::String& text, ScalaScale& scale, juce::String& problem)
{
    juce::StringArray lines;
    if (!readTuningLines (text, lines, problem))
        return false;
    // Blank lines still count here, because an empty description is a valid first line and must
    // not shift the note count.
    if (lines.size() < 2)
    {
        problem = "missing description or note count";
        return false;
    }

    ScalaScale parsed;
    parsed.description = lines[0].trim().substring (0, 256);
    std::int64_t count = 0;
    if (!parseTuningInt (firstToken (lines[1]), 1, kMaxDegrees, count))
    {
        problem = "note count must be 1 to " + juce::String (kMaxDegrees);
        return false;
    }

    // Stops once the announced number of degrees is read, so whatever follows them is ignored.
    // Blank lines between degrees are skipped.
    for (int i = 2; i < lines.size() && (std::int64_t)parsed.degrees.size() < count; ++i)
    {
        if (lines[i].trim().isEmpty())
            continue;
        const auto token = firstToken (lines[i]);
        double cents = 0.0;
        bool ok = false;
        // The point alone decides the kind: "702.0" is cents, while "3/2" and "2" are ratios.
        if (token.containsChar ('.'))
        {
            ok = parseTuningReal (token, cents);
        }
        else if (token.isNotEmpty())
        {
            std::int64_t a = 0, b = 1;
            const int slash = token.indexOfChar ('/');
            if (slash >= 0)
                ok = parseTuningInt (token.substring (0, slash), 1, 2147483647, a) &&
                     parseTuningInt (token.substring (slash + 1), 1, 2147483647, b);
            else
                ok = parseTuningInt (token, 1, 2147483647, a);
            // Both sides are at least 1, so the logarithm is finite. "3/2" gives about 701.955
            // cents, and "2" keeps b = 1 and gives 1200.
            if (ok)
                cents = 1200.0 * std::log2 ((double)a / (double)b);
        }
        // The limit is 16 octaves either way, so the ratio 65536 (19200 cents) is the largest
        // accepted.
        if (!ok || !std::isfinite (cents) || std::abs (cents) > 19200.0)
        {
            problem = "degree " + juce::String ((int)parsed.degrees.size() + 1) + " is not a cents value or ratio";
            return false;
        }
        parsed.degrees.push_back (cents);
    }

    if ((std::int64_t)parsed.degrees.size() < count)
    {
        problem = "fewer degrees than the note count";
        return false;
    }
    // Only the last degree must be positive; the ones before it may be negative or out of order.
    if (!(parsed.degrees.back() > 0.0))
    {
        problem = "the period (last degree) must be above the root";
        return false;
    }
    scale = std::move (parsed);
    return true;
}

bool KeyboardMap::readField (const juce::String& line, int minimum, int maximum, int& value)
{
    std::int64_t parsed = 0;
    if (!parseTuningInt (firstToken (line), minimum, maximum, parsed))
        return false;
    value = (int)parsed;
    return true;
}

bool parseKeyboardMap (const juce::String& text, KeyboardMap& map, juce::String& problem)
{
    juce::StringArray all;
    if (!readTuningLines (text, all, problem))
        return false;
    // Unlike in a scale, no line here may be blank and still carry meaning, so blank lines go
    // before the header is counted by position.
    juce::StringArray lines;
    for (const auto& line : all)
        if (line.trim().isNotEmpty())
            lines.add (line);
    if (lines.size() < 7)
    {
        problem = "missing header lines";
        return false;
    }

    KeyboardMap parsed;
    struct Field
    {
        int* value;
        int maximum;
        const char* name;
    };
    // The order is that of the first five header lines, as the loop pairs fields[i] with lines[i].
    const Field fields[] = { { &parsed.mapSize, 1024, "map size" },
                             { &parsed.firstNote, 127, "first note" },
                             { &parsed.lastNote, 127, "last note" },
                             { &parsed.middleNote, 127, "middle note" },
                             { &parsed.referenceNote, 127, "reference note" } };
    for (int i = 0; i < 5; ++i)
        if (!KeyboardMap::readField (lines[i], 0, fields[i].maximum, *fields[i].value))
        {
            problem = juce::String (fields[i].name) + " is out of range";
            return false;
        }

    double frequency = 0.0;
    if (!parseTuningReal (firstToken (lines[5]), frequency) || frequency < 1.0 || frequency > 20000.0)
    {
        problem = "reference frequency must be 1 Hz to 20 kHz";
        return false;
    }
    parsed.referenceFrequency = frequency;
    if (!KeyboardMap::readField (lines[6], 0, 16384, parsed.formalOctaveDegree))
    {
        problem = "formal octave degree is out of range";
        return false;
    }
    if (parsed.lastNote < parsed.firstNote)
    {
        problem = "first note is above last note";
        return false;
    }

    for (int i = 7; i < lines.size(); ++i)
    {
        // Entries are numbered from 1 for the messages. With a map size of 0 the first entry is
        // already one too many.
        const int number = i - 6;
        if (number > parsed.mapSize)
        {
            problem = "more mapping entries than the map size";
            return false;
        }
        const auto token = firstToken (lines[i]);
        std::int64_t degree = 0;
        // The accepted degrees end at -16384, far above the `unmapped` marker, so a real degree
        // can't be mistaken for it.
        if (token == "x" || token == "X")
            parsed.entries.push_back (KeyboardMap::unmapped);
        else if (parseTuningInt (token, -16384, 16384, degree))
            parsed.entries.push_back ((int)degree);
        else
        {
            problem = "mapping entry " + juce::String (number) + " is not a degree or x";
            return false;
        }
    }
    // Missing entries at the end count as unmapped. This also makes the length equal mapSize,
    // which the lookups in buildKeyTable need.
    parsed.entries.resize ((size_t)parsed.mapSize, KeyboardMap::unmapped);
    map = std::move (parsed);
    return true;
}

bool buildKeyTable (const ScalaScale& scale, const KeyboardMap& map, KeyTable& table, juce::String& problem)
{
    if (scale.degrees.empty())
    {
        problem = "empty scale";
        return false;
    }

    const std::int64_t w = map.mapSize;
    // How far one repeat of the map moves the pitch. Formal octave degree 0 gives 0 cents, so
    // repeats then reuse the same pitches.
    const double octave = degreeCents (scale, map.formalOctaveDegree);
    double refCents = 0.0;
    // The reference key's distance from the middle key, where the pattern starts; it is looked up
    // like any other key, even when it lies outside first..last.
    const std::int64_t u = map.referenceNote - map.middleNote;
    if (w > 0)
    {
        const std::int64_t r = floorDivide (u, w);
        const int entry = map.entries[(size_t)(u - r * w)];
        if (entry == KeyboardMap::unmapped)
        {
            problem = "the reference key is unmapped";
            return false;
        }
        refCents = degreeCents (scale, entry) + (double)r * octave;
    }
    else
    {
        // The linear map takes key distance as scale degree, so the pattern repeats at the scale's
        // own period.
        refCents = degreeCents (scale, u);
    }

    for (int i = 0; i < 128; ++i)
    {
        // Set first so that keys outside first..last stay at 12-TET and sound.
        table.offset[i] = 0.0;
        table.plays[i] = true;
        if (i < map.firstNote || i > map.lastNote)
            continue;

        const std::int64_t d = i - map.middleNote;
        double cents = 0.0;
        if (w > 0)
        {
            // With a 12-entry map and middle key 60, key 59 has d = -1: repeat is -1 and the entry
            // is number 11, one formal octave down.
            const std::int64_t repeat = floorDivide (d, w);
            const int entry = map.entries[(size_t)(d - repeat * w)];
            if (entry == KeyboardMap::unmapped)
            {
                table.plays[i] = false;
                continue;
            }
            cents = degreeCents (scale, entry) + (double)repeat * octave;
        }
        else
        {
            cents = degreeCents (scale, d);
        }

        // Middle 60, reference 69 and 440 Hz in 12-TET give refCents 900; key 60 then lands 900
        // cents below 440 Hz, about 261.63 Hz, and its offset is 0.
        const double frequency = map.referenceFrequency * std::pow (2.0, (cents - refCents) / 1200.0);
        const double offset = 12.0 * std::log2 (frequency / (440.0 * std::pow (2.0, (i - 69) / 12.0)));
        // Steep scales can leave the range of a double: a one-degree scale of 19200 cents mapped
        // to degree 16384 asks for 2 to the power 262144. On this failure the table is already
        // partly filled.
        if (!std::isfinite (offset))
        {
            problem = "the tuning produces a non-finite pitch";
            return false;
        }
        table.offset[i] = juce::jlimit (-127.0, 127.0, offset);
    }
    return true;
}
} // namespace vesk
