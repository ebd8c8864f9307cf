/*
 * Checks the Output page through its switches and knobs, found by parameter id, while parameters
 * change on the processor. The governor's level is different: it is stored directly in the engine
 * without telling the page, so its caption changes only on a refresh, on a change of the key or
 * when the page polls. The remaining tests cover which controls a view shows, which are lit or
 * dimmed, and how values turn into text and back.
 */
#include "products/vesk/ui/pages/OutputPage.h"
#include "products/vesk/ui/obj/SlideSelector.h"
#include "tests/products/vesk/ui/sourcemotion/PageFixture.h"

// The Output page: views, the switch captions (the governor's polled state),
// the lit and inactive states, and its knobs' texts and parsers.

namespace vesk::ui::pages
{
using pages_test::PageFixture;

namespace output_page_test
{
struct OutputPageTest : PageFixture
{
    OutputPage page{ *processor };
    OutputPageTest()
    {
        mount (page);
        face.setVisible (true);
        face.addToDesktop (0);
    }
    ~OutputPageTest() override { face.removeFromDesktop(); }
    obj::SwitchKey& key (const juce::String& id) { return *byId<obj::SwitchKey> (page, id); }
    obj::KnobA& knob (const juce::String& id) { return *byId<obj::KnobA> (page, id); }
    // Stores the level only; the page has to come and read it.
    void governor (int level) { processor->engine.governor.level.store (level); }
};
} // namespace output_page_test
using output_page_test::OutputPageTest;

TEST_F (OutputPageTest, GovernorCaptionFollowsThePublishedState)
{
    set ("governorOn", 1.0f);
    struct Case
    {
        int level;
        const char* caption;
    };
    // Levels outside the expected range still get a caption: 7 reads like 3 further down, and -2
    // as full quality. The list ends with 2, which the checks after the loop build on.
    for (const auto& c : { Case{ 7, "On: shedding voices" }, Case{ -2, "On: full quality" },
                           Case{ 1, "On: Ultra eased off" }, Case{ 2, "On: running at Eco" } })
    {
        governor (c.level);
        page.refresh();
        EXPECT_EQ (key ("governorOn").getCaption(), c.caption) << c.level;
    }

    // Off shows at once through the key's own change.
    set ("governorOn", 0.0f);
    EXPECT_EQ (key ("governorOn").getCaption(), "Off");
    set ("governorOn", 1.0f);
    EXPECT_EQ (key ("governorOn").getCaption(), "On: running at Eco");

    // A new state is picked up by the poll once 300 ms have passed, not before.
    governor (3);
    page.advance (200.0f);
    EXPECT_EQ (key ("governorOn").getCaption(), "On: running at Eco");
    // 200 + 150 = 350 ms have now passed since the last poll, more than the 300 needed.
    page.advance (150.0f);
    EXPECT_EQ (key ("governorOn").getCaption(), "On: shedding voices");

    // Only the Output view polls.
    page.setView (1);
    governor (1);
    // 400 ms would be enough for a poll in view 0. Returning there shows the new level at once,
    // without waiting for the next one.
    page.advance (400.0f);
    EXPECT_EQ (key ("governorOn").getCaption(), "On: shedding voices");
    page.setView (0);
    EXPECT_EQ (key ("governorOn").getCaption(), "On: Ultra eased off");

    set ("softClipOn", 1.0f);
    EXPECT_EQ (key ("softClipOn").getCaption(), "On: peaks round off");
    set ("softClipOn", 0.0f);
    EXPECT_EQ (key ("softClipOn").getCaption(), "Off");
}

TEST_F (OutputPageTest, ViewsShowTheirControlsOnly)
{
    struct Case
    {
        int asked, shown;
    };
    // Views outside 0 to 2 are clamped, so 3 shows view 2 and -1 view 0. One control stands for
    // each view.
    for (const auto& c : { Case{ 3, 2 }, Case{ -1, 0 }, Case{ 1, 1 } })
    {
        page.setView (c.asked);
        EXPECT_EQ (page.getView(), c.shown);
        EXPECT_EQ (key ("softClipOn").isVisible(), c.shown == 0);
        EXPECT_EQ (knob ("subLevel").isVisible(), c.shown == 1);
        EXPECT_EQ (knob ("noiseColor").isVisible(), c.shown == 2);
    }
}

TEST_F (OutputPageTest, SourcesLightTheirKnobsAndFilterOffDimsFrequency)
{
    page.setView (2);
    set ("noiseOn", 1.0f);
    set ("subOn", 0.0f);
    EXPECT_TRUE (knob ("noiseLevel").isLit());
    // subLevel belongs to view 1, so its lit state is checked here while it is hidden.
    EXPECT_FALSE (knob ("subLevel").isLit());
    set ("noiseOn", 0.0f);
    EXPECT_FALSE (knob ("noiseLevel").isLit());
    EXPECT_FALSE (knob ("noiseColor").isLit());
    // A source that is off leaves its knobs in place, only unlit.
    EXPECT_TRUE (knob ("noiseColor").isVisible());
    set ("subOn", 1.0f);
    EXPECT_TRUE (knob ("subLevel").isLit());

    // The selector's change refreshes the page: Off makes Frequency inactive.
    for (int type : { 0, 1, 2, 3, 0 })
    {
        set ("noiseFiltType", (float)type);
        EXPECT_EQ (knob ("noiseFiltFreq").isDimmed(), type == 0) << type;
    }
}

TEST_F (OutputPageTest, KnobTextsAndParsers)
{
    auto& color = knob ("noiseColor");
    // Dark means negative and the typed word may be in lower case: dark 25 gives -25 / 100.
    EXPECT_NEAR (*typed (color, "dark 25"), -0.25f, 1e-6f);
    EXPECT_EQ (shown (color, -0.25f), "Dark 25 %");
    EXPECT_EQ (*typed (color, "flat"), 0.0f);
    // 0.001 would be 0.1 %, close enough to zero to be shown as Flat.
    EXPECT_EQ (shown (color, 0.001f), "Flat");

    auto& freq = knob ("noiseFiltFreq");
    EXPECT_NEAR (*typed (freq, "6k"), 6000.0f, 1e-3f);
    // Values outside the range are refused, not clamped, as with 13 for the gain below.
    EXPECT_FALSE (typed (freq, "30000").has_value());
    EXPECT_EQ (shown (freq, 6000.0f), "6.00 kHz");

    auto& out = knob ("outGain");
    // -6.26 is rounded to one decimal. The literal is split so that the 6 isn't read as part of
    // the hex escape.
    EXPECT_EQ (shown (out, -6.26f), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                          "6.3 dB")));
    EXPECT_FALSE (typed (out, "13").has_value());
    EXPECT_EQ (shown (knob ("subLevel"), 0.42f), "42 %");
    EXPECT_NEAR (*typed (knob ("subLevel"), "42"), 0.42f, 1e-6f);
}

TEST_F (OutputPageTest, PaintsAtBothWidths)
{
    set ("governorOn", 1.0f);
    for (int width : { 1280, 1920 })
    {
        mount (page, width);
        for (int view : { 0, 1, 2 })
        {
            // Goes through the tabs instead of setView, so their link to the page is checked as
            // well.
            selectTab (*talvane::test::findComponent<obj::WordTabs> (page), view);
            EXPECT_EQ (page.getView(), view);
            page.settle();
            const auto image = snapshot ("output-" + juce::String (view));
            EXPECT_EQ (image.getWidth(), width);
        }
    }
}
} // namespace vesk::ui::pages
