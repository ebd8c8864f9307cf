#pragma once

#include "shared/dsp/core/Biquad.h"

#include <array>
#include <cstddef>

namespace corla::dsp
{
// Sections run in double: at an oversampled rate a low band's float
// coefficients move its response by decibels.
using Biquad = talvane::dsp::BiquadDouble;

constexpr int kMaxSections = 8;

// Up to eight sections in series; only the first `count` run.
struct SectionBank
{
    std::array<Biquad, kMaxSections> sections;
    int count = 1;

    void clearStates() noexcept
    {
        for (auto& s : sections)
            s.clearState();
    }
};

// One band's filter for one channel slot. A change of shape or slope
// crossfades from the old cascade to a new one over 15 ms; a dynamic band's
// redesign is interpolated sample by sample across one chunk; any other
// change replaces the coefficients in place.
class BandFilter
{
public:
    // One section's coefficients.
    struct Coefficients
    {
        double b0, b1, b2, a1, a2;
    };

    // The engine rate; back to one identity section, no design, nothing running.
    void prepare (double rate) noexcept;

    // Zeroes every state word and ends crossfades and interpolations; the design stays.
    void reset() noexcept;

    // Zeroes the states and forgets the design, so the next one is written in
    // place without a crossfade (a band fading in from silence).
    void clearHistory() noexcept;

    bool isDisabled() const noexcept { return disabled; }
    void setDisabled (bool d) noexcept { disabled = d; }

    // Designs the slot for these parameters unless they equal the last
    // design exactly. `mayInterpolate`: the band's gain moves with its
    // dynamics, so an in-place change glides across the next chunk.
    void update (int shape, double frequency, float gainDb, float q, int slope, bool mayInterpolate) noexcept;

    // Filters a run of samples in place, mixed with the dry input by a ramp
    // from mixStart to mixEnd. A disabled slot does nothing. The run is the
    // samples from `position` of a chunk of `length` (the whole chunk when
    // length is 0): the mix ramp and a dynamic redesign's glide span the
    // chunk, whether a crossfade runs is settled at its start, and the states
    // are flushed at its end, so a chunk cut into runs gives the same bits.
    void process (float* samples, int count, float mixStart, float mixEnd, int position = 0, int length = 0) noexcept;

    // Two channels' slots of one band over their own samples, side by side; the same output as two calls of
    // process.
    static void processPair (BandFilter& first, BandFilter& second, float* x, float* y, int count, float mixStart,
                             float mixEnd, int position = 0, int length = 0) noexcept;

    // Whether these two channels' slots of one band can run in a cascade (below) in this chunk: both
    // enabled, neither crossfading, both gliding or both not, the same section count, and no section at
    // rest on one channel only. Settles the chunk's crossfade as processPair does.
    static bool joinsCascade (BandFilter& first, BandFilter& second, int position) noexcept;

    // Bands that joined a cascade, in order, fully wet, over two channels: the output and states of
    // processPair band after band, with the sections of successive bands run four at a time on both
    // channels side by side (their chains overlap) and each band's output rounded to float between them.
    static void processCascade (BandFilter* const* firsts, BandFilter* const* seconds, int bands, float* x, float* y,
                                int count, int position, int length) noexcept;

    bool isCrossfading() const noexcept { return crossfade < 1.0f; }
    bool isInterpolating() const noexcept { return interpolating; }
    const SectionBank& activeBank() const noexcept { return banks[(std::size_t)active]; }

private:
    // Enabled, with neither a crossfade nor an interpolation running in this chunk.
    bool isSteady() const noexcept;
    // Whether this chunk crossfades, settled by its first run.
    bool crossfadesInChunk (int position) noexcept;
    void design (SectionBank& bank, int shape, double frequency, float gainDb, float q, int slope) const noexcept;
    void processInterpolated (float* samples, int count, float mixStart, float mixEnd, int position,
                              int length) noexcept;
    void flushStates (SectionBank& bank) noexcept;
    // A chunk's end for a slot that ran in a cascade: as process ends it.
    void endCascadeChunk() noexcept;
    static void run (SectionBank& bank, double* x, int count) noexcept;

    std::array<SectionBank, 2> banks;
    std::array<Coefficients, kMaxSections> interpolationStart{};
    bool interpolating = false;
    int active = 0;
    float crossfade = 1.0f; // 1: no crossfade running
    float crossfadeStep = 1.0f;
    bool chunkCrossfading = false;
    double rate = 44100.0;
    bool disabled = false;
    bool designed = false;

    int designedShape = 0;
    double designedFrequency = 0.0;
    float designedGain = 0.0f;
    float designedQ = 0.0f;
    int designedSlope = 0;
};
} // namespace corla::dsp
