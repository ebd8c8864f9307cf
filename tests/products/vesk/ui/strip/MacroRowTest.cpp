#include "tests/products/vesk/ui/strip/StripFixture.h"

// What a macro is called and whether it is routed, and the row's slots.

namespace vesk::ui::strip_test
{
TEST_F (StripFixture, MacroTitles)
{
    clearRoutes();
    auto& state = tree().state;
    auto& row = strip.macroRow;
    for (int n = 1; n <= 4; ++n)
        state.removeProperty ("macroName" + juce::String (n), nullptr);

    // No name, no route.
    EXPECT_EQ (row.macroTitle (0), "Macro 1");
    EXPECT_FALSE (row.isRouted (0));

    // The sound's name, trimmed.
    state.setProperty ("macroName2", "  Air\t", nullptr);
    EXPECT_EQ (row.macroTitle (1), "Air");

    // Muted routes, "none" and a capital M do not count.
    addRoute (1, "macro1", "none");
    addRoute (2, "macro1", "flt1Cutoff", true);
    addRoute (0, "Macro1", "flt1Cutoff");
    EXPECT_EQ (row.macroTitle (0), "Macro 1");
    EXPECT_FALSE (row.isRouted (0));

    // Of two routes the smaller slot wins, whatever the order.
    addRoute (7, "macro1", "drvDrive");
    addRoute (3, "macro1", "outGain");
    EXPECT_TRUE (row.isRouted (0));
    EXPECT_EQ ((int)row.firstRoute (0).getProperty ("slot"), 3);
    EXPECT_EQ (row.macroTitle (0), tree().getParameter ("outGain")->getName (24));

    // A destination that is not a parameter titles the macro with its text.
    addRoute (0, "macro3", "somethingElse");
    EXPECT_EQ (row.macroTitle (2), "somethingElse");

    // Names pass whole up to 24 characters (no parameter name of the tree is longer).
    addRoute (0, "macro4", "drvDrive");
    EXPECT_EQ (row.macroTitle (3), tree().getParameter ("drvDrive")->getName (1000));
}

TEST_F (StripFixture, MacroRowSlotsAndRefresh)
{
    auto& row = strip.macroRow;
    // At 1280 wide the row's origin is its design origin (648, 562).
    EXPECT_EQ (row.slotBounds (0), juce::Rectangle<int> (0, 0, 152, 140));
    EXPECT_EQ (row.slotBounds (7), row.slotBounds (3));
    EXPECT_EQ (row.slotBounds (3), juce::Rectangle<int> (456, 0, 152, 140));

    auto first = std::make_unique<juce::Component>();
    juce::Component::SafePointer<juce::Component> old (first.get());
    row.setSlot (2, std::move (first), {});
    row.setSlot (2, std::make_unique<juce::Component>(), { 960, 570, 40, 40 });
    EXPECT_EQ (old.getComponent(), nullptr);
    EXPECT_EQ (row.getNumChildComponents(), 1);
    EXPECT_EQ (row.slotControl (2)->getBounds(), juce::Rectangle<int> (312, 8, 40, 40));

    talvane::test::RepaintCounter counter (row);
    const int shown = counter.repaints;
    row.refresh();
    EXPECT_EQ (counter.repaints, shown);
    set ("macro2", 0.42f);
    row.refresh();
    EXPECT_EQ (counter.repaints, shown + 1);
}
} // namespace vesk::ui::strip_test
