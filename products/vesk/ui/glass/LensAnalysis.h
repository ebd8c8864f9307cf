#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace vesk
{
struct VoiceSnapshotFrame;
}

// The lens's analysis as pure steps: chord names, voice summary, spectrum
// bands and the label's fade rule. LensView runs them once per frame.
namespace vesk::ui::glass::lens
{
inline constexpr int kBands = 132;
inline constexpr int kTracePoints = 240;
inline constexpr int kWindow = 4096;
inline constexpr int kFftSize = 2048;

struct ChordShape
{
    const char* suffix;
    int intervals[5];
    int count;
};

// Tried in this order; the first shape whose pitch classes match wins.
inline constexpr ChordShape kChordShapes[] = {
    { "", { 0, 4, 7 }, 3 },
    { "m", { 0, 3, 7 }, 3 },
    { "dim", { 0, 3, 6 }, 3 },
    { "aug", { 0, 4, 8 }, 3 },
    { "sus2", { 0, 2, 7 }, 3 },
    { "sus4", { 0, 5, 7 }, 3 },
    { "7", { 0, 4, 7, 10 }, 4 },
    { "maj7", { 0, 4, 7, 11 }, 4 },
    { "m7", { 0, 3, 7, 10 }, 4 },
    { "m7b5", { 0, 3, 6, 10 }, 4 },
    { "dim7", { 0, 3, 6, 9 }, 4 },
    { "6", { 0, 4, 7, 9 }, 4 },
    { "m6", { 0, 3, 7, 9 }, 4 },
    { "7sus4", { 0, 5, 7, 10 }, 4 },
    { "mMaj7", { 0, 3, 7, 11 }, 4 },
    { "add9", { 0, 2, 4, 7 }, 4 },
    { "madd9", { 0, 2, 3, 7 }, 4 },
    { "9", { 0, 2, 4, 7, 10 }, 5 },
    { "maj9", { 0, 2, 4, 7, 11 }, 5 },
    { "m9", { 0, 2, 3, 7, 10 }, 5 },
    { "7", { 0, 4, 10 }, 3 },
    { "maj7", { 0, 4, 11 }, 3 },
    { "m7", { 0, 3, 10 }, 3 },
};

// The text for the held notes (sorted ascending): empty, a note name with
// its octave, two names with a separator, or a chord name ("C", "C/E").
juce::String chordText (const std::vector<int>& sortedNotes);

// What the voices hold: whether any sounds (active with level >= 0.02), the
// lowest sounding pitch and the distinct notes (at most 16, sorted).
struct Voices
{
    bool sounding = false;
    float lowestPitch = 0.0f;
    std::vector<int> notes;
};
Voices summarise (const VoiceSnapshotFrame& frame);

// Band centres 30 Hz .. 18 kHz, 132 of them on a log axis.
const std::array<double, kBands>& bandCentres();

// Each band's level in dB from the magnitudes of a 2048-point transform
// (1025 bins), with the +-3 dB/octave tilt about 1 kHz.
void bandLevels (const float* magnitudes, double sampleRate, float* levels);

// The 1 2 3 4 3 2 1 smoothing across bands (ends repeat).
void smoothBands (const float* levels, float* smoothed);

// The label's opacity target: 1 with text, held while the silence is under
// 500 ms, then 0.
float labelTarget (bool hasText, float silenceMs, float opacity);
} // namespace vesk::ui::glass::lens
