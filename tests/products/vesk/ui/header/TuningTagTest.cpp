/*
 * Feeds scale and keyboard map files to a tuning tag and checks what it shows, what the engine
 * holds and how often the host hears of it. A load either installs the file or leaves the tuning
 * alone and puts up a refusal message that hides the normal text until it expires. Time comes from
 * a fixture variable, so expiry is tested without waiting. A connected MTS-ESP master, played here
 * by static functions, takes over the text while the scale stays installed underneath.
 */
#include "products/vesk/ui/frame/TuningTag.h"
#include "products/vesk/engine/MtsEspClient.h"
#include "tests/products/vesk/ui/ControlsFixture.h"
#include "tests/support/TempFolder.h"

// The tuning tag: the chosen file's checks and their byte limits, the shown
// texts and tooltip per tuning state, the refusal message and its expiry,
// the menu's items, MTS-ESP before a scale, and the host told of changes.

namespace vesk::ui
{
namespace tuning_tag_test
{
// Joins the lines with line feeds and ends the last one too, as in a text file.
juce::String lines (std::initializer_list<const char*> l)
{
    juce::StringArray a;
    for (auto* s : l)
        a.add (s);
    return a.joinIntoString ("\n") + "\n";
}

// A comment, the description, the number of notes and then five degrees. The space before 5 and
// the bare point in 480. are forms the parser has to accept.
const juce::String slendro =
    lines ({ "! slendro.scl", "Slendro five", " 5", "240.0", "480.", "720.0", "960.0", "2/1" });
// Seven keys per pattern, for notes 0 to 127, with the pattern starting at 60 and note 69 tuned to
// 440 Hz; the octave is degree 5. The last seven entries map the keys from 60 up, so 60 plays
// degree 0, 61 is unmapped (x) and 62 plays degree 1.
const juce::String whiteKeys = lines ({ "7", "0", "127", "60", "69", "440.0", "5", "0", "x", "1", "x", "2", "3", "x" });

// The lambdas capture nothing and read the static members, so flipping connected also changes what
// an already installed client sees. Being static, it carries over between tests and has to be left
// false.
struct Master
{
    static inline bool connected = false;
    static inline double table[128];

    static const MtsEspFunctions& functions()
    {
        static const MtsEspFunctions f = []
        {
            // Filled once, on the first call, with equal temperament: key 69 gives 440 Hz and key
            // 57 gives 220.
            for (int k = 0; k < 128; ++k)
                table[k] = 440.0 * std::pow (2.0, (k - 69) / 12.0);
            MtsEspFunctions made;
            made.hasMaster = [] { return connected; };
            made.tuningTable = [] { return (const double*)table; };
            return made;
        }();
        return f;
    }
};

struct HostChanges : juce::AudioProcessorListener
{
    int stateChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
    {
        // Counts only changes flagged as non-parameter state, so other host notifications don't
        // disturb the totals.
        stateChanges += d.nonParameterStateChanged ? 1 : 0;
    }
};

struct TagFixture : controls_test::ControlsFixture
{
    talvane::test::TempFolder folder;
    TuningTag tag{ *processor };
    juce::uint32 now = 100000;
    HostChanges changes;

    TagFixture()
    {
        // The tag reads this variable for the time, so a test moves time by adding milliseconds to
        // now.
        tag.clock = [this] { return now; };
        face.addAndMakeVisible (tag);
        tag.setBounds (680, 17, 200, 14);
        processor->addListener (&changes);
        tag.refresh();
    }
    // This body runs before the members are destroyed, so the processor never holds a pointer to a
    // listener that is gone.
    ~TagFixture() override { processor->removeListener (&changes); }

    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto f = folder / name;
        // Plain line feeds are asked for because JUCE writes CR LF by default; the extra byte
        // would push the 65536 byte file over the limit.
        f.replaceWithText (text, false, false, "\n");
        return f;
    }
    // Host notifications arrive asynchronously.
    int hostChanges()
    {
        // Runs the message loop for 30 ms to deliver pending notifications. The result is the
        // running total since the fixture was built, not the number since the last call.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        return changes.stateChanges;
    }
};

// Flattens a menu into comparable strings: --- for a separator, brackets round a section header,
// and (off) after a disabled item.
juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.isSeparator       ? juce::String ("---")
                   : item.isSectionHeader ? "[" + item.text + "]"
                                          : item.text + (item.isEnabled ? "" : " (off)"));
    }
    return items;
}
} // namespace tuning_tag_test

