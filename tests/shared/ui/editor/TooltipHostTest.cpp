/*
 * Checks how tooltip text is styled, placed and drawn, and how the host's menu items change the
 * settings. The layout tests split a text into runs and compare their weight and colour, then
 * compare bounds worked out from the same layout. The host tests build a popup menu, call its item
 * actions directly and read the result back from the settings file. That file is shared state, so
 * the fixture empties it before each host test, and a key not yet written falls back to its
 * default.
 */
#include "shared/ui/editor/TooltipHost.h"
#include "shared/services/settings/SharedSettingsFile.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/Palette.h"
#include "shared/ui/editor/GlassTooltipLookAndFeel.h"

#include <gtest/gtest.h>

using namespace vantor4::ui;
namespace palette = vantor4::glass::palette;
using Settings = vantor4::ui::detail::SharedSettingsFile;

namespace
{
const juce::String dash = juce::String::fromUTF8 ("\xe2\x80\x94");

struct RunStyle
{
    juce::String text;
    bool bold;
    juce::Colour colour;
};

std::vector<RunStyle> runsOf (const juce::String& text)
{
    // Each run knows only its range in the whole string, so its text is cut from the original. The
    // width is the one at which real tips wrap.
    const auto layout = makeTooltipLayout (text, 316.0f);
    std::vector<RunStyle> runs;
    for (const auto& line : layout)
        for (const auto* run : line.runs)
            runs.push_back ({ text.substring (run->stringRange.getStart(), run->stringRange.getEnd()),
                              run->font.isBold(), run->colour });
    return runs;
}

// The text of every run with the given style, in order.
juce::String styledText (const std::vector<RunStyle>& runs, bool bold, juce::Colour colour)
{
    // One style can be spread over several runs, for example where a line wraps, so they are
    // joined before comparing.
    juce::String s;
    for (const auto& r : runs)
        if (r.bold == bold && r.colour == colour)
            s << r.text;
    return s;
}

// Searches submenus too and returns the first item with exactly this text, or null. The pointer
// leads into the menu itself, so it is good only while the menu lives and gets no new items.
juce::PopupMenu::Item* findItem (juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

// What the settings file on disk holds for a key, read afresh.
juce::String storedValue (const juce::String& key)
{
    const auto file = Settings::instance()->getUserSettings()->getFile();
    // Parsing the file again goes round the values held in memory, so a setting that was changed
    // but not saved is noticed. The marker keeps a missing key apart from one stored with an empty
    // value.
    const auto xml = juce::parseXML (file);
    if (xml == nullptr)
        return "<absent>";
    for (auto* e : xml->getChildIterator())
        if (e->getStringAttribute ("name") == key)
            return e->getStringAttribute ("val");
    return "<absent>";
}
} // namespace

TEST (TooltipLayout, TitleSplit)
{
    const auto text = "OPTIONS " + dash + " UI settings; tooltips, reduced effects, keyboard shortcuts";
    const auto runs = runsOf (text);
    EXPECT_EQ (styledText (runs, true, palette::text), "OPTIONS");
    // The title is the 7 characters of OPTIONS; the blank before the dash already belongs to the
    // soft part.
    EXPECT_EQ (styledText (runs, false, palette::textSoft), text.substring (7));

    struct Case
    {
        juce::String text;
        juce::String bold;
    };
    // A title needs at least one character before a dash with blanks on both sides, and at most
    // 47: with 48 the whole text stays plain.
    const Case cases[] = {
        { dash + " starts with the dash", {} },
        { juce::String::repeatedString ("a", 48) + " " + dash + " too long", {} },
        { juce::String::repeatedString ("a", 47) + " " + dash + " longest title",
          juce::String::repeatedString ("a", 47) },
        { "A " + dash + " one letter", "A" },
        { "no separator here", {} },
        { "dash-without blanks" + dash + "x", {} },
    };
    for (const auto& c : cases)
    {
        const auto r = runsOf (c.text);
        EXPECT_EQ (styledText (r, true, palette::text), c.bold) << c.text;
        // Both styles joined must give back the full text, so no character is lost and none has a
        // third style.
        EXPECT_EQ (styledText (r, true, palette::text) + styledText (r, false, palette::textSoft), c.text) << c.text;
    }
}

TEST (TooltipLayout, BoundsAndPlacement)
{
    GlassTooltipLookAndFeel lnf;
    const juce::Rectangle<int> parent (0, 0, 800, 600);
    const juce::String tip = "Mix";

    const auto layout = makeTooltipLayout (tip, 316.0f);
    const int w = (int)std::ceil (layout.getWidth()) + 24;
    const int h = (int)std::ceil (layout.getHeight()) + 18;

    // Top-left: 18 px right and 22 px below the pointer.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 100, 100 }, parent), juce::Rectangle<int> (118, 122, w, h));
    // Bottom-right: 12 px left and 8 px above.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 700, 500 }, parent),
               juce::Rectangle<int> (700 - w - 12, 500 - h - 8, w, h));
    // Exactly on the centre counts as the upper-left half.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 400, 300 }, parent), juce::Rectangle<int> (418, 322, w, h));

