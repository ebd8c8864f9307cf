// The tape and bucket machines with their state in locals: a sample at a
// time, a block at a time, and both channels of an engine side by side in one
// loop, each sample through the same step in the same order.

#include "products/tarrow/dsp/MachineStage.h"

#include "products/tarrow/dsp/EngineSettings.h"
#include "products/tarrow/dsp/SineOfTurn.h"
#include "products/tarrow/dsp/Tanh.h"
#include "products/tarrow/dsp/TanhLanes.h"

#include <algorithm>
#include <cmath>

namespace skerrow
{
namespace machineblock
{
// The longest stretch a saturation pass works on at once.
constexpr int kChunk = 64;
} // namespace machineblock

// processTape without its noise.
struct MachineStage::TapeLocals
{
    // a and b are the low-pass states of the pre-emphasis and of its undoing; p1 and p2 are the
    // two closing low-pass sections.
    float a, b, p1, p2;
    double lp;
    // A full copy, coefficients included, of which store writes back only the two state values.
    talvane::dsp::BiquadDouble bump;
    const double lpTarget;
    const float emphasis, glide, gain;

    explicit TapeLocals (const MachineStage& m) noexcept
        : a (m.e1), b (m.e2), p1 (m.l1), p2 (m.l2), lp (m.lowpassCurrent), bump (m.headBump),
          lpTarget (m.lowpassTarget), emphasis (m.k3000), glide (m.k20), gain (m.drive)
    {
    }

    float step (float x) noexcept { return saturated (skerrow::tanhf (emphasised (x)) / gain); }

    // The pre-emphasised, driven input: the saturation's argument.
    float emphasised (float x) noexcept
    {
        a += (x - a) * emphasis;
        // x - a is the part above the emphasis corner. A steady input has a equal to x and passes
        // at 1x, while a fast one that a cannot follow is lifted towards 1.9x, so highs saturate
        // first.
        return (x + 0.9f * (x - a)) * gain;
    }

    // Up to kChunk samples' saturation arguments into p, then their saturated values divided by the drive.
    void saturate (const float* x, float* p, int n) noexcept
    {
        // The whole chunk's emphasis can run ahead of the rest because this half touches only a,
        // and saturated never reads it.
        for (int i = 0; i < n; ++i)
            p[i] = emphasised (x[i]);
        tanhBlock (p, p, n);
        // Dividing by the drive brings quiet signals back to their own level, as tanh is close to
        // its argument there; only loud ones are squeezed.
        for (int i = 0; i < n; ++i)
            p[i] = p[i] / gain;
    }

    // The rest of the machine after the saturation.
    float saturated (float s) noexcept
    {
        b += (s - b) * emphasis;
        // Takes 9/19 off the high part and leaves 10/19 of it, so a high component lifted to 1.9
        // returns to 1.
        const float t = s - (s - b) * (9.0f / 19.0f); // undoes the 1.9x pre-emphasis

        const double o = bump.process (t);
        // The coefficient glides on every sample, so a new period or age does not make the tone
        // jump.
        lp += (lpTarget - lp) * glide;
        const auto c = (float)lp;
        p1 += ((float)o - p1) * c;
        p2 += (p1 - p2) * c;
        return p2;
    }

    void store (MachineStage& m) const noexcept
    {
        m.e1 = a;
        m.e2 = b;
        m.l1 = p1;
        m.l2 = p2;
        m.lowpassCurrent = lp;
        // Only the states go back; the coefficients belong to configure.
        m.headBump.s1 = bump.s1;
        m.headBump.s2 = bump.s2;
    }
};

// processBucket whole, noise included.
struct MachineStage::BucketLocals
{
    // in and out are the level followers of the compressor and the expander, hs the hiss filter's
    // state.
    float in, out, hs;
    TptSvf f1, f2;
    Xorshift rng;
    double phase;
    const TptSvf::Gains g1, g2;
    // Decided once per run, which holds because the noise switch and levels change only in
    // configure and clear.
    const bool hissOn, whineOn;
    const double increment;
    const float follow, hl, boost, hissGlide, whineLevel;

    explicit BucketLocals (const MachineStage& m) noexcept
        : in (m.env1), out (m.env2), hs (m.hissState), f1 (m.clockFilter1), f2 (m.clockFilter2), rng (m.random),
          phase (m.whinePhase), g1 (m.clockGains1), g2 (m.clockGains2), hissOn (m.noise && m.hissLevel > 0.0f),
          whineOn (m.noise && m.whine > 0.0f), increment (m.whineIncrement), follow (m.k5), hl (m.hissLevel),
          boost (m.feedbackBoost), hissGlide (m.k6000), whineLevel (m.whine)
    {
    }

