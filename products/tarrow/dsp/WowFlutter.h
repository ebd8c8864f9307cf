#pragma once

#include "products/tarrow/dsp/Xorshift.h"

namespace skerrow
{
// The time base's wear as a delay offset in samples: wow, flutter, noise
// flutter and drift (computed every 32 samples and interpolated) plus scrape
// (per sample). Depths are pitch deviations, turned into delay excursions of
// equal pitch effect at any sample rate.
class WowFlutter
{
public:
    struct Depths
    {
        float wowDepth = 0.0f, wowRate = 1.0f, noiseFlutter = 0.0f, flutter = 0.0f, scrape = 0.0f, drift = 0.0f;
    };

    // The targets a character and age give at an echo period (seconds).
    static Depths targetsFor (int character, float age, double period) noexcept;

    // u is the unmasked seed: it also sets the start phases.
    void prepare (double sampleRate, uint32_t u);
    void reset() noexcept;

    void setTargets (const Depths& d) noexcept { target = d; }

    // Whether the glides between control updates may step as the segment's start + k * step (a few roundings off
    // the running sum, and free of its chain): only where nothing downstream turns a last-bit difference into another
    // sound.
    void setFastMath (bool fast) noexcept { fastMath = fast; }

    // The offset for the next sample.
    double next() noexcept;

    // next for each of n samples.
    void nextRun (double* offsets, int n) noexcept;

    // a.nextRun and b.nextRun, their glides side by side.
    static void nextRunPair (WowFlutter& a, WowFlutter& b, double* offsetsA, double* offsetsB, int n) noexcept;

    // nextRunPair of chains[0] and [1] into offsets[0] and [1], and of chains[2] and [3] into offsets[2] and [3]:
    // where all four step alike, both pairs' segments are worked out one after the other (neither waits on the
    // other) and their glides run in one loop. Returns true where all n samples (at least one) went that way; then
    // low[c] and high[c] hold the least and the greatest of offsets[c][0..n), found from each glide's ends (a glide's
    // offsets, start + step * k, are monotonic in k).
    static bool nextRunTwoPairs (WowFlutter* const* chains, double* const* offsets, int n, double* low = nullptr,
                                 double* high = nullptr) noexcept;

private:
    void glideDepths() noexcept;
    bool moving() const noexcept;
    double segmentValue() noexcept;
    // Starts the next control interval's glide toward value.
    void beginSegment (double value) noexcept;
    // The offset one sample on within the interval, scrape included.
    double stepOffset() noexcept;
    static void segmentValuesPair (WowFlutter& a, WowFlutter& b, double& valueA, double& valueB) noexcept;
    static void glidePair (WowFlutter& a, WowFlutter& b) noexcept;
    static void glidedValuesPair (WowFlutter& a, WowFlutter& b, double& valueA, double& valueB) noexcept;
    static void segmentValuesFour (WowFlutter* const* chains, double* values) noexcept;
    static void beginSegmentsFour (WowFlutter* const* chains, const double* values, double* first) noexcept;

    // What a segment start reads and writes sits in rows of four doubles (aligned, in the order the static_asserts
    // in WowFlutter.cpp fix), so four chains' rows turn into lanes with a few shuffles (segmentValuesFour).
    alignas (32) double wowPhase = 0.0;
    double phase63 = 0.0, phase97 = 0.0, slowNoise = 0.0;
    double offset = 0.0, segmentStart = 0.0, increment = 0.0, lastValue = 0.0;
    double driftNoise = 0.0, k32 = 1.0, k48 = 1.0;
    double controlStep = 32.0 / 48000.0; // seconds per control interval
    // The fast form's constant quotients (see setFastMath).
    double scale63 = 0.0, scale97 = 0.0, wowScale = 0.0, noiseScale = 0.0, driftScale = 0.0;

    double sampleRate = 48000.0;
    Xorshift random;
    uint32_t startSeed = 1;
    Depths target, current;
    double smoothing = 1.0;
    int countdown = 0;
    double scrape1 = 0.0, scrape2 = 0.0, k2200 = 1.0, k900 = 1.0;
    bool fastMath = false;
};
} // namespace skerrow
