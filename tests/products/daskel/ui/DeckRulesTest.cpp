/*
 * Checks the rules that tie a deck slot to a parameter ID, a label, a tooltip and a state of lock,
 * badge and reason, without building an editor. For the state checks a small map stands in for the
 * plugin's parameters: a test changes some entries, and slotState reads them back through a lookup
 * function together with the view flag and the revision. Expected texts are compared in full, so
 * rewording a reason or tooltip in the rules means changing it here too. Changes to one map add up
 * within a test, which makes the order of its checks matter.
 */
#include "products/daskel/ui/DeckRules.h"

#include <gtest/gtest.h>

#include <map>

using namespace daskel::ui;

namespace
{
// Raw values by ID, 0 for any other; starts with every switch on, MIX,
// the natural path and bands 1 and 5 shelves.
struct Values
{
    // The IDs of switches that start off, such as c1Manual and c2Manual, are left out and so read
    // as 0: both compressors begin outside MANUAL.
    std::map<juce::String, float> values{
        { "mode", 1.0f },     { "tunePath", 1.0f }, { "tuneOn", 1.0f }, { "dhOn", 1.0f },    { "deOn", 1.0f },
        { "breathOn", 1.0f }, { "cleanOn", 1.0f },  { "airOn", 1.0f },  { "eq1On", 1.0f },   { "eq2On", 1.0f },
        { "eq3On", 1.0f },    { "eq4On", 1.0f },    { "eq5On", 1.0f },  { "c1On", 1.0f },    { "c2On", 1.0f },
        { "satOn", 1.0f },    { "dlyOn", 1.0f },    { "revOn", 1.0f },  { "riderOn", 1.0f }, { "limOn", 1.0f },
        { "inHpOn", 1.0f },   { "gateOn", 1.0f },   { "dblOn", 1.0f },
    };

    // Changes the object in place and returns it, so v.set (...).state (...) leaves its changes in
    // v for the checks that follow. A check that needs the starting values again takes a new
    // Values.
    Values& set (std::initializer_list<std::pair<const char*, float>> changes)
    {
        for (const auto& [id, v] : changes)
            values[id] = v;
        return *this;
    }

    // The returned function holds a pointer to this object and reads the map at the time of the
    // call, so it must not outlive the object. Using find rather than operator[] keeps the method
    // const and adds no entry for an unknown ID.
    RawValue raw() const
    {
        return [this] (const juce::String& id)
        {
            const auto found = values.find (id);
            return found == values.end() ? 0.0f : found->second;
        };
    }

    // The defaults suit the DESIGN checks; the PLAY macros pass design as false, and macroClean is
    // also tried with revision 1.
    SlotState state (const char* id, bool design = true, int revision = 2) const
    {
        return slotState (id, design, revision, raw());
    }
};

// A call that leaves out the last argument still asserts that the slot is not locked. A failure is
// reported at the lines in here, not at the caller's line.
void expectState (const SlotState& s, const char* badge, const char* reason, bool locked = false)
{
    EXPECT_EQ (s.locked, locked);
    EXPECT_EQ (s.badge, badge);
    EXPECT_EQ (s.reason, reason);
}
} // namespace

TEST (DaskelDeckRules, PlayAndDesignSlots)
{
    const char* play[] = { "macroTune", "macroClean", "macroTone", "macroBody", "macroSpace", "macroLevel" };
    const char* playLabels[] = { "TUNE", "CLEAN", "TONE", "BODY", "SPACE", "LEVEL" };
    for (int slot = 0; slot < numDeckSlots; ++slot)
    {
        // Stage 3 is passed on purpose: with the design flag false the macros must come back, not
        // that stage's c1Amount row.
        EXPECT_EQ (slotParameterId (false, 3, slot), play[slot]);
        EXPECT_EQ (slotLabel (false, 3, slot), playLabels[slot]);
    }

    // The DESIGN rows, stage by stage; "" leaves the slot unbound.
    const char* design[8][6] = {
        { "inGain", "inHpFreq", "gateThresh", "gateRange", "breathAmt", "cleanAmt" },
        { "tuneAmount", "tuneSpeed", "tuneHumanize", "tuneThroat", "", "" },
        { "dhAmt", "deAmt", "eq1Gain", "eq2Gain", "eq4Gain", "eq5Gain" },
        { "c1Amount", "c1Speed", "c1Blend", "c2Amount", "c2Blend", "" },
        { "satDrive", "satTone", "satMix", "airAmt", "airFreq", "" },
        { "dblDetune", "dblTime", "dblFormant", "dblWidth", "dblLevel", "" },
        { "dlyMix", "dlyFeedback", "dlyDuck", "revMix", "revDecay", "revDuck" },
        { "riderTarget", "riderSpeed", "riderRange", "limCeiling", "outGain", "" },
    };
    // The tables here have six columns, so numDeckSlots must not exceed 6, or these loops would
    // read past the end of a row.
    for (int stage = 0; stage < 8; ++stage)
        for (int slot = 0; slot < numDeckSlots; ++slot)
            EXPECT_EQ (slotParameterId (true, stage, slot), design[stage][slot]) << stage << "/" << slot;

    // Stage and slot count from 0, and the label need not resemble the ID: stage 0, slot 5 is
    // cleanAmt and reads FLOOR. An unbound slot, such as stage 1, slot 4, has an empty label.
    EXPECT_EQ (slotLabel (true, 0, 5), "FLOOR");
    EXPECT_EQ (slotLabel (true, 2, 4), "PRESENCE");
    EXPECT_EQ (slotLabel (true, 3, 1), "FET SPEED");
    EXPECT_EQ (slotLabel (true, 1, 4), "");
    EXPECT_EQ (slotLabel (true, 7, 4), "OUT");

    // The second argument is the revision. CLEAN names breath and floor at 2 but not at 1, in step
    // with the switches that count towards its OFF badge. The texts hold a dash outside ASCII,
    // hence the explicit UTF-8 wrapper.
    EXPECT_EQ (playTooltip (1, 2),
               juce::CharPointer_UTF8 ("CLEAN — scales de-harsh, de-ess, breath and floor together; "
                                       "50 % is neutral"));
    EXPECT_EQ (playTooltip (1, 1),
               juce::CharPointer_UTF8 ("CLEAN — scales de-harsh and de-ess together; 50 % is neutral"));
    EXPECT_EQ (playTooltip (5, 1),
               juce::CharPointer_UTF8 ("LEVEL — scales how far the rider may ride; 50 % is neutral"));
}

