/*
 * Holds the table of the eight stages and builds the list of control sections for a stage.
 * stageSections copies the stage's main pairs into a first section, then adds sections for stages
 * 2, 3 and 6 from IDs written out in the function itself. bandIsCut reads a band's type through a
 * callback from the caller, so nothing here keeps state between calls. The stage number is the row
 * index, so the order of the rows matters, and the IDs are plain strings that the compiler can't
 * check.
 */
#include "products/daskel/ui/StageTable.h"

#include <algorithm>
#include <cmath>

namespace daskel::hw
{
// clang-format off
const std::array<StageInfo, numStages> stageTable{ {
    { "IN", nullptr,
      { { { "inGain", "IN GAIN" }, { "inHpFreq", "HP FREQ" }, { "gateThresh", "THRESH" }, { "gateRange", "RANGE" },
          { "breathAmt", "BREATH" }, { "cleanAmt", "FLOOR" } } },
      { { { "inHpOn", "HP" }, { "gateOn", "GATE" }, { "gateRelease", "REL" }, { "breathOn", "BREATH" },
          { "breathSens", "SENS" }, { "cleanOn", "CLEAN" } } } },
    { "TUNE", "tuneOn",
      { { { "tuneAmount", "AMOUNT" }, { "tuneSpeed", "SPEED" }, { "tuneHumanize", "HUMANIZE" },
          { "tuneThroat", "THROAT" } } },
      { { { "tuneOn", "ENGAGE" }, { "tunePath", "PATH" }, { "tuneKey", "KEY" }, { "tuneScale", "SCALE" } } } },
    { "SHAPE", "dhOn",
      { { { "dhAmt", "DE-HARSH" }, { "deAmt", "DE-ESS" }, { "eq1Gain", "LOW" }, { "eq2Gain", "BODY" },
          { "eq4Gain", "PRESENCE" }, { "eq5Gain", "TOP" } } },
      { { { "dhOn", "DE-HARSH" }, { "dhSpeed", "DH SPEED" }, { "deOn", "DE-ESS" }, { "deFreq", "DE FREQ" },
          { "deListen", "LISTEN" }, { "eq3Gain", "MID" }, { "eq1Type", "LOW TYPE" }, { "eq5Type", "TOP TYPE" } } } },
    { "COMP", "c1On",
      { { { "c1Amount", "FET AMT" }, { "c1Speed", "FET SPEED" }, { "c1Blend", "FET BLEND" }, { "c2Amount", "OPTO AMT" },
          { "c2Blend", "OPTO BLEND" } } },
      { { { "c1On", "FET" }, { "c2On", "OPTO" }, { "c1Manual", "MANUAL" }, { "c1Thresh", "THRESH" },
          { "c1Ratio", "RATIO" }, { "c1Attack", "ATTACK" }, { "c1Release", "RELEASE" }, { "c1ScHp", "SC HP" } } } },
    { "COLOR", "satOn",
      { { { "satDrive", "DRIVE" }, { "satTone", "TONE" }, { "satMix", "MIX" }, { "airAmt", "AIR" },
          { "airFreq", "AIR FREQ" } } },
      { { { "satOn", "SAT" }, { "satType", "CHARACTER" }, { "airOn", "AIR" } } } },
    { "DOUBLE", "dblOn",
      { { { "dblDetune", "DETUNE" }, { "dblTime", "TIME" }, { "dblFormant", "FORMANT" }, { "dblWidth", "WIDTH" },
          { "dblLevel", "LEVEL" } } },
      { { { "dblOn", "ENGAGE" }, { "dblVoices", "VOICES" } } } },
    { "SPACE", "revOn",
      { { { "dlyMix", "DLY MIX" }, { "dlyFeedback", "FEEDBACK" }, { "dlyDuck", "DLY DUCK" }, { "revMix", "REV MIX" },
          { "revDecay", "DECAY" }, { "revDuck", "REV DUCK" } } },
      { { { "dlyOn", "DELAY" }, { "dlySync", "SYNC" }, { "dlyTone", "DLY TONE" }, { "dlyPingPong", "PING PONG" },
          { "revOn", "REVERB" }, { "revSpace", "SPACE" }, { "revPreDelay", "PRE" }, { "revTone", "REV TONE" },
          { "revWidth", "WIDTH" } } } },
    { "LEVEL", "riderOn",
      { { { "riderTarget", "TARGET" }, { "riderSpeed", "SPEED" }, { "riderRange", "RANGE" }, { "limCeiling", "CEILING" },
          { "outGain", "OUT" } } },
      { { { "riderOn", "RIDER" }, { "limOn", "LIMIT" } } } },
} };
// clang-format on

std::vector<StageSection> stageSections (int stage)
{
    // The assert reports a bad index in debug builds, and the clamp keeps the lookup inside the
    // table in release builds too. The comparisons further down use the unclamped number, so stage
    // 9 would get LEVEL's pairs and no extra sections.
    jassert (stage >= 0 && stage < numStages);
    const auto& row = stageTable[(size_t)std::clamp (stage, 0, numStages - 1)];

    std::vector<StageSection> sections (1);
    sections[0].title = "MAIN";
    for (const auto& pair : row.main)
    {
        // Slots left out of the table keep ControlRef's null ID, so the first null marks the end.
        // A row that filled all ten slots would end with the loop instead.
        if (pair.id == nullptr)
            break;
        sections[0].controls.emplace_back (pair.id, pair.label);
    }

    // Appends one finished section. push_back may move the vector's storage, so don't hold a
    // reference to sections[0] across a call.
    const auto section =
        [&sections] (const juce::String& title, std::initializer_list<std::pair<const char*, const char*>> controls)
    {
        StageSection s;
        s.title = title;
        for (const auto& [id, label] : controls)
            s.controls.emplace_back (id, label);
        sections.push_back (std::move (s));
    };

    if (stage == 2)
    {
        // The IDs are put together from the band number: n = 3 gives eq3On, eq3Freq, eq3Q and
        // eq3Gain.
        for (int n = 1; n <= 5; ++n)
        {
            StageSection band;
            band.title = "BAND " + juce::String (n);
            const auto eq = "eq" + juce::String (n);
            band.controls = {
                { eq + "On", "ENGAGE" }, { eq + "Freq", "FREQUENCY" }, { eq + "Q", "Q" }, { eq + "Gain", "GAIN" }
            };
            // Just the two outer bands get a type control, the same two that bandIsCut answers
            // for.
            if (n == 1 || n == 5)
                band.controls.emplace_back (eq + "Type", "TYPE");
            sections.push_back (std::move (band));
        }
    }
    else if (stage == 3)
    {
        // Renames the first section and lets the knee join the c1 pairs copied from the table. The
        // table's c2On pair stays here as well, so that switch appears in both sections.
        sections[0].title = "FET";
        sections[0].controls.emplace_back ("c1Knee", "KNEE");
        section ("OPTO", { { "c2On", "ENGAGE" },
                           { "c2Manual", "MANUAL" },
                           { "c2Speed", "SPEED" },
                           { "c2Thresh", "THRESH" },
                           { "c2Ratio", "RATIO" },
                           { "c2Knee", "KNEE" },
                           { "c2Attack", "ATTACK" },
                           { "c2Release", "RELEASE" },
                           { "c2ScHp", "SC HP" } });
    }
    else if (stage == 6)
    {
        // The first section keeps its nine pairs from the table. The two sections below list the
        // same IDs again, and dlyTimeMs is the one they add.
        sections[0].title = "OVERVIEW";
        section ("DELAY", { { "dlyOn", "ENGAGE" },
                            { "dlySync", "SYNC" },
                            { "dlyTimeMs", "FREE TIME" },
                            { "dlyTone", "TONE" },
                            { "dlyPingPong", "PING PONG" } });
        section ("REVERB", { { "revOn", "ENGAGE" },
                             { "revSpace", "SPACE" },
                             { "revPreDelay", "PRE-DELAY" },
                             { "revTone", "TONE" },
                             { "revWidth", "WIDTH" } });
    }
    return sections;
}

bool bandIsCut (const std::function<float (const juce::String&)>& realValue, int band)
{
    // Calling an empty std::function throws, so it is tested before use.
    if ((band != 1 && band != 5) || !realValue)
        return false;
    // The value arrives as a float, so it is rounded before the cast: 1.9999 counts as 2, where a
    // bare cast would give 1.
    return (int)std::round (realValue (band == 1 ? "eq1Type" : "eq5Type")) == 2;
}
} // namespace daskel::hw
