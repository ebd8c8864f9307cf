/*
 * Checks the strip's controls from typed text to parameter: how glide, output and macro values are
 * parsed and shown, which slot each control lands in, and how captions, labels and dimming follow
 * parameters and routes. The text tests call static functions and need no processor. The fixture
 * tests call install() before they touch a control, and refreshCaptions() after a later change to
 * a parameter or route, before they read its effect.
 */
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SlideSelector.h"
#include "products/vesk/ui/obj/SwitchKey.h"
#include "tests/products/vesk/ui/strip/StripFixture.h"

// The strip's voice, glide, macro and output controls as the editor builds them.

namespace vesk::ui::strip_test
{
using editor::PerformanceControls;

TEST (VeskPerformanceTexts, GlideParserTable)
{
    // An empty optional means the parser must refuse the text.
    struct Case
    {
        const char* typed;
        std::optional<float> seconds;
    };
    // Without a unit, 5 reads as seconds but 6 as milliseconds, so "250" gives 0.25 s. A written
    // unit settles it, and "6 s" is refused as longer than the 5 s limit that "5000" just meets.
    // "Off" means zero in either case, with or without spaces around it.
    const Case cases[] = {
        { "250", 0.25f }, { "2.5", 2.5f },          { "2.5 s", 2.5f },
        { "6", 0.006f },  { "6 s", std::nullopt },  { "120 ms", 0.12f },
        { "off", 0.0f },  { "OFF", 0.0f },          { " Off ", 0.0f },
        { "5", 5.0f },    { "ms", std::nullopt },   { "", std::nullopt },
        { "5000", 5.0f }, { "5001", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto got = PerformanceControls::parseGlide (c.typed);
        // Must be an ASSERT on both sides: the comparison below dereferences both optionals.
        ASSERT_EQ (got.has_value(), c.seconds.has_value()) << c.typed;
        if (got.has_value())
            EXPECT_NEAR (*got, *c.seconds, 1.0e-6f) << c.typed;
    }
}

TEST (VeskPerformanceTexts, GlideOutAndMacroTexts)
{
    // Half a millisecond still counts as off and 0.6 ms does not. "Off" comes with an empty unit,
    // so no "ms" follows it.
    EXPECT_EQ (PerformanceControls::glideText (0.0005f), (format::Shown{ "Off", {} }));
    EXPECT_EQ (PerformanceControls::glideText (0.18f), (format::Shown{ "180", "ms" }));
    EXPECT_TRUE (PerformanceControls::glideIsOff (0.0005f));
    EXPECT_FALSE (PerformanceControls::glideIsOff (0.0006f));
    // Shown to one decimal, -3.54 becoming 3.5 behind a typographic minus sign rather than the
    // ASCII hyphen.
    EXPECT_EQ (PerformanceControls::outText (-3.54f),
               (format::Shown{ juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                     "3.5")),
                               "dB" }));
    EXPECT_EQ (PerformanceControls::outText (12.0f), (format::Shown{ "12.0", "dB" }));

    // The entry refuses values outside its range instead of clamping them: -60 is taken, -70 and
    // 13 are not.
    EXPECT_FALSE (PerformanceControls::parseOut ("-70").has_value());
    EXPECT_FALSE (PerformanceControls::parseOut (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                                       "70 dB")))
                      .has_value());
    EXPECT_FALSE (PerformanceControls::parseOut ("13").has_value());
    EXPECT_NEAR (*PerformanceControls::parseOut ("-60"), -60.0f, 1.0e-6f);
    EXPECT_NEAR (*PerformanceControls::parseOut ("-6.5 dB"), -6.5f, 1.0e-6f);
    // Macro entries are percentages with or without the sign, so 40 becomes 0.4, and 140 is
    // refused.
    EXPECT_NEAR (*PerformanceControls::parseMacro ("40"), 0.4f, 1.0e-6f);
    EXPECT_NEAR (*PerformanceControls::parseMacro ("40 %"), 0.4f, 1.0e-6f);
    EXPECT_FALSE (PerformanceControls::parseMacro ("140").has_value());
}

