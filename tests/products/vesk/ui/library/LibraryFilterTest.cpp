/*
 * Fills a library view with a small invented catalogue and checks which sounds it lists, in what
 * order and with what counts. The tests set the view's shelf, filters, tags and sort order
 * directly and then call rebuild, which makes the list from all of them together. The counts
 * answer a different question from the list: how many sounds there would be if one choice were
 * changed and the others kept.
 */
#include "LibraryFixture.h"

using namespace vesk::ui::library_test;

namespace library_filter_test
{
struct LibraryFilter : LibraryFixture
{
    LibraryFilter()
    {
        // Name, type, pack, the pack's place in the order, and tags. The place 9 given to Legacy
        // below puts its sound at the end of the list.
        auto warm = sound ("Warm Glass", "Pad", "Nebula", 1, { "Warm", "Wide" });
        warm.desc = "A slow swell under a bright edge";
        useSounds ({ initSound(), warm, sound ("Deep Sub", "Bass", "Nebula", 1, { "Dark" }),
                     sound ("Ice Pad", "Pad", "Factory", 0, { "Wide", "Bright" }),
                     sound ("Old Bass", "Bass", "Legacy", 9, { "Dark", "Warm" }) },
                   { "Warm", "Wide", "Dark", "Bright" });
        view->shelf = LibraryView::allShelf;
        view->rebuild (false);
    }
};
} // namespace library_filter_test

using library_filter_test::LibraryFilter;

TEST_F (LibraryFilter, SearchLooksInSixFieldsAndTheJoinedPackAndType)
{
    struct Case
    {
        const char* text;
        juce::StringArray expected;
    };
    // A search has to be found whole inside one field. Hence \"nebula pad\" matches the joined
    // pack and type of Warm Glass while \"pad nebula\" matches nothing, and \"wide bright\" needs
    // the two tags side by side.
    const Case cases[] = {
        { "", { "Init", "Deep Sub", "Warm Glass", "Ice Pad", "Old Bass" } },
        { "   ", { "Init", "Deep Sub", "Warm Glass", "Ice Pad", "Old Bass" } },
        { "glass", { "Warm Glass" } },          // name, any case
        { "bass", { "Deep Sub", "Old Bass" } }, // type
        { "legacy", { "Old Bass" } },           // pack name
        { "nebula pad", { "Warm Glass" } },     // pack, a space, type
        { "pad nebula", {} },                   // the other order is no single field
        { "wide bright", { "Ice Pad" } },       // tags joined with spaces
        { "slow swell", { "Warm Glass" } },     // description
        { "  ice  ", { "Ice Pad" } },           // trimmed
    };
    for (const auto& c : cases)
    {
        search (c.text);
        EXPECT_EQ (listed(), c.expected) << c.text;
    }
}

TEST_F (LibraryFilter, TagsAreAndedAndTheirCountsFollowTheList)
{
    view->selectedTags = { "Warm" };
    view->rebuild (false);
    EXPECT_EQ (listed(), juce::StringArray ({ "Warm Glass", "Old Bass" }));
    // Counted within the list just built: Warm Glass has Wide, Old Bass has Dark, so each is 1.
    // With Dark also selected only Old Bass is left and Wide falls to 0.
    EXPECT_EQ (view->countWithTag ("Dark"), 1);
    EXPECT_EQ (view->countWithTag ("Wide"), 1);

    view->selectedTags.add ("Dark");
    view->rebuild (false);
    EXPECT_EQ (listed(), juce::StringArray ({ "Old Bass" }));
    EXPECT_EQ (view->countWithTag ("Wide"), 0);
    EXPECT_EQ (view->countWithTag ("Warm"), 1);
}

