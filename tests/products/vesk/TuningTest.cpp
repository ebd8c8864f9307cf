/*
 * Checks how Scala scale (.scl) and keyboard map (.kbm) texts become a key-to-pitch table, and how
 * that table reaches sounding voices. Texts go in through loadScala; results are read back from
 * the table, from texts() and, through keyHz, as frequencies. Two tests also run the whole engine,
 * since a key the map leaves out has to be dropped at note-on. The last test puts a fake tuning
 * master in front of the table and watches which of the two decides the pitch. The fake keeps its
 * state in statics, so client registrations have to be balanced before a test ends.
 */
#include "products/vesk/engine/Tuning.h"
#include "tests/products/vesk/VeskTestEngine.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Joins with a newline between entries and none after the last, so { "x", "0" } becomes two lines
// and a text can end right where a case needs it to end.
juce::String lines (std::initializer_list<const char*> list)
{
    juce::StringArray a;
    for (const auto* l : list)
        a.add (l);
    return a.joinIntoString ("\n");
}

// The table stores an offset in semitones from 12-TET, not a frequency. Adding it to the key and
// measuring from key 69 at 440 Hz gives Hz: key 60 with offset 0 is 440 * 2^(-9/12) = 261.6256.
double keyHz (const vesk::Tuning& t, int key)
{
    return 440.0 * std::pow (2.0, (key + t.offsetSemitones (t.acquireTable(), key, 0) - 69.0) / 12.0);
}

// Mixes the spellings the parser has to accept: a leading "!" comment line, a padded count, "480."
// with no digits after the point, and a ratio for the period.
const juce::String fiveNotes = lines ({ "! five.scl", "Five steps", " 5", "240.0", "480.", "720.0", "960.0", "2/1" });

// A master whose every key is 12-TET at A = 432 Hz, on every channel.
struct FakeMaster
{
    // The lambdas below capture nothing, so whatever they read or change has to be static. It
    // outlives a single test, which is why the master test sets this flag before each render.
    static inline bool connected = true;
    static inline double table[128];
    static inline int registrations = 0;

    // Fills the table before handing out the functions; until then it holds zeros. The per-channel
    // entries answer null and false, which leaves the one shared table as the pitch source for all
    // channels.
    static vesk::MtsEspFunctions functions()
    {
        for (int k = 0; k < 128; ++k)
            table[k] = 432.0 * std::pow (2.0, (k - 69) / 12.0);
        vesk::MtsEspFunctions f;
        f.registerClient = [] { ++registrations; };
        f.deregisterClient = [] { --registrations; };
        f.hasMaster = [] { return connected; };
        f.tuningTable = [] { return (const double*)table; };
        f.channelTuningTable = [] (char) { return (const double*)nullptr; };
        f.useChannelTuning = [] (char) { return false; };
        return f;
    }
};
} // namespace