TEST_F (StripFixture, ControlsGoToTheirSlotsAtTheirLayoutBounds)
{
    auto& c = strip.controls;
    c.install();
    // These pointers are dereferenced or compared below, so a null one has to end the test here.
    ASSERT_NE (c.glideKnob, nullptr);
    ASSERT_NE (c.voiceMode, nullptr);
    ASSERT_NE (c.chordGlide, nullptr);
    ASSERT_NE (c.cleanLegato, nullptr);
    ASSERT_NE (c.outKnob, nullptr);
    EXPECT_EQ (strip.sill.slotControl (3), c.glideKnob);
    EXPECT_EQ (strip.sill.slotControl (0), c.voiceMode);
    EXPECT_EQ (strip.sill.slotControl (1), c.chordGlide);
    EXPECT_EQ (strip.sill.slotControl (2), c.cleanLegato);
    EXPECT_NE (strip.sill.slotControl (4), nullptr);
    EXPECT_EQ (strip.outCheek.slotControl (0), c.outKnob);
    // install() leaves this slot of the cheek without a control.
    EXPECT_EQ (strip.outCheek.slotControl (1), nullptr);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE (c.macroKnobs[(size_t)i], nullptr);
        EXPECT_EQ (strip.macroRow.slotControl (i), c.macroKnobs[(size_t)i]);
        // Slots count from 0 and parameter ids from 1, so slot 0 holds "macro1".
        EXPECT_EQ (c.macroKnobs[(size_t)i]->getSpec().id, "macro" + juce::String (i + 1));
    }
    EXPECT_EQ (c.glideKnob->getSpec().id, "glideTime");
    EXPECT_EQ (c.outKnob->getSpec().id, "outGain");
    // The size is asserted before the list is indexed. Order matters too: voice mode, Chord Glide,
    // Clean Legato, with no knobs among them.
    ASSERT_EQ (c.animatedControls.size(), 3u);
    // The cast turns the control into the list's base type, so like is compared with like.
    EXPECT_EQ (c.animatedControls[0], static_cast<obj::Animated*> (c.voiceMode));
    EXPECT_EQ (c.animatedControls[1], static_cast<obj::Animated*> (c.chordGlide));
    EXPECT_EQ (c.animatedControls[2], static_cast<obj::Animated*> (c.cleanLegato));

    // The Out knob sits at its own layout bounds in the cheek (origin 1144, 720).
    const auto out = c.outKnob->layoutBounds;
    // Subtracting the origin is enough only at the 1280 design width, where the scale is 1.
    EXPECT_EQ (c.outKnob->getBounds(), out.translated (-1144, -720));
}

TEST_F (StripFixture, ChordGlideTurnOnSetsAGlideWhenGlideIsOff)
{
    strip.controls.install();
    set ("voiceMode", 0.0f);
    set ("glideTime", 0.0f);
    set ("polyGlide", 0.0f);
    // Setting the parameters up may leave gestures of its own, so only the difference from these
    // counts is checked.
    const auto before = counts ("polyGlide");
    const auto glideBefore = counts ("glideTime");

    // Calling an empty std::function would throw, so its presence is asserted first.
    ASSERT_TRUE (strip.controls.chordGlide->onToggleRequest);
    // True means that the callback has done the write itself, here polyGlide together with a glide
    // time of 0.18 s.
    EXPECT_TRUE (strip.controls.chordGlide->onToggleRequest (true));
    EXPECT_GT (get ("polyGlide"), 0.5f);
    EXPECT_NEAR (get ("glideTime"), 0.18f, 0.002f);
    // One begin and one end for each parameter: a gesture that is doubled or left open would show
    // up here.
    EXPECT_EQ (counts ("polyGlide").begins - before.begins, 1);
    EXPECT_EQ (counts ("polyGlide").ends - before.ends, 1);
    EXPECT_EQ (counts ("glideTime").begins - glideBefore.begins, 1);
    EXPECT_EQ (counts ("glideTime").ends - glideBefore.ends, 1);

    // With a glide already set, or asked for off, the key writes the parameter itself.
    set ("polyGlide", 0.0f);
    set ("glideTime", 0.3f);
    // False leaves the write to the key, and the 0.3 s glide must not be replaced by the 0.18 s
    // default.
    EXPECT_FALSE (strip.controls.chordGlide->onToggleRequest (true));
    EXPECT_NEAR (get ("glideTime"), 0.3f, 0.002f);
    EXPECT_FALSE (strip.controls.chordGlide->onToggleRequest (false));
}

