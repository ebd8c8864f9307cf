/*
 * Sets up one channel's machine and runs its ghost character, which requantises the signal, holds
 * it at a lower rate, low-passes it and then adds noise. prepare comes first because configure
 * turns its settings into coefficients for the stored sample rate. After a clear, configure has to
 * run before audio, since clear zeroes the noise levels and the ghost's hold rate. process and
 * processBlock then switch on the character and carry on from the same member state, so calls to
 * either can follow one another. Tape and ghost share the low-pass states, and configure does not
 * reset them when the character changes.
 */
#include "products/tarrow/dsp/MachineStage.h"

#include "products/tarrow/dsp/EngineSettings.h"
#include "products/tarrow/dsp/SineOfTurn.h"
#include "products/tarrow/dsp/Tanh.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace skerrow
{
namespace
{
using talvane::dsp::kPi;

// A level in dB as a gain; -100 dB and below is silence.
float level (double db)
{
    // For example -20 dB gives 0.1 and -60 dB gives 0.001. The exact zero matters, because the
    // noise code tests for a level above zero to decide whether to run.
    return db <= -100.0 ? 0.0f : (float)std::pow (10.0, db / 20.0);
}

} // namespace

// roundHalfAway with selects in place of branches: the quantiser's rounding
// goes either way at random on noise, and mispredicted branches cost more than both sums.
double MachineStage::roundHalfAwayNoBranch (double x) noexcept
{
    // The cast is only defined while the value fits an int64_t, so huge, infinite and NaN inputs
    // are swapped for 0 here and handed back as they came by the last line.
    const auto t = (double)(int64_t)(std::abs (x) < 4.0e15 ? x : 0.0); // toward zero
    const double rest = x - t;
    // The comparisons count as 0 or 1. For -2.5, t is -2 and rest is -0.5, so the result is -2 + 0
    // - 1 = -3.
    const double rounded = t + (double)(rest >= 0.5) - (double)(rest <= -0.5);
    return std::abs (x) < 4.0e15 ? rounded : x;
}

void MachineStage::prepare (double rate, uint32_t seed)
{
    sampleRate = rate;
    random.state = seed;
    // One-pole steps for about 5, 10 and 20 ms; at 48 kHz k5 is 1/240. The cap at 1 stops a
    // follower from overshooting its target at very low rates.
    k5 = (float)std::min (1.0, 1.0 / (0.005 * rate));
    k10 = (float)std::min (1.0, 1.0 / (0.01 * rate));
    k20 = (float)std::min (1.0, 1.0 / (0.02 * rate));
    k3000 = talvane::dsp::onePoleCoefficient (3000.0, rate);
    k6000 = talvane::dsp::onePoleCoefficient (6000.0, rate);
    k2000 = talvane::dsp::onePoleCoefficient (2000.0, rate);
    k800 = talvane::dsp::onePoleCoefficient (800.0, rate);
    // Comes last and drops the configured flag, so the next configure recomputes for the new rate
    // even with unchanged settings. The random state is left alone by clear, so a later clear does
    // not restart the noise sequence.
    clear();
}

void MachineStage::clear() noexcept
{
    e1 = e2 = 0.0f;
    drive = 1.0f;
    headBump.setIdentity();
    headBump.clearState();
    lowpassTarget = 0.0;
    lowpassCurrent = 0.5;
    l1 = l2 = 0.0f;
    spliceLevel = spliceState = 0.0f;
    splicePhase = 0.0;
    // The followers start just above zero, so the bucket's first compressor gain is already at its
    // upper limit of 8.
    env1 = env2 = 0.001f;
    g = 0.2;
    clockGains1.update (g, 5.0 / 3.0);
    clockGains2.update (g, 10.0 / 9.0);
    clockFilter1.clear();
    clockFilter2.clear();
    whine = 0.0f;
    whinePhase = whineIncrement = 0.0;
    envelope = 0.01f;
    steps = 1.0; // never divides by zero before the first configure
    holdIncrement = holdSmoothing = holdPhase = 0.0;
    s1 = s2 = held = 0.0f;
    crackleDensity = 0.0;
    crackleState = 0.0f;
    hissLevel = hissState = 0.0f;
    // The levels and targets above no longer match the stored settings, so configure must not take
    // its early return next time.
    configured = false;
}

void MachineStage::configure (int newCharacter, float newAge, double echoPeriod, bool noiseOn, float feedback) noexcept
{
    // The same settings as the last time give the same coefficients: most blocks change none.
    if (configured && newCharacter == character && newAge == settings.age && echoPeriod == settings.period &&
        noiseOn == noise && feedback == settings.feedback)
        return;
    configured = true;
    // The raw arguments are kept, not the clamped ones, because the early return compares raw with
    // raw.
    settings = { newAge, echoPeriod, feedback };
    character = newCharacter;
    age = std::clamp (newAge, 0.0f, 1.0f);
    period = std::clamp (echoPeriod, 0.02, 10.0);
    // One pass of the loop is two echo periods. The minimum of 64 samples keeps spliceIncrement at
    // 1/64 or less, which the single phase wrap in TapeNoise relies on.
    loopLength = std::max (2.0 * echoPeriod * sampleRate, 64.0);
    noise = noiseOn;
    spliceIncrement = 1.0 / loopLength;
    // 4 ms as a fraction of the loop, at most half of it. At 48 kHz with a 0.5 s period the loop
    // is 48000 samples and the fraction is 0.004, or 192 samples.
    spliceLength = std::min (0.004 * sampleRate / loopLength, 0.5);

    // Zero up to a feedback of 0.95 and one from 1.2. At 1.075 x is 0.5, so the boost is 1 + 6 *
    // 0.25 = 2.5.
    const float x = std::clamp ((std::clamp (feedback, 0.0f, 1.2f) - 0.95f) * 4.0f, 0.0f, 1.0f);
    feedbackBoost = 1.0f + 6.0f * x * x;

    const double a = age;
    const double nyquistLimit = 0.45 * sampleRate;
    // Each branch below sets only the levels it uses, so without these zeros the noise of the
    // previous character would carry on into the next.
    hissLevel = 0.0f;
    whine = 0.0f;
    spliceLevel = 0.0f;
    crackleDensity = 0.0;

    if (character == Character::tape)
    {
        drive = (float)(1.15 + 0.5 * a);
        // The period's place on a log scale, 0 at 60 ms and 1 at 4 s. Across that range the cutoff
        // falls from 12 kHz to 5 kHz, less up to 30 % for age, and the head bump from 95 Hz to 40
        // Hz.
        const double lambda = std::log (std::clamp (period, 0.06, 4.0) / 0.06) / std::log (4.0 / 0.06);
        const double fc = std::clamp (12000.0 * std::pow (5.0 / 12.0, lambda) * (1.0 - 0.3 * a), 200.0, nyquistLimit);
        lowpassTarget = talvane::dsp::onePoleCoefficient (fc, sampleRate);
        const double bump = 95.0 * std::pow (8.0 / 19.0, lambda);
        talvane::dsp::designPeak (headBump, sampleRate, bump, 0.8, 1.5 + a);
        hissLevel = level (18.0 * a - 72.0);
        // Follows the hiss level, from nothing at age 0 to six times the hiss at age 1.
        spliceLevel = (float)(6.0 * a * a) * hissLevel;
    }
    else if (character == Character::bucket)
    {
        // Longer echoes mean a slower clock and a duller sound: a 0.5 s period gives 8192 Hz and a
        // cutoff of 3276.8 Hz.
        const double clock = 8192.0 / (2.0 * period);
        const double fc = std::clamp (std::clamp (0.4 * clock, 1500.0, 16000.0), 200.0, nyquistLimit);
        // The limit of 0.45 times the sample rate keeps the angle below a quarter turn, where tan
        // grows without bound.
        g = std::tan (kPi * fc / sampleRate);
        clockGains1.update (g, 5.0 / 3.0);
        clockGains2.update (g, 10.0 / 9.0);
        whine = (clock < 15000.0 && a > 0.05) ? level (16.0 * a - 78.0) : 0.0f;
        whineIncrement = clock / sampleRate;
        hissLevel = level (14.0 * a - 66.0);
    }
    else if (character == Character::ghost)
    {
        // 16384 steps when new, down to 128 at age 1, while the hold rate falls from 24 kHz to 8
        // kHz.
        steps = std::pow (2.0, 14.0 - 7.0 * a);
        const double rate = 24000.0 - 16000.0 * a;
        holdIncrement = rate / sampleRate;
        holdSmoothing = talvane::dsp::onePoleCoefficient (0.4 * rate, sampleRate);
        const double fc = std::clamp (6000.0 - 3500.0 * a, 200.0, nyquistLimit);
        lowpassTarget = talvane::dsp::onePoleCoefficient (fc, sampleRate);
        hissLevel = level (10.0 * a - 66.0);
        crackleDensity = 0.0008 * a * a * a;
    }
}

float MachineStage::hiss() noexcept
{
    // Returns before drawing, so a silent noise floor does not advance the random sequence.
    if (!noise || hissLevel <= 0.0f)
        return 0.0f;
    hissState += (random.bipolar() - hissState) * k6000;
    return hissState * hissLevel * feedbackBoost;
}

float MachineStage::process (float u) noexcept
{
    switch (character)
    {
    case Character::tape:
        return processTape (u);
    case Character::bucket:
        return processBucket (u);
    case Character::ghost:
        return processGhost (u);
    default:
        return u;
    }
}

void MachineStage::processBlock (const float* u, float* y, int n) noexcept
{
    switch (character)
    {
    case Character::tape:
        processTapeBlock (u, y, n);
        break;
    case Character::bucket:
        processBucketBlock (u, y, n);
        break;
    case Character::ghost:
        processGhostBlock (u, y, n);
        break;
    default:
        std::copy (u, u + n, y);
        break;
    }
}

float MachineStage::processGhost (float u) noexcept
{
    envelope += (std::abs (u) - envelope) * k10;
    // The quantiser's range follows the signal level, and its floor prevents a division by zero in
    // silence. With an envelope of 0.1 the range is 0.25; at 128 steps an input of 0.1 becomes
    // 51.2, rounds to 51 and comes out as 0.0996.
    const double stepLevel = std::max (2.5f * envelope, 0.001f);
    // std::round rounds half away from zero, as the quantiser wants.
    const auto c = (float)(talvane::dsp::roundHalfAway ((double)u / stepLevel * steps) / steps * stepLevel);

    // Two smoothing poles run on every sample ahead of the hold, to soften what the lower rate
    // would fold back.
    s1 += (c - s1) * (float)holdSmoothing;
    s2 += (s1 - s2) * (float)holdSmoothing;
    holdPhase += holdIncrement;
    // With an increment of 0.5 every second sample refreshes held; in between the old value
    // stands.
    if (holdPhase >= 1.0)
    {
        holdPhase -= std::floor (holdPhase);
        held = s2;
    }

    lowpassCurrent += (lowpassTarget - lowpassCurrent) * k20;
    const auto lp = (float)lowpassCurrent;
    l1 += (held - l1) * lp;
    l2 += (l1 - l2) * lp;

    float y = l2 + hiss();
    if (noise && crackleDensity > 0.0)
    {
        const float r = random.bipolar();
        // The second number is drawn only when the first lands in the narrow window, so the count
        // of draws depends on their values. Any other route has to keep this order to give the
        // same noise.
        const float impulse = (r > 0.0f && r < 2.0 * crackleDensity) ? random.bipolar() * 0.15f : 0.0f;
        crackleState += (impulse - crackleState) * k2000;
        y += crackleState;
    }
    return y;
}

void MachineStage::processGhostBlock (const float* u, float* y, int n) noexcept
{
    // processGhost over a block, its state held in locals (y may alias the members otherwise); the noise
    // follows in a second pass, which draws the random numbers in the same order.
    float env = envelope, a1 = s1, a2 = s2, hold = held, p1 = l1, p2 = l2;
    double phase = holdPhase, lp = lowpassCurrent;
    const double increment = holdIncrement, levels = steps, lpTarget = lowpassTarget;
    const auto smooth = (float)holdSmoothing;
    const float attack = k10, glide = k20;
    for (int i = 0; i < n; ++i)
    {
        // Read before y[i] is written, which is what lets u and y be the same array.
        const float x = u[i];
        env += (std::abs (x) - env) * attack;
        const double stepLevel = std::max (2.5f * env, 0.001f);
        const auto c = (float)(roundHalfAwayNoBranch ((double)x / stepLevel * levels) / levels * stepLevel);

        a1 += (c - a1) * smooth;
        a2 += (a1 - a2) * smooth;
        // The phase is never negative, so truncation is its floor; below 1 it subtracts nothing.
        phase += increment;
        // A select, so that the hold's rhythm costs no mispredicted branches.
        hold = phase >= 1.0 ? a2 : hold;
        phase -= (double)(int64_t)phase;

        lp += (lpTarget - lp) * glide;
        const auto f = (float)lp;
        p1 += (hold - p1) * f;
        p2 += (p1 - p2) * f;
        y[i] = p2;
    }
    envelope = env;
    s1 = a1;
    s2 = a2;
    held = hold;
    holdPhase = phase;
    lowpassCurrent = lp;
    l1 = p1;
    l2 = p2;
    addGhostNoise (y, n);
}

// processGhost's hiss and crackle with the state in locals, drawing the random numbers in the same order.
struct MachineStage::GhostNoise
{
    // Has to stay the first member, because the initialisers after it read through it in
    // declaration order.
    MachineStage& m;
    const bool hissOn = m.noise && m.hissLevel > 0.0f, crackleOn = m.noise && m.crackleDensity > 0.0;
    Xorshift rng = m.random;
    float hs = m.hissState, cs = m.crackleState;
    const float hl = m.hissLevel, boost = m.feedbackBoost, hissGlide = m.k6000, crackleGlide = m.k2000;
    const double twiceDensity = 2.0 * m.crackleDensity;

    __attribute__ ((always_inline)) float add (float y) noexcept
    {
        float h = 0.0f;
        if (hissOn)
        {
            hs += (rng.bipolar() - hs) * hissGlide;
            h = hs * hl * boost;
        }
        float v = y + h;
        if (crackleOn)
        {
            const float r = rng.bipolar();
            // One test for both bounds: the sign alone would be a coin toss for the branch predictor.
            const float impulse = ((r > 0.0f) & (r < twiceDensity)) ? rng.bipolar() * 0.15f : 0.0f;
            cs += (impulse - cs) * crackleGlide;
            v += cs;
        }
        return v;
    }

    // Can be const because it writes through the reference. Without it the next block would repeat
    // the same random numbers.
    void store() const noexcept
    {
        m.random = rng;
        m.hissState = hs;
        m.crackleState = cs;
    }
};

void MachineStage::addGhostNoise (float* y, int n) noexcept
{
    GhostNoise floor{ *this };
    if (!floor.hissOn && !floor.crackleOn)
    {
        // Adding zero turns -0.0 into +0.0, just as processGhost does when it adds a silent hiss.
        // No state has moved, so there is nothing to store.
        for (int i = 0; i < n; ++i)
            y[i] = y[i] + 0.0f;
        return;
    }
    for (int i = 0; i < n; ++i)
        y[i] = floor.add (y[i]);
    floor.store();
}
} // namespace skerrow
