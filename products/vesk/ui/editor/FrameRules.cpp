/*
 * Decides, from plain values alone, when the glow flips, what the low-keep mark says and which
 * pages the timer refreshes.
 */
#include "products/vesk/ui/editor/FrameRules.h"

namespace vesk::ui::editor
{
bool advancePlayGlow (PlayGlow& state, bool sounding, float ms)
{
    state.msSinceSound = sounding ? 0.0f : state.msSinceSound + ms;
    bool glow = false;
    if (state.msSinceSound < 1500.0f)
    {
        glow = state.latch || sounding;
        if (sounding)
            state.latch = true;
    }
    // PlayGlow starts with glow true and a huge silence, so a first silent call reports a change
    // and callers get to switch the glow off.
    if (glow == state.glow)
        return false;
    state.glow = glow;
    return true;
}

std::optional<LowKeepMark> lowKeepMarkFor (int page, std::optional<float> drvOn, std::optional<float> drvLowKeep)
{
    if (page != 0 && page != 4)
        return std::nullopt;
    // The comparisons are negated so that a NaN fails them too and gives no mark.
    if (!drvOn || !drvLowKeep || !(*drvOn > 0.5f) || !(*drvLowKeep >= 20.0f))
        return std::nullopt;
    return LowKeepMark{ *drvLowKeep, "Low Keep " + juce::String (juce::roundToInt (*drvLowKeep)) + " Hz" };
}

bool marksDiffer (const std::optional<LowKeepMark>& a, const std::optional<LowKeepMark>& b)
{
    if (a.has_value() != b.has_value())
        return true;
    if (!a)
        return false;
    return !juce::approximatelyEqual (a->frequency, b->frequency) || a->label != b->label;
}

bool refreshedByTimer (int page, bool shown)
{
    if (page == 0 || page == 2)
        return true;
    if (page == 4)
        return false;
    return shown;
}
} // namespace vesk::ui::editor
