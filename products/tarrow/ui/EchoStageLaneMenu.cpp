/*
 * Builds a lane's popup menu from current parameter values, shows it asynchronously and applies
 * the chosen item as gestures under one named undo transaction. The item ids link the steps: they
 * are given to the menu, come back as its result and index the undo names. Separately,
 * updateReadout turns the active drag, wheel or hover target into label and value rows with their
 * widths and an anchor point.
 */
#include "products/tarrow/SkerrowDelayAudioProcessor.h"
#include "products/tarrow/ui/EchoStageDisplay.h"
#include "products/tarrow/ui/ParameterGesture.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

// The lane menu and the readout that names the value being changed.
namespace skerrowui
{
// The ticks show the values at the time of building. An open menu does not follow later changes.
juce::PopupMenu EchoStageDisplay::buildLaneMenu (int laneIndex) const
{
    const auto& l = lanes[(size_t)laneIndex];
    const int character = juce::jlimit (0, 3, juce::roundToInt (readRaw (l.characterRaw, 1.0f)));
    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String ("Engine ") + (laneIndex == 0 ? "A" : "B") + "  " + characterName (character));
    menu.addItem (toggleOn, "Engine on", true, readRaw (l.onRaw, 1.0f) > 0.5f);
    menu.addItem (toggleSync, "Sync to host", true, readRaw (l.syncRaw, 1.0f) > 0.5f);
    menu.addItem (toggleReverse, "Reverse repeats", true, readRaw (l.reverseRaw, 0.0f) > 0.5f);
    menu.addSeparator();
    menu.addItem (resetTime, "Reset time");
    menu.addItem (resetFeedback, "Reset feedback");
    menu.addItem (resetDepth, "Reset depth");
    menu.addItem (resetEngine, "Reset this engine");
    menu.addSeparator();
    menu.addItem (copyToOther, laneIndex == 0 ? "Copy A to B" : "Copy B to A");

    return menu;
}

void EchoStageDisplay::showLaneMenu (int laneIndex)
{
    juce::Component::SafePointer<EchoStageDisplay> safe (this);
    // Open gestures end before the menu appears, and the touch callback may delete the component.
    if (!touchLane (laneIndex))
        return;

    auto menu = buildLaneMenu (laneIndex);
    // The call returns at once, so the callback can run after the component is gone and holds a
    // SafePointer instead of this. Result 0 means the menu was dismissed.
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition().withParentComponent (getTopLevelComponent()),
                        [safe, laneIndex] (int result)
                        {
                            if (safe != nullptr && result != 0)
                                safe->applyLaneMenuResult (laneIndex, result);
                        });
}

void EchoStageDisplay::applyLaneMenuResult (int laneIndex, int item)
{
    // Indexed by item id, so the order must match the ids. The table ends at index 7 while ids up
    // to 8 are let through; the copy item takes its name from the conditional below and has to be
    // the one with id 8.
    static const char* itemTexts[] = { "",
                                       "Reset time",
                                       "Reset feedback",
                                       "Reset depth",
                                       "Reset this engine",
                                       "Sync to host",
                                       "Reverse repeats",
                                       "Engine on" };
    if (item < 1 || item > 8)
        return;
    processor.undoManager.beginNewTransaction (item == copyToOther ? (laneIndex == 0 ? "Copy A to B" : "Copy B to A")
                                                                   : itemTexts[item]);
    const auto param = [this, laneIndex] (const char* s) { return engineParameter (laneIndex, s); };
    // Flips around 0.5 and treats an absent parameter as success.
    const auto toggle = [this] (juce::RangedAudioParameter* p)
    { return p == nullptr || setAsGesture (p, p->getValue() > 0.5f ? 0.0f : 1.0f, *this); };

    switch (item)
    {
    case resetTime:
        // Time and division are both reset, so the item works whether or not the lane is synced.
        // The second needs the first to return true, since the component may be gone.
        if (resetAsGesture (param ("time"), *this))
            resetAsGesture (param ("division"), *this);
        break;
    case resetFeedback:
        resetAsGesture (param ("feedback"), *this);
        break;
    case resetDepth:
        resetAsGesture (param ("depth"), *this);
        break;
    case toggleSync:
        toggle (param ("sync"));
        break;
    case toggleReverse:
        toggle (param ("reverse"));
        break;
    case toggleOn:
        toggle (param ("on"));
        break;
    case resetEngine:
    case copyToOther:
        // Each of the 21 parameters in its own gesture; copies go to the other engine.
        for (const auto* s : engineSuffixes())
        {
            // Reset writes this engine's parameter. Copy reads it and writes its normalised value
            // to the same suffix on engine 1 - laneIndex, skipping absent ones.
            auto* p = param (s);
            const bool alive = item == resetEngine ? resetAsGesture (p, *this)
                                                   : p == nullptr || setAsGesture (engineParameter (1 - laneIndex, s),
                                                                                   p->getValue(), *this);
            // The next pass would use members again, so the loop has to stop here.
            if (!alive)
                return;
        }
        break;
    default:
        break;
    }
}