TEST (VeskTuning, EveryProblemHasItsPhrase)
{
    // Each text breaks one rule, often just past its limit: 1025 notes against 1024, 65537
    // characters against 64 KB. The 8192 newlines stay well below the size limit, so the line
    // limit is what refuses them. The map header is seven numbers: size, first, last, middle and
    // reference key, reference frequency, octave degree; six lines are therefore too few. In the
    // last case key 69 lies 9 steps above middle key 60, and the entry at index 9 is the x. That
    // map also lists only ten of its twelve entries, yet the reference key is what gets reported.
    const struct
    {
        juce::String scl, kbm;
        const char* message;
    } cases[] = {
        { lines ({ "only a description" }), {}, ".scl: missing description or note count" },
        { lines ({ "x", "1025" }), {}, ".scl: note count must be 1 to 1024" },
        { lines ({ "x", "0" }), {}, ".scl: note count must be 1 to 1024" },
        { lines ({ "x", "2", "100.0" }), {}, ".scl: fewer degrees than the note count" },
        { lines ({ "x", "2", "3/0", "2/1" }), {}, ".scl: degree 1 is not a cents value or ratio" },
        { lines ({ "x", "2", "100.0", "abc" }), {}, ".scl: degree 2 is not a cents value or ratio" },
        { lines ({ "x", "1", "19200.1" }), {}, ".scl: degree 1 is not a cents value or ratio" },
        { lines ({ "x", "2", "100.0", "0.0" }), {}, ".scl: the period (last degree) must be above the root" },
        { juce::String::repeatedString ("!", 65537), {}, ".scl: file is larger than 64 KB" },
        { juce::String::repeatedString ("\n", 8192), {}, ".scl: file has too many lines" },
        { {}, lines ({ "12", "0", "127", "60", "69", "440.0" }), ".kbm: missing header lines" },
        { {}, lines ({ "1025", "0", "127", "60", "69", "440.0", "12" }), ".kbm: map size is out of range" },
        { {}, lines ({ "0", "128", "127", "60", "69", "440.0", "0" }), ".kbm: first note is out of range" },
        { {}, lines ({ "0", "0", "-1", "60", "69", "440.0", "0" }), ".kbm: last note is out of range" },
        { {}, lines ({ "0", "0", "127", "x", "69", "440.0", "0" }), ".kbm: middle note is out of range" },
        { {}, lines ({ "0", "0", "127", "60", "200", "440.0", "0" }), ".kbm: reference note is out of range" },
        { {}, lines ({ "0", "0", "127", "60", "69", "0.5", "0" }), ".kbm: reference frequency must be 1 Hz to 20 kHz" },
        { {}, lines ({ "0", "0", "127", "60", "69", "440.0", "16385" }), ".kbm: formal octave degree is out of range" },
        { {}, lines ({ "0", "100", "50", "60", "69", "440.0", "0" }), ".kbm: first note is above last note" },
        { {},
          lines ({ "1", "0", "127", "60", "69", "440.0", "1", "q" }),
          ".kbm: mapping entry 1 is not a degree or x" },
        { {},
          lines ({ "1", "0", "127", "60", "69", "440.0", "1", "0", "1" }),
          ".kbm: more mapping entries than the map size" },
        { {},
          lines ({ "12", "0", "127", "60", "69", "440.0", "12", "0", "1", "2", "3", "4", "5", "6", "7", "8", "x" }),
          ".kbm: the reference key is unmapped" },
    };
    for (const auto& c : cases)
    {
        // A new object for each case, so the hasTable check below can only see what this one
        // refused load did.
        vesk::Tuning tuning;
        juce::String message;
        // Both file names are passed even when one text is empty. The expected phrases start with
        // the file kind, not with these names.
        EXPECT_FALSE (tuning.loadScala (c.scl, "a.scl", c.kbm, "a.kbm", message)) << c.message;
        EXPECT_EQ (message, c.message);
        EXPECT_FALSE (tuning.texts().hasTable);
    }

    // A zero byte inside the content has to be refused when the file is read, before any parsing.
    // The length comes from sizeof because a string length would stop at that byte.
    talvane::test::TempFolder folder;
    const char binary[] = { 'x', '\n', '1', 0, '\n' };
    (folder / "nul.scl").replaceWithData (binary, sizeof (binary));
    juce::String text, problem;
    EXPECT_FALSE (vesk::readTuningFile (folder / "nul.scl", text, problem));
    EXPECT_EQ (problem, "not a text file");
}