TEST (DaskelDeckRules, MacroBadges)
{
    Values v;
    expectState (v.state ("macroTune", false), "", "");
    expectState (v.set ({ { "tuneOn", 0.0f } }).state ("macroTune", false), "OFF", "Dormant: TUNE is off.");

    v.set ({ { "dhOn", 0.0f }, { "deOn", 0.0f } });
    expectState (v.state ("macroClean", false), "", ""); // breath and clean still work at revision 2
    expectState (v.state ("macroClean", false, 1), "OFF", "Dormant: DE-HARSH and DE-ESS are off.");
    v.set ({ { "breathOn", 0.0f }, { "cleanOn", 0.0f } });
    expectState (v.state ("macroClean", false), "OFF", "Dormant: DE-HARSH, DE-ESS, BREATH and CLEAN are off.");

    // Every band and AIR off; a band 1 that is on but of type Cut still counts as off.
    Values tone;
    tone.set ({ { "airOn", 0.0f },
                { "eq2On", 0.0f },
                { "eq3On", 0.0f },
                { "eq4On", 0.0f },
                { "eq5On", 0.0f },
                { "eq1Type", 2.0f } });
    expectState (tone.state ("macroTone", false), "OFF", "Dormant: every EQ band and AIR are off.");
    // One band that is on and has a gain is enough to clear the badge, since the macro again has
    // something to scale.
    expectState (tone.set ({ { "eq1Type", 1.0f } }).state ("macroTone", false), "", "");

    Values body;
    body.set ({ { "c1Manual", 1.0f }, { "c2Manual", 1.0f }, { "satOn", 0.0f } });
    expectState (body.state ("macroBody", false), "MANUAL",
                 "Dormant: the compressors run MANUAL, which this macro does not drive, and SAT is off.");
    // Both MANUAL values are still 1 here, but a compressor that is switched off no longer counts
    // as running MANUAL, so the badge changes to OFF.
    expectState (body.set ({ { "c1On", 0.0f }, { "c2On", 0.0f } }).state ("macroBody", false), "OFF",
                 "Dormant: both compressors and SAT are off.");
    // The first compressor and SAT stay off; the second alone, on and out of MANUAL, keeps the
    // macro working.
    expectState (body.set ({ { "c2On", 1.0f }, { "c2Manual", 0.0f } }).state ("macroBody", false), "", "");

    expectState (Values().set ({ { "dlyOn", 0.0f }, { "revOn", 0.0f } }).state ("macroSpace", false), "OFF",
                 "Dormant: DELAY and REVERB are off.");
    expectState (Values().set ({ { "dlyOn", 0.0f } }).state ("macroSpace", false), "", "");
    expectState (Values().set ({ { "riderOn", 0.0f } }).state ("macroLevel", false), "OFF",
                 "Dormant: the RIDER is off.");
}