// Picks one source in the order drag, recent wheel, hover. With no target the row count stays 0,
// and the anchor and hold time keep their old values.
void EchoStageDisplay::updateReadout()
{
    readoutRows = 0;
    readoutLabelWidth = readoutValueWidth = 0.0f;

    int laneIndex = -1;
    StageDragKind kind = StageDragKind::none;
    bool altWheel = false;
    if (drag.lane >= 0)
    {
        laneIndex = drag.lane;
        kind = drag.kind;
    }
    else if (wheelLane >= 0)
    {
        laneIndex = wheelLane;
        kind = wheelKind;
        altWheel = wheelUsedAlt;
    }
    else
    {
        laneIndex = hover.lane;
        kind = (StageDragKind)(int)hover.part;
    }
    if (laneIndex < 0 || kind == StageDragKind::none)
        return;

    const auto labelFont = vantor4::glass::makeKernedFont (8.5f, 0.18f, true);
    const auto valueFont = vantor4::glass::makeFont (13.0f, true);
    const auto& l = lanes[(size_t)laneIndex];
    const auto add = [&] (const juce::String& label, const juce::String& value)
    {
        if (readoutRows >= 3)
            return;
        readoutLabels[(size_t)readoutRows] = label;
        readoutValues[(size_t)readoutRows] = value;
        // Both widths grow to the widest row, so the rows can line up in two columns.
        readoutLabelWidth = juce::jmax (readoutLabelWidth, labelFont.getStringWidthFloat (label));
        readoutValueWidth = juce::jmax (readoutValueWidth, valueFont.getStringWidthFloat (value));
        ++readoutRows;
    };

    // A head drag shows time and depth together; an Alt wheel changes depth alone and drops this
    // row.
    if ((kind == StageDragKind::timeAndDepth || kind == StageDragKind::time) && !altWheel)
    {
        juce::String value;
        if (readRaw (l.syncRaw, 1.0f) > 0.5f)
            value =
                skerrow::noteDivisions()[(size_t)juce::jlimit (0, 20, juce::roundToInt (readRaw (l.divisionRaw, 13)))]
                    .label;
        else
        {
            const float t = readRaw (l.timeRaw, 500.0f);
            // 500 reads "500.0 ms" and 1500 reads "1.50 s".
            value = t < 1000.0f ? juce::String (t, 1) + " ms" : juce::String (t / 1000.0f, 2) + " s";
        }
        add ("TIME", value);
    }
    if (kind == StageDragKind::timeAndDepth)
    {
        const float d = readRaw (l.depthRaw, 0.0f);
        juce::String value = "MID";
        // Depths that would round to 0 stay "MID"; 30 reads "30 BACK" and -30 reads "30 FRONT".
        if (std::abs (d) >= 0.5f)
            value = juce::String (juce::roundToInt (std::abs (d))) + (d > 0.0f ? " BACK" : " FRONT");
        add ("DEPTH", value);
    }
    if (kind == StageDragKind::feedback)
        add ("FEEDBACK", juce::String (juce::roundToInt (readRaw (l.feedbackRaw, 40.0f))) + " %");

    // Feedback is shown at the last repeat, or at the head when no repeat has a radius.
    readoutAnchor = kind == StageDragKind::feedback && l.lastRepeatRadius > 0.0f ? l.lastRepeatPoint : l.headPoint;
    // Raises the hold to at least 850 without shortening a longer one.
    readoutHoldMs = juce::jmax (850.0f, readoutHoldMs);
}
} // namespace skerrowui