using namespace tuning_tag_test;
using VeskTuningTag = tuning_tag_test::TagFixture;

TEST_F (VeskTuningTag, TheFileChecksGiveTheirReasonsInOrder)
{
    // 1 + 65534 + 1 = 65536 bytes, exactly 64 KB and the largest size accepted; one more character
    // below makes it too large.
    const juce::String fits = "!" + juce::String::repeatedString ("x", 65534) + "\n";
    ASSERT_EQ (fits.getNumBytesAsUTF8(), 65536u);
    juce::String bigger = fits + "!";
    (folder / "sub.scl").createDirectory();
    write ("empty.scl", "");
    struct Case
    {
        juce::File file;
        juce::String reason;
    };
    const Case cases[] = {
        { folder / "missing.scl", "file not found" },
        { folder / "sub.scl", "not a regular file" },
        { write ("big.scl", bigger), "file is larger than 64 KB" },
        { folder / "empty.scl", "empty file" },
        { write ("fits.scl", fits), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readTuningFile (c.file).reason, c.reason) << c.file.getFileName();
    EXPECT_EQ (readTuningFile (folder / "fits.scl").text, fits);
}

TEST_F (VeskTuningTag, ScaleAndMapShowTheirNamesAndTheTooltipSaysAll)
{
    EXPECT_EQ (tag.getShownText(), "");
    // Both start as the opposite of what is expected, so the check can't pass on an unwritten
    // value.
    bool self = true, children = true;
    tag.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self); // plain 12-TET: clicks pass through

    tag.loadFile (write ("slendro.scl", slendro));
    EXPECT_EQ (tag.getShownText(), "Scale: slendro");
    tag.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    tag.loadFile (write ("white.kbm", whiteKeys));
    EXPECT_EQ (tag.getShownText(), "Scale: slendro + Map");
    EXPECT_EQ (tag.getTooltip(),
               "Tuning\nslendro.scl with white.kbm (Slendro five). The options menu loads or resets it.");
    EXPECT_FALSE (tag.isShowingMessage());
    // One notification for the scale and one for the map; the reset below makes it three.
    EXPECT_EQ (hostChanges(), 2);

    tag.resetTuning();
    EXPECT_EQ (tag.getShownText(), "");
    tag.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_EQ (hostChanges(), 3);
    tag.resetTuning(); // nothing installed: the host is not told again
    EXPECT_EQ (hostChanges(), 3);

    // The extension decides: x.KBM chosen as a scale loads as a keyboard map.
    tag.loadFile (write ("x.KBM", whiteKeys));
    EXPECT_EQ (tag.getShownText(), "Scale: 12-TET + Map");
    EXPECT_EQ (processor->engine.tuning.texts().kbmName, "x.KBM");
    EXPECT_EQ (processor->engine.tuning.texts().sclName, "");
}

TEST (VeskTuningText, NamesFollowTheFileName)
{
    struct Case
    {
        const char *scale, *map, *text;
    };
    // Only a final .scl is cut off: a.b.scl keeps a.b, a name without it stays whole, and .scl
    // alone leaves nothing after the label. A map without a scale stands on 12-TET.
    for (const auto& c : { Case{ "myscale", "", "Scale: myscale" }, Case{ "a.b.scl", "", "Scale: a.b" },
                           Case{ "", "white.kbm", "Scale: 12-TET + Map" }, Case{ ".scl", "", "Scale: " } })
        EXPECT_EQ (tuningTextFor (false, true, c.scale, c.map, "").text, c.text) << c.scale;
    EXPECT_EQ (tuningTextFor (false, true, "", "w.kbm", "12-TET").tooltip,
               "Tuning\n12-TET with w.kbm (12-TET). The options menu loads or resets it.");
    EXPECT_EQ (tuningTextFor (false, true, "s.scl", "", "").tooltip,
               "Tuning\ns.scl. The options menu loads or resets it.");
    // With the first flag set, the text is MTS-ESP whatever the rest says; with both flags off it
    // is empty, even when a scale name is given.
    EXPECT_EQ (tuningTextFor (true, true, "s.scl", "", "").text, "MTS-ESP");
    EXPECT_EQ (tuningTextFor (true, false, "", "", "").text, "MTS-ESP");
    EXPECT_EQ (tuningTextFor (false, false, "s.scl", "", "").text, "");
}

