/*
 * Exercises the record of which preset is shown, from the cell that several threads share to the
 * state in which it is saved. A snapshot pairs a factory index, -1 for none, with a user preset
 * name, empty for none. The cell has to hand out whole snapshots and count restores and
 * selections, and the state functions must write, read and check the same data in a ValueTree or
 * XML element. The Adapter test covers its empty defaults and its move.
 */
#include "shared/services/presets/SharedName.h"
#include "shared/services/presets/Adapter.h"
#include "shared/services/presets/ShownPresetState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

using namespace talvane::presets;

TEST (SharedName, StartsEmptyAndCountsOnlyRestoreAndSelect)
{
    SharedName cell;
    EXPECT_EQ (cell.get().factoryIndex, -1);
    EXPECT_TRUE (cell.get().userName.isEmpty());
    EXPECT_EQ (cell.restoreCount.load(), 0);
    EXPECT_EQ (cell.selectCount.load(), 0);

    cell.selectFactory (3);
    cell.selectFactory (3); // the same program again is still noticed
    EXPECT_EQ (cell.selectCount.load(), 2);
    EXPECT_EQ (cell.get().factoryIndex, 3);

    // Setting or clearing the user name leaves the index and both counters alone, so a preset can
    // be shown together with the program it was loaded over.
    cell.set ("Warm Hall");
    EXPECT_EQ (cell.get().userName, "Warm Hall");
    EXPECT_EQ (cell.get().factoryIndex, 3);
    cell.clear();
    EXPECT_TRUE (cell.get().userName.isEmpty());
    EXPECT_EQ (cell.get().factoryIndex, 3);
    EXPECT_EQ (cell.selectCount.load(), 2);
    EXPECT_EQ (cell.restoreCount.load(), 0);

    cell.set ("Dark Room");
    cell.selectFactory (1); // picking a program forgets the user preset
    EXPECT_TRUE (cell.get().userName.isEmpty());
    EXPECT_EQ (cell.get().factoryIndex, 1);

    // A restore replaces both parts at once and raises only its own counter; the three selections
    // so far stay at 3.
    cell.restore ({ 5, "Plate" });
    EXPECT_EQ (cell.get().factoryIndex, 5);
    EXPECT_EQ (cell.get().userName, "Plate");
    EXPECT_EQ (cell.restoreCount.load(), 1);
    EXPECT_EQ (cell.selectCount.load(), 3);
}

TEST (SharedName, ConcurrentReadersSeeOnlyWholeSnapshots)
{
    // Each writer keeps index and name paired; a torn read would break the pairing.
    SharedName cell;
    // The readers may run before the first writer does. Without this paired start they would see
    // index -1 with an empty name and count it as torn.
    cell.restore ({ 0, "name 0" });
    std::atomic<bool> stop{ false };
    std::atomic<int> torn{ 0 }, reads{ 0 };

    std::vector<std::thread> threads;
    for (int w = 0; w < 3; ++w)
        threads.emplace_back (
            [&, w]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    // The ranges of the writers do not overlap; the third one uses 200000 to
                    // 219999. A name from one writer can therefore never match an index from
                    // another.
                    const int index = w * 100000 + i;
                    cell.restore ({ index, "name " + juce::String (index) });
                }
            });
    for (int r = 0; r < 3; ++r)
        threads.emplace_back (
            [&]
            {
                while (!stop.load())
                {
                    // Reading the counter on both sides of the snapshot checks that it never
                    // appears to run backwards.
                    const int before = cell.restoreCount.load();
                    const auto s = cell.get();
                    if (s.userName != "name " + juce::String (s.factoryIndex))
                        ++torn;
                    if (cell.restoreCount.load() < before)
                        ++torn;
                    ++reads;
                }
            });

    // The first three threads are the writers and end by themselves. The readers loop until stop
    // is set, so joining them before that would never return.
    for (int w = 0; w < 3; ++w)
        threads[(size_t)w].join();
    stop = true;
    for (size_t r = 3; r < threads.size(); ++r)
        threads[r].join();

    EXPECT_EQ (torn.load(), 0);
    // Finding no torn snapshot proves nothing unless at least one read took place.
    EXPECT_GT (reads.load(), 0);
    // One restore from the setup and 60000 from the writers; a lost increment would make the total
    // smaller.
    EXPECT_EQ (cell.restoreCount.load(), 1 + 3 * 20000);
}

