#include "products/tarrow/dsp/WowFlutter.h"

#include "products/tarrow/dsp/EngineSettings.h"
#include "products/tarrow/dsp/SineOfTurn.h"
#include "shared/dsp/core/OnePole.h"
#include "shared/dsp/core/SimdClones.h"
#include "shared/dsp/core/SmallMath.h"

#include <algorithm>
#include <cmath>

namespace skerrow
{
namespace
{
using talvane::dsp::kTwoPi;
constexpr int kControlInterval = 32;

double wrap (double phase)
{
    return phase - std::floor (phase);
}
} // namespace

WowFlutter::Depths WowFlutter::targetsFor (int character, float age, double period) noexcept
{
    Depths d;
    const double a = std::clamp (age, 0.0f, 1.0f);
    const double p = std::clamp (period, 0.02, 10.0);
    if (character == Character::tape)
    {
        const double w = 0.0034 * a + 0.0006;
        const double rs = std::clamp (std::sqrt (p / 0.35), 0.6, 2.0);
        d.wowDepth = (float)(0.8 * w * rs);
        d.wowRate = (float)std::clamp (1.4 * std::pow (0.25 / p, 0.4), 0.5, 2.0);
        d.noiseFlutter = (float)(0.35 * w * rs);
        d.flutter = (float)((0.0011 * a + 0.0004) * rs);
        d.scrape = a > 0.4 ? (float)(0.0006 * (a - 0.4)) : 0.0f;
    }
    else if (character == Character::bucket)
    {
        d.drift = (float)(0.00012 * a);
    }
    else if (character == Character::ghost)
    {
        d.wowDepth = (float)(0.01 * a + 0.004);
        d.wowRate = 0.45f;
        d.noiseFlutter = (float)(0.006 * a + 0.002);
    }
    return d;
}

void WowFlutter::prepare (double rate, uint32_t u)
{
    sampleRate = rate;
    startSeed = u;
    random.state = u | 1u;
    smoothing = talvane::dsp::onePoleCoefficient (256.0, rate);
    // The noise filters step once per control interval, so their cutoffs
    // land 32 times lower (1 Hz and 0.15 Hz), as the excursion scales assume.
    k32 = talvane::dsp::onePoleCoefficient (32.0, rate);
    k48 = talvane::dsp::onePoleCoefficient (4.8, rate);
    k2200 = talvane::dsp::onePoleCoefficient (2200.0, rate);
    k900 = talvane::dsp::onePoleCoefficient (900.0, rate);
    const double kappa = 3.0 / std::sqrt (32.0);
    scale63 = 0.6 * rate / (kTwoPi * 6.3);
    scale97 = 0.4 * rate / (kTwoPi * 9.7);
    wowScale = rate / kTwoPi;
    noiseScale = kappa * rate / 3.141592653589793;
    driftScale = kappa * rate / (kTwoPi * 0.15);
    reset();
}

void WowFlutter::reset() noexcept
{
    current = Depths{};
    current.wowRate = target.wowRate;
    countdown = 0;
    offset = increment = lastValue = segmentStart = 0.0;
    wowPhase = (double)(startSeed & 7u) * 0.13;
    phase63 = (double)(startSeed & 3u) * 0.41;
    phase97 = (double)(startSeed & 5u) * 0.71;
    slowNoise = driftNoise = 0.0;
    scrape1 = scrape2 = 0.0;
}

TALVANE_SIMD_CLONES double WowFlutter::next() noexcept
{
    if (--countdown < 0)
    {
        countdown = kControlInterval - 1;
        const auto glide = [this] (float& c, float t) { c += (float)((t - c) * smoothing); };
        glide (current.wowDepth, target.wowDepth);
        glide (current.wowRate, target.wowRate);
        glide (current.noiseFlutter, target.noiseFlutter);
        glide (current.flutter, target.flutter);
        glide (current.scrape, target.scrape);
        glide (current.drift, target.drift);

        double value = 0.0;
        if (current.wowDepth + current.noiseFlutter + current.flutter + current.drift >= 1.0e-7f)
        {
            const double inc = kControlInterval / sampleRate;
            const double r = std::clamp ((double)current.wowRate, 0.2, 4.0);
            wowPhase = wrap (wowPhase + inc * r);
            phase63 = wrap (phase63 + inc * 6.3);
            phase97 = wrap (phase97 + inc * 9.7);
            const double wa = random.bipolar();
            const double wb = random.bipolar();
            slowNoise += (wa - slowNoise) * k32;
            driftNoise += (wb - driftNoise) * k48;

            const double kappa = 3.0 / std::sqrt (32.0);
            const double sr = sampleRate;
            // A depth at 0 (Bucket has only drift) skips its sines: its term would be a zero, which leaves the
            // sum as it is, or at worst flips the sign of a zero offset, which the read positions add away.
            if (fastMath)
            {
                // The same sum with sineOfTurn and the constant quotients as products: a few roundings off. The
                // three sines side by side in the lanes of one register.
                const bool anySine = current.flutter != 0.0f || current.wowDepth != 0.0f;
                const TurnLanes sines =
                    anySine ? sinesOfTurn (TurnLanes{ phase63, phase97, wowPhase, 0.0 }) : TurnLanes{};
                const double flutterFast =
                    current.flutter == 0.0f ? 0.0 : current.flutter * (scale63 * sines[0] + scale97 * sines[1]);
                const double wowFast = current.wowDepth == 0.0f ? 0.0 : current.wowDepth * sines[2] * wowScale / r;
                value = flutterFast + wowFast + current.noiseFlutter * slowNoise * noiseScale +
                        current.drift * driftNoise * driftScale;
            }
            const double flutterTerm =
                fastMath || current.flutter == 0.0f
                    ? 0.0
                    : current.flutter * (0.6 * std::sin (kTwoPi * phase63) * sr / (kTwoPi * 6.3) +
                                         0.4 * std::sin (kTwoPi * phase97) * sr / (kTwoPi * 9.7));
            const double wowTerm = fastMath || current.wowDepth == 0.0f
                                       ? 0.0
                                       : current.wowDepth * std::sin (kTwoPi * wowPhase) * sr / (kTwoPi * r);
            if (!fastMath)
                value = flutterTerm + wowTerm + current.noiseFlutter * slowNoise * kappa * sr / 3.141592653589793 +
                        current.drift * driftNoise * kappa * sr / (kTwoPi * 0.15);
        }
        // Glide from where the last segment ended to the new value over the next 32 samples.
        offset = segmentStart = lastValue;
        increment = (value - lastValue) / kControlInterval;
        lastValue = value;
    }

    offset += increment;
    double result = offset;
    if (current.scrape > 1.0e-8f)
    {
        scrape1 += (random.bipolar() - scrape1) * k2200;
        scrape2 += (scrape1 - scrape2) * k900;
        result += current.scrape * (scrape1 - scrape2) * 3.0 * sampleRate / (kTwoPi * 1500.0);
    }
    return result;
}

void WowFlutter::nextRun (double* offsets, int n) noexcept
{
    for (int i = 0; i < n;)
    {
        // Between control updates without scrape, each offset is the one before plus the glide's step.
        const int run = std::min (n - i, countdown);
        if (run <= 0 || current.scrape > 1.0e-8f)
        {
            offsets[i++] = next();
            continue;
        }
        double o = offset;
        const double step = increment;
        for (int j = 0; j < run; ++j)
        {
            o += step;
            offsets[i + j] = o;
        }
        offset = o;
        countdown -= run;
        i += run;
    }
}

TALVANE_SIMD_CLONES void WowFlutter::nextRunPair (WowFlutter& a, WowFlutter& b, double* offsetsA, double* offsetsB,
                                                  int n) noexcept
{
    for (int i = 0; i < n;)
    {
        // Between control updates at the same samples without scrape, both glides in one loop; else a sample each.
        const int run = std::min (n - i, a.countdown);
        if (run <= 0 || a.countdown != b.countdown || a.current.scrape > 1.0e-8f || b.current.scrape > 1.0e-8f)
        {
            offsetsA[i] = a.next();
            offsetsB[i] = b.next();
            ++i;
            continue;
        }
        double oA = a.offset, oB = b.offset;
        const double stepA = a.increment, stepB = b.increment;
        if (a.fastMath && b.fastMath)
        {
            // Counted from the segment's start, so every host block size gives the same offsets.
            const int first = kControlInterval + 1 - a.countdown;
            const double startA = a.segmentStart, startB = b.segmentStart;
            double* const __restrict toA = offsetsA + i;
            double* const __restrict toB = offsetsB + i;
            for (int j = 0; j < run; ++j)
            {
                toA[j] = startA + stepA * (double)(first + j);
                toB[j] = startB + stepB * (double)(first + j);
            }
            a.offset = offsetsA[i + run - 1];
            b.offset = offsetsB[i + run - 1];
            a.countdown -= run;
            b.countdown -= run;
            i += run;
            continue;
        }
        for (int j = 0; j < run; ++j)
        {
            oA += stepA;
            oB += stepB;
            offsetsA[i + j] = oA;
            offsetsB[i + j] = oB;
        }
        a.offset = oA;
        b.offset = oB;
        a.countdown -= run;
        b.countdown -= run;
        i += run;
    }
}
} // namespace skerrow