// With no map, key 60 is the root at middle C and each key is one degree. Five degrees of 240
// cents fill an octave, so key 61 is 261.63 * 2^0.2 = 300.53 Hz, key 65 doubles the root and key
// 55 halves it.
TEST (VeskTuning, AFiveNoteScaleRepeatsEveryFiveKeys)
{
    vesk::BlockCounters counters;
    vesk::Tuning tuning (&counters);
    juce::String message;
    ASSERT_TRUE (tuning.loadScala (fiveNotes, "five.scl", {}, {}, message)) << message;
    EXPECT_NEAR (keyHz (tuning, 60), 261.6255653, 1.0e-6);
    EXPECT_NEAR (keyHz (tuning, 65), 2.0 * 261.6255653, 1.0e-6);
    EXPECT_NEAR (keyHz (tuning, 61), 261.6255653 * std::pow (2.0, 240.0 / 1200.0), 1.0e-6);
    EXPECT_NEAR (keyHz (tuning, 55), 261.6255653 / 2.0, 1.0e-6);
    const auto t = tuning.texts();
    EXPECT_EQ (t.scaleName, "Five steps");
    EXPECT_EQ (t.degreeCount, 5);
    EXPECT_EQ (t.sclName, "five.scl");

    // 1200.0 and 2/1 are the same period; a cents degree may carry a comment.
    vesk::Tuning other (&counters);
    ASSERT_TRUE (other.loadScala (lines ({ "x", "2", "701.955 \t! fifth", "1200.0" }), "b.scl", {}, {}, message));
    EXPECT_NEAR (keyHz (other, 61), 261.6255653 * std::pow (2.0, 701.955 / 1200.0), 1.0e-6);
    EXPECT_NEAR (keyHz (other, 62), 2.0 * 261.6255653, 1.0e-6);

    // A replaced table waits for the blocks that may read it.
    const auto ticket = counters.blocksBegun.fetch_add (1);
    ASSERT_TRUE (tuning.loadScala (lines ({ "x", "1", "2/1" }), "c.scl", {}, {}, message));
    EXPECT_EQ (tuning.retiredCount(), 1);
    // Marks that block as finished. The reset then retires the current table too and frees both,
    // so the count drops to 0 within the same call. Equal tuning is held as no table at all, hence
    // the null pointer.
    counters.blocksDone.store (ticket + 1);
    tuning.resetToEqual();
    EXPECT_EQ (tuning.retiredCount(), 0);
    EXPECT_EQ (tuning.acquireTable(), nullptr);
    EXPECT_EQ (tuning.texts().scaleName, "12-TET");
}

