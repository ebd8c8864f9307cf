/*
 * Drives an EffectsPage through its own calls, its callbacks and the processor's parameters, then
 * reads back which knobs show, which notes stand and what the texts say. The fixture places a page
 * in the face, and its lookup by effect index and parameter id gives the tests their knobs.
 * GoogleTest builds a new page for each test, so no test depends on the effect another one left
 * selected. Two tables feed the knobs' format and parse functions directly, without painting or
 * typing.
 */
#include "products/vesk/ui/pages/EffectsPage.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

#include <optional>

// The Effects page on the real processor: choosing effects, the delay's two
// knob pairs, the compressor's notes, the older-sound note and the value
// texts and readers of every kind of knob.

namespace vesk::ui::pages
{
namespace effects_page_test
{
struct EffectsPageFixture : controls_test::ControlsFixture
{
    // Initialised after the base fixture, which has to have the processor ready by then, and
    // destroyed before the base's members.
    EffectsPage page{ *processor };

    EffectsPageFixture()
    {
        face.addAndMakeVisible (page);
        // The page needs real bounds: knobs never laid out could all have empty rectangles, and
        // comparing the bounds of two of them would then prove nothing.
        page.setBounds (layout::toLocal (page.glassBounds (layout::face()), juce::Point<int>(), 1.0f));
    }

    obj::KnobA& knob (int section, const juce::String& id)
    {
        auto* k = page.findKnob (section, id);
        EXPECT_NE (k, nullptr) << id;
        return *k;
    }

