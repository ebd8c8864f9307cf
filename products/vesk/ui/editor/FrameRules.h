#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The editor's per-frame and timed rules as plain functions over plain
// state: the play glow, the key bed's low-keep mark and which pages the
// timed refresh reaches.
namespace vesk::ui::editor
{
// Whether pages and knobs glow: off until the first voice sounds, on until
// 1500 ms after the last fell silent.
struct PlayGlow
{
    bool glow = true, latch = false;
    float msSinceSound = 1.0e9f;
};

// True when the glow changed.
bool advancePlayGlow (PlayGlow& state, bool sounding, float ms);

struct LowKeepMark
{
    float frequency = 0.0f;
    juce::String label;
};

// The key bed's mark on the Play and Drive pages while the drive keeps its
// lows (drvOn on, drvLowKeep at least 20 Hz); absent otherwise.
std::optional<LowKeepMark> lowKeepMarkFor (int page, std::optional<float> drvOn, std::optional<float> drvLowKeep);

// Whether two marks differ: one present and the other not, or frequencies
// or labels that differ.
bool marksDiffer (const std::optional<LowKeepMark>& a, const std::optional<LowKeepMark>& b);

// Whether the timed refresh reaches a page: Play and Source always, Drive
// never, the others while shown.
bool refreshedByTimer (int page, bool shown);
} // namespace vesk::ui::editor