    float step (float x) noexcept
    {
        in += (std::abs (x) - in) * follow;
        // Compresses by the square root of the level: 0.25 gives a gain of 1 and 0.01 gives 5.
        // Below about 0.004 the gain stays at 8, and the inner floor prevents a division by zero.
        const float gain = std::clamp (std::sqrt (0.25f / std::max (in, 0.0001f)), 0.25f, 8.0f);
        const double v = x * gain;

        const double low = f2.process (f1.process (v, g1).low, g2).low;
        // The clamp keeps the curve on the range where it still rises. It is lopsided on purpose
        // of its square term: +1 comes out as about 0.82 and -1 as about -1.07.
        const auto t = (float)std::clamp (low, -1.0, 1.0);
        const float s = t - t * t / 8.0f - t * t * t / 18.0f;

        float noiseSample = 0.0f;
        // The noise joins before the expander, so it sinks with the signal in quiet passages.
        if (hissOn)
        {
            hs += (rng.bipolar() - hs) * hissGlide;
            noiseSample = hs * hl * boost;
        }
        if (whineOn)
        {
            phase += increment;
            if (phase >= 1.0)
                phase -= std::floor (phase);
            noiseSample += (float)sineOfTurn (phase) * whineLevel * boost;
        }
        const float y0 = s + noiseSample;
        out += (std::abs (y0) - out) * follow;
        // Reverses the compressor. A level of 0.01 was raised to 0.05; once out has settled there
        // the gain is 0.2, which gives 0.01 again. The limits of 1/32 and 4 bound it in near
        // silence and on loud peaks.
        return y0 * std::clamp (4.0f * out, 1.0f / 32.0f, 4.0f);
    }

    // Everything step changes has to be listed here, or it falls back to its old value at the next
    // call.
    void store (MachineStage& m) const noexcept
    {
        m.env1 = in;
        m.env2 = out;
        m.hissState = hs;
        m.random = rng;
        m.whinePhase = phase;
        m.clockFilter1 = f1;
        m.clockFilter2 = f2;
    }
};

float MachineStage::processTape (float u) noexcept
{
    TapeLocals tape (*this);
    float y = tape.step (u);
    tape.store (*this);
    // Tape noise is added after the last filter and feeds nothing back into the machine, so it can
    // be a separate pass, here over one sample.
    addTapeNoise (&y, 1);
    return y;
}

float MachineStage::processBucket (float u) noexcept
{
    // Unlike tape, the noise stays inside the step, because the expander's follower hears it.
    BucketLocals bucket (*this);
    const float y = bucket.step (u);
    bucket.store (*this);
    return y;
}

void MachineStage::processTapeBlock (const float* u, float* y, int n) noexcept
{
    TapeLocals tape (*this);
    float s[machineblock::kChunk];
    for (int start = 0; start < n; start += machineblock::kChunk)
    {
        // The last chunk may be shorter: 100 samples run as 64 and then 36.
        const int m = std::min (machineblock::kChunk, n - start);
        // Reads the chunk of u into s before any of that chunk of y is written, so both may be the
        // same array.
        tape.saturate (u + start, s, m);
        for (int i = 0; i < m; ++i)
            y[start + i] = tape.saturated (s[i]);
    }
    tape.store (*this);
    addTapeNoise (y, n);
}

// processTape's hiss and splice with the state in locals, drawing the random numbers in the same order.
struct MachineStage::TapeNoise
{
    // Must remain the first member, since the later initialisers read from it.
    MachineStage& m;
    const bool hissOn = m.noise && m.hissLevel > 0.0f, spliceOn = m.noise && m.spliceLevel > 0.0f;
    Xorshift rng = m.random;
    float hs = m.hissState, ss = m.spliceState;
    double phase = m.splicePhase;
    const double step = m.spliceIncrement, length = m.spliceLength;
    const float hl = m.hissLevel, boost = m.feedbackBoost, hissGlide = m.k6000, spliceGlide = m.k800,
                sl = m.spliceLevel;

    __attribute__ ((always_inline)) float add (float y) noexcept
    {
        float h = 0.0f;
        if (hissOn)
        {
            hs += (rng.bipolar() - hs) * hissGlide;
            h = hs * hl * boost;
        }
        float v = y + h;
        if (spliceOn)
        {
            phase += step; // under 1/64, so one wrap is enough
            phase = phase >= 1.0 ? phase - 1.0 : phase;
            // The first 4 ms of each pass of the loop.
            if (phase < length)
            {
                // Outside the window ss is neither decayed nor fed, so each burst starts where the
                // last one ended. Random numbers are drawn for the splice only inside the window,
                // after the hiss has taken its own.
                ss += (rng.bipolar() - ss) * spliceGlide;
                v += ss * sl * boost;
            }
        }
        return v;
    }