    bool visible (int section, const juce::String& id) { return knob (section, id).isVisible(); }
};

// One formatting row: the value is in the parameter's own unit (0.5 is 50 % for a mix), and a
// minus in the text is written as plain ASCII.
struct Shown
{
    int section;
    const char* id;
    float value;
    const char* text;
};

struct Typed
{
    int section;
    const char* id;
    const char* text;
    // Empty where the reader must refuse the text.
    std::optional<float> value;
};
} // namespace effects_page_test

using effects_page_test::EffectsPageFixture;

TEST_F (EffectsPageFixture, ShowEffectClampsAndOffersTheEqOnlyWhileTheEqIsShown)
{
    int glassChanges = 0;
    page.onGlassChanged = [&] { ++glassChanges; };
    EXPECT_EQ (page.glassView(), &page.getEq());
    EXPECT_TRUE (visible (0, "eqTilt"));

    // Past the last index: 12 is held to 8, an effect with no glass view.
    page.showEffect (12);
    EXPECT_EQ (page.getSelected(), 8);
    EXPECT_EQ (page.glassView(), nullptr);
    EXPECT_TRUE (visible (8, "utlPan"));
    EXPECT_FALSE (visible (0, "eqTilt"));
    EXPECT_TRUE (page.getSection (8).onKey->isVisible());
    EXPECT_FALSE (page.getSection (0).onKey->isVisible());

    page.showEffect (-1);
    EXPECT_EQ (page.getSelected(), 0);
    EXPECT_EQ (page.glassView(), &page.getEq());
    // One call for leaving the EQ and one for coming back to it.
    EXPECT_EQ (glassChanges, 2);

    // The words choose too, and dim with their effect's switch.
    page.getEffectWords().onSelect (3);
    EXPECT_TRUE (visible (3, "choVoices"));
    set ("fxChoOn", 1.0f);
    EXPECT_TRUE (page.isEffectOn (3));
    set ("fxChoOn", 0.0f);
    EXPECT_FALSE (page.isEffectOn (3));
}

TEST_F (EffectsPageFixture, DelaySyncSwapsTheTimeKnobsForTheDivisionKnobs)
{
    // Set before the effect is shown, so the first checks don't rest on the parameter's default.
    set ("dlySync", 0.0f);
    page.showEffect (6);
    EXPECT_TRUE (visible (6, "dlyTimeL"));
    EXPECT_TRUE (visible (6, "dlyTimeR"));
    EXPECT_FALSE (visible (6, "dlyDivL"));
    EXPECT_FALSE (visible (6, "dlyDivR"));
    // Each division knob takes the place of a time knob, so the swap moves nothing; checked on the
    // left pair.
    EXPECT_EQ (knob (6, "dlyDivL").getBounds(), knob (6, "dlyTimeL").getBounds());

    set ("dlySync", 1.0f); // as a host would: the page follows through the sync key
    EXPECT_FALSE (visible (6, "dlyTimeL"));
    EXPECT_FALSE (visible (6, "dlyTimeR"));
    EXPECT_TRUE (visible (6, "dlyDivL"));
    EXPECT_TRUE (visible (6, "dlyDivR"));

    // Sync is still on here: another effect being shown must hide both pairs, whatever the sync
    // says.
    page.showEffect (7);
    for (const auto* id : { "dlyTimeL", "dlyTimeR", "dlyDivL", "dlyDivR" })
        EXPECT_FALSE (visible (6, id)) << id;
}

TEST_F (EffectsPageFixture, TheCompressorNotesFollowTheMode)
{
    page.showEffect (1);
    set ("cmpMode", 1.0f);
    EXPECT_EQ (page.shownNotes(), juce::StringArray ("Not used by Triband"));
    set ("cmpMode", 0.0f);
    // The same note stands twice, and the array comparison counts duplicates, so both must be
    // there.
    EXPECT_EQ (page.shownNotes(), juce::StringArray ({ "Triband only", "Triband only" }));
}

TEST_F (EffectsPageFixture, AnOlderSoundNotesThatItsSaturationMixIsUnused)
{
    page.showEffect (2);
    EXPECT_TRUE (page.shownNotes().isEmpty());
    // A property of the state tree, not a parameter; the note must appear without the effect being
    // chosen again.
    processor->parameters.state.setProperty ("satMixLegacy", true, nullptr);
    EXPECT_EQ (page.shownNotes(), juce::StringArray ("Not used by this older sound"));
}

TEST_F (EffectsPageFixture, EveryKindShowsItsValueText)
{
    // U+2212, the true minus sign the page shows; the table's ASCII hyphens are replaced by it
    // before comparing, so "-3.0 dB" is expected with the longer sign.
    const auto minus = juce::String::fromUTF8 ("\xe2\x88\x92");
    const effects_page_test::Shown cases[] = {
        { 0, "eqLowGain", 3.0f, "+3.0 dB" },  { 0, "eqLowGain", -3.0f, "-3.0 dB" },
        { 0, "eqLowGain", 0.04f, "0.0 dB" },  { 1, "cmpThreshold", -12.0f, "-12.0 dB" },
        { 1, "cmpRatio", 4.0f, "4.0:1" },     { 1, "cmpAttack", 0.5f, "0.5 ms" },
        { 6, "dlyTimeL", 1500.0f, "1.50 s" }, { 7, "revDecay", 2.2f, "2.20 s" },
        { 8, "utlPan", -0.3f, "Left 30 %" },  { 8, "utlPan", 0.0f, "Centre" },
        { 3, "choVoices", 3.0f, "3" },        { 0, "eqTilt", 0.0f, "Flat" },
        { 0, "eqMidFreq", 900.0f, "900 Hz" }, { 3, "choMix", 0.5f, "50 %" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (knob (c.section, c.id).getSpec().format (c.value).joined(),
                   juce::String (c.text).replace ("-", minus))
            << c.id << " " << c.value;

    const auto& divisions = dynamic_cast<juce::AudioParameterChoice&> (parameter ("dlyDivL")).choices;
    EXPECT_EQ (knob (6, "dlyDivL").getSpec().format (3.0f).joined(), divisions[3]);
    // An index below the range gives the first division instead of reading outside the list.
    EXPECT_EQ (knob (6, "dlyDivL").getSpec().format (-2.0f).joined(), divisions[0]);
}

TEST_F (EffectsPageFixture, EveryKindReadsTypedValues)
{
    const auto& divisions = dynamic_cast<juce::AudioParameterChoice&> (parameter ("dlyDivL")).choices;
    // A bare number is in the knob's shown unit and a suffix converts: "0.2s" is 200 for the
    // attack in milliseconds, "250ms" is 0.25 for the decay in seconds, "40" is 0.4 for a mix.
    // "1.5s" is taken as 1500 by the delay time but refused by the attack.
    const effects_page_test::Typed cases[] = {
        { 1, "cmpRatio", "8:1", 8.0f },
        { 1, "cmpRatio", "4", 4.0f },
        { 8, "utlPan", "left 30", -0.3f },
        { 8, "utlPan", "l 30", -0.3f },
        { 8, "utlPan", "-30", -0.3f },
        { 8, "utlPan", "r 50%", 0.5f },
        { 8, "utlPan", "centre", 0.0f },
        { 6, "dlyDivL", "1/8 d", (float)divisions.indexOf ("1/8D") },
        { 6, "dlyTimeL", "1.5s", 1500.0f },
        { 6, "dlyTimeL", "20", 20.0f },
        { 6, "dlyTimeL", "20 ms", 20.0f },
        { 1, "cmpAttack", "0.2s", 200.0f },
        { 1, "cmpAttack", "1.5s", std::nullopt },
        { 1, "cmpAttack", "5", 5.0f },
        { 1, "cmpAttack", "-5", std::nullopt },
        { 1, "cmpAttack",
          "\xe2\x88\x92"
          "5",
          std::nullopt },
        { 7, "revDecay", "250ms", 0.25f },
        { 7, "revDecay", "2", 2.0f },
        { 7, "revDecay", "-2", std::nullopt },
        { 7, "revPreDelay", "0.2s", 200.0f },
        { 1, "cmpThreshold", "-12", -12.0f },
        { 3, "choMix", "40", 0.4f },
        { 0, "eqTilt", "flat", 0.0f },
    };
    for (const auto& c : cases)
    {
        // Read as UTF-8 because one row holds the three bytes of the U+2212 minus.
        const auto got = knob (c.section, c.id).getSpec().parse (juce::CharPointer_UTF8 (c.text));
        // Fatal on purpose: the comparison below dereferences the result, which must hold a value
        // whenever the row does.
        ASSERT_EQ (got.has_value(), c.value.has_value()) << c.id << " " << c.text;
        if (c.value.has_value())
            EXPECT_NEAR (*got, *c.value, 1e-4f) << c.id << " " << c.text;
    }
}

TEST_F (EffectsPageFixture, ReturnInTheGlassOpensTheValueBoxOfThePointsGainKnob)
{
    auto& eq = page.getEq();
    face.addAndMakeVisible (eq);
    eq.setBounds (0, 0, 528, 528);
    // Press and release at one spot make a plain click on the mid point, which Return then acts
    // on.
    const auto at = eq.pointPosition (glass::GlassEq::mid);
    eq.mouseDown (controls_test::press (eq, at));
    eq.mouseUp (controls_test::release (eq, at, at));
    EXPECT_TRUE (eq.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (knob (0, "eqMidGain").getValueText()->isEditing());
    EXPECT_FALSE (knob (0, "eqLowGain").getValueText()->isEditing());
}
} // namespace vesk::ui::pages