    // Never leaves the editor's area.
    const auto corner = lnf.getTooltipBounds (tip, { 795, 5 }, parent);
    EXPECT_TRUE (parent.contains (corner));
    const auto edge = lnf.getTooltipBounds (tip, { 5, 595 }, parent);
    EXPECT_TRUE (parent.contains (edge));
    // Each axis picks its side on its own: x = 5 is in the left half, so the tip starts at 5 + 18
    // = 23 even though the pointer is in the lower half.
    EXPECT_EQ (edge.getX(), 23);

    // A long text wraps at 316 px.
    const auto longTip = "Decay " + dash + " " + juce::String::repeatedString ("very long explanation ", 20);
    EXPECT_LE (lnf.getTooltipBounds (longTip, { 10, 10 }, parent).getWidth(), 316 + 24);
}

TEST (TooltipLayout, DrawsADarkBody)
{
    GlassTooltipLookAndFeel lnf;
    // The image starts fully transparent, so a zero alpha in the corner means nothing was painted
    // there. The inner block ends the Graphics object before the pixels are read.
    juce::Image image (juce::Image::ARGB, 200, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        lnf.drawTooltip (g, "Mix " + dash + " wet and dry balance", 200, 40);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // rounded corner
    EXPECT_GT (image.getPixelAt (100, 20).getAlpha(), 200);
}

namespace
{
struct HostFixture : ::testing::Test
{
    void SetUp() override
    {
        // Fresh settings for every test; nothing else holds the file here.
        const auto settings = Settings::instance();
        if (auto* props = settings->getUserSettings())
        {
            // Saving after the clear empties the file on disk as well, which the checks for an
            // absent key depend on.
            props->clear();
            props->saveIfNeeded();
        }
    }
};
} // namespace

TEST_F (HostFixture, StartsFromTheSharedSettingAndTogglesTooltips)
{
    // Written before the host is built, because the host takes its starting state from the
    // setting.
    Settings::setValue (Settings::instance(), "showTooltips", false);
    {
        juce::Component editor;
        TooltipHost host (editor);
        EXPECT_EQ (host.delayMs, 700);
        EXPECT_EQ (host.window, nullptr);
    }

    Settings::setValue (Settings::instance(), "showTooltips", true);
    juce::Component editor;
    TooltipHost host (editor);
    EXPECT_TRUE (host.tooltipsEnabled());
    EXPECT_EQ (host.window, nullptr); // made once the pointer comes over the editor

    // setTooltipsEnabled never writes the setting.
    host.setTooltipsEnabled (false);
    EXPECT_FALSE (host.tooltipsEnabled());
    EXPECT_EQ (editor.getNumChildComponents(), 0);
    EXPECT_EQ (storedValue ("showTooltips"), "1");
}

TEST_F (HostFixture, OptionsMenuItemsWriteTheFileBeforeReturning)
{
    juce::Component editor;
    TooltipHost host (editor);
    int reduced = -1, shortcuts = 0;

    juce::PopupMenu menu;
    // Items appear in the order of these calls; this one adds the header, the tooltip item and the
    // update item.
    host.addOptionsSection (menu);
    host.addReduceEffectsOption (menu, [&] (bool on) { reduced = on ? 1 : 0; });
    host.addShortcutsItem (menu, [&] { ++shortcuts; });

    // Order, ticks and texts.
    std::vector<juce::String> texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.push_back (it.getItem().text);
    const std::vector<juce::String> expected{ "OPTIONS", "Show tooltips", "Check for updates", "Reduce visual effects",
                                              juce::String::fromUTF8 ("Keyboard shortcuts\xe2\x80\xa6") };
    EXPECT_EQ (texts, expected);
    EXPECT_TRUE (findItem (menu, "OPTIONS")->isSectionHeader);
    EXPECT_TRUE (findItem (menu, "Show tooltips")->isTicked);
    EXPECT_TRUE (findItem (menu, "Check for updates")->isTicked);
    EXPECT_FALSE (findItem (menu, "Reduce visual effects")->isTicked);
    EXPECT_FALSE (findItem (menu, expected.back())->isTicked);

    findItem (menu, "Show tooltips")->action();
    EXPECT_EQ (storedValue ("showTooltips"), "0");
    EXPECT_EQ (host.window, nullptr);

    findItem (menu, "Check for updates")->action();
    EXPECT_EQ (storedValue ("checkForUpdates"), "0");
    // A stale menu toggles relative to what it showed.
    findItem (menu, "Check for updates")->action();
    // The item was built ticked, so it writes the opposite of that tick, 0, both times. Flipping
    // the stored value would have given 1 here.
    EXPECT_EQ (storedValue ("checkForUpdates"), "0");

    findItem (menu, "Reduce visual effects")->action();
    EXPECT_EQ (storedValue ("reduceVisualEffects"), "1");
    // The start value of -1 tells a callback that never ran from one that was passed false.
    EXPECT_EQ (reduced, 1);
    EXPECT_TRUE (reduceVisualEffectsEnabled (Settings::instance()));

    findItem (menu, expected.back())->action();
    EXPECT_EQ (shortcuts, 1);

    // The next menu shows the new states.
    juce::PopupMenu next;
    host.addOptionsSection (next);
    host.addReduceEffectsOption (next, {});
    EXPECT_FALSE (findItem (next, "Show tooltips")->isTicked);
    EXPECT_FALSE (findItem (next, "Check for updates")->isTicked);
    EXPECT_TRUE (findItem (next, "Reduce visual effects")->isTicked);
    // This item was built unticked, so the same action now switches tooltips on, in the host and
    // in the file.
    findItem (next, "Show tooltips")->action();
    EXPECT_TRUE (host.tooltipsEnabled());
    EXPECT_EQ (storedValue ("showTooltips"), "1");
}

TEST_F (HostFixture, ActionsOfAClosedEditorDoNothing)
{
    juce::PopupMenu menu;
    int calls = 0;
    {
        auto editor = std::make_unique<juce::Component>();
        auto host = std::make_unique<TooltipHost> (*editor);
        host->addOptionsSection (menu);
        host->addReduceEffectsOption (menu, [&] (bool) { ++calls; });
        host->addShortcutsItem (menu, [&] { ++calls; });
        // The host goes first since it was built on a reference to the editor. The menu outlives
        // both, as an open menu can when its editor closes, so its actions must notice that the
        // host is gone.
        host.reset();
        editor.reset();
    }

    // The section header may have no action, and calling an empty function would throw, hence the
    // test inside the loop.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().action)
            it.getItem().action();

    EXPECT_EQ (calls, 0);
    // Absent rather than 0 or 1: neither building the menu nor running its late actions wrote
    // anything to the emptied file.
    EXPECT_EQ (storedValue ("showTooltips"), "<absent>");
    EXPECT_EQ (storedValue ("checkForUpdates"), "<absent>");
    EXPECT_EQ (storedValue ("reduceVisualEffects"), "<absent>");
}