TEST (SharedName, ConcurrentSelectCountsEveryCall)
{
    SharedName cell;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [&, t]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    // In each thread a clear follows every set, so whatever the interleaving, the
                    // last change to the name is a clear. The final index depends on which thread
                    // selected last, which is why only its range is checked below.
                    cell.selectFactory (t);
                    cell.set ("x");
                    cell.clear();
                }
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (cell.selectCount.load(), 40000);
    EXPECT_EQ (cell.restoreCount.load(), 0);
    EXPECT_TRUE (cell.get().userName.isEmpty());
    EXPECT_GE (cell.get().factoryIndex, 0);
    EXPECT_LE (cell.get().factoryIndex, 3);
}

TEST (ShownPresetState, WritesKeysOnlyForShownPresets)
{
    struct Case
    {
        SharedName::Snapshot shown;
        bool hasIndex, hasName;
    };
    // Index 0 is a real program and must be written; only -1 means none. The last case shows that
    // a name is stored even without an index.
    const Case cases[] = {
        { { -1, {} }, false, false },
        { { 0, {} }, true, false },
        { { 3, "Warm Hall" }, true, true },
        { { -1, "Warm Hall" }, false, true },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree tree ("CavornReverbState");
        tree.setProperty (kShownPresetKey, 7, nullptr); // stale keys are removed
        tree.setProperty (kShownUserPresetKey, "stale", nullptr);
        juce::XmlElement xml ("STATE");
        xml.setAttribute (kShownPresetKey, 7);
        xml.setAttribute (kShownUserPresetKey, "stale");

        writeShownPreset (tree, c.shown);
        writeShownPreset (xml, c.shown);

        // Spelling out the keys instead of using the constants pins the stored names, since
        // renaming one would make saved states lose their shown preset.
        EXPECT_EQ (tree.hasProperty ("tqlvShownPreset"), c.hasIndex);
        EXPECT_EQ (tree.hasProperty ("tqlvShownUserPreset"), c.hasName);
        EXPECT_EQ (xml.hasAttribute ("tqlvShownPreset"), c.hasIndex);
        EXPECT_EQ (xml.hasAttribute ("tqlvShownUserPreset"), c.hasName);
        if (c.hasIndex)
        {
            EXPECT_EQ (static_cast<int> (tree.getProperty ("tqlvShownPreset")), c.shown.factoryIndex);
            EXPECT_EQ (xml.getIntAttribute ("tqlvShownPreset"), c.shown.factoryIndex);
        }
        if (c.hasName)
        {
            EXPECT_EQ (tree.getProperty ("tqlvShownUserPreset").toString(), c.shown.userName);
            EXPECT_EQ (xml.getStringAttribute ("tqlvShownUserPreset"), c.shown.userName);
        }

        // Through XML text and back, as a host stores it.
        const auto restored = juce::ValueTree::fromXml (tree.toXmlString());
        // After the trip through XML the index is text, so the reader has to turn it back into a
        // number.
        const auto back = readShownPreset (restored);
        EXPECT_EQ (back.factoryIndex, c.shown.factoryIndex);
        EXPECT_EQ (back.userName, c.shown.userName);
        EXPECT_EQ (readShownPreset (xml).factoryIndex, c.shown.factoryIndex);
        EXPECT_EQ (readShownPreset (xml).userName, c.shown.userName);
    }
}

TEST (ShownPresetState, ReadsAbsentAndNegativeAsNone)
{
    struct Case
    {
        const char* xml;
        int index;
        const char* name;
    };
    // An absent index and any negative one, such as -5, both read as -1, so callers have a single
    // value to test for.
    const Case cases[] = {
        { "<S/>", -1, "" },
        { "<S tqlvShownPreset=\"-5\"/>", -1, "" },
        { "<S tqlvShownPreset=\"2\"/>", 2, "" },
        { "<S tqlvShownUserPreset=\"Warm Hall\"/>", -1, "Warm Hall" },
        { "<S tqlvShownPreset=\"0\" tqlvShownUserPreset=\"A\"/>", 0, "A" },
    };
    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (c.xml);
        // parseXML returns null for malformed text, and the pointer is dereferenced next.
        ASSERT_NE (xml, nullptr);
        const auto fromTree = readShownPreset (juce::ValueTree::fromXml (*xml));
        const auto fromXml = readShownPreset (*xml);
        EXPECT_EQ (fromTree.factoryIndex, c.index) << c.xml;
        EXPECT_EQ (fromTree.userName, c.name) << c.xml;
        EXPECT_EQ (fromXml.factoryIndex, c.index) << c.xml;
        EXPECT_EQ (fromXml.userName, c.name) << c.xml;
    }
}

