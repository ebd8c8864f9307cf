/*
 * Answers what each deck slot controls, what it is called and whether it currently has an effect.
 * The slot functions look up the PLAY table or the stage table, and slotState then judges the ID
 * they return, reading the parameters only through the raw function it is given. Its result feeds
 * slotTooltip, which adds the matching sentence. Nothing is stored between calls, so a caller must
 * ask again after a parameter changes.
 */
#include "products/daskel/ui/DeckRules.h"

#include "products/daskel/ui/StageTable.h"

#include <algorithm>
#include <cmath>

namespace daskel::ui
{
// The position in the table is the slot number, and playTooltip relies on CLEAN being slot 1.
const std::array<PlaySlot, numDeckSlots> playSlots{ {
    { "macroTune", "TUNE", "TUNE — scales correction strength around the stored setting; 50 % is neutral" },
    { "macroClean", "CLEAN", "CLEAN — scales de-harsh, de-ess, breath and floor together; 50 % is neutral" },
    { "macroTone", "TONE", "TONE — scales the EQ moves and air together; 50 % is neutral" },
    { "macroBody", "BODY", "BODY — scales both compressors and drive together; 50 % is neutral" },
    { "macroSpace", "SPACE", "SPACE — scales delay and reverb mix together; 50 % is neutral" },
    { "macroLevel", "LEVEL", "LEVEL — scales how far the rider may ride; 50 % is neutral" },
} };

// Each row names a control, the switch that gates it and the reason shown while that switch is
// off. The size is fixed in the type: an extra row does not compile, while a missing one would
// leave null pointers for slotState to compare with.
const std::array<GatedControl, 36> gatedControls{ {
    { "inHpFreq", "inHpOn", "Stored while HP is off." },
    { "gateThresh", "gateOn", "Stored while GATE is off." },
    { "gateRange", "gateOn", "Stored while GATE is off." },
    { "breathAmt", "breathOn", "Stored while BREATH is off." },
    { "cleanAmt", "cleanOn", "Stored while CLEAN is off." },
    { "tuneAmount", "tuneOn", "Stored while TUNE is off." },
    { "tuneSpeed", "tuneOn", "Stored while TUNE is off." },
    { "tuneHumanize", "tuneOn", "Stored while TUNE is off." },
    { "tuneThroat", "tuneOn", "Stored while TUNE is off." },
    { "dhAmt", "dhOn", "Stored while DE-HARSH is off." },
    { "deAmt", "deOn", "Stored while DE-ESS is off." },
    { "c1Amount", "c1On", "Stored while the FET is off." },
    { "c1Speed", "c1On", "Stored while the FET is off." },
    { "c1Blend", "c1On", "Stored while the FET is off." },
    { "c2Amount", "c2On", "Stored while the OPTO is off." },
    { "c2Blend", "c2On", "Stored while the OPTO is off." },
    { "satDrive", "satOn", "Stored while SAT is off." },
    { "satTone", "satOn", "Stored while SAT is off." },
    { "satMix", "satOn", "Stored while SAT is off." },
    { "airAmt", "airOn", "Stored while AIR is off." },
    { "airFreq", "airOn", "Stored while AIR is off." },
    { "dblDetune", "dblOn", "Stored while DOUBLE is off." },
    { "dblTime", "dblOn", "Stored while DOUBLE is off." },
    { "dblFormant", "dblOn", "Stored while DOUBLE is off." },
    { "dblWidth", "dblOn", "Stored while DOUBLE is off." },
    { "dblLevel", "dblOn", "Stored while DOUBLE is off." },
    { "dlyMix", "dlyOn", "Stored while DELAY is off." },
    { "dlyFeedback", "dlyOn", "Stored while DELAY is off." },
    { "dlyDuck", "dlyOn", "Stored while DELAY is off." },
    { "revMix", "revOn", "Stored while REVERB is off." },
    { "revDecay", "revOn", "Stored while REVERB is off." },
    { "revDuck", "revOn", "Stored while REVERB is off." },
    { "riderTarget", "riderOn", "Stored while the RIDER is off." },
    { "riderSpeed", "riderOn", "Stored while the RIDER is off." },
    { "riderRange", "riderOn", "Stored while the RIDER is off." },
    { "limCeiling", "limOn", "Stored while LIMIT is off." },
} };

namespace
{
juce::String deckText (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

const hw::ControlRef* designKnob (int stage, int slot)
{
    // Covers both ways of having no knob, an index outside the table and a row entry with a null
    // ID, so callers test only for null.
    if (stage < 0 || stage >= hw::numStages || slot < 0 || slot >= numDeckSlots)
        return nullptr;
    const auto& knob = hw::stageTable[(size_t)stage].knobs[(size_t)slot];
    return knob.id != nullptr ? &knob : nullptr;
}

SlotState dormantSlot (const char* badge, const char* reason)
{
    // The first field is locked, so a dormant slot is never a locked one.
    return { false, badge, reason };
}
} // namespace

juce::String playTooltip (int slot, int dspRevision)
{
    // Revision 1 and below leave breath and floor out of CLEAN, in line with the macroClean rule
    // in slotState.
    if (slot == 1 && dspRevision <= 1)
        return deckText ("CLEAN — scales de-harsh and de-ess together; 50 % is neutral");
    // An index out of range is moved to the nearest slot, so 9 gives the text of slot 5, unlike
    // slotLabel, which returns an empty string.
    return deckText (playSlots[(size_t)std::clamp (slot, 0, numDeckSlots - 1)].tooltip);
}

juce::String slotParameterId (bool design, int stage, int slot)
{
    if (!design)
        return slot >= 0 && slot < numDeckSlots ? juce::String (playSlots[(size_t)slot].id) : juce::String();
    const auto* knob = designKnob (stage, slot);
    return knob != nullptr ? juce::String (knob->id) : juce::String();
}

juce::String slotLabel (bool design, int stage, int slot)
{
    if (!design)
        return slot >= 0 && slot < numDeckSlots ? juce::String (playSlots[(size_t)slot].label) : juce::String();
    const auto* knob = designKnob (stage, slot);
    return knob != nullptr ? juce::String (knob->label) : juce::String();
}

int eqGainBand (const juce::String& id)
{
    // Seven characters leave exactly one between "eq" and "Gain", which is the band digit:
    // "eq3Gain" gives 3.
    if (id.length() != 7 || !id.startsWith ("eq") || !id.endsWith ("Gain"))
        return 0;
    const auto c = id[2];
    if (c < '0' || c > '9')
        return 0;
    return std::clamp ((int)(c - '0'), 1, 5);
}

bool lockedByManual (const juce::String& id, bool design, const RawValue& raw)
{
    // The blend controls are left out on purpose of the list: c1Blend and c2Blend stay usable
    // under MANUAL.
    if (!design || (id != "c1Amount" && id != "c1Speed" && id != "c2Amount"))
        return false;
    return raw (id.startsWith ("c1") ? "c1Manual" : "c2Manual") > 0.5f;
}

SlotState slotState (const juce::String& id, bool design, int dspRevision, const RawValue& raw)
{
    // The lock is judged before any switch, so a locked FET AMT reports locked even while the FET
    // itself is off.
    if (lockedByManual (id, design, raw))
        return { true, {}, {} };

    const auto on = [&raw] (const char* switchId) { return raw (switchId) > 0.5f; };

    if (const int band = eqGainBand (id); band > 0)
    {
        // CUT is tested before the switch, because a cut band has no gain whether it is on or off.
        // Turning such a band on would not bring this control to life.
        if (hw::bandIsCut (raw, band))
            return dormantSlot ("CUT",
                                "Inactive while this band's TYPE is Cut, which has no gain; the setting is stored.");
        if (raw ("eq" + juce::String (band) + "On") > 0.5f)
            return {};
        return dormantSlot ("OFF", "Band off: touching this control engages the band.");
    }
    if (id == "macroTune")
        return on ("tuneOn") ? SlotState{} : dormantSlot ("OFF", "Dormant: TUNE is off.");
    if (id == "macroClean")
    {
        if (on ("dhOn") || on ("deOn"))
            return {};
        // From here on de-harsh and de-ess are both off. Below revision 2 nothing else can keep
        // the macro active, so breath and clean are not consulted.
        if (dspRevision < 2)
            return dormantSlot ("OFF", "Dormant: DE-HARSH and DE-ESS are off.");
        if (on ("breathOn") || on ("cleanOn"))
            return {};
        return dormantSlot ("OFF", "Dormant: DE-HARSH, DE-ESS, BREATH and CLEAN are off.");
    }
    if (id == "macroTone")
    {
        if (on ("airOn"))
            return {};
        for (int band = 1; band <= 5; ++band)
        {
            // Only the two outer bands can be Cut, which is choice 2 after rounding. With band 1
            // on as Cut, the other bands off and AIR off, the macro has no gain to scale and reads
            // OFF.
            const bool cut = (band == 1 || band == 5) && (int)std::round (raw (band == 1 ? "eq1Type" : "eq5Type")) == 2;
            if (raw ("eq" + juce::String (band) + "On") > 0.5f && !cut)
                return {};
        }
        return dormantSlot ("OFF", "Dormant: every EQ band and AIR are off.");
    }
    if (id == "macroBody")
    {
        // A compressor counts only while it is on and not in MANUAL. With the FET on in MANUAL and
        // the OPTO and SAT off, this test fails and the next one gives the MANUAL badge.
        if ((on ("c1On") && !on ("c1Manual")) || (on ("c2On") && !on ("c2Manual")) || on ("satOn"))
            return {};
        if (on ("c1On") || on ("c2On"))
            return dormantSlot (
                "MANUAL", "Dormant: the compressors run MANUAL, which this macro does not drive, and SAT is off.");
        return dormantSlot ("OFF", "Dormant: both compressors and SAT are off.");
    }
    if (id == "macroSpace")
        return on ("dlyOn") || on ("revOn") ? SlotState{} : dormantSlot ("OFF", "Dormant: DELAY and REVERB are off.");
    if (id == "macroLevel")
        return on ("riderOn") ? SlotState{} : dormantSlot ("OFF", "Dormant: the RIDER is off.");

    for (const auto& row : gatedControls)
        if (id == row.id)
        {
            if (!on (row.gate))
                return dormantSlot ("OFF", row.text);
            // An open gate ends the search but not the function, since tuneThroat has a further
            // condition below.
            break;
        }
    if (id == "tuneThroat")
    {
        // Both choices must round to 1: tunePath 1 with mode 0 is still dormant, as TRACK does not
        // use the Natural path.
        if ((int)std::round (raw ("tunePath")) == 1 && (int)std::round (raw ("mode")) == 1)
            return {};
        return dormantSlot ("CLASSIC",
                            "Natural path only; stored while the path in use is Classic (TRACK always runs Classic).");
    }
    // Reached by IDs with no rule and by gated controls whose switch is on: the default state is
    // neither locked nor dormant.
    return {};
}

juce::String slotTooltip (const juce::String& base, const SlotState& state)
{
    // lockedSentence begins with its own blank, while a reason does not, so only the second case
    // adds one.
    if (state.locked)
        return base + lockedSentence;
    if (state.badge.isNotEmpty())
        return base + " " + state.reason;
    return base;
}
} // namespace daskel::ui
