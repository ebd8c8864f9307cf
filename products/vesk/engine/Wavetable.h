#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace vesk
{
// A named stack of 2048-sample single-cycle frames, stored eleven times at
// falling bandwidth: level L keeps partials 1 .. 1024 >> L, so a reader can
// always pick a level whose top partial stays below Nyquist. Built off the
// audio thread, then only read.
struct Wavetable
{
    static constexpr int frameLength = 2048;
    static constexpr int numLevels = 11;
    static constexpr int maxFrames = 256;

    juce::String name;
    int frameCount = 0;
    int removeDc = 0;
    std::array<std::vector<float>, numLevels> levels;

    Wavetable() = default;
    Wavetable (Wavetable&&) noexcept = default;
    Wavetable& operator= (Wavetable&&) noexcept = default;
    Wavetable (const Wavetable&) = delete;
    Wavetable& operator= (const Wavetable&) = delete;

    // Replaces the contents with `sourceFrames` frames of `source` (counts
    // above 256 are cut, 0 or below count as 1), band-limited per level.
    void build (const float* source, int sourceFrames, const juce::String& tableName, bool withoutDc);

    // One frame of the band-limited saw, "Init Saw", DC kept.
    void makeInitSaw();

    const float* frame (int level, int index) const noexcept
    {
        return levels[(size_t)level].data() + (size_t)index * frameLength;
    }
};

// The level to read for a phase increment in cycles per sample.
int wavetableMipLevel (double increment) noexcept;

// Catmull-Rom read of a frame at a position in samples (indices wrap), in
// single precision.
float cubicAt (const float* frame, float position) noexcept;

inline float cubicAtPhase (const float* frame, float phase) noexcept
{
    return cubicAt (frame, phase * (float)Wavetable::frameLength);
}

// Linear read at a phase in [0, 1).
inline float linearAtPhase (const float* frame, float phase) noexcept
{
    const float x = phase * (float)Wavetable::frameLength;
    const int b = (int)x;
    const float d = x - (float)b;
    const float s0 = frame[b & (Wavetable::frameLength - 1)];
    const float s1 = frame[(b + 1) & (Wavetable::frameLength - 1)];
    return s0 + (s1 - s0) * d;
}

// Frame pair and fraction for a table position in 0..1.
struct FramePosition
{
    int f0 = 0, f1 = 0;
    float fraction = 0.0f;
};

FramePosition framePosition (const Wavetable& table, float position) noexcept;
} // namespace vesk