    // Called once after the last add, so that the noise runs on across blocks without a seam.
    void store() const noexcept
    {
        m.random = rng;
        m.hissState = hs;
        m.spliceState = ss;
        m.splicePhase = phase;
    }
};

void MachineStage::addTapeNoise (float* y, int n) noexcept
{
    TapeNoise floor{ *this };
    if (!floor.hissOn && !floor.spliceOn)
    {
        // The same addition of zero that add would make, which turns -0.0 into +0.0. The splice
        // phase stands still while both noises are off.
        for (int i = 0; i < n; ++i)
            y[i] = y[i] + 0.0f;
        return;
    }
    for (int i = 0; i < n; ++i)
        y[i] = floor.add (y[i]);
    floor.store();
}

void MachineStage::processBucketBlock (const float* u, float* y, int n) noexcept
{
    BucketLocals bucket (*this);
    for (int i = 0; i < n; ++i)
        y[i] = bucket.step (u[i]);
    bucket.store (*this);
}

void MachineStage::processPair (MachineStage& left, MachineStage& right, const float* uL, const float* uR, float* yL,
                                float* yR, int n) noexcept
{
    // Two independent chains in one loop, so each waits less on its own arithmetic.
    const auto both = [&] (auto a, auto b)
    {
        // Each machine works on its own copy, taken by value, and is written back only after the
        // loop.
        for (int i = 0; i < n; ++i)
        {
            yL[i] = a.step (uL[i]);
            yR[i] = b.step (uR[i]);
        }
        a.store (left);
        b.store (right);
    };
    if (left.character == right.character && left.character == Character::tape)
    {
        processTapePair (left, right, uL, uR, yL, yR, n);
        addTapeNoisePair (left, right, yL, yR, n);
        return;
    }
    if (left.character == right.character && left.character == Character::bucket)
    {
        // A false result means that neither the outputs nor the states were touched, so the
        // interleaved loop can start from the beginning.
        if (!processBucketPair (left, right, uL, uR, yL, yR, n))
            both (BucketLocals (left), BucketLocals (right));
        return;
    }
    // The call is part of the condition: on success only the noise is left to add, on failure
    // control drops to the single-channel route below.
    if (left.character == right.character && left.character == Character::ghost &&
        processGhostPair (left, right, uL, uR, yL, yR, n))
    {
        addGhostNoisePair (left, right, yL, yR, n);
        return;
    }
    // Also serves Studio and mixed characters. The left block is finished before the right one
    // starts, so yL must not overlap uR.
    left.processBlock (uL, yL, n);
    right.processBlock (uR, yR, n);
}

void MachineStage::processTwoPairs (MachineStage* const* m, const float* const* u, float* const* y, int n) noexcept
{
    const bool buckets = m[0]->character == Character::bucket && m[1]->character == Character::bucket &&
                         m[2]->character == Character::bucket && m[3]->character == Character::bucket;
    // The attempts run from the widest route to the narrowest. Each reports false before changing
    // anything, so the next one still sees the original input and state.
    if (buckets && processBucketTwoPairs (m, u, y, n))
        return;
    const bool ghosts = m[0]->character == Character::ghost && m[1]->character == Character::ghost &&
                        m[2]->character == Character::ghost && m[3]->character == Character::ghost;
    if (ghosts && processGhostTwoPairs (m, u, y, n))
    {
        // The ghost signal is already in y at this point. If the four-lane noise declines, only
        // the noise is done pair by pair; running the machines again would process the block
        // twice.
        if (!addGhostNoiseTwoPairs (m, y, n))
        {
            addGhostNoisePair (*m[0], *m[1], y[0], y[1], n);
            addGhostNoisePair (*m[2], *m[3], y[2], y[3], n);
        }
        return;
    }
    const bool tapes = m[0]->character == Character::tape && m[1]->character == Character::tape &&
                       m[2]->character == Character::tape && m[3]->character == Character::tape;
    if (tapes)
    {
        processTapeTwoPairs (m, u, y, n);
        return;
    }
    // Checks the characters itself and declines when they are not one tape pair and one bucket
    // pair.
    if (processTapeBucketPairs (m, u, y, n))
        return;
    // Whatever is left goes pair by pair, where processPair picks the route for each engine.
    processPair (*m[0], *m[1], u[0], u[1], y[0], y[1], n);
    processPair (*m[2], *m[3], u[2], u[3], y[2], y[3], n);
}
} // namespace skerrow
