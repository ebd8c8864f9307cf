/*
 * Carries the measured figures through a line of text and prints them as two Markdown tables. Each
 * toLine writes a kind word followed by key=value pairs, and the matching fromLine checks the kind
 * and rebuilds the structure. Keys are made by joining prefixes on the way down, so writer and
 * reader must build the same names: a key that only one side knows is lost or reads as 0. The
 * tables then work on the rebuilt structures, one row per product.
 */
#include "tools/editorbench/EditorBenchmark.h"

#include <cstdio>

namespace talvane::bench
{
namespace
{
// Lines are "<kind> key=value ..." with plain numbers.
void add (juce::String& line, const char* key, double value)
{
    // Six decimals are kept, so 0.0123456789 travels as 0.012346. The leading space is what
    // parse() splits on, so a key must not contain a space or an equals sign.
    line << " " << key << "=" << juce::String (value, 6);
}

// The excluded share travels under the suffix Audio. The joined key is a temporary that lives
// until the add call returns, which is long enough because add copies the text into the line.
void add (juce::String& line, const char* prefix, const CpuShares& s)
{
    add (line, (juce::String (prefix) + "Msg").toRawUTF8(), s.messageThread);
    add (line, (juce::String (prefix) + "Other").toRawUTF8(), s.others);
    add (line, (juce::String (prefix) + "Audio").toRawUTF8(), s.excluded);
}

// The three shares pass their longer prefix on, so "editor" becomes "editorIdle" and finally
// "editorIdleMsg".
void add (juce::String& line, const char* prefix, const WindowCost& c)
{
    const juce::String p (prefix);
    add (line, (p + "Open").toRawUTF8(), c.openSeconds);
    add (line, (p + "OpenMsg").toRawUTF8(), c.openMessageSeconds);
    add (line, (p + "Idle").toRawUTF8(), c.idle);
    add (line, (p + "Silent").toRawUTF8(), c.silent);
    add (line, (p + "Play").toRawUTF8(), c.playing);
}

// Whole numbers go through the same double overload: a width of 1920 is written as 1920.000000. A
// new field needs a line here and one in paint() with the same suffix.
void add (juce::String& line, const char* prefix, const PaintCost& c)
{
    const juce::String p (prefix);
    add (line, (p + "W").toRawUTF8(), c.width);
    add (line, (p + "H").toRawUTF8(), c.height);
    add (line, (p + "Frames").toRawUTF8(), c.frames);
    add (line, (p + "Fps").toRawUTF8(), c.framesPerSecond);
    add (line, (p + "Share").toRawUTF8(), c.messageThreadShare);
    add (line, (p + "Median").toRawUTF8(), c.medianMs);
    add (line, (p + "Mean").toRawUTF8(), c.meanMs);
    add (line, (p + "P95").toRawUTF8(), c.p95Ms);
    add (line, (p + "Worst").toRawUTF8(), c.worstMs);
    add (line, (p + "FullLeast").toRawUTF8(), c.fullLeastMs);
    add (line, (p + "FullMean").toRawUTF8(), c.fullMeanMs);
    add (line, (p + "FullWorst").toRawUTF8(), c.fullWorstMs);
    add (line, (p + "SettleFirst").toRawUTF8(), c.settleFirstMs);
    add (line, (p + "SettleWorst").toRawUTF8(), c.settleWorstMs);
    add (line, (p + "SettleCpu").toRawUTF8(), c.settleCpuMs);
}

// A missing key gives an empty string and so 0, with no error. StringPairArray ignores case by
// default, so keys must differ in more than their capitals.
struct Fields
{
    juce::StringPairArray values;
    double operator() (const juce::String& key) const { return values[key].getDoubleValue(); }
};

// Returns false for an empty line or another kind, before any field is set, so a caller can offer
// it lines of other kinds.
bool parse (const juce::String& line, const juce::String& kind, Fields& fields)
{
    auto tokens = juce::StringArray::fromTokens (line, " ", {});
    if (tokens.isEmpty() || tokens[0] != kind)
        return false;
    // Token 0 is the kind, so the pairs start at 1. "w=1920.000000" is cut at the first equals
    // sign into "w" and "1920.000000".
    for (int i = 1; i < tokens.size(); ++i)
        fields.values.set (tokens[i].upToFirstOccurrenceOf ("=", false, false),
                           tokens[i].fromFirstOccurrenceOf ("=", false, false));
    return true;
}

// Reads back what the CpuShares overload of add wrote, including Audio into excluded.
CpuShares shares (const Fields& f, const juce::String& p)
{
    CpuShares s;
    s.messageThread = f (p + "Msg");
    s.others = f (p + "Other");
    s.excluded = f (p + "Audio");
    return s;
}

WindowCost window (const Fields& f, const juce::String& p)
{
    WindowCost c;
    c.openSeconds = f (p + "Open");
    c.openMessageSeconds = f (p + "OpenMsg");
    c.idle = shares (f, p + "Idle");
    c.silent = shares (f, p + "Silent");
    c.playing = shares (f, p + "Play");
    return c;
}

// The casts to int cut off the decimals, which loses nothing here because these three were whole
// numbers when written.
PaintCost paint (const Fields& f, const juce::String& p)
{
    PaintCost c;
    c.width = (int)f (p + "W");
    c.height = (int)f (p + "H");
    c.frames = (int)f (p + "Frames");
    c.framesPerSecond = f (p + "Fps");
    c.messageThreadShare = f (p + "Share");
    c.medianMs = f (p + "Median");
    c.meanMs = f (p + "Mean");
    c.p95Ms = f (p + "P95");
    c.worstMs = f (p + "Worst");
    c.fullLeastMs = f (p + "FullLeast");
    c.fullMeanMs = f (p + "FullMean");
    c.fullWorstMs = f (p + "FullWorst");
    c.settleFirstMs = f (p + "SettleFirst");
    c.settleWorstMs = f (p + "SettleWorst");
    c.settleCpuMs = f (p + "SettleCpu");
    return c;
}
} // namespace

// The error text is not put on the line, so after a failure the reader learns only that ok is 0.
juce::String toLine (const HostedFigures& f)
{
    juce::String line ("@hosted");
    add (line, "ok", f.ok ? 1.0 : 0.0);
    add (line, "w", f.width);
    add (line, "h", f.height);
    add (line, "editor", f.editor);
    add (line, "empty", f.empty);
    return line;
}

// The two sizes are told apart by prefix alone: defaultW and largestW, for example.
juce::String toLine (const FrameFigures& f)
{
    juce::String line ("@frames");
    add (line, "ok", f.ok ? 1.0 : 0.0);
    add (line, "default", f.atDefault);
    add (line, "largest", f.atLargest);
    add (line, "emptyFirst", f.emptyFirstMs);
    return line;
}

// The figures stay untouched when the kind does not match. Otherwise the numeric fields are
// overwritten, while error keeps what it held.
bool fromLine (const juce::String& line, HostedFigures& figures)
{
    Fields f;
    if (!parse (line, "@hosted", f))
        return false;
    // The flag travels as 1.000000 or 0.000000, and the midpoint turns it back into a bool without
    // comparing doubles for equality.
    figures.ok = f ("ok") > 0.5;
    figures.width = (int)f ("w");
    figures.height = (int)f ("h");
    figures.editor = window (f, "editor");
    figures.empty = window (f, "empty");
    return true;
}

bool fromLine (const juce::String& line, FrameFigures& figures)
{
    Fields f;
    if (!parse (line, "@frames", f))
        return false;
    figures.ok = f ("ok") > 0.5;
    figures.atDefault = paint (f, "default");
    figures.atLargest = paint (f, "largest");
    figures.emptyFirstMs = f ("emptyFirst");
    return true;
}

// The three arrays run in parallel: entry i of each belongs to the same product. The loops count
// the names, so hosted and frames must hold at least as many entries.
void printTable (const juce::StringArray& names, const juce::Array<HostedFigures>& hosted,
                 const juce::Array<FrameFigures>& frames)
{
    std::printf (
        "\nHosted window (VST3 through JUCE's hosting, default size), over an empty window of the same size\n"
        "with the plug-in loaded; %% of one core over the empty window, message thread / whole process without\n"
        "the audio thread:\n\n");
    std::printf ("| product | size | open, s CPU (editor / empty / over) | idle, no audio | silence playing | noise "
                 "playing | empty window: idle / silence / noise |\n");
    std::printf ("|---|---|---|---|---|---|---|\n");
    for (int i = 0; i < names.size(); ++i)
    {
        const auto& h = hosted.getReference (i);
        if (!h.ok)
        {
            // The empty cells keep a failed row at the seven columns of the header.
            std::printf ("| %s | failed: %s | | | | | |\n", names[i].toRawUTF8(), h.error.toRawUTF8());
            continue;
        }
        // Subtracts the empty window's share, leaving what the editor adds. With 3.50 against 0.25
        // on the message thread it prints +3.25; the sign is always shown, as noise can push the
        // difference below zero.
        const auto over = [] (const CpuShares& a, const CpuShares& b) {
            return juce::String::formatted ("%+.2f / %+.2f", a.messageThread - b.messageThread,
                                            a.window() - b.window());
        };
        std::printf ("| %s | %d x %d | %.2f / %.2f / %+.2f | %s | %s | %s | %.2f / %.2f / %.2f |\n",
                     names[i].toRawUTF8(), h.width, h.height, h.editor.openSeconds, h.empty.openSeconds,
                     h.editor.openSeconds - h.empty.openSeconds, over (h.editor.idle, h.empty.idle).toRawUTF8(),
                     over (h.editor.silent, h.empty.silent).toRawUTF8(),
                     over (h.editor.playing, h.empty.playing).toRawUTF8(), h.empty.idle.window(),
                     h.empty.silent.window(), h.empty.playing.window());
    }

    std::printf (
        "\nPaint time of the whole window per painted frame while audio plays (ms of CPU: median / mean / "
        "p95 / worst), frames per second, and a full repaint (least / mean / worst; on a loaded machine the "
        "least is nearest the paint's own cost), and the paints on taking the size (first / worst / all the "
        "message thread's CPU until settled, 2 s), and an empty window's first paint on taking the largest size:\n\n");
    std::printf ("| product | default size | frames/s | per frame | full | on taking it | largest size | frames/s | "
                 "per frame | full | on taking it | empty window, first |\n");
    std::printf ("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int i = 0; i < names.size(); ++i)
    {
        const auto& f = frames.getReference (i);
        if (!f.ok)
        {
            // A failed row is padded to this table's twelve columns.
            std::printf ("| %s | failed: %s | | | | | | | | | | |\n", names[i].toRawUTF8(), f.error.toRawUTF8());
            continue;
        }
        // Fills the five columns that describe one size. Used for both sizes, with the name in
        // front and the empty window's paint at the end, it makes 1 + 5 + 5 + 1 = 12, so a column
        // added here also changes the header, the rule and the failed row.
        const auto cells = [] (const PaintCost& c)
        {
            return juce::String::formatted (
                "%d x %d | %.1f | %.2f / %.2f / %.2f / %.2f | %.2f / %.2f / %.2f | %.2f / %.2f / %.1f", c.width,
                c.height, c.framesPerSecond, c.medianMs, c.meanMs, c.p95Ms, c.worstMs, c.fullLeastMs, c.fullMeanMs,
                c.fullWorstMs, c.settleFirstMs, c.settleWorstMs, c.settleCpuMs);
        };
        std::printf ("| %s | %s | %s | %.2f |\n", names[i].toRawUTF8(), cells (f.atDefault).toRawUTF8(),
                     cells (f.atLargest).toRawUTF8(), f.emptyFirstMs);
    }
}
} // namespace talvane::bench
