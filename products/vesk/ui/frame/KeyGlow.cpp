/*
 * Turns voice snapshots and held keys into per-key glow levels, glide points and dirty flags, one
 * display frame at a time. advanceKeyGlow gathers a brightness target per key through glowVoiceOf
 * and glowTargets, then eases the stored levels towards those targets. The state passed in carries
 * levels, snapshot age, intro time and the last signature between frames, so each call builds on
 * the ones before it.
 */
#include "products/vesk/ui/frame/KeyGlow.h"

#include "products/vesk/engine/EngineState.h"

#include <cmath>

namespace vesk::ui::frame
{
namespace key_glow
{
constexpr float kLit = 0.002f;
constexpr float kStaleMs = 400.0f;
constexpr float kIntroMs = 400.0f;
} // namespace key_glow

GlowVoice glowVoiceOf (const ::vesk::VoiceSnapshotEntry& e)
{
    GlowVoice v;
    v.active = e.sounding;
    v.current = e.shownPitch;
    v.level = e.level;
    v.heatDb = e.driveGain;
    // The engine reports the glide's start in pitchShown while the voice glides.
    if (e.pitchShown != e.shownPitch)
    {
        v.note = juce::roundToInt (e.pitchShown);
        v.target = (float)e.note;
    }
    else
    {
        v.note = e.note;
        v.target = e.shownPitch;
    }
    return v;
}

// Merges into targets by maximum and appends to points, so it can run once per voice; the caller
// zeroes and clears both beforehand.
void glowTargets (const GlowVoice* voices, int count, std::array<float, KeyBed::numNotes>& targets,
                  std::vector<KeyBed::GlidePoint>& points)
{
    constexpr int first = KeyBed::firstNote, last = KeyBed::lastNote;
    for (int n = 0; n < count; ++n)
    {
        const auto& v = voices[n];
        if (!v.active || !(v.level > key_glow::kLit))
            continue;
        const float w = juce::jlimit (0.0f, 1.0f, v.heatDb / 18.0f);
        // The square root lifts quiet voices and heat adds the last 35 percent. A level of 0.25 at
        // 9 dB gives w = 0.5 and a = 0.5 * 0.825 = 0.4125.
        const float a = std::sqrt (juce::jlimit (0.0f, 1.0f, v.level)) * (0.65f + 0.35f * w);
        const int key = juce::jlimit (first, last, v.note);
        auto& own = targets[(size_t)(key - first)];
        const float note = (float)v.note;
        if (std::abs (v.target - v.current) > 0.02f && std::abs (v.target - note) > 0.05f)
        {
            // f is the share still on the starting key. Gliding from 60 to 64 with the pitch at
            // 61, f is 0.75, so key 60 gets 0.75a and key 64 gets 0.25a. The test above keeps the
            // divisor away from zero.
            const float f = juce::jlimit (0.0f, 1.0f, 1.0f - (v.current - note) / (v.target - note));
            own = juce::jmax (own, a * f);
            const int k = juce::roundToInt (v.target);
            if (k >= first && k <= last)
                targets[(size_t)(k - first)] = juce::jmax (targets[(size_t)(k - first)], a * (1.0f - f));
        }
        else
            own = juce::jmax (own, a);
        points.push_back ({ juce::jlimit (35.5f, 96.5f, v.current), a });
    }
}

bool advanceKeyGlow (KeyBed::GlowState& glow, const juce::MidiKeyboardState& keys, float ms)
{
    const ::vesk::VoiceSnapshotFrame* frame = nullptr;
    if (glow.snapshotSource != nullptr)
        frame = &glow.snapshotSource->read();
    return advanceKeyGlow (glow, frame, keys, ms);
}

bool advanceKeyGlow (KeyBed::GlowState& glow, const ::vesk::VoiceSnapshotFrame* frame,
                     const juce::MidiKeyboardState& keys, float ms)
{
    std::array<float, KeyBed::numNotes> targets{};
    glow.glidePoints.clear();

    if (frame != nullptr)
    {
        if (frame->sequence != glow.lastSnapshot)
        {
            glow.lastSnapshot = frame->sequence;
            glow.snapshotAgeMs = 0.0f;
        }
        else
            glow.snapshotAgeMs += ms;

        // After 400 ms without a new sequence number the entries are ignored, so the targets stay
        // zero and the keys fade instead of staying lit.
        if (glow.snapshotAgeMs < key_glow::kStaleMs)
            for (const auto& entry : frame->entries)
            {
                const auto voice = glowVoiceOf (entry);
                glowTargets (&voice, 1, targets, glow.glidePoints);
            }
    }

    bool changed = false;
    const float previousSwell = glow.swell;
    if (glow.introMs < key_glow::kIntroMs)
    {
        glow.introMs += ms;
        // Half a sine wave: the swell peaks at 0.12 after 200 ms and is back near zero at 400 ms.
        glow.swell =
            std::sin (juce::jmin (1.0f, glow.introMs / key_glow::kIntroMs) * juce::MathConstants<float>::pi) * 0.12f;
    }
    else
        glow.swell = 0.0f;
    changed = std::abs (glow.swell - previousSwell) > key_glow::kLit;

    // Exponential steps based on elapsed time keep the easing speed independent of the frame rate.
    const float rise = 1.0f - std::exp (-ms / 25.0f);
    const float fall = 1.0f - std::exp (-ms / 90.0f);
    for (size_t i = 0; i < targets.size(); ++i)
    {
        auto& level = glow.level[i];
        const float before = level;
        level += (targets[i] - level) * (targets[i] > level ? rise : fall);
        // Easing only approaches zero, so a faint level without a target is snapped to it.
        if (level < key_glow::kLit && targets[i] <= 0.0f)
            level = 0.0f;
        changed = changed || std::abs (level - before) > key_glow::kLit;

        // The mask covers all 16 MIDI channels.
        const bool pressed = keys.isNoteOnForChannels (0xffff, KeyBed::firstNote + (int)i);
        if (pressed != glow.down[i])
        {
            glow.down[i] = pressed;
            glow.baseDirty = true;
            changed = true;
        }
    }

    // Folds the points into one number, so a moving glide can mark the composite even when no key
    // level changed enough.
    float signature = 0.0f;
    for (const auto& point : glow.glidePoints)
        signature += point.level * 997.0f + point.note * 13.0f;
    bool dirty = changed;
    if (std::abs (signature - glow.pointsSignature) > 0.05f)
    {
        glow.pointsSignature = signature;
        dirty = true;
    }
    if (dirty)
        glow.compositeDirty = true;
    return dirty;
}
} // namespace vesk::ui::frame
