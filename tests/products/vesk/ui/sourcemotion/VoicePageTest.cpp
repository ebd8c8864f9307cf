/*
 * Drives a Voice page mounted on the test face and checks how its controls follow the parameters
 * and how its knobs turn text into values and back. Tests set parameters by id, then read lit
 * state, captions and visibility from the controls found by the same id. Knob texts and parsers
 * are run straight from each knob's record, without typing into an editor.
 */
#include "products/vesk/ui/pages/VoicePage.h"
#include "tests/products/vesk/ui/sourcemotion/PageFixture.h"

// The Voice page: views, the arpeggiator's lit state, the Legato only caption,
// and its knobs' texts, parsers and detents.

namespace vesk::ui::pages
{
using pages_test::PageFixture;

namespace voice_page_test
{
struct VoicePageTest : PageFixture
{
    VoicePage page{ *processor };
    VoicePageTest() { mount (page); }
    obj::KnobA& knob (const juce::String& id) { return *byId<obj::KnobA> (page, id); }
};

juce::String minus (const char* rest)
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + rest;
}
} // namespace voice_page_test
using voice_page_test::VoicePageTest;

TEST_F (VoicePageTest, ArpLightsItsKnobsAndDialOnly)
{
    set ("arpOn", 0.0f);
    auto* pattern = byId<obj::IndexDial> (page, "arpMode");
    for (const char* id : { "arpRateSync", "arpOctaves", "arpGate", "arpSwing", "arpProb" })
        EXPECT_FALSE (knob (id).isLit()) << id;
    EXPECT_FALSE (pattern->isLit());
    set ("arpOn", 1.0f);
    for (const char* id : { "arpRateSync", "arpOctaves", "arpGate", "arpSwing", "arpProb" })
        EXPECT_TRUE (knob (id).isLit()) << id;
    EXPECT_TRUE (pattern->isLit());
    EXPECT_TRUE (knob ("polyMax").isLit());

    auto* legato = byId<obj::SwitchKey> (page, "glideLegato");
    set ("glideLegato", 1.0f);
    EXPECT_EQ (legato->getCaption(), "On: overlapping notes only");
    set ("glideLegato", 0.0f);
    EXPECT_EQ (legato->getCaption(), "Off: every note glides");

    // The views are 0 and 1, so a request for 2 is held to the last one.
    page.setView (2);
    EXPECT_EQ (page.getView(), 1);
    EXPECT_TRUE (knob ("polyMax").isVisible());
    EXPECT_FALSE (knob ("arpGate").isVisible());
}

TEST_F (VoicePageTest, KnobTextsAndParsers)
{
    auto& rate = knob ("arpRateSync");
    // The rate is stored as a position in a list of note lengths. Spaces and letter case do not
    // matter to the parser, but a length not in the list, such as 1/12, gives no value.
    EXPECT_EQ (*typed (rate, "1/8 T"), 10.0f);
    EXPECT_EQ (*typed (rate, "1/8t"), 10.0f);
    EXPECT_EQ (*typed (rate, " 1/16d "), 12.0f);
    EXPECT_FALSE (typed (rate, "1/12").has_value());
    EXPECT_EQ (shown (rate, 10.0f), "1/8T");
    EXPECT_EQ (shown (rate, 40.0f), "1/64");

    auto& tune = knob ("masterTune");
    // 0.04 rounds to zero at one decimal, so it is shown without a plus sign.
    EXPECT_EQ (shown (tune, 0.04f), "0.0 ct");
    EXPECT_EQ (shown (tune, 12.0f), "+12 ct");
    EXPECT_EQ (shown (tune, -3.5f), voice_page_test::minus ("3.5 ct"));
    EXPECT_EQ (*typed (tune, "off"), 0.0f);
    // A number beyond the range is refused, not clamped to the nearest limit.
    EXPECT_FALSE (typed (tune, "150").has_value());

    EXPECT_EQ (shown (knob ("bendRange"), 12.0f), "12 st");
    EXPECT_EQ (shown (knob ("polyMax"), 16.0f), "16");
    EXPECT_FALSE (typed (knob ("arpOctaves"), "5").has_value());
    EXPECT_EQ (*typed (knob ("arpOctaves"), "3"), 3.0f);
}

TEST_F (VoicePageTest, BendRangeLandsOnItsDetents)
{
    auto& bend = knob ("bendRange");
    ASSERT_EQ (bend.getSpec().snapPoints, (std::vector<double>{ 2.0, 12.0, 24.0 }));
    auto& slider = bend.getSlider();
    struct Case
    {
        double dragged, lands;
    };
    // Values a quarter step or less from a detent are pulled onto it, from either side: 2.25 goes
    // to 2 and 11.75 to 12. 13 is a full semitone from 12 and stays, so whole values near a detent
    // can still be reached.
    for (const auto& c : { Case{ 2.25, 2.0 }, Case{ 11.75, 12.0 }, Case{ 24.2, 24.0 }, Case{ 13.0, 13.0 } })
        EXPECT_NEAR (slider.snapValue (c.dragged, juce::Slider::absoluteDrag), c.lands, 1e-9) << c.dragged;
}

TEST_F (VoicePageTest, PaintsAtBothWidths)
{
    // Switched on first so that the pictures show the arpeggiator's controls lit.
    set ("arpOn", 1.0f);
    for (int width : { 1280, 1920 })
    {
        mount (page, width);
        for (int view : { 0, 1 })
        {
            // Goes through a click on the tabs, not setView, so the next line also checks that the
            // tabs drive the page.
            selectTab (*talvane::test::findComponent<obj::WordTabs> (page), view);
            EXPECT_EQ (page.getView(), view);
            page.settle();
            EXPECT_EQ (snapshot ("voice-" + juce::String (view)).getWidth(), width);
        }
    }
}
} // namespace vesk::ui::pages
