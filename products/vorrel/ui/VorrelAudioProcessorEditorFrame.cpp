#include "products/vorrel/ui/VorrelAudioProcessorEditor.h"

#include <algorithm>
#include <cmath>

namespace vorrel::ui
{
bool takePeakDb (std::atomic<float>& published, float& db)
{
    const float peak = published.exchange (-1.0f);
    if (peak < 0.0f)
        return false;
    db = peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f;
    return true;
}
} // namespace vorrel::ui

namespace
{
int roundedTenths (float db)
{
    return (int)std::round (db * 10.0f); // halves away from zero
}
} // namespace

bool VorrelAudioProcessorEditor::onFrame (double t)
{
    const bool reduced = vantor4::ui::detail::SharedSettingsFile::getBool (settings, "reduceVisualEffects", false);
    frameInterval = reduced ? 0.03 : 0.0125;
    pacer.minimumInterval = frameInterval; // the window's clock skips the ticks this frame would turn away

    if (lastUpdate >= 0.0 && t - lastUpdate < frameInterval)
        return true; // no step taken: nothing known to be still
    lastUpdate = t;

    const double dt = previousFrame >= 0.0 ? juce::jlimit (0.001, 0.1, t - previousFrame) : 0.016;
    previousFrame = t;

    if (shownUserPreset.isNotEmpty() || vorrelProcessor.shownPreset.restoreCount.load() != lastRestoreCount)
        refreshPresetLabel();

    // Heat: the ring glows up quickly and cools slowly.
    const float ratio = vorrelProcessor.saturationRatio.load (std::memory_order_relaxed);
    const float target = juce::jlimit (0.0f, 1.0f, (std::log10 (std::max (ratio, 0.0001f)) + 2.6f) / 2.2f);
    const double tau = target > coal.heat ? 0.045 : 0.4;
    coal.heat += (target - coal.heat) * (float)std::min (dt / tau, 1.0);
    // Still gliding toward its target, or a step shown: the frames keep coming.
    bool moving = std::abs (target - coal.heat) > 0.5f / 20.0f;
    const int level = juce::jlimit (0, 20, (int)std::round (20.0f * coal.heat));
    if (level != coal.level)
    {
        coal.level = level;
        coal.repaint();
        moving = true;
    }

    // Peaks: fast rise, slow fall; nothing new keeps the last target.
    vorrel::ui::takePeakDb (vorrelProcessor.inputPeakHold, inputPeakDb);
    vorrel::ui::takePeakDb (vorrelProcessor.outputPeakHold, outputPeakDb);
    const auto follow = [dt] (float& shown, float targetDb)
    {
        targetDb = juce::jlimit (-100.0f, 12.0f, targetDb);
        const double tauPeak = targetDb > shown ? 0.025 : 0.6;
        shown += (float)(1.0 - std::exp (-dt / tauPeak)) * (targetDb - shown);
    };
    follow (readout.inDisplayDb, inputPeakDb);
    follow (readout.outDisplayDb, outputPeakDb);
    const auto settled = [] (float shown, float targetDb)
    { return roundedTenths (shown) == roundedTenths (juce::jlimit (-100.0f, 12.0f, targetDb)); };
    moving = moving || !settled (readout.inDisplayDb, inputPeakDb) || !settled (readout.outDisplayDb, outputPeakDb);

    const int inTenths = roundedTenths (readout.inDisplayDb);
    const int outTenths = roundedTenths (readout.outDisplayDb);
    const bool powerOn = powerValue == nullptr || powerValue->load() > 0.5f;
    const bool autoOn = autoValue == nullptr || autoValue->load() > 0.5f;
    if (inTenths != readout.inTenths || outTenths != readout.outTenths || powerOn != readout.powerOn ||
        autoOn != readout.autoOn)
    {
        readout.inTenths = inTenths;
        readout.outTenths = outTenths;
        readout.powerOn = powerOn;
        readout.autoOn = autoOn;
        readout.repaint();
        moving = true;
    }
    pacer.frameMoved (moving);
    return moving;
}

bool VorrelAudioProcessorEditor::hasNews()
{
    const bool parameters = parameterWatch.takeChange();
    const bool restored = vorrelProcessor.shownPreset.restoreCount.load() != lastRestoreCount;
    if (parameters || restored)
        return true;
    const bool peaks = vorrelProcessor.inputPeakHold.load() >= 0.0f || vorrelProcessor.outputPeakHold.load() >= 0.0f;
    const bool heat = published.changed ({ vorrelProcessor.saturationRatio.load (std::memory_order_relaxed) });
    if (!peaks && !heat)
        return false;
    // A hidden window leaves the levels to the frames once it shows.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return true;
    // Steady audio publishes every block: the frame takes the levels now, and
    // only one that moves the ring or the readout brings the frames back.
    return onFrame (clock());
}