TEST (VeskTuning, AMapAloneKeepsTwelveToneEqualAndSilencesUnmappedKeys)
{
    vesk::Tuning tuning;
    juce::String message;
    // Keys 48..72 mapped in a 12-pattern whose second key is unmapped; reference 69 at 440 Hz.
    const auto map = lines (
        { "12", "48", "72", "60", "69", "440.0", "12", "0", "x", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11" });
    // An empty scale text is valid when a map is given: the map is laid over twelve equal steps,
    // and the scale file name stays empty.
    ASSERT_TRUE (tuning.loadScala ({}, {}, map, "m.kbm", message)) << message;
    const auto t = tuning.texts();
    EXPECT_EQ (t.scaleName, "12-TET");
    EXPECT_EQ (t.degreeCount, 12);
    EXPECT_EQ (t.kbmName, "m.kbm");
    EXPECT_TRUE (t.sclName.isEmpty());

    const auto* table = tuning.acquireTable();
    ASSERT_NE (table, nullptr);
    // Key 61 is one step above middle key 60 and lands on the x. Key 49 is twelve lower and meets
    // the same entry, so the pattern also repeats downwards.
    EXPECT_FALSE (table->plays[61]);
    EXPECT_FALSE (table->plays[49]);
    EXPECT_TRUE (table->plays[62]);
    EXPECT_TRUE (table->plays[40]); // outside first..last: 12-TET and sounding
    EXPECT_EQ (table->offset[40], 0.0);
    EXPECT_NEAR (table->offset[69], 0.0, 1.0e-9);

    // Formal octave degree 0: every repetition sounds at the same height.
    vesk::Tuning flat;
    // Two entries from middle key 60: keys 60 and 62 are both degree 0, and 61 and 63 both degree
    // 1, because each repetition adds 0 degrees. Key 61 is one semitone up, 277.18 Hz.
    ASSERT_TRUE (flat.loadScala ({}, {}, lines ({ "2", "0", "127", "60", "60", "261.6255653", "0", "0", "1" }), "f.kbm",
                                 message));
    EXPECT_NEAR (keyHz (flat, 62), keyHz (flat, 60), 1.0e-9);
    EXPECT_NEAR (keyHz (flat, 63), keyHz (flat, 61), 1.0e-9);
    EXPECT_NEAR (keyHz (flat, 61), 261.6255653 * std::pow (2.0, 1.0 / 12.0), 1.0e-6);

    // In the engine an unmapped key starts nothing.
    vesk::test::TestEngine e;
    e.engine.prepare (48000.0, 512);
    ASSERT_TRUE (e.engine.tuning.loadScala ({}, {}, map, "m.kbm", message));
    // Both notes start at sample 0 of the same block. Key 61 must take no voice and must not count
    // as held either, so both totals below are 1.
    e.render (64, vesk::test::notes ({ { juce::MidiMessage::noteOn (1, 61, 1.0f), 0 },
                                       { juce::MidiMessage::noteOn (1, 62, 1.0f), 0 } }));
    int sounding = 0;
    for (const auto& v : e.engine.voiceBank.voices)
        sounding += v.isActive() ? 1 : 0;
    EXPECT_EQ (sounding, 1);
    EXPECT_EQ (e.engine.voiceBank.heldCount, 1);
}

TEST (VeskTuning, AMasterRetunesAndLiftsTheKeyFilter)
{
    const auto functions = FakeMaster::functions();
    vesk::test::TestEngine e;
    // Drift would move the shown pitch away from the exact values compared below.
    e.set ("drift", 0.0f);
    e.set ("driftVariance", 0.0f);
    e.engine.tuning.setClient (std::make_unique<vesk::MtsEspClient> (functions));
    EXPECT_EQ (FakeMaster::registrations, 1);
    e.engine.prepare (48000.0, 512); // keeps the client it has
    EXPECT_EQ (FakeMaster::registrations, 1);

    // Key 69 unmapped, the others 12-TET.
    juce::String message;
    // The x is at index 9, which is key 69 counted from 60. The reference has to be key 60 here,
    // because a map whose reference key is unmapped is refused.
    ASSERT_TRUE (e.engine.tuning.loadScala ({}, {},
                                            lines ({ "12", "0", "127", "60", "60", "261.6255653", "12", "0", "1", "2",
                                                     "3", "4", "5", "6", "7", "8", "x", "10", "11" }),
                                            "m.kbm", message))
        << message;

    // A master lets the unmapped key sound, at the master's pitch.
    FakeMaster::connected = true;
    e.render (64, vesk::test::notes ({ { juce::MidiMessage::noteOn (1, 69, 1.0f), 0 } }));
    const vesk::Voice* voice = nullptr;
    for (const auto& v : e.engine.voiceBank.voices)
        if (v.isActive())
            voice = &v;
    ASSERT_NE (voice, nullptr);
    // 12 * log2(432 / 440) is about -0.318, so key 69 shows as 68.682.
    EXPECT_NEAR (voice->shownPitch, 69.0 + 12.0 * std::log2 (432.0 / 440.0), 1.0e-4);

    // Without it the table decides again: 69 is dropped, 71 plays at 12-TET.
    FakeMaster::connected = false;
    // No note-off was sent, so the first voice still sounds. Two active voices are therefore the
    // old 69 and the new 71; a third would mean the second 69 got through.
    e.render (64, vesk::test::notes ({ { juce::MidiMessage::noteOn (1, 69, 1.0f), 0 },
                                       { juce::MidiMessage::noteOn (1, 71, 1.0f), 0 } }));
    int sounding = 0;
    for (const auto& v : e.engine.voiceBank.voices)
        sounding += v.isActive() ? 1 : 0;
    EXPECT_EQ (sounding, 2);
    // The held voice follows the change of source while it sounds: it returns from 68.682 to 69.0
    // although new notes on that key are refused.
    EXPECT_NEAR (voice->shownPitch, 69.0, 1.0e-4);

    // Removing the client has to deregister it, which brings the shared count back to 0.
    e.engine.tuning.setClient (nullptr);
    EXPECT_EQ (FakeMaster::registrations, 0);
}
