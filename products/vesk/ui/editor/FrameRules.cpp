#include "products/vesk/ui/editor/FrameRules.h"

#include "products/vesk/engine/EngineState.h"

#include <algorithm>
#include <cmath>

namespace vesk::ui::editor
{
std::array<GlowVoice, 64> glowVoicesOf (const vesk::VoiceSnapshotFrame& frame)
{
    std::array<GlowVoice, 64> voices{};
    for (size_t i = 0; i < voices.size(); ++i)
    {
        const auto& e = frame.entries[i];
        auto& v = voices[i];
        v.active = e.sounding;
        v.level = e.level;
        v.heatDb = e.driveGain;
        v.current = e.shownPitch;
        // A gliding voice runs from its start key toward the note it plays.
        const bool glides = e.pitchShown != e.shownPitch;
        v.note = glides ? juce::roundToInt (e.pitchShown) : (int)e.note;
        v.target = glides ? (float)e.note : e.shownPitch;
    }
    return voices;
}

void glowTargets (const GlowVoice* voices, int count, std::array<float, kGlowNotes>& targets,
                  std::vector<GlidePoint>& points)
{
    targets.fill (0.0f);
    points.clear();
    const auto keyIndex = [] (int note) { return std::clamp (note, 36, 96) - kLowestGlowNote; };
    for (int i = 0; i < count; ++i)
    {
        const auto& v = voices[i];
        if (!v.active || !(v.level > 0.002f))
            continue;
        const float w = std::clamp (v.heatDb / 18.0f, 0.0f, 1.0f);
        const float a = std::sqrt (std::clamp (v.level, 0.0f, 1.0f)) * (0.65f + 0.35f * w);
        auto& start = targets[(size_t)keyIndex (v.note)];
        const float note = (float)v.note;
        if (std::abs (v.target - v.current) > 0.02f && std::abs (v.target - note) > 0.05f)
        {
            const float f = std::clamp (1.0f - (v.current - note) / (v.target - note), 0.0f, 1.0f);
            start = std::max (start, a * f);
            const int k = juce::roundToInt (v.target);
            if (k >= 36 && k <= 96)
                targets[(size_t)(k - kLowestGlowNote)] =
                    std::max (targets[(size_t)(k - kLowestGlowNote)], a * (1.0f - f));
        }
        else
        {
            start = std::max (start, a);
        }
        points.push_back ({ std::clamp (v.current, 35.5f, 96.5f), a });
    }
}

void snapshotTargets (KeyGlow& glow, const vesk::VoiceSnapshotFrame& frame, float ms,
                      std::array<float, kGlowNotes>& targets)
{
    targets.fill (0.0f);
    glow.glidePoints.clear();
    if (frame.sequence != glow.lastSnapshot)
    {
        glow.lastSnapshot = frame.sequence;
        glow.snapshotAgeMs = 0.0f;
    }
    else
    {
        glow.snapshotAgeMs += ms;
    }
    if (glow.snapshotAgeMs >= 400.0f)
        return;
    const auto voices = glowVoicesOf (frame);
    glowTargets (voices.data(), (int)voices.size(), targets, glow.glidePoints);
}

bool advanceGlow (KeyGlow& glow, const std::array<float, kGlowNotes>& targets, const bool* pressed, float ms)
{
    bool changed = false;
    const float previousSwell = glow.swell;
    if (glow.introMs < 400.0f)
    {
        glow.introMs += ms;
        glow.swell = std::sin (std::min (1.0f, glow.introMs / 400.0f) * juce::MathConstants<float>::pi) * 0.12f;
    }
    else
    {
        glow.swell = 0.0f;
    }
    changed = std::abs (glow.swell - previousSwell) > 0.002f;

    const float rise = 1.0f - std::exp (-ms / 25.0f);
    const float fall = 1.0f - std::exp (-ms / 90.0f);
    for (size_t i = 0; i < targets.size(); ++i)
    {
        auto& level = glow.level[i];
        const float before = level;
        const float target = targets[i];
        level += (target - level) * (target > level ? rise : fall);
        if (level < 0.002f && target <= 0.0f)
            level = 0.0f;
        if (std::abs (level - before) > 0.002f)
            changed = true;
    }

    for (size_t i = 0; i < glow.down.size(); ++i)
    {
        const bool isDown = pressed != nullptr && pressed[i];
        if (isDown != glow.down[i])
        {
            glow.down[i] = isDown;
            changed = true;
            glow.baseDirty = true;
        }
    }

    float signature = 0.0f;
    for (const auto& p : glow.glidePoints)
        signature += p.strength * 997.0f + p.position * 13.0f;
    if (std::abs (signature - glow.pointsSignature) > 0.05f)
    {
        glow.pointsSignature = signature;
        changed = true;
    }
    if (changed)
        glow.compositeDirty = true;
    return changed;
}

float meterFraction (float levelDb)
{
    return std::clamp ((levelDb + 48.0f) / 48.0f, 0.0f, 1.0f);
}

bool advanceMeter (OutMeter& meter, float levelDb, float ms)
{
    const float level = meterFraction (std::isfinite (levelDb) ? levelDb : -120.0f);
    auto& s = meter.level;
    if (ms <= 0.0f)
    {
        s = level;
    }
    else
    {
        const float tau = level > s ? 10.0f : 300.0f;
        s += (level - s) * (1.0f - std::exp (-ms / tau));
    }

    const float step = std::max (ms, 0.0f);
    if (s >= meter.hold)
    {
        meter.hold = s;
        meter.holdMs = 1000.0f;
    }
    else if (meter.holdMs > 0.0f)
    {
        meter.holdMs -= step;
    }
    else
    {
        meter.hold = std::max (meter.hold - step / 1500.0f, s);
    }

    const int levelSteps = juce::roundToInt (s * 88.0f);
    const int holdSteps = juce::roundToInt (meter.hold * 88.0f);
    if (levelSteps == meter.levelSteps && holdSteps == meter.holdSteps)
        return false;
    meter.levelSteps = levelSteps;
    meter.holdSteps = holdSteps;
    return true;
}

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
    if (glow == state.glow)
        return false;
    state.glow = glow;
    return true;
}

bool LowKeepMark::operator== (const LowKeepMark& other) const
{
    return juce::approximatelyEqual (frequency, other.frequency) && label == other.label;
}

std::optional<LowKeepMark> lowKeepMarkFor (int page, std::optional<float> drvOn, std::optional<float> drvLowKeep)
{
    if (page != 0 && page != 4)
        return std::nullopt;
    if (!drvOn || !drvLowKeep || !(*drvOn > 0.5f) || !(*drvLowKeep >= 20.0f))
        return std::nullopt;
    return LowKeepMark{ *drvLowKeep, "Low Keep " + juce::String (juce::roundToInt (*drvLowKeep)) + " Hz" };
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
