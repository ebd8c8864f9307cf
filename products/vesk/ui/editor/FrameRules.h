#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vesk
{
struct VoiceSnapshotFrame;
}

// The editor's per-frame and timed rules as plain functions over plain
// state: key glow, the output meter, the play glow, the low-keep mark and
// which pages the timed refresh reaches.
namespace vesk::ui::editor
{
inline constexpr int kLowestGlowNote = 36;
inline constexpr int kGlowNotes = 61; // notes 36..96

// One voice as the glow sees it: pitches as fractional note numbers (the
// target equals the current pitch when the voice does not glide).
struct GlowVoice
{
    bool active = false;
    int note = 60;
    float current = 60.0f, target = 60.0f;
    float level = 0.0f;
    float heatDb = 0.0f;
};

struct GlidePoint
{
    float position = 0.0f, strength = 0.0f;
};

// The key bed's glow, advanced by the tick.
struct KeyGlow
{
    std::array<float, kGlowNotes> level{};
    std::array<bool, kGlowNotes> down{};
    std::vector<GlidePoint> glidePoints; // keeps its capacity between frames
    float pointsSignature = 0.0f;
    float introMs = 0.0f, swell = 0.0f;
    std::uint64_t lastSnapshot = 0;
    float snapshotAgeMs = 0.0f;
    bool baseDirty = true, compositeDirty = true;
};

// The voice entries of a published snapshot frame in the glow's terms.
std::array<GlowVoice, 64> glowVoicesOf (const vesk::VoiceSnapshotFrame& frame);

// Glow targets of notes 36..96 from the voices; fills the glide points.
void glowTargets (const GlowVoice* voices, int count, std::array<float, kGlowNotes>& targets,
                  std::vector<GlidePoint>& points);

// The targets of one frame from the newest snapshot: a snapshot whose
// stamp has not changed for 400 ms is stale and lights no key.
void snapshotTargets (KeyGlow& glow, const vesk::VoiceSnapshotFrame& frame, float ms,
                      std::array<float, kGlowNotes>& targets);

// Moves the glow toward its targets over ms (rise 25 ms, fall 90 ms), the
// intro swell and the pressed keys; true when the key bed must repaint.
// `pressed` (may be null) holds the keyboard state of notes 36..96.
bool advanceGlow (KeyGlow& glow, const std::array<float, kGlowNotes>& targets, const bool* pressed, float ms);

// The output cheek's meter: level and held peak (0..1) and their 88 steps.
struct OutMeter
{
    float level = 0.0f, hold = 0.0f, holdMs = 0.0f;
    int levelSteps = 0, holdSteps = 0;
};

// -48 dB and below read empty, 0 dB and above full.
float meterFraction (float levelDb);

// One frame of the meter; true when a shown step changed.
bool advanceMeter (OutMeter& meter, float levelDb, float ms);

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
    bool operator== (const LowKeepMark& other) const;
    bool operator!= (const LowKeepMark& other) const { return !(*this == other); }
};

// The key bed's mark on the Play and Drive pages while the drive keeps its
// lows (drvOn on, drvLowKeep at least 20 Hz); absent otherwise.
std::optional<LowKeepMark> lowKeepMarkFor (int page, std::optional<float> drvOn, std::optional<float> drvLowKeep);

// Whether the timed refresh reaches a page: Play and Source always, Drive
// never, the others while shown.
bool refreshedByTimer (int page, bool shown);
} // namespace vesk::ui::editor