TEST_F (VeskTuningTag, ARefusalShowsForSixSecondsAndLeavesTheTuning)
{
    tag.loadFile (write ("slendro.scl", slendro));
    const juce::String tooLarge = juce::String::repeatedString ("!", 65537);
    tag.loadFile (write ("huge.scl", tooLarge));
    EXPECT_EQ (tag.getShownText(), "Tuning refused: file is larger than 64 KB");
    EXPECT_TRUE (tag.isShowingMessage());
    EXPECT_EQ (processor->engine.tuning.texts().sclName, "slendro.scl");

    // A success two seconds later keeps the message for its remaining four.
    now += 2000;
    tag.loadFile (write ("white.kbm", whiteKeys));
    EXPECT_EQ (tag.getShownText(), "Tuning refused: file is larger than 64 KB");
    now += 3999;
    tag.refresh();
    EXPECT_TRUE (tag.isShowingMessage());
    now += 1;
    tag.refresh();
    EXPECT_EQ (tag.getShownText(), "Scale: slendro + Map");
    EXPECT_FALSE (tag.isShowingMessage());

    // The parser's own reasons reach the tag too.
    tag.loadFile (write ("bad.scl", lines ({ "x", "2", "3/0", "2/1" })));
    EXPECT_EQ (tag.getShownText(), "Tuning refused: .scl: degree 1 is not a cents value or ratio");
    tag.loadFile (folder / "gone.kbm");
    EXPECT_EQ (tag.getShownText(), "Tuning refused: file not found");
}

TEST_F (VeskTuningTag, MtsEspOutranksAScaleAndNoLibraryMeansNoMaster)
{
    auto& tuning = processor->engine.tuning;
    tuning.ensureClient(); // the installed library: absent here
    tag.loadFile (write ("slendro.scl", slendro));
    EXPECT_EQ (tag.getShownText(), "Scale: slendro");

    // Until a client is set, flipping the static flag would have no effect on this processor's
    // tuning.
    tuning.setClient (std::make_unique<MtsEspClient> (Master::functions()));
    Master::connected = true;
    tag.refresh();
    EXPECT_EQ (tag.getShownText(), "MTS-ESP");
    juce::PopupMenu menu;
    tag.addMenuItems (menu);
    // The item carries no (off): the scale is still installed under the master, so there is
    // something to reset.
    EXPECT_TRUE (itemsOf (menu).contains ("Reset tuning to 12-TET"));
    Master::connected = false;
    // Calls the timer's handler directly: the tag must notice by itself that the master has left,
    // without a call to refresh.
    tag.timerCallback();
    EXPECT_EQ (tag.getShownText(), "Scale: slendro");
    tuning.setClient (nullptr);
}

TEST_F (VeskTuningTag, TheMenuSectionAndItsReset)
{
    juce::PopupMenu empty;
    tag.addMenuItems (empty);
    EXPECT_EQ (itemsOf (empty).joinIntoString ("|"),
               juce::String::fromUTF8 ("[Tuning]|Load scale (.scl)\xe2\x80\xa6|Load keyboard map "
                                       "(.kbm)\xe2\x80\xa6|Reset tuning to 12-TET (off)"));

    juce::PopupMenu options;
    options.addItem ("Show tooltips", [] {});
    tag.addMenuItems (options);
    // A separator goes in front of the section when the menu already has items, but not in an
    // empty menu and not after an existing separator.
    EXPECT_EQ (itemsOf (options)[1], "---");
    juce::PopupMenu separated;
    separated.addItem ("A", [] {});
    separated.addSeparator();
    tag.addMenuItems (separated);
    EXPECT_EQ (itemsOf (separated).joinIntoString ("|").upToFirstOccurrenceOf ("[", false, false), "A|---|");

    tag.loadFile (write ("slendro.scl", slendro));
    juce::PopupMenu loaded;
    tag.addMenuItems (loaded);
    // Index 3 follows the section header and the two load items.
    EXPECT_EQ (itemsOf (loaded)[3], "Reset tuning to 12-TET");
    // The menu is never opened; the item's action is called directly, as a click would do.
    for (juce::PopupMenu::MenuItemIterator it (loaded); it.next();)
        if (it.getItem().text == "Reset tuning to 12-TET")
            it.getItem().action();
    EXPECT_FALSE (processor->engine.tuning.texts().hasTable);
    EXPECT_EQ (tag.getShownText(), "");
}
} // namespace vesk::ui
