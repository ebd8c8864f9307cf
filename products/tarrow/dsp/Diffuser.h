#pragma once

#include <array>
#include <vector>

namespace skerrow
{
// Schroeder allpasses in series: the loop's diffusion (four sections, the last
// two gently modulated) and each side's output smear (two plain sections). At
// coefficient 0 the chain is a pure delay of latency() samples, which the taps
// compensate, so diffusion 0 leaves the echoes bit-exact in time. From a reset
// at coefficient 0 until the coefficient first moves, that delay is one ring
// (the sections' contents are filled in from it when they are first needed).
class Diffuser
{
public:
    static constexpr int maxSections = 4;

    // Section lengths max(32, round(ms * sr / 1000)); sections from
    // firstModulated on read at length - 14 +/- up to 12 samples.
    void prepare (double sampleRate, const double* sectionMs, int numSections, int firstModulated);

    // Silences the sections and sets the coefficient to its target.
    void reset();

    void setTarget (double coefficient) noexcept { target = coefficient; }
    double getTarget() const noexcept { return target; }

    // One sample through the chain; the coefficient first moves one sample
    // toward its target (20 ms one-pole).
    float process (float in) noexcept;

    // process for each of n samples in place, a section at a time over runs
    // short enough that no read reaches a sample written in the same run.
    void processBlock (float* samples, int n) noexcept;

    // processBlock for two channels' diffusers at once (distinct arrays).
    static void processPair (Diffuser& left, Diffuser& right, float* xL, float* xR, int n) noexcept;

    // processPair for two engines' pairs at once (four distinct arrays). Where two chains hold the same controls
    // (as an engine's two channels do), their steps and read positions are worked out once for both.
    static void processTwoPairs (Diffuser& a0, Diffuser& a1, Diffuser& b0, Diffuser& b1, float* xA0, float* xA1,
                                 float* xB0, float* xB1, int n) noexcept;

    // Whether the sections may run in single precision (a few float roundings off): only where nothing downstream
    // turns a last-bit difference into a different sound.
    void setFastMath (bool fast) noexcept { fastMath = fast; }

    // Summed nominal delay of the sections, in samples.
    double latency() const noexcept { return totalNominal; }

private:
    // A 256-sample block in one run where the loop chain's modulated sections reach back far enough (353 samples
    // at 48 kHz, 322 at 44.1 kHz).
    static constexpr int maxRun = 256;
    // processTwoPairs over a run of n samples.
    static void processTwoPairsRun (Diffuser& a0, Diffuser& a1, Diffuser& b0, Diffuser& b1, float* xA0, float* xA1,
                                    float* xB0, float* xB1, int n) noexcept;
    void processRun (float* samples, int n) noexcept;
    struct Controls;
    // The sections of `channels` chains (1 or 2) holding the same controls and write positions over a run with its
    // coefficients and depths already stepped: each read position worked out once for all. In single precision
    // (the read positions still in double) where the first chain runs fast. steady: every c[i] alike.
    static void sectionsRun (Diffuser* const* chains, float* const* samples, int channels, const double* c,
                             const double* depth, int n, bool steady) noexcept;
    static void sectionsRunExact (Diffuser* const* chains, float* const* samples, int channels, const double* c,
                                  const double* depth, int n) noexcept;
    static void sectionsRunFast (Diffuser* const* chains, float* const* samples, int channels, const double* c,
                                 const double* depth, int n, bool steady) noexcept;
    // The sections over a run at coefficient 0 (n at most maxRun): the ring while it stands for them.
    void delayRun (float* samples, int n) noexcept;
    void sectionsDelayRun (float* samples, int n) noexcept;
    void ringDelayRun (float* samples, int n) noexcept;
    // Fills the sections with what the ring holds, as they would hold it had they run, and leaves the ring.
    void leaveRing() noexcept;
    // True when o holds the same controls and write positions, bit for bit.
    bool sameControls (const Diffuser& o) const noexcept;
    // o's controls (and so its write positions) made this chain's after both ran a run with this one's.
    void shareControls (Diffuser& o) const noexcept;
    bool isPlain() const noexcept { return current == 0.0 && target == 0.0; }
    // processPair for chains with the same controls.
    static void processShared (Diffuser& lead, Diffuser& other, float* x0, float* x1, int n) noexcept;
    // stepControls for each of n samples: the coefficients into c, the depths into depth. True when the
    // coefficient stood still (every c alike).
    bool stepControlsRun (double* c, double* depth, int n) noexcept;
    // stepControlsRun at coefficient 0, where only the phasor moves.
    void stepPlainRun (int n) noexcept;
    // Advances the coefficient and the phasor one sample; returns the modulation depth.
    double stepControls() noexcept;

    // A section's ring of length samples, and one more past the end that mirrors the first, so the two points of
    // an interpolated read always lie side by side.
    struct Section
    {
        std::vector<float> buffer;
        int length = 0;
        int writeIndex = 0;
        int nominal = 0;
        bool modulated = false;
    };

    std::array<Section, maxSections> sections;
    int count = 0;
    double target = 0.0, current = 0.0, smoothing = 1.0;
    double totalNominal = 0.0;
    // 0.9 Hz rotating phasor for the modulated sections: kept every eighth sample (phasorSin, phasorCos, turned
    // eight steps at once by stepCos, stepSin), each sample between turned from there by its own part of a turn, so
    // no sample waits on the one before. turnsSinceKept counts the samples since the kept one.
    static constexpr int keptEvery = 8;
    double phasorSin = 0.0, phasorCos = 1.0, stepCos = 1.0, stepSin = 0.0;
    double partCos[keptEvery]{}, partSin[keptEvery]{};
    int turnsSinceKept = 0;
    int renormaliseCountdown = 4096 / keptEvery; // kept phasors until the next renormalisation
    bool anyModulated = false, fastMath = false;
    int runLimit = 1; // the longest run no modulated section reads back into

    // The chain's input over the last ring.size() samples, standing for the sections while ringLive.
    std::vector<float> ring;
    int ringMask = 0, ringAt = 0;
    bool ringLive = false;
};
} // namespace skerrow