TEST (DaskelDeckRules, ManualLocksFetAmountAndSpeedOnlyInDesign)
{
    Values v;
    v.set ({ { "c1Manual", 1.0f } });
    EXPECT_TRUE (v.state ("c1Amount").locked);
    EXPECT_TRUE (v.state ("c1Speed").locked);
    EXPECT_FALSE (v.state ("c1Blend").locked);
    EXPECT_FALSE (v.state ("c2Amount").locked);
    // The same values lock nothing in PLAY.
    EXPECT_FALSE (v.state ("c1Amount", false).locked);
    EXPECT_TRUE (v.set ({ { "c2Manual", 1.0f } }).state ("c2Amount").locked);
    EXPECT_FALSE (v.state ("c2Blend").locked);
    // The lock brings no badge and no reason of its own; slotTooltip adds its sentence from the
    // locked flag.
    expectState (v.state ("c1Speed"), "", "", true);
}

TEST (DaskelDeckRules, GatedEqAndThroatBadges)
{
    Values v;
    v.set ({ { "eq1Type", 2.0f }, { "eq2On", 0.0f } });
    expectState (v.state ("eq1Gain"), "CUT",
                 "Inactive while this band's TYPE is Cut, which has no gain; the setting is stored.");
    expectState (v.state ("eq2Gain"), "OFF", "Band off: touching this control engages the band.");
    expectState (v.state ("eq4Gain"), "", "");
    expectState (v.set ({ { "eq1Type", 1.0f } }).state ("eq1Gain"), "", "");
    v.set ({ { "eq1Type", 1.6f }, { "eq5Type", 2.0f } }); // 1.6 rounds to 2: Cut
    expectState (v.state ("eq1Gain"), "CUT",
                 "Inactive while this band's TYPE is Cut, which has no gain; the setting is stored.");
    expectState (v.state ("eq5Gain"), "CUT",
                 "Inactive while this band's TYPE is Cut, which has no gain; the setting is stored.");

    expectState (Values().set ({ { "gateOn", 0.0f } }).state ("gateRange"), "OFF", "Stored while GATE is off.");
    expectState (Values().set ({ { "c2On", 0.0f } }).state ("c2Blend"), "OFF", "Stored while the OPTO is off.");
    expectState (Values().set ({ { "limOn", 0.0f } }).state ("limCeiling"), "OFF", "Stored while LIMIT is off.");
    expectState (Values().set ({ { "riderOn", 0.0f } }).state ("riderSpeed"), "OFF", "Stored while the RIDER is off.");
    // Sharing a stage with a gated control is not enough: outGain sits beside the rider's knobs
    // and inGain beside inHpFreq, yet neither depends on those switches.
    expectState (Values().set ({ { "riderOn", 0.0f } }).state ("outGain"), "", "");
    expectState (Values().set ({ { "inHpOn", 0.0f } }).state ("inGain"), "", "");

    // THROAT acts only on the natural path in MIX; TRACK always runs Classic.
    const char* classic = "Natural path only; stored while the path in use is Classic (TRACK always runs Classic).";
    expectState (Values().state ("tuneThroat"), "", "");
    expectState (Values().set ({ { "mode", 0.0f } }).state ("tuneThroat"), "CLASSIC", classic);
    expectState (Values().set ({ { "tunePath", 0.0f } }).state ("tuneThroat"), "CLASSIC", classic);
    // Both conditions hold here, TUNE off and TRACK, and OFF wins over CLASSIC.
    expectState (Values().set ({ { "tuneOn", 0.0f }, { "mode", 0.0f } }).state ("tuneThroat"), "OFF",
                 "Stored while TUNE is off.");

    // Pins the size of the table, so adding or removing a gated control means changing this
    // number.
    EXPECT_EQ (gatedControls.size(), 36u);
}

TEST (DaskelDeckRules, EqGainBandsAndTooltips)
{
    // The digit between "eq" and "Gain" is limited to bands 1 to 5, so 0 gives 1 and 9 gives 5.
    // The result 0 means that the ID is not a band's gain; two digits, as in eq10Gain, do not
    // match either.
    EXPECT_EQ (eqGainBand ("eq3Gain"), 3);
    EXPECT_EQ (eqGainBand ("eq5Gain"), 5);
    EXPECT_EQ (eqGainBand ("eq0Gain"), 1);
    EXPECT_EQ (eqGainBand ("eq9Gain"), 5);
    EXPECT_EQ (eqGainBand ("eq3Q"), 0);
    EXPECT_EQ (eqGainBand ("eq10Gain"), 0);
    EXPECT_EQ (eqGainBand ("inGain"), 0);

    // A lock adds the MANUAL sentence even with an empty reason; otherwise the reason follows the
    // base text after a space, and an empty state leaves the text as it was.
    EXPECT_EQ (slotTooltip ("FET AMT.", { true, {}, {} }),
               "FET AMT. Dormant while MANUAL is engaged; the stored setting is retained.");
    EXPECT_EQ (slotTooltip ("TONE.", { false, "OFF", "Dormant: every EQ band and AIR are off." }),
               "TONE. Dormant: every EQ band and AIR are off.");
    EXPECT_EQ (slotTooltip ("TONE.", {}), "TONE.");
}
