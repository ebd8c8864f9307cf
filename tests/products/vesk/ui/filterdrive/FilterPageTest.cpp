/*
 * Changes filter parameters on a processor, or clicks the page's words, and checks which controls
 * are shown, dimmed and lit. Each of the two filters has its own set of controls; one set is on
 * show while the other keeps up with its parameters unseen. The model decides between the classic
 * and the glass knobs and sets the captions. Model and routing changes made on the test's own
 * thread must show at once, while one from another thread needs the message loop to run first. The
 * page counts filters from 0, but the parameters and the glass display count from 1.
 */
#include "products/vesk/ui/pages/FilterPage.h"
#include "tests/products/vesk/ui/filterdrive/PageFixture.h"

#include <thread>

// The Filter page on the real processor: which controls each model shows,
// the captions, the routing and balance, the value texts and parsers, and
// the shown filter with its glass.

namespace vesk::ui::pages
{
namespace filter_page_test
{
struct FilterPageFixture : filterdrive_test::PageFixture
{
    FilterPage page{ *processor };

    // Both filters start switched on at model 0 before the page is mounted, so the tests know
    // which controls appear first.
    FilterPageFixture()
    {
        set ("fltRouting", 0.0f);
        set ("flt1Model", 0.0f);
        set ("flt2Model", 0.0f);
        set ("flt1On", 1.0f);
        set ("flt2On", 1.0f);
        mount (page);
    }