TEST_F (LibraryFilter, ShelfCountsKeepEveryOtherChoice)
{
    auto& catalogue = view->getCatalogue();
    // A favourite is stored as the pack's id, or factory, then a bar and the sound's name.
    catalogue.favourites.add ("factory|Ice Pad");
    catalogue.favourites.add ("com.test.nebula|Deep Sub");
    view->typeFilter = "Pad";
    view->rebuild (false);
    EXPECT_EQ (listed(), juce::StringArray ({ "Warm Glass", "Ice Pad" }));

    struct Case
    {
        int kind;
        const char* value;
        int count;
    };
    // Kind 0 is a shelf, 1 a type and 2 a pack. The value asked for replaces the current choice of
    // its own kind: Bass counts 2 although the type filter is Pad, while Nebula counts 1 because
    // Deep Sub is not a pad.
    const Case cases[] = {
        { 0, "0", 0 },                                                            // featured: none
        { 0, "1", 1 },                                                            // favourites that are also pads
        { 0, "2", 2 },                                                            // every pad
        { 1, "Bass", 2 },   { 1, "Pad", 2 }, { 1, "808", 0 }, { 2, "Nebula", 1 }, // the pack's pads
        { 2, "Legacy", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (view->countFor (c.kind, c.value), c.count) << c.kind << " " << c.value;

    // The search narrows the counts too: only Warm Glass is left, and it is not a favourite.
    search ("glass");
    EXPECT_EQ (view->countFor (0, "2"), 1);
    EXPECT_EQ (view->countFor (0, "1"), 0);
}

TEST_F (LibraryFilter, OrderUnderEachSort)
{
    // The last number is the rank within a type. Under Best the three pads therefore come as 1, 2,
    // 3, which is pad 2, Pad 2, Pad 10, while Lead's 9 does not push it behind them.
    useSounds ({ sound ("Pad 10", "Pad", "Factory", 0, {}, 3), sound ("Lead", "Lead", "Factory", 0, {}, 9),
                 sound ("Legacy Bass", "Bass", "Legacy", 9, {}, 0), sound ("pad 2", "Pad", "Factory", 0, {}, 1),
                 sound ("Odd", "Choir", "Factory", 0, {}, 5), initSound(), sound ("Pad 2", "Pad", "Aurora", 1, {}, 2),
                 sound ("Mine", "Keys", "Your sounds", 7) });
    view->shelf = LibraryView::allShelf;

    struct Case
    {
        int sort;
        juce::StringArray expected;
    };
    const Case cases[] = {
        // Best: Init, then below-9 groups by type (unknown first), rank, order; Legacy last.
        { 0, { "Init", "Odd", "Lead", "pad 2", "Pad 2", "Pad 10", "Mine", "Legacy Bass" } },
        // A-Z: natural, case ignored, equal names keep catalogue order.
        { 1, { "Init", "Lead", "Legacy Bass", "Mine", "Odd", "pad 2", "Pad 2", "Pad 10" } },
        // Pack: pack order, then pack name by code point, then catalogue order.
        { 2, { "Init", "Pad 10", "Lead", "pad 2", "Odd", "Pad 2", "Mine", "Legacy Bass" } },
    };
    for (const auto& c : cases)
    {
        view->sortOrder = c.sort;
        view->rebuild (false);
        EXPECT_EQ (listed(), c.expected) << c.sort;
    }

    // Featured under Best: by featured rank, Init still first.
    auto& sounds = view->getCatalogue().sounds;
    // The indexes are places in the catalogue as filled above, which sorting the list leaves
    // alone: 1 is Lead, 4 Odd and 5 Init. Init has the highest featured rank of the three and must
    // still come first.
    sounds[1].featured = 1;
    sounds[4].featured = 0;
    sounds[5].featured = 2;
    view->shelf = LibraryView::featuredShelf;
    view->sortOrder = 0;
    view->rebuild (false);
    EXPECT_EQ (listed(), juce::StringArray ({ "Init", "Odd", "Lead" }));
}

TEST_F (LibraryFilter, TypeAndPackFiltersAndTheFavouritesShelf)
{
    view->packFilter = "Nebula";
    view->rebuild (false);
    EXPECT_EQ (listed(), juce::StringArray ({ "Deep Sub", "Warm Glass" }));
    // Pack and type apply together: Old Bass is a bass too, but from another pack.
    view->typeFilter = "Bass";
    view->rebuild (false);
    EXPECT_EQ (listed(), juce::StringArray ({ "Deep Sub" }));

    // Both filters must go first, or they would keep Init off the favourites shelf as well.
    view->typeFilter.clear();
    view->packFilter.clear();
    view->shelf = LibraryView::favouritesShelf;
    view->getCatalogue().favourites.add ("init|Init");
    view->rebuild (false);
    EXPECT_EQ (listed(), juce::StringArray ({ "Init" }));
}