TEST (Adapter, DefaultsAreEmptyAndItMoves)
{
    SharedName cell;
    Adapter a;
    EXPECT_EQ (a.processor, nullptr);
    EXPECT_EQ (a.shownPreset, nullptr);
    // The five callbacks are optional and test false until one is assigned.
    EXPECT_FALSE (a.beforeLoad || a.afterLoad || a.keepCurrentValue || a.captureExtras || a.applyExtras);

    bool locked = true;
    a.productCode = "Cvq1";
    a.excludedIds = { "bypass" };
    // Captures the flag by reference, so the flag must outlive the adapter and later changes to it
    // are seen.
    a.keepCurrentValue = [&locked] (const std::string& id) { return id == "mix" && locked; };
    a.shownPreset = &cell;

    const Adapter moved = std::move (a);
    EXPECT_EQ (moved.productCode, "Cvq1");
    // The adapter holds only the address of the cell, which has to live at least as long as the
    // adapter that uses it.
    EXPECT_EQ (moved.shownPreset, &cell);
    EXPECT_TRUE (moved.keepCurrentValue ("mix"));
    // The moved callback still reads the same variable, so the answer changes without a new
    // assignment.
    locked = false;
    EXPECT_FALSE (moved.keepCurrentValue ("mix"));
    // Checked at compile time, so making the type copyable breaks the build and not just this
    // test.
    static_assert (!std::is_copy_constructible_v<Adapter>);
}

// The check is h = h * 101 + code point over "id=value;" of every PARAM child,
// 64 bits wrapping, in lower-case hex without leading zeros.
TEST (ShownPresetState, CheckHashesTheParameterValuesInOrder)
{
    // Computes the expected check separately from the code under test. Digits come out lowest
    // first and are inserted at the front: a hash of 97 gives 1, then 6, and so 61. The do loop
    // runs at least once, so a hash of 0 becomes "0" and not an empty string.
    const auto expectedFor = [] (const std::u32string& text)
    {
        std::uint64_t h = 0;
        for (const char32_t c : text)
            h = h * 101u + (std::uint64_t)c;
        std::string hex;
        do
        {
            hex.insert (hex.begin(), "0123456789abcdef"[h & 15u]);
            h >>= 4;
        } while (h != 0);
        return juce::String (hex);
    };

    juce::ValueTree tree ("PARAMETERS");
    EXPECT_EQ (makeShownPresetCheck (tree), "0");

    // Two ordinary parameters, a child of another type between them that must be skipped although
    // it has an id, and a parameter without a value.
    juce::ValueTree a ("PARAM"), other ("skerrowSlotA"), b ("PARAM"), noValue ("PARAM");
    a.setProperty ("id", "a_time", nullptr);
    a.setProperty ("value", 500.0, nullptr);
    b.setProperty ("id", "mix", nullptr);
    b.setProperty ("value", "18.5", nullptr);
    noValue.setProperty ("id", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"), nullptr); // code points, not bytes
    other.setProperty ("id", "ignored", nullptr);
    tree.appendChild (a, nullptr);
    tree.appendChild (other, nullptr);
    tree.appendChild (b, nullptr);
    tree.appendChild (noValue, nullptr);
    tree.setProperty ("tqlvShownPreset", 3, nullptr); // properties of the root do not count

    // The number 500.0 and the string 18.5 both enter by their text. The missing value counts as
    // empty text, so its equals sign and semicolon still take part.
    EXPECT_EQ (makeShownPresetCheck (tree), expectedFor (U"a_time=500.0;mix=18.5;\u00e9t\u00e9=;"));

    // A changed value changes the check; the same values through XML keep it.
    const auto check = makeShownPresetCheck (tree);
    // Reading back from XML turns the number into a string, but its text is the same and so is the
    // check.
    EXPECT_EQ (makeShownPresetCheck (juce::ValueTree::fromXml (tree.toXmlString())), check);
    b.setProperty ("value", "18.6", nullptr);
    EXPECT_NE (makeShownPresetCheck (tree), check);
}
