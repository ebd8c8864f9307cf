#pragma once

#include "products/vesk/ui/frame/KeyBed.h"

namespace vesk
{
struct VoiceSnapshotEntry;
struct VoiceSnapshotFrame;
} // namespace vesk

// The key glow the editor's frame tick computes from the voice meter and the
// keyboard state, written into the key bed's glow state. Pure rules apart
// from the one read of the meter.
namespace vesk::ui::frame
{
// One voice as the glow reads it: the key it started on, its pitch now and
// the pitch it glides to (equal to now when it does not glide).
struct GlowVoice
{
    bool active = false;
    int note = 60;
    float current = 60.0f, target = 60.0f;
    float level = 0.0f;
    float heatDb = 0.0f;
};

// The engine's entry in those terms: a gliding voice started on its glide's
// start pitch and goes to its note.
GlowVoice glowVoiceOf (const ::vesk::VoiceSnapshotEntry& entry);

// The glow targets of notes 36..96 and the lit points on the lip for a set of voices.
void glowTargets (const GlowVoice* voices, int count, std::array<float, KeyBed::numNotes>& targets,
                  std::vector<KeyBed::GlidePoint>& points);

// One display frame of `ms` milliseconds: reads the newest snapshot from the
// state's source (none lights no key), eases the levels, follows the pressed
// keys and the intro swell. True when the composite was marked dirty (the
// caller repaints the key bed).
bool advanceKeyGlow (KeyBed::GlowState& glow, const juce::MidiKeyboardState& keys, float ms);

// The same with the frame already read (null: no source); for tests and callers that hold the frame.
bool advanceKeyGlow (KeyBed::GlowState& glow, const ::vesk::VoiceSnapshotFrame* frame,
                     const juce::MidiKeyboardState& keys, float ms);
} // namespace vesk::ui::frame
