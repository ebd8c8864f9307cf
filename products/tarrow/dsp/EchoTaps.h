#pragma once

#include "shared/dsp/core/DelayLine.h"

#include <array>

namespace skerrow
{
// The time side of one channel of an engine: the loop length D (two echo
// periods) and how a change reaches it (Repitch glides the read position,
// Fade crossfades up to four read taps over 80 ms), the compensation of the
// latency the loop and output stages add, reverse grains, and the three reads
// made every sample: the loop tap that feeds back, and the two output taps at
// D * swing and D that make the audible echoes.
class EchoTaps
{
public:
    static constexpr int maxFadeTaps = 4;

    // What the engine's update hands each channel once per block.
    struct Targets
    {
        double loopLength = 0.0; // D in samples, before clamping to the line
        double swing = 0.5;
        double nudge = 0.0; // samples, may be negative
        double loopLatency = 0.0, outputLatency = 0.0;
        int timeMode = 0; // 0 Repitch, 1 Fade
        bool reverse = false;
        double glideUpCoef = 1.0, glideDownCoef = 1.0;
    };

    void prepare (double sampleRate, int lineSize);

    // The next update snaps every target and current value.
    void reset() noexcept { firstUpdate = true; }

    void update (const Targets& t) noexcept;

    // One sample: advances the glides and fades and reads the taps of `line`
    // with the wow and flutter offset m (samples). Reverse replaces the first
    // output tap; the loop tap always runs forwards.
    void process (const talvane::dsp::DelayLine& line, double m, float& loop, float& out1, float& out2) noexcept;

    // True while one Repitch tap reads forward with no latency crossfade
    // running, which stays so until the next update: then planSimple
    // stands for process.
    bool isSimple() const noexcept
    {
        return timeMode == 0 && latencyFade >= 1.0 && reverseCurrent == 0.0 && reverseTarget == 0.0;
    }

    // Where process would read with wow and flutter offset m (delays, before
    // the line's own limits): the loop tap with a gain of 1 and both outputs.
    struct Positions
    {
        double loop, out1, out2;
    };

    // One sample of process in the simple case: advances the glides and
    // returns the positions instead of reading them from a line of lineSize.
    Positions planSimple (int lineSize, double m) noexcept;

    // planSimple for each of n samples, the offsets from m, the positions into loop, out1 and out2.
    void planSimpleRun (int lineSize, const double* m, double* loop, double* out1, double* out2, int n) noexcept;

    // Adds gain-weighted reads of the loop tap and both output taps.
    void readTaps (const talvane::dsp::DelayLine& line, double loopLatency, double outputLatency, double m, float gain,
                   float& loop, float& out1, float& out2) const noexcept;

    // Fade mode: fades the other taps out and a new one in over 80 ms.
    void addFadeTap (double delay, double swing) noexcept;

    double currentLoopLength() const noexcept { return currentDelay; }
    double targetLoopLength() const noexcept { return targetDelay; }
    double maximumDelay() const noexcept { return maxDelay; }
    int activeFadeTaps() const noexcept { return fadeTapCount; }
    bool hasPendingFade() const noexcept { return pendingFadeDelay >= 0.0; }

private:
    struct FadeTap
    {
        double delay = 0.0, swing = 0.5, fadePosition = 0.0, fadeStep = 0.0;
    };

    double clampedLength (double d) const noexcept;
    void updateLatencies (double loopLatency, double outputLatency) noexcept;

    double sampleRate = 48000.0;
    double maxDelay = 1048570.0, fadeLength = 3840.0; // a 2^20 line at 48 kHz, less its last 6 samples
    double nudgeCoef = 1.0, swingCoef = 1.0;
    int timeMode = 0;
    double targetDelay = 4800.0, currentDelay = 4800.0;
    double swingTarget = 0.5, swingCurrent = 0.5, nudgeTarget = 0.0, nudgeCurrent = 0.0;

    double newLoopLatency = 0.0, newOutputLatency = 0.0, oldLoopLatency = 0.0, oldOutputLatency = 0.0;
    double latencyFade = 1.0, latencyFadeStep = 1.0;
    double pendingLoopLatency = -1.0, pendingOutputLatency = -1.0;

    double glideUpCoef = 1.0, glideDownCoef = 1.0;

    std::array<FadeTap, maxFadeTaps> fadeTaps{ FadeTap{ 0.0, 0.5, 1.0, 0.0 } };
    int fadeTapCount = 1;
    double pendingFadeDelay = -1.0, pendingFadeSwing = 0.5;

    double reverseTarget = 0.0, reverseCurrent = 0.0, reverseStep = 1.0, reversePhase = 0.0;
    double reverseHalf = -1.0, reverseIncrement = 0.0; // the phase step for a loop half as long as this
    bool firstUpdate = true;
};
} // namespace skerrow