TEST_F (StripFixture, CaptionsAndDimmingFollowVoiceModeAndSwitches)
{
    auto& c = strip.controls;
    c.install();
    const auto dot = juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));
    // The first argument is the switch, the second whether the voice mode is something other than
    // Poly.
    EXPECT_EQ (PerformanceControls::chordGlideCaption (true, true), "Needs Poly");
    EXPECT_EQ (PerformanceControls::chordGlideCaption (true, false), "On " + dot + " Poly");
    EXPECT_EQ (PerformanceControls::chordGlideCaption (false, true), "Off " + dot + " Poly only");

    set ("voiceMode", 1.0f); // Mono
    set ("polyGlide", 1.0f);
    c.refreshCaptions();
    // Dimming needs both conditions, switched on and not in Poly. The two cases below each drop
    // one of them.
    EXPECT_TRUE (c.chordGlide->isDimmed());
    EXPECT_EQ (c.chordGlide->getCaption(), "Needs Poly");

    set ("voiceMode", 0.0f);
    c.refreshCaptions();
    EXPECT_FALSE (c.chordGlide->isDimmed());
    EXPECT_EQ (c.chordGlide->getCaption(), "On " + dot + " Poly");

    set ("voiceMode", 2.0f); // Legato, Chord Glide off: not dimmed
    set ("polyGlide", 0.0f);
    c.refreshCaptions();
    EXPECT_FALSE (c.chordGlide->isDimmed());
    EXPECT_EQ (c.chordGlide->getCaption(), "Off " + dot + " Poly only");

    set ("monoClean", 1.0f);
    c.refreshCaptions();
    EXPECT_EQ (c.cleanLegato->getCaption(), "On " + dot + " no clicks");
    set ("monoClean", 0.0f);
    c.refreshCaptions();
    EXPECT_EQ (c.cleanLegato->getCaption(), "Off");
}

TEST_F (StripFixture, UnroutedMacroReadsNotAssignedAndIsDimmedUntilRouted)
{
    // Routes and name go before install(), because the label and dimming are read straight after
    // it, with no refresh between.
    clearRoutes();
    tree().state.removeProperty ("macroName1", nullptr);
    auto& c = strip.controls;
    c.install();
    auto* knob = c.macroKnobs[0];
    ASSERT_NE (knob, nullptr);
    EXPECT_TRUE (knob->isDimmed());
    EXPECT_EQ (knob->getSpec().label, "Macro 1");
    // While no route exists the text ignores the value, so 0.4 does not read as 40 %.
    EXPECT_EQ (knob->getSpec().format (0.4f), (format::Shown{ "Not assigned", {} }));

    addRoute (3, "macro1", "flt1Cutoff");
    // The knob pointer taken earlier stays in use, so a refresh has to update the knob in place
    // and not replace it.
    c.refreshCaptions();
    EXPECT_FALSE (knob->isDimmed());
    EXPECT_EQ (knob->getSpec().format (0.4f), (format::Shown{ "40", "%" }));
    // The label now comes from the row's title for the routed macro, which keeps knob and row in
    // agreement.
    EXPECT_EQ (knob->getSpec().label, strip.macroRow.macroTitle (0));
    EXPECT_NE (knob->getSpec().label, "Macro 1");

    // The typed entry takes a percentage; the Out entry refuses -70 dB.
    EXPECT_NEAR (*knob->getSpec().parse ("25"), 0.25f, 1.0e-6f);
    EXPECT_FALSE (c.outKnob->getSpec().parse ("-70").has_value());
}
} // namespace vesk::ui::strip_test
