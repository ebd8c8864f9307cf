/*
 * Advances the bus page by one frame and tells the caller whether it is still in motion. tick
 * first eases the drawn values toward their targets and then reads new targets from the
 * processor's atomics, so a new reading starts to move the meters on the following call. The
 * preset box, group chip and A/B label follow from the same pass. hasNews lists the sources that
 * tick reads, so that a caller can learn of a change without running a frame.
 */
#include "products/fennock/ui/BusView.h"

#include "products/fennock/FennockSummingAudioProcessor.h"
#include "products/fennock/ui/FennockLookAndFeel.h"

#include <cmath>

// The bus page's frame: meter ballistics, the push glow and knob tint, the
// group chip, the A/B label, the shown preset and the multi-bus warning.

namespace fennock
{
namespace
{
float toDb (float linear)
{
    return linear > 0.0f ? std::max (20.0f * std::log10 (linear), -120.0f) : -120.0f;
}

// Moves by a fraction of the remaining distance on each call, with no regard to elapsed time. From
// -60 toward -10 with a rise of 0.6, the first call lands on -30.
float glide (float value, float target, float rise, float fall)
{
    return value + (target - value) * (target > value ? rise : fall);
}
} // namespace

bool BusView::tick (float elapsedMs)
{
    // The rack's tick and resized can end in this view being deleted. After either one the pointer
    // is checked before another member is touched.
    juce::Component::SafePointer<BusView> safe (this);
    bool moving = advanceReveal (elapsedMs);
    // The call stands to the left of || so that it runs even when moving is already true. The
    // later lines keep to the same order.
    moving = rack.tick() || moving;
    if (safe == nullptr)
        return false;
    moving = modeSwitch.animate() || moving;

    phaseCell.value += (phaseTarget - phaseCell.value) * 0.3f;
    phaseCell.trail += (phaseTarget - phaseCell.trail) * 0.06f;
    moving = phaseCell.showChanges() || moving;

    levelCell.levelDb = glide (levelCell.levelDb, levelTarget, 0.6f, 0.09f);
    // A new peak restarts the hold at 30 calls. After those, the mark falls 0.6 dB a call and
    // stops at the level itself.
    if (levelCell.holdDb <= levelCell.levelDb)
    {
        levelCell.holdDb = levelCell.levelDb;
        levelHold = 30;
    }
    else if (levelHold < 1)
        levelCell.holdDb = std::max (levelCell.holdDb - 0.6f, levelCell.levelDb);
    else
        --levelHold;
    moving = levelCell.showChanges() || moving;
    // During the countdown the drawn values may stand still, so the gap between hold and level
    // keeps tick reporting motion until the mark has landed.
    moving = moving || levelCell.holdDb > levelCell.levelDb; // a held level has yet to fall

    busMeter.leftDb = glide (busMeter.leftDb, leftTarget, 0.65f, 0.08f);
    busMeter.rightDb = glide (busMeter.rightDb, rightTarget, 0.65f, 0.08f);
    busMeter.readoutDb = glide (busMeter.readoutDb, readoutTarget, 0.6f, 0.09f);
    // One hold mark serves both channels and follows the louder of them.
    const float m = std::max (busMeter.leftDb, busMeter.rightDb);
    if (busMeter.holdDb <= m)
    {
        busMeter.holdDb = m;
        meterHold = 36;
    }
    else if (meterHold < 1)
        busMeter.holdDb = std::max (busMeter.holdDb - 0.5f, m);
    else
        --meterHold;
    moving = busMeter.showChanges() || moving;
    moving = moving || busMeter.holdDb > m;

    pushGlow.amount += (glowTarget - pushGlow.amount) * 0.2f;
    pushGlow.floodBlend += (floodTarget - pushGlow.floodBlend) * 0.1f;
    // Compared with the painted values, not with the previous frame, so that steps too small to
    // see add up until they are worth a repaint.
    if (std::abs (pushGlow.amount - pushGlow.paintedAmount) > 0.004f ||
        std::abs (pushGlow.floodBlend - pushGlow.paintedBlend) > 0.01f)
    {
        pushGlow.repaint();
        moving = true;
    }

    if (rack.laneCount() != lastLaneCount)
    {
        lastLaneCount = rack.laneCount();
        resized();
        if (safe == nullptr)
            return false;
        moving = true;
    }

    moving = setDim (rack.soloActivity) || moving;

    const auto& rec = processor.record();
    const int shownGroup = group::clampGroup (rec.group.load (std::memory_order_relaxed)) + 1;
    if (groupChip.group != shownGroup)
    {
        groupChip.group = shownGroup;
        groupChip.repaint();
    }
    abButton.setButtonText (processor.usingB.load() ? "B" : "A");

    phaseTarget = juce::jlimit (-1.0f, 1.0f, processor.phaseCorrelation.load (std::memory_order_relaxed));
    levelTarget = readoutTarget = toDb (processor.busInputPeak.load (std::memory_order_relaxed));
    leftTarget = toDb (rec.peakL.load (std::memory_order_relaxed));
    rightTarget = toDb (rec.peakR.load (std::memory_order_relaxed));
    // The sign is dropped and 3 dB or more counts as full glow, so 1.5 dB gives 0.5.
    glowTarget = juce::jlimit (0.0f, 3.0f, std::abs (rec.gainReductionDb.load (std::memory_order_relaxed))) / 3.0f;
    floodTarget = floodValue != nullptr && floodValue->load() >= 0.5f ? 1.0f : 0.0f;

    // The knob's drawing reads these two slider properties. The 0.02 threshold spares it a repaint
    // for each tiny step of the glow.
    if (std::abs (pushGlow.amount - publishedWarm) > 0.02f || std::abs (pushGlow.floodBlend - publishedFlood) > 0.02f)
    {
        publishedWarm = pushGlow.amount;
        publishedFlood = pushGlow.floodBlend;
        auto& slider = pushKnob.getSlider();
        slider.getProperties().set (FennockLookAndFeel::pushWarmProperty, publishedWarm);
        slider.getProperties().set (FennockLookAndFeel::pushFloodProperty, publishedFlood);
        slider.repaint();
        moving = true;
    }

    if (processor.sharedName.restoreCount.load() != lastRestoreCount)
    {
        // Taken over before the comparison below, so that a restored program is not mistaken there
        // for a newly selected one.
        lastProgram = processor.getCurrentProgram();
        syncShownPreset();
    }
    const int current = processor.getCurrentProgram();
    // The select counter also catches a program being chosen again, which leaves the index
    // unchanged.
    if (current != lastProgram || processor.sharedName.selectCount.load() != lastSelectCount)
    {
        userPresets.clearCurrentName();
        fillPresetBox();
        lastSelectCount = processor.sharedName.selectCount.load();
        // Item ids are one above the program index because a ComboBox reserves id 0 for no
        // selection. Without notification, the change is not taken for a choice by the user.
        presetBox.setSelectedId (current + 1, juce::dontSendNotification);
    }

    const bool several = processor.groupRecord().busCount.load() > 1;
    if (several != multiBus)
    {
        multiBus = several;
        repaint();
    }
    return moving;
}

// When the rack already reports a change, the || skips the comparison of the published values,
// which are then compared on a later call.
bool BusView::hasNews()
{
    const auto& rec = processor.record();
    return rack.sourcesChanged() ||
           published.changed (
               { (double)rec.group.load (std::memory_order_relaxed), (double)rec.peakL.load (std::memory_order_relaxed),
                 (double)rec.peakR.load (std::memory_order_relaxed),
                 (double)rec.gainReductionDb.load (std::memory_order_relaxed),
                 (double)processor.phaseCorrelation.load (std::memory_order_relaxed),
                 (double)processor.busInputPeak.load (std::memory_order_relaxed), (double)processor.usingB.load(),
                 (double)processor.getCurrentProgram(), (double)processor.sharedName.restoreCount.load(),
                 (double)processor.sharedName.selectCount.load(), (double)processor.groupRecord().busCount.load() });
}
} // namespace fennock
