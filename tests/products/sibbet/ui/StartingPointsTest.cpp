/*
 * Checks the table of starting points, the menu built from it and what applying an entry does to
 * the processor's parameters. The table tests need no processor; the others apply an entry found
 * by name, then read the parameters back in real units or compare the recorded gestures. Between
 * them they separate three kinds of parameter: those an entry sets, those it returns to neutral
 * and those it leaves alone.
 */
#include "products/sibbet/ui/StartingPoints.h"
#include "GestureSpy.h"
#include "products/sibbet/SibbetAudioProcessor.h"

#include <gtest/gtest.h>

using namespace sibbet::ui;
using sibbet::test::GestureSpy;

namespace
{
struct StartingPointFixture : ::testing::Test
{
    SibbetAudioProcessor processor;

    float get (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }
    // Takes a real-unit value, as get returns it, and converts it to the 0 to 1 form that
    // setValueNotifyingHost expects. No gesture is opened here.
    void set (const char* id, float v)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    // Looks entries up by name, so the tests do not depend on row numbers. An unknown name gives
    // -1, which applyStartingPoint ignores, so a misspelling shows up as unchanged values.
    int indexOf (const char* name)
    {
        for (int i = 0; i < numStartingPoints; ++i)
            if (juce::String (startingPoints[(size_t)i].name) == name)
                return i;
        return -1;
    }
};
} // namespace

TEST (SibbetStartingPoints, TableRowsAndGroups)
{
    // An ASSERT, because the fixed indices below reach up to 23.
    ASSERT_EQ (startingPoints.size(), 24u);
    EXPECT_STREQ (startingPoints[0].name, "Close Pop Lead");
    EXPECT_STREQ (startingPoints[12].name, "Audiobook Soft");
    EXPECT_STREQ (startingPoints[13].name, "BV Blend");
    EXPECT_STREQ (startingPoints[23].name, "Tracking Monitor");
    EXPECT_STREQ (startingPoints[23].description, "cue-mix safety while cutting");

    const char* const groups[] = { "Female Vocal", "Male Vocal",        "Spoken & Rap",
                                   "Stacks",       "Cymbals & Strings", "Bus & Live" };
    // Group g runs from firsts[g] up to, but not including, firsts[g + 1]; the closing 24 is the
    // end of the last group. Male Vocal, for example, is rows 5 to 8.
    const int firsts[] = { 0, 5, 9, 13, 16, 19, 24 };
    for (int g = 0; g < 6; ++g)
        for (int i = firsts[g]; i < firsts[g + 1]; ++i)
            EXPECT_STREQ (startingPoints[(size_t)i].group, groups[g]) << i;
}

TEST (SibbetStartingPoints, MenuHasSixHeadersAndBreaksBeforeStacks)
{
    juce::PopupMenu menu;
    addStartingPointItems (menu);

    juce::StringArray headers;
    juce::String lastBeforeBreak;
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
        {
            headers.add (item.text);
            continue;
        }
        ++items;
        // IDs run from 1 in table order, so row 12 has ID 13. JUCE menus return 0 when nothing is
        // chosen, which keeps 0 out of use as an ID.
        EXPECT_EQ (item.itemID, items) << item.text;
        if (item.shouldBreakAfter)
            lastBeforeBreak = item.text;
    }
    EXPECT_EQ (items, 24);
    EXPECT_EQ (headers, juce::StringArray ({ "Female Vocal", "Male Vocal", "Spoken & Rap", "Stacks",
                                             "Cymbals & Strings", "Bus & Live" }));
    EXPECT_EQ (lastBeforeBreak, "Audiobook Soft") << "the first column ends there; BV Blend heads the second";
}

TEST_F (StartingPointFixture, WideStackSidesLeavesTheUntouchedParameters)
{
    // The values are set away from what is expected of a reset, so the two outcomes can be told
    // apart: the first four must survive the entry, while the last four must come back as 0.
    set ("output", -3.0f);
    set ("listen", 2.0f);
    set ("bypass", 1.0f);
    set ("absThreshold", -41.0f);
    set ("thresholdMode", 1.0f);
    set ("thresholdOffset", 4.0f);
    set ("attackTrim", 20.0f);
    set ("releaseTrim", -20.0f);

    applyStartingPoint (processor.parameters, indexOf ("Wide Stack Sides"));
    EXPECT_FLOAT_EQ (get ("stereoMode"), 2.0f);
    EXPECT_FLOAT_EQ (get ("channelLink"), 60.0f);
    EXPECT_FLOAT_EQ (get ("bandLo"), 5500.0f);
    EXPECT_FLOAT_EQ (get ("bandHi"), 12500.0f);
    EXPECT_FLOAT_EQ (get ("style"), 0.0f);
    EXPECT_FLOAT_EQ (get ("range"), 8.0f);

    EXPECT_FLOAT_EQ (get ("output"), -3.0f);
    EXPECT_FLOAT_EQ (get ("listen"), 2.0f);
    EXPECT_FLOAT_EQ (get ("bypass"), 1.0f);
    EXPECT_FLOAT_EQ (get ("absThreshold"), -41.0f);

    EXPECT_FLOAT_EQ (get ("thresholdMode"), 0.0f);
    EXPECT_FLOAT_EQ (get ("thresholdOffset"), 0.0f);
    EXPECT_FLOAT_EQ (get ("attackTrim"), 0.0f);
    EXPECT_FLOAT_EQ (get ("releaseTrim"), 0.0f);
}

TEST_F (StartingPointFixture, LiveStartingPointsAndTheirGestures)
{
    GestureSpy spy (processor);
    applyStartingPoint (processor.parameters, indexOf ("Live Stage Vocal"));
    EXPECT_FLOAT_EQ (get ("style"), 1.0f);
    EXPECT_FLOAT_EQ (get ("latencyMode"), 1.0f);
    EXPECT_FLOAT_EQ (get ("speed"), 10.0f);
    EXPECT_FLOAT_EQ (get ("sensitivity"), 55.0f);

    // Fourteen complete gestures in this order, also when applied again.
    const juce::StringArray order ({ "amount", "range", "bandLo", "bandHi", "style", "speed", "sensitivity",
                                     "latencyMode", "stereoMode", "channelLink", "thresholdMode", "thresholdOffset",
                                     "attackTrim", "releaseTrim" });
    EXPECT_EQ (spy.gestureOrder(), order);
    EXPECT_TRUE (spy.balanced());
    spy.clear();
    // The values are already in place, yet the full sequence of gestures must appear again.
    applyStartingPoint (processor.parameters, indexOf ("Live Stage Vocal"));
    EXPECT_EQ (spy.gestureOrder(), order);

    applyStartingPoint (processor.parameters, indexOf ("Tracking Monitor"));
    EXPECT_FLOAT_EQ (get ("style"), 0.0f);
    EXPECT_FLOAT_EQ (get ("latencyMode"), 1.0f);

    spy.clear();
    // One step outside each end of the valid indices 0 to 23: both calls must do nothing, without
    // even an empty gesture.
    applyStartingPoint (processor.parameters, -1);
    applyStartingPoint (processor.parameters, 24);
    EXPECT_TRUE (spy.records.empty());
}
