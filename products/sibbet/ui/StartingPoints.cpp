/*
 * Writes a row of a fixed table into the plug-in's parameters and lists the same rows as menu
 * items. A row's index links the two: the menu gives row i the id i + 1, and applyStartingPoint
 * takes the index itself, so whoever handles a menu result has to subtract one. Rows of a group
 * must stay next to each other, because the menu starts a new section whenever the group text
 * changes from one row to the next. Applying a row goes through setAsGesture once per parameter,
 * so the host sees a series of separate edits and not one.
 */
#include "products/sibbet/ui/StartingPoints.h"

#include "products/sibbet/SibbetParameters.h"

namespace sibbet::ui
{
// clang-format off
const std::array<StartingPoint, numStartingPoints> startingPoints{ {
    { "Close Pop Lead",    "Female Vocal",      "close condenser, modern pop chain",  100, 7, 5200, 11500, 2,   0, 50, 0, 0, 100 },
    { "Bright Condenser",  "Female Vocal",      "airy capsule that spits at 8k",      110, 9, 4800, 12500, 2,  10, 55, 0, 0, 100 },
    { "Airy Ballad",       "Female Vocal",      "keeps the air, touches the esses",    85, 5, 5500, 11000, 2, -10, 45, 0, 0, 100 },
    { "Soprano Belt",      "Female Vocal",      "high tessitura, hot top octave",     105, 8, 6000, 13000, 2,   5, 55, 0, 0, 100 },
    { "Whisper Track",     "Female Vocal",      "whisper is mostly sibilance; easy",   70, 4, 5000, 12000, 0, -15, 40, 0, 0, 100 },
    { "Dark Male VO",      "Male Vocal",        "low voice, esses sit low too",       100, 7, 3200,  7500, 2,   0, 55, 0, 0, 100 },
    { "Baritone Crooner",  "Male Vocal",        "ribbon-warm, only the edges",         90, 6, 3000,  7000, 2, -10, 50, 0, 0, 100 },
    { "Rock Lead",         "Male Vocal",        "driven chain sharpens every S",      105, 8, 3800,  9000, 2,  10, 55, 0, 0, 100 },
    { "Tenor Pop",         "Male Vocal",        "bright male lead, pop top end",      100, 7, 4200,  9500, 2,   0, 50, 0, 0, 100 },
    { "Fast Rap",          "Spoken & Rap",      "dense flow, quick close events",     105, 8, 4500, 10500, 2,  20, 55, 0, 0, 100 },
    { "Podcast Spoken",    "Spoken & Rap",      "conversational mic, mid distance",    95, 6, 4000,  9000, 2,   0, 50, 0, 0, 100 },
    { "Broadcast VO",      "Spoken & Rap",      "proximity chain, compressed hard",   100, 7, 3600,  8500, 2,   5, 55, 0, 0, 100 },
    { "Audiobook Soft",    "Spoken & Rap",      "intimate level, gentle hand",         85, 5, 4200,  9500, 2, -10, 45, 0, 0, 100 },
    { "BV Blend",          "Stacks",            "stacked backers, tilt not surgery",  100, 8, 5000, 12000, 0,   0, 50, 0, 0, 100 },
    { "Wide Stack Sides",  "Stacks",            "sizzle lives in the sides only",     100, 8, 5500, 12500, 0,   0, 50, 0, 2,  60 },
    { "Duet Unlinked",     "Stacks",            "two voices L/R, each rides alone",   100, 7, 4500, 10500, 2,   0, 50, 0, 0,  20 },
    { "Hi-Hat Tamer",      "Cymbals & Strings", "per-hit bite control",               100, 9, 6500, 14000, 2,  25, 60, 0, 0, 100 },
    { "Cymbal Wash",       "Cymbals & Strings", "overheads, ease the wash",            90, 6, 7000, 16000, 0,  10, 45, 0, 0, 100 },
    { "Acoustic Sparkle",  "Cymbals & Strings", "steel-string zing, kept alive",       85, 5, 5500, 12000, 0,   0, 45, 0, 0, 100 },
    { "Vocal Bus Glue",    "Bus & Live",        "gentle catch-all after the blend",    90, 5, 4500, 11000, 0,  -5, 45, 0, 0, 100 },
    { "Full Mix De-Harsh", "Bus & Live",        "master-bus harshness, feather it",    80, 4, 5000,  9500, 0, -10, 40, 0, 0, 100 },
    { "Streaming Sheen",   "Bus & Live",        "post-limiter top-end sheen",          85, 4, 6000, 12000, 0,   0, 45, 0, 0, 100 },
    { "Live Stage Vocal",  "Bus & Live",        "zero latency; Split runs honest",    100, 8, 4200,  9500, 1,  10, 55, 1, 0, 100 },
    { "Tracking Monitor",  "Bus & Live",        "cue-mix safety while cutting",        90, 6, 4500, 10000, 0,   0, 50, 1, 0, 100 },
} };
// clang-format on

namespace
{
// Takes the value in the parameter's own units, such as 5200 for bandLo, and hands the host the 0
// to 1 value it expects.
void setAsGesture (juce::AudioProcessorValueTreeState& state, sibbet::Param id, float value)
{
    auto* parameter = state.getParameter (sibbet::paramId (id));
    // An id the state doesn't hold is skipped, so the remaining values of a starting point still
    // get applied.
    if (parameter == nullptr)
        return;
    const auto& range = parameter->getNormalisableRange();
    parameter->beginChangeGesture();
    // Snapping comes before the conversion, so a table value outside the range or between two
    // steps lands on a legal one first. The begin and end calls around it let a host record the
    // change as one finished touch of the control.
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    parameter->endChangeGesture();
}
} // namespace

void applyStartingPoint (juce::AudioProcessorValueTreeState& state, int index)
{
    // Has to precede the table access, since std::array's operator[] does no bounds check.
    if (index < 0 || index >= numStartingPoints)
        return;
    using sibbet::Param;
    const auto& p = startingPoints[(size_t)index];
    // Ten values come from the row and the last four are fixed zeros, so a threshold mode, offset
    // or trim set earlier can't colour the new starting point. Choice indexes are cast to float
    // because every entry shares one type: style 2 travels as 2.0.
    const std::pair<Param, float> values[] = {
        { Param::amount, p.amount },
        { Param::range, p.range },
        { Param::bandLo, p.bandLo },
        { Param::bandHi, p.bandHi },
        { Param::style, (float)p.style },
        { Param::speed, p.speed },
        { Param::sensitivity, p.sensitivity },
        { Param::latencyMode, (float)p.latencyMode },
        { Param::stereoMode, (float)p.stereoMode },
        { Param::channelLink, p.channelLink },
        { Param::thresholdMode, 0.0f },
        { Param::thresholdOffset, 0.0f },
        { Param::attackTrim, 0.0f },
        { Param::releaseTrim, 0.0f },
    };
    for (const auto& [id, value] : values)
        setAsGesture (state, id, value);
}

void addStartingPointItems (juce::PopupMenu& menu)
{
    // Differs from the first row's group, which is why the first row gets a header too.
    juce::String previousGroup;
    for (int i = 0; i < numStartingPoints; ++i)
    {
        const auto& p = startingPoints[(size_t)i];
        const juce::String group (juce::CharPointer_UTF8 (p.group));
        if (group != previousGroup)
        {
            // Row 13, "BV Blend", is the first of "Stacks". The test sits inside the group change,
            // so inserting or moving rows above it means changing the 13 as well: if row 13 no
            // longer opened a group, there would be no column break at all.
            if (i == 13 && menu.getNumItems() > 0)
                menu.addColumnBreak();
            menu.addSectionHeader (group);
            previousGroup = group;
        }
        // Ids start at 1 because a JUCE popup menu returns 0 when it is dismissed without a
        // choice. Row 0 thus has id 1 and row 23 has id 24.
        menu.addItem (i + 1, juce::String (juce::CharPointer_UTF8 (p.name)), true, false);
    }
}
} // namespace sibbet::ui