    // The suffix must name a knob that the filter has, because the result is used without a null
    // check.
    bool shows (int filter, const char* suffix) { return page.controls (filter).knob (suffix)->isVisible(); }
};

// The model swaps this list for the next one. Mix is in neither and is checked by name.
const char* const kClassic[] = { "Cutoff", "Reso", "Drive", "Morph", "Keytrack" };
const char* const kGlass[] = { "GlassMaterial", "GlassSize", "GlassPos", "GlassDamp", "GlassShimmer", "GlassModes" };
} // namespace filter_page_test

using filter_page_test::FilterPageFixture;

TEST_F (FilterPageFixture, SvfToGlassSwapsTheControlsAndCaptions)
{
    for (const auto* suffix : filter_page_test::kClassic)
        EXPECT_TRUE (shows (0, suffix)) << suffix;
    for (const auto* suffix : filter_page_test::kGlass)
        EXPECT_FALSE (shows (0, suffix)) << suffix;
    EXPECT_TRUE (page.controls (0).slope->isVisible());
    EXPECT_FALSE (page.controls (0).followsNoteKey->isVisible());
    // The whole list is compared, so a leftover caption fails as surely as a missing one.
    EXPECT_EQ (page.captions(),
               juce::StringArray ({ "Routing", "Per voice, after the oscillators", "Slope", "Ladder only" }));

    set ("flt1Model", 4.0f); // the watch refreshes the page

    for (const auto* suffix : filter_page_test::kClassic)
        EXPECT_FALSE (shows (0, suffix)) << suffix;
    for (const auto* suffix : filter_page_test::kGlass)
        EXPECT_TRUE (shows (0, suffix)) << suffix;
    EXPECT_TRUE (shows (0, "Mix"));
    EXPECT_FALSE (page.controls (0).slope->isVisible());
    EXPECT_TRUE (page.controls (0).followsNoteKey->isVisible());
    EXPECT_EQ (page.captions(), juce::StringArray ({ "Routing", "Rings at the note, per voice" }));

    set ("flt1Model", 1.0f);
    // Model 1 uses Drive, so the Ladder only note goes, and two notes appear for controls that
    // this model does not use.
    EXPECT_EQ (page.captions(), juce::StringArray ({ "Routing", "Per voice, after the oscillators", "Slope",
                                                     "SVF, Formant", "SVF only" }));
}

TEST_F (FilterPageFixture, HostAutomationFromAnotherThreadIsFollowed)
{
    // Joining first makes sure the write is finished. The message loop then gets 50 ms to bring
    // the change to the page, as no refresh is called here.
    std::thread host ([this] { set ("flt1Model", 4.0f); });
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (shows (0, "GlassMaterial"));
    EXPECT_FALSE (shows (0, "Cutoff"));
    EXPECT_EQ (page.captions()[1], "Rings at the note, per voice");
}

TEST_F (FilterPageFixture, DriveAndMorphDimmedByModel)
{
    struct Case
    {
        float model;
        bool driveDimmed, morphDimmed;
    };
    // Of these models, Drive is in use at 1 alone and Morph at 0 and 3. Model 4 is absent because
    // both knobs are hidden there.
    const Case cases[] = { { 0, true, false }, { 1, false, true }, { 2, true, true }, { 3, true, false } };
    for (const auto& c : cases)
    {
        set ("flt1Model", c.model);
        EXPECT_EQ (page.controls (0).knob ("Drive")->isDimmed(), c.driveDimmed) << c.model;
        EXPECT_EQ (page.controls (0).knob ("Morph")->isDimmed(), c.morphDimmed) << c.model;
    }
}

TEST_F (FilterPageFixture, TheHiddenFilterFollowsAutomationWithoutShowing)
{
    // Filter 2 is put on show first, so the model change below goes to the hidden Filter 1.
    page.showFilter (1);
    set ("flt1Model", 1.0f);
    const auto& first = page.controls (0);
    for (const auto& k : first.knobs)
        EXPECT_FALSE (k->isVisible()) << k->getSpec().id;
    EXPECT_FALSE (first.onKey->isVisible());
    EXPECT_FALSE (first.modelDial->isVisible());
    EXPECT_FALSE (first.slope->isVisible());
    // Dimming is updated while hidden, to the same state that model 1 has when shown, so the set
    // is right as soon as it comes back.
    EXPECT_FALSE (first.knob ("Drive")->isDimmed());
    EXPECT_TRUE (first.knob ("Morph")->isDimmed());
    EXPECT_TRUE (page.controls (1).knob ("Cutoff")->isVisible());
}

TEST_F (FilterPageFixture, TurningAFilterOffDarkensItsSetAndDial)
{
    set ("flt1On", 0.0f);
    page.refresh();
    for (auto* k : page.controls (0).classicSet)
        EXPECT_FALSE (k->isLit()) << k->getSpec().id;
    EXPECT_FALSE (page.controls (0).modelDial->isLit());
    // Off means dark, not gone: the controls keep their places.
    EXPECT_TRUE (page.controls (0).slope->isVisible());

    set ("flt1On", 1.0f);
    page.refresh();
    EXPECT_TRUE (page.controls (0).knob ("Cutoff")->isLit());
    EXPECT_TRUE (page.controls (0).modelDial->isLit());
}

TEST_F (FilterPageFixture, RoutingShowsTheBalanceOnlyForSplit)
{
    EXPECT_FALSE (page.balanceKnob().isVisible());
    // 2 is the split routing, and of the three values tried here it is the one that brings up the
    // balance.
    set ("fltRouting", 2.0f);
    EXPECT_TRUE (page.balanceKnob().isVisible());
    set ("fltRouting", 1.0f);
    EXPECT_FALSE (page.balanceKnob().isVisible());
}

TEST_F (FilterPageFixture, BalanceTextsAndParser)
{
    const auto& spec = page.balanceKnob().getSpec();
    EXPECT_EQ (spec.format (0.0f), (format::Shown{ "Centre", "" }));
    // 0.4 % rounds to 0, so it reads Centre and not a 0 % lean to one side.
    EXPECT_EQ (spec.format (0.004f), (format::Shown{ "Centre", "" }));
    EXPECT_EQ (spec.format (0.35f), (format::Shown{ "Filter 2 35", "%" }));
    // The sign becomes the filter's number: negative leans to Filter 1 and positive to Filter 2,
    // with the percentage itself unsigned.
    EXPECT_EQ (spec.format (-0.2f), (format::Shown{ "Filter 1 20", "%" }));

    struct Case
    {
        juce::String typed;
        std::optional<float> expected;
    };
    // Typed numbers are percentages, 35 giving 0.35, and the minus may be the typographic one. Two
    // words stand for the centre; other text without a number is refused, and so is 150, which is
    // out of range.
    const Case cases[] = {
        { "flat", 0.0f },
        { "off", 0.0f },
        { "35", 0.35f },
        { juce::String::fromUTF8 ("\xe2\x88\x92"
                                  "20%"),
          -0.2f },
        { "Filter", std::nullopt },
        { "150", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto value = spec.parse (c.typed);
        ASSERT_EQ (value.has_value(), c.expected.has_value()) << c.typed;
        if (value)
            EXPECT_NEAR (*value, *c.expected, 1.0e-6f) << c.typed;
    }
}

TEST_F (FilterPageFixture, MaterialTextsAndParser)
{
    const auto& spec = page.controls (0).knob ("GlassMaterial")->getSpec();
    // The name depends on where the value falls: 0.2 reads as Glass, 0.5 as Metal and 0.8 as Wood.
    EXPECT_EQ (spec.format (0.5f), (format::Shown{ "Metal 50", "%" }));
    EXPECT_EQ (spec.format (0.2f), (format::Shown{ "Glass 20", "%" }));
    EXPECT_EQ (spec.format (0.8f), (format::Shown{ "Wood 80", "%" }));

    // Asserted first because the next line dereferences the result, and an empty optional must not
    // be read.
    ASSERT_TRUE (spec.parse ("Wood 80%").has_value());
    EXPECT_NEAR (*spec.parse ("Wood 80%"), 0.8f, 1.0e-6f);
    // A bare 0.3 is taken as a fraction, not as 0.3 %.
    EXPECT_NEAR (*spec.parse ("0.3"), 0.3f, 1.0e-6f);
    ASSERT_TRUE (spec.parse ("dark 40%").has_value()); // words are dropped before reading
    EXPECT_NEAR (*spec.parse ("dark 40%"), 0.4f, 1.0e-6f);
    // Once the word is dropped there is no number left to read.
    EXPECT_FALSE (spec.parse ("Wood").has_value());

    const auto& cutoff = page.controls (0).knob ("Cutoff")->getSpec();
    // The k multiplies by 1000. A cutoff of 10 is below the range and is refused, not raised to
    // the lowest value.
    EXPECT_NEAR (*cutoff.parse ("2.5k"), 2500.0f, 0.01f);
    EXPECT_FALSE (cutoff.parse ("10").has_value());
    // Modes are shown as a whole number, so 23.6 rounds to 24.
    EXPECT_EQ (page.controls (0).knob ("GlassModes")->getSpec().format (23.6f), (format::Shown{ "24", "" }));
}

TEST_F (FilterPageFixture, ShowFilterClampsAndTheGlassFollows)
{
    EXPECT_EQ (page.filterGlass().shownFilter(), 1);
    // A request outside the range goes to the nearest filter: 5 becomes 1, and -1 below becomes 0.
    page.showFilter (5);
    EXPECT_EQ (page.shownFilter(), 1);
    EXPECT_EQ (page.filterGlass().shownFilter(), 2);
    EXPECT_TRUE (page.controls (1).knob ("Cutoff")->isVisible());
    EXPECT_FALSE (page.controls (0).knob ("Cutoff")->isVisible());

    page.showFilter (-1);
    EXPECT_EQ (page.shownFilter(), 0);
    EXPECT_EQ (page.filterGlass().shownFilter(), 1);

    // A click on the second word shows Filter 2.
    auto& tabs = page.tabs();
    // The clamped call above left the page on the first filter, so this click has to cause the
    // change.
    tabs.mouseDown (controls_test::press (tabs, tabs.cell (1).getCentre()));
    EXPECT_EQ (page.shownFilter(), 1);
    EXPECT_EQ (page.filterGlass().shownFilter(), 2);
    EXPECT_EQ (page.glassView(), &page.filterGlass());
}

TEST_F (FilterPageFixture, ModelDialWordsSitOnTheArc)
{
    // At 1280 wide a design pixel is a pixel: each word's box centre picks its model.
    const auto& dial = *page.controls (0).modelDial;
    // Top-left corners of the words' boxes in page coordinates, 64 by 16 px each. They mirror
    // about the middle one at y = 224, as 174 pairs with 274 and 195 with 253, which forms the
    // arc.
    const juce::Point<int> corners[] = { { 949, 174 }, { 970, 195 }, { 978, 224 }, { 970, 253 }, { 949, 274 } };
    // wordAt takes positions relative to the dial, so the dial's place on the page is subtracted.
    const auto origin = dial.layoutBounds.getPosition();
    for (int i = 0; i < 5; ++i)
    {
        // Column 63 is the last inside a box, while column 64 and row 16 are the first outside.
        // For the first word, page position (1012, 182) hits and (1013, 182) misses.
        EXPECT_EQ (dial.wordAt (corners[i] + juce::Point<int> (63, 8) - origin), i) << i;
        EXPECT_NE (dial.wordAt (corners[i] + juce::Point<int> (64, 8) - origin), i) << i;
        EXPECT_NE (dial.wordAt (corners[i] + juce::Point<int> (32, 16) - origin), i) << i;
    }
}
} // namespace vesk::ui::pages
