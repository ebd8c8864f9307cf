/*
 * Drives one page rail through its geometry, mouse handling and summaries. The tests write
 * parameters and state properties on the fixture's processor, then read the text back through the
 * static summaryFor or through the tooltip of a hovered tab. A tooltip is the page name, a line
 * break, the summary and the key number, which is the tab index plus one. Tests that depend on a
 * switch being off turn it off themselves, so the processor's defaults don't matter there.
 */
#include "products/vesk/ui/frame/PageRail.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

// The rail's tab rectangles and hit test, its click and hover, and the
// tooltips' one-line page summaries read from the processor.

namespace vesk::ui::frame
{
namespace page_rail_test
{
struct RailFixture : controls_test::ControlsFixture
{
    PageRail rail{ *processor };

    RailFixture()
    {
        face.addAndMakeVisible (rail);
        // At 1280 wide the scale is 1, so mouse positions in the tests are plain layout units
        // local to the rail.
        rail.setBounds (0, 48, 1280, 48);
    }

    // Sets the hovered tab directly, without a mouse event, and leaves it hovered afterwards.
    juce::String tipOf (int tab)
    {
        rail.hovered = tab;
        return rail.getTooltip();
    }
    void setChoice (const juce::String& id, int index)
    {
        auto& p = parameter (id);
        // The host-side setter takes a value from 0 to 1, so the choice index has to go through
        // the parameter's own range first.
        p.setValueNotifyingHost (p.convertTo0to1 ((float)index));
    }
    void setState (const juce::String& property, const juce::var& value)
    {
        processor->parameters.state.setProperty (property, value, nullptr);
    }
};

const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");
// The true minus sign, not the ASCII hyphen; a summary printed with a plain hyphen would not
// match.
const juce::String minus = juce::String::fromUTF8 ("\xe2\x88\x92");
} // namespace page_rail_test

using page_rail_test::dot;
using page_rail_test::minus;
using VeskPageRail = page_rail_test::RailFixture;

TEST_F (VeskPageRail, TabsSitOnAFixedPitchAndGapsSelectNothing)
{
    // The pitch of 156 is a 140 wide tab plus a gap of 16. Tab 7 runs from 1116 up to 1256.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (PageRail::tabBounds (i, 1280), juce::Rectangle<int> (24 + 156 * i, 4, 140, 40)) << i;
    // At 1920 all four numbers grow by 1.5: tab 1 goes from x 180, y 4, 140 by 40 to x 270, y 6,
    // 210 by 60.
    EXPECT_EQ (PageRail::tabBounds (1, 1920), juce::Rectangle<int> (270, 6, 210, 60));
    EXPECT_EQ (PageRail::tabBounds (7, 1920), juce::Rectangle<int> (1674, 6, 210, 60));

    struct Case
    {
        int x, y, tab;
    };
    // The cases sit on the edges: tab 0 covers x 24 to 163 and y 4 to 43, so 163,43 is its last
    // pixel, while x 164 and y 44 already miss. A miss is -1.
    for (const auto& c : { Case{ 170, 20, -1 }, Case{ 24, 4, 0 }, Case{ 163, 43, 0 }, Case{ 164, 20, -1 },
                           Case{ 180, 20, 1 }, Case{ 1255, 20, 7 }, Case{ 100, 3, -1 }, Case{ 100, 44, -1 } })
        EXPECT_EQ (rail.tabAt ({ c.x, c.y }), c.tab) << c.x << "," << c.y;

    juce::Array<int> chosen;
    rail.onPageChosen = [&] (PageId p) { chosen.add ((int)p); };
    // The first press lands in the gap between tabs 0 and 1 and must report nothing; x 650 lies in
    // tab 4, which starts at 648.
    rail.mouseDown (controls_test::press (rail, { 170.0f, 20.0f }));
    rail.mouseDown (controls_test::press (rail, { 650.0f, 20.0f }));
    EXPECT_EQ (chosen, juce::Array<int> ({ 4 }));
    EXPECT_EQ (rail.selected, 0); // the editor's page switch moves the underline
}

TEST_F (VeskPageRail, HoverFollowsTheMouseAndLeavesWithIt)
{
    rail.mouseMove (controls_test::press (rail, { 200.0f, 20.0f }, 1000, {}));
    EXPECT_EQ (rail.hovered, 1);
    EXPECT_EQ (rail.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    rail.mouseMove (controls_test::press (rail, { 170.0f, 20.0f }));
    EXPECT_EQ (rail.hovered, -1);
    EXPECT_EQ (rail.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (rail.getTooltip(), "");
    // Hovers tab 0 again first, so the -1 below comes from mouseExit and is not left over from the
    // gap.
    rail.mouseMove (controls_test::press (rail, { 40.0f, 20.0f }));
    rail.mouseExit (controls_test::press (rail, { 40.0f, -5.0f }));
    EXPECT_EQ (rail.hovered, -1);
}

TEST_F (VeskPageRail, TooltipsSummariseEachPage)
{
    EXPECT_EQ (tipOf (0), "Play\nHeat" + dot + "Macros. Key 1.");

    // Engine 0 is named by its table with the leading \"Init\" dropped, while engine 1 reads
    // Analog. Oscillator 3 and the noise are switched off and must leave no trace in the line.
    set ("osc1On", 1);
    setChoice ("osc1Engine", 0);
    setState ("osc1Table", "Init Saw");
    set ("osc2On", 1);
    setChoice ("osc2Engine", 1);
    set ("osc3On", 0);
    set ("subOn", 1);
    set ("noiseOn", 0);
    EXPECT_EQ (tipOf (2), "Source\nSaw" + dot + "Analog" + dot + "Sub. Key 3.");
    // Three switches are enough here, as osc3On and noiseOn are already off.
    for (const char* id : { "osc1On", "osc2On", "subOn" })
        set (id, 0);
    EXPECT_EQ (tipOf (2), "Source\nOff. Key 3.");

    set ("flt1On", 1);
    setChoice ("flt1Model", 1);
    set ("flt1Cutoff", 1200.0f);
    EXPECT_EQ (tipOf (3), "Filter\nLadder 1.2 kHz. Key 4.");
    struct Cutoff
    {
        float hz;
        const char* text;
    };
    setChoice ("flt1Model", 0);
    // Below 1000 the value stays in Hz and is rounded, so 999.6 reads 1000 Hz and not 1 kHz. From
    // there on it is in kHz without trailing zeros: 15000 gives 15, 12345 gives 12.345.
    for (const auto& c : { Cutoff{ 12345.0f, "SVF 12.345 kHz" }, Cutoff{ 15000.0f, "SVF 15 kHz" },
                           Cutoff{ 999.6f, "SVF 1000 Hz" }, Cutoff{ 440.0f, "SVF 440 Hz" } })
    {
        set ("flt1Cutoff", c.hz);
        EXPECT_EQ (PageRail::summaryFor (3, *processor), c.text) << c.hz;
    }
    // With filter 1 off, the summary has to come from filter 2's own model and cutoff.
    set ("flt1On", 0);
    set ("flt2On", 1);
    setChoice ("flt2Model", 4);
    set ("flt2Cutoff", 2500.0f);
    EXPECT_EQ (PageRail::summaryFor (3, *processor), "Glass 2.5 kHz");
    set ("flt2On", 0);
    EXPECT_EQ (PageRail::summaryFor (3, *processor), "Off");

    set ("drvOn", 0);
    EXPECT_EQ (PageRail::summaryFor (4, *processor), "Off");
    set ("drvOn", 1);
    setChoice ("drvType", 1);
    set ("drvDrive", 12.4f);
    EXPECT_EQ (PageRail::summaryFor (4, *processor), "Tube 12 dB");

    struct Gain
    {
        float db;
        juce::String text;
    };
    // -0.04 rounds to zero and must lose its sign as well; the others keep one decimal.
    for (const auto& c : { Gain{ -0.04f, "0.0 dB" }, Gain{ -0.2f, minus + "0.2 dB" }, Gain{ 2.0f, "2.0 dB" },
                           Gain{ -3.5f, minus + "3.5 dB" } })
    {
        set ("outGain", c.db);
        EXPECT_EQ (PageRail::summaryFor (6, *processor), c.text) << c.db;
    }
    // Page numbers outside 0 to 7 give an empty text.
    EXPECT_EQ (PageRail::summaryFor (8, *processor), "");
    EXPECT_EQ (PageRail::summaryFor (-1, *processor), "");
}

TEST_F (VeskPageRail, VoiceSummaryNamesModeAndGlide)
{
    setChoice ("voiceMode", 0);
    set ("polyMax", 8);
    set ("polyGlide", 1);
    EXPECT_EQ (PageRail::summaryFor (1, *processor), "Poly 8" + dot + "Chord Glide");
    // Poly looks at polyGlide, the other modes at glideTime. Turning polyGlide off here shows that
    // Mono's Glide comes from the time of 0.2 alone; at 0 the word disappears.
    set ("polyGlide", 0);
    set ("glideTime", 0.2f);
    setChoice ("voiceMode", 1);
    EXPECT_EQ (PageRail::summaryFor (1, *processor), "Mono" + dot + "Glide");
    set ("glideTime", 0.0f);
    setChoice ("voiceMode", 2);
    EXPECT_EQ (tipOf (1), "Voice\nLegato. Key 2.");
}

TEST_F (VeskPageRail, EffectsFollowTheRackOrderWhenItHasNineParts)
{
    for (const char* id :
         { "fxEqOn", "fxCmpOn", "fxSatOn", "fxChoOn", "fxPhsOn", "fxFlgOn", "fxDlyOn", "fxRevOn", "fxUtlOn" })
        set (id, 0);
    EXPECT_EQ (PageRail::summaryFor (5, *processor), "Off");
    set ("fxEqOn", 1);
    set ("fxDlyOn", 1);
    set ("fxRevOn", 1);
    // The numbers index the parts in the order of the switches above: 0 is EQ, 6 delay and 7
    // reverb. Nine entries make the list valid, so reverb comes first.
    setState ("fxOrder", "7,6,5,4,3,2,1,0,8");
    EXPECT_EQ (PageRail::summaryFor (5, *processor), "Reverb" + dot + "Delay" + dot + "EQ");
    struct Case
    {
        const char* order;
        juce::String summary;
    };
    // In the third list, 0, 0 and x each name the EQ, and 99 clamps to 8, a part that is off.
    // Delay and reverb are on, but 6 and 7 are not in the list, so they don't show.
    const Case cases[] = {
        { "7,6,5,4,3,2,1,0", "EQ" + dot + "Delay" + dot + "Reverb" },     // eight parts: default order
        { "7,6,5,4,3,2,1,0,8,8", "EQ" + dot + "Delay" + dot + "Reverb" }, // ten parts
        { "0,0,1,2,3,4,5,x,99", "EQ" + dot + "EQ" + dot + "EQ" },         // repeats; none reads 0, 99 clamps
        { "6,1,2,3,4,5,0,7,8", "Delay" + dot + "EQ" + dot + "Reverb" },
    };
    for (const auto& c : cases)
    {
        setState ("fxOrder", c.order);
        EXPECT_EQ (PageRail::summaryFor (5, *processor), c.summary) << c.order;
    }
}

TEST_F (VeskPageRail, MotionCountsRoutesWithSourceAndDestination)
{
    // A ValueTree is a handle to shared data, so edits through this copy reach the processor's own
    // state.
    auto state = processor->parameters.state;
    state.removeChild (state.getChildWithName ("MODROUTES"), nullptr);
    EXPECT_EQ (PageRail::summaryFor (7, *processor), "No routes");
    juce::ValueTree routes ("MODROUTES");
    state.appendChild (routes, nullptr);
    auto route = [&] (const juce::var& src, const juce::var& dst)
    {
        juce::ValueTree r ("ROUTE");
        r.setProperty ("src", src, nullptr);
        r.setProperty ("dst", dst, nullptr);
        routes.appendChild (r, nullptr);
    };
    route ("macro1", "flt1Cutoff");
    EXPECT_EQ (PageRail::summaryFor (7, *processor), "1 route");
    // This route has no source and the next no destination, so of the four routes only the first
    // and the last count.
    route ("", "flt1Cutoff");
    route ("lfo1", juce::var());
    route ("lfo2", "drvDrive");
    EXPECT_EQ (PageRail::summaryFor (7, *processor), "2 routes");
    // summaryFor works the text out on the spot, while storedSummary gives what the rail keeps, so
    // the rail is refreshed before the two are compared.
    rail.refresh();
    EXPECT_EQ (rail.storedSummary (7), "2 routes");
}
} // namespace vesk::ui::frame
