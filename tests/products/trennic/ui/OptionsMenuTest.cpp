/*
 * Checks the options menu from both ends: the items it builds from the stored state, and the
 * writes that a chosen item id causes. Options wires a menu to a processor and counts the display
 * hook's calls; items() flattens the built menu into a map looked up by id. Choices go straight to
 * handleResult as ids, so no popup is shown.
 */
#include "products/trennic/ui/OptionsMenu.h"
#include "products/trennic/CorlaAudioProcessor.h"

#include <gtest/gtest.h>

using namespace corla::ui;

namespace
{
struct Entry
{
    juce::String text;
    bool ticked;
};

// Every item of the menu and its submenus, keyed by id.
std::map<int, Entry> optionsItemsOf (const juce::PopupMenu& menu)
{
    std::map<int, Entry> items;
    // The iterator descends into submenus. Id 0 is skipped, as such items return no result of
    // their own; were an id used twice, the later item would replace the earlier.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (const auto& i = it.getItem(); i.itemID != 0)
            items[i.itemID] = { i.text, i.isTicked };
    return items;
}

struct Options
{
    CorlaAudioProcessor processor;
    ParameterHandles handles{ processor.apvts };
    OptionsMenu menu{ processor.apvts, handles };
    int displayCalls = 0;

    Options()
    {
        menu.onDisplaySettingsChanged = [this] { ++displayCalls; };
    }

    float plain (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }
    // Built anew on each call, so a map taken before a change keeps the old texts and ticks.
    std::map<int, Entry> items() { return optionsItemsOf (menu.build()); }
};
} // namespace

TEST (TrennicOptionsMenu, DefaultsIdsAndTicks)
{
    Options o;
    auto items = o.items();
    const std::pair<int, const char*> ticked[] = {
        { 100, "Zero Latency" }, { 203, "18 dB" },         { 301, "90 dB" },  { 402, "4.5 dB/oct" },
        { 501, "Medium" },       { 601, "Medium (8192)" }, { 805, "120 Hz" },
    };
    for (const auto& [id, text] : ticked)
    {
        // operator[] makes an empty, unticked entry for an absent id, so the text is what shows
        // that the item exists.
        EXPECT_EQ (items[id].text, text) << id;
        EXPECT_TRUE (items[id].ticked) << id;
    }
    for (int id : { 700, 701, 702, 703, 704, 799, 200, 400 })
        EXPECT_FALSE (items[id].ticked) << id;
    EXPECT_EQ (items[400].text, "None");
    EXPECT_EQ (items[702].text, "Mono below 120 Hz");
    EXPECT_EQ (items[799].text, "Other...");
    EXPECT_EQ (items[602].text, "High (16384)");
    EXPECT_EQ (items[204].text, "30 dB");

    // 95 Hz is not on the list: "Other (95 Hz)..." carries the tick.
    o.menu.setMonoFrequency (95.0f);
    items = o.items();
    EXPECT_EQ (items[702].text, "Mono below 95 Hz");
    EXPECT_TRUE (items[702].ticked); // setting a frequency switches the mono maker on
    EXPECT_EQ (items[799].text, "Other (95 Hz)...");
    EXPECT_TRUE (items[799].ticked);
    for (int id = 800; id < 812; ++id)
        EXPECT_FALSE (items[id].ticked) << id;

    // An out-of-range stored index ticks nothing in its submenu.
    o.processor.apvts.state.setProperty ("anaRes", 7, nullptr);
    items = o.items();
    for (int id = 600; id < 603; ++id)
        EXPECT_FALSE (items[id].ticked);
}

TEST (TrennicOptionsMenu, ResultsWriteParametersAndDisplaySettings)
{
    Options o;
    o.menu.handleResult (102);
    EXPECT_FLOAT_EQ (o.plain ("quality"), 2.0f);
    o.menu.handleResult (700);
    EXPECT_FLOAT_EQ (o.plain ("propQ"), 1.0f);
    o.menu.handleResult (700);
    EXPECT_FLOAT_EQ (o.plain ("propQ"), 0.0f);
    o.menu.handleResult (811);
    EXPECT_FLOAT_EQ (o.plain ("monoFreq"), 500.0f);
    EXPECT_FLOAT_EQ (o.plain ("monoOn"), 1.0f);

    o.menu.handleResult (200);
    EXPECT_EQ ((int)o.processor.apvts.state.getProperty ("dispRangeDb"), 0);
    o.menu.handleResult (704);
    EXPECT_TRUE (readFlagSetting (o.processor.apvts.state, "anaFreeze"));
    // Two calls in all: the four parameter results above ran no hook, the two display results one
    // each.
    EXPECT_EQ (o.displayCalls, 2);
    o.menu.handleResult (200); // the ticked value again: nothing new, but the hook still runs
    EXPECT_EQ (o.displayCalls, 3);

    // JUCE reports 0 when a menu is dismissed; neither it nor an unknown id may run the hook.
    o.menu.handleResult (0);
    o.menu.handleResult (999);
    EXPECT_EQ (o.displayCalls, 3);
}

TEST (TrennicOptionsMenu, MonoFrequencyDialogText)
{
    Options o;
    struct Case
    {
        const char* text;
        float expected; // −1: nothing changes
    };
    // Reading and setting together keep the value within 20 to 500: "1000" ends at 500 and "5" at
    // 20, while "0" and "-30" are refused, not raised to 20.
    const Case cases[] = { { "95 Hz", 95.0f }, { "1000", 500.0f }, { "5", 20.0f },   { "", -1.0f },
                           { "abc", -1.0f },   { "0", -1.0f },     { "-30", -1.0f }, { "0.2k", 200.0f } };
    for (const auto& c : cases)
    {
        // Each case starts from 120, so refused text leaves 120 and not the previous case's value.
        o.menu.setMonoFrequency (120.0f);
        if (const auto hz = OptionsMenu::readMonoFrequencyText (c.text))
            o.menu.setMonoFrequency (*hz);
        EXPECT_NEAR (o.plain ("monoFreq"), c.expected < 0.0f ? 120.0f : c.expected, 0.01f) << c.text;
    }
}
