/*
 * Drives the tank, the plate and the multitap with impulses, noise or tones and checks measured
 * decay times, levels and tap positions against what the settings ask for. The shared helpers hand
 * settings over before each block, then process sample by sample and return left plus right. Tests
 * build their units afresh, in the order prepare, configure where there are spaces, settings, then
 * audio. Several expectations are exact, because equal setups must give equal samples.
 */
#include "ReverbTestSignals.h"

#include "shared/dsp/reverb/FdnTank.h"
#include "shared/dsp/reverb/NonlinMultitap.h"
#include "shared/dsp/reverb/Plate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace cavorn::dsp;
using namespace reverbtest;


namespace
{

// Each band time is decay times its ratio, held between 0.05 and 240 s. With kRatios and a decay
// of 3 s the bands run from 4.8 s down to 1.2 s.
LateSettings lateSettings (float decay, const float* ratios)
{
    LateSettings s;
    for (int k = 0; k < 6; ++k)
        s.bandTimes[k] = std::clamp (decay * ratios[k], 0.05f, 240.0f);
    s.sizeFactor = 1.0f;
    s.diffusion = 0.75f;
    s.bloom = 0.5f;
    return s;
}

// Carries over the fields both units share, so tank and plate are tested with the same decay; size
// and bloom are left behind.
PlateSettings plateSettings (const LateSettings& s)
{
    PlateSettings p;
    std::copy (std::begin (s.bandTimes), std::end (s.bandTimes), std::begin (p.bandTimes));
    p.diffusion = s.diffusion;
    p.modRate = s.modRate;
    p.modDepth = s.modDepth;
    p.freezeAmount = s.freezeAmount;
    return p;
}

/** Runs a late unit block by block on an impulse; settings are handed over before every block. */
template <typename Unit, typename Settings>
std::vector<float> impulseResponse (Unit& unit, const Settings& settings, double rate, double seconds)
{
    const int total = (int)(seconds * rate);
    std::vector<float> out ((size_t)total);

    for (int start = 0; start < total; start += kBlock)
    {
        // Settings are repeated for every block even though they never change, because the units
        // advance their smoothing and fits in this call.
        unit.setParameters (settings);
        for (int n = start; n < std::min (start + kBlock, total); ++n)
        {
            const float x = n == 0 ? 1.0f : 0.0f;
            float l, r;
            unit.process (x, x, l, r);
            out[(size_t)n] = l + r;
        }
    }

    return out;
}

/** Runs blocks of input through a unit, handing over settings before each block; returns L + R. */
template <typename Unit, typename Settings, typename Input>
std::vector<float> run (Unit& unit, const Settings& settings, int samples, Input&& input)
{
    std::vector<float> out ((size_t)samples);
    for (int start = 0; start < samples; start += kBlock)
    {
        unit.setParameters (settings);
        for (int n = start; n < std::min (start + kBlock, samples); ++n)
        {
            // The input is asked for exactly once per sample and in order, which generators that
            // advance a noise seed rely on.
            const float x = input (n);
            float l, r;
            unit.process (x, x, l, r);
            out[(size_t)n] = l + r;
        }
    }
    return out;
}

// Mean level over samples from up to but not including to. The range must not be empty, since its
// length is the divisor; pure silence reads as -300 dB instead of minus infinity.
double rmsDb (const std::vector<float>& x, size_t from, size_t to)
{
    double e = 0.0;
    for (size_t n = from; n < to; ++n)
        e += (double)x[n] * x[n];
    return 10.0 * std::log10 (std::max (e / (double)(to - from), 1e-30));
}

constexpr float kRatios[6] = { 1.6f, 1.3f, 1.0f, 0.8f, 0.6f, 0.4f };

struct DecayCase
{
    double rate;
    int bandsChecked; // at 48 kHz the top band sits near Nyquist, where the cubic reads of the tank lose level
};

constexpr DecayCase kDecayCases[] = { { 48000.0, 5 }, { 96000.0, 6 } };
constexpr float kDecay = 3.0f;
constexpr double kT60Tolerance = 0.15; // relative, from Schroeder slopes between -5 and -25 dB
} // namespace

// Per-band decay times measured from impulse responses follow decay × band ratio.
TEST (ReverbImpulse, TankSpacesDecayPerBandAsAsked)
{
    for (const auto& c : kDecayCases)
        for (int space : { 0, 1, 3, 4, 5, 7 })
        {
            auto tank = std::make_unique<FdnTank>();
            tank->prepare (c.rate);
            tank->configure (space);

            // Five seconds are enough for the slowest band: with 4.8 s for 60 dB, the measured
            // slope down to -25 dB ends at about 2 s.
            const auto response = impulseResponse (*tank, lateSettings (kDecay, kRatios), c.rate, 5.0);

            for (int b = 0; b < c.bandsChecked; ++b)
            {
                const double expected = kDecay * kRatios[b];
                EXPECT_NEAR (measureT60 (response, c.rate, kBandCentresHz[b]), expected, kT60Tolerance * expected)
                    << "space " << space << " band " << b << " rate " << c.rate;
            }
        }
}

TEST (ReverbImpulse, PlateDecaysPerBandAsAsked)
{
    for (const auto& c : kDecayCases)
    {
        auto plate = std::make_unique<Plate>();
        plate->prepare (c.rate);

        const auto response = impulseResponse (*plate, plateSettings (lateSettings (kDecay, kRatios)), c.rate, 5.0);

        // Unlike the tank, the plate is held to its target in all six bands at both rates.
        for (int b = 0; b < 6; ++b)
        {
            const double expected = kDecay * kRatios[b];
            EXPECT_NEAR (measureT60 (response, c.rate, kBandCentresHz[b]), expected, kT60Tolerance * expected)
                << "band " << b << " rate " << c.rate;
        }
    }
}

TEST (ReverbImpulse, TopBandOfTheTankAt48kNeverOutlastsItsTarget)
{
    auto tank = std::make_unique<FdnTank>();
    tank->prepare (kRate);
    tank->configure (0);
    const auto response = impulseResponse (*tank, lateSettings (kDecay, kRatios), kRate, 5.0);
    const double expected = kDecay * kRatios[5];
    const double measured = measureT60 (response, kRate, kBandCentresHz[5]);
    // The target is 1.2 s, so anything from 0.6 to 1.38 s passes. Dying early is tolerated here,
    // ringing too long is not.
    EXPECT_GT (measured, 0.5 * expected);
    EXPECT_LT (measured, (1.0 + kT60Tolerance) * expected);
}

TEST (ReverbImpulse, FreezeSustainsTheTail)
{
    const float flat[6] = { 1, 1, 1, 1, 1, 1 };
    // Excites a unit for 0.3 s, freezes it, and compares the level between 0.5 and 1 s with that
    // between 3.5 and 4 s. The unit is passed by reference, so the second run continues with the
    // tail of the first.
    auto check = [] (auto& unit, auto settings, auto frozenSettings)
    {
        uint32_t seed = 1;
        const int burst = (int)(0.3 * kRate);
        run (unit, settings, burst, [&] (int) { return 0.3f * noise (seed); });

        const int hold = (int)(4.0 * kRate);
        const auto tail = run (unit, frozenSettings, hold, [] (int) { return 0.0f; });
        const auto second = (size_t)kRate;
        const double early = rmsDb (tail, second / 2, second);
        const double late = rmsDb (tail, 3 * second + second / 2, 4 * second);
        // Without a minimum level, a unit that fell silent on freezing would pass the steadiness
        // check below.
        EXPECT_GT (early, -40.0);
        EXPECT_NEAR (late, early, 1.0);
    };

    auto settings = lateSettings (0.8f, flat);
    auto frozen = settings;
    frozen.freezeAmount = 1.0f;

    for (int space : { 0, 4, 5, 7 })
    {
        auto tank = std::make_unique<FdnTank>();
        tank->prepare (kRate);
        tank->configure (space);
        check (*tank, settings, frozen);
    }

    auto plate = std::make_unique<Plate>();
    plate->prepare (kRate);
    check (*plate, plateSettings (settings), plateSettings (frozen));

    // Unfrozen, the same tail has died away by far more.
    auto tank = std::make_unique<FdnTank>();
    tank->prepare (kRate);
    tank->configure (0);
    uint32_t seed = 1;
    run (*tank, settings, (int)(0.3 * kRate), [&] (int) { return 0.3f * noise (seed); });
    const auto tail = run (*tank, settings, (int)(4.0 * kRate), [] (int) { return 0.0f; });
    // With a 0.8 s decay the 3 s between the two windows should cost about 225 dB, so a 60 dB drop
    // is a generous limit. It shows that the steady level above comes from freeze and not from the
    // measurement.
    EXPECT_LT (rmsDb (tail, (size_t)(3.5 * kRate), (size_t)(4.0 * kRate)),
               rmsDb (tail, (size_t)(0.5 * kRate), (size_t)(1.0 * kRate)) - 60.0);
}

TEST (ReverbImpulse, RegenerationSoundsOnlyInTheCavornSpace)
{
    const float flat[6] = { 1, 1, 1, 1, 1, 1 };
    // A 500 Hz tone for the first half second, followed by silence up to 2 s.
    auto tone = [] (int n)
    { return n < (int)(0.5 * kRate) ? 0.3f * (float)std::sin (2.0 * 3.141592653589793 * 500.0 * n / kRate) : 0.0f; };
    const int length = (int)(2.0 * kRate);

    auto render = [&] (int space, bool isCavorn, float bloom, float regenDecay)
    {
        auto tank = std::make_unique<FdnTank>();
        tank->prepare (kRate);
        tank->configure (space);
        auto s = lateSettings (2.0f, flat);
        s.isCavorn = isCavorn;
        s.cavornBloom = bloom;
        s.cavornDecay = regenDecay;
        s.cavornInterval = 0;
        return run (*tank, s, length, tone);
    };

    // Outside the Cavorn space the regeneration settings change nothing at all.
    EXPECT_EQ (render (0, false, 1.0f, 1.0f), render (0, false, 0.0f, 0.0f));
    EXPECT_EQ (render (7, false, 1.0f, 1.0f), render (7, false, 0.0f, 0.0f));

    // In it, an octave above the input appears in the tail.
    const auto dry = render (7, true, 0.0f, 0.0f);
    const auto shimmer = render (7, true, 1.0f, 0.5f);
    // The second half starts at 1 s, half a second after the tone stops, so only the tail is
    // analysed. 1000 Hz is twice the input, where the shifted signal must stand at least 20 dB
    // above the plain tail.
    const std::vector<float> dryTail (dry.begin() + length / 2, dry.end());
    const std::vector<float> shimmerTail (shimmer.begin() + length / 2, shimmer.end());
    const double octaveDry = toneEnergy (dryTail, kRate, 1000.0);
    const double octaveShimmer = toneEnergy (shimmerTail, kRate, 1000.0);
    EXPECT_GT (10.0 * std::log10 (octaveShimmer / std::max (octaveDry, 1e-30)), 20.0);
}

TEST (ReverbImpulse, ReconfiguredTankSoundsLikeAFreshOne)
{
    // The clear after a space change must silence everything the old space left, at any rate.
    const float flat[6] = { 1, 1, 1, 1, 1, 1 };
    const auto s = lateSettings (2.0f, flat);

    for (double rate : { 48000.0, 192000.0 })
    {
        auto used = std::make_unique<FdnTank>();
        used->prepare (rate);
        used->configure (5);
        uint32_t seed = 7;
        // Full-scale noise for 0.7 s loads the delay memory with the old space's sound before the
        // switch.
        run (*used, s, (int)(0.7 * rate), [&] (int) { return noise (seed); });
        used->configure (3);

        auto fresh = std::make_unique<FdnTank>();
        fresh->prepare (rate);
        fresh->configure (3);

        auto impulse = [] (int n) { return n == 0 ? 1.0f : 0.0f; };
        const int length = (int)(0.5 * rate);
        // The comparison is exact, so modulation and decay state must restart along with the audio
        // memory. The higher rate repeats this with far longer buffers.
        EXPECT_EQ (run (*used, s, length, impulse), run (*fresh, s, length, impulse)) << rate;
    }
}

TEST (ReverbImpulse, TankLineScaleIsCappedAndFloored)
{
    auto tank = std::make_unique<FdnTank>();
    tank->prepare (kRate);
    tank->configure (5);

    double baseSum = 0.0;
    for (int i = 0; i < 8; ++i)
        baseSum += tank->getLineLength (i);
    const double meanSeconds = baseSum / (8.0 * kRate);

    const float flat[6] = { 1, 1, 1, 1, 1, 1 };
    auto s = lateSettings (1.0f, flat);
    s.sizeFactor = 2.0f;
    tank->setParameters (s);
    // With a mid-band time of 1 s, the mean loop may last at most 0.25 s, even though double size
    // is requested.
    EXPECT_LE (tank->getLineScale() * meanSeconds, 0.25 * 1.0 + 1e-6);

    s = lateSettings (0.05f, flat);
    s.sizeFactor = 0.5f;
    tank->setParameters (s);
    // Half size is requested, but the very short decay caps the scale below 0.35, so the floor
    // decides.
    EXPECT_FLOAT_EQ (tank->getLineScale(), 0.35f);
}

TEST (ReverbImpulse, SmallSizeChangesGlideAndLargeOnesCrossFade)
{
    const float flat[6] = { 1, 1, 1, 1, 1, 1 };
    auto s = lateSettings (2.0f, flat);

    struct Case
    {
        float scale;
        bool jumps;
    };

    for (const auto& c : { Case{ 1.005f, false }, Case{ 1.01f, true } }) // line 0: about 20 and 40 samples
    {
        auto tank = std::make_unique<FdnTank>();
        tank->prepare (kRate);
        tank->configure (0);
        // Establishes the nominal size first, so the second call is a change from a settled state.
        tank->setParameters (s);

        auto changed = s;
        changed.sizeFactor = c.scale;
        tank->setParameters (changed);

        const float base = (float)tank->getLineLength (0);
        const float target = base * c.scale;
        // A jumping line reports its new delay at once, while the old one is faded out behind it.
        // A gliding line has not moved yet, because only process advances it.
        EXPECT_FLOAT_EQ (tank->getLineDelay (0), c.jumps ? target : base);

        float l, r;
        for (int n = 0; n < 100; ++n)
            tank->process (0.0f, 0.0f, l, r);
        // 100 samples at 0.02 each move the gliding line by 2 samples.
        EXPECT_NEAR (tank->getLineDelay (0), c.jumps ? target : base + 2.0f, 0.01f);
    }
}

TEST (NonlinMultitap, EnvelopesFollowTheShape)
{
    auto unit = std::make_unique<NonlinMultitap>();
    unit->prepare (kRate);

    // After prepare the taps already sit on their targets.
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < NonlinMultitap::numTaps; ++k)
        {
            EXPECT_EQ (unit->currentDelay[j][k], unit->targetDelay[j][k]);
            EXPECT_EQ (unit->currentGain[j][k], unit->targetGain[j][k]);
        }

    for (float shape : { -1.0f, 0.0f, 1.0f })
    {
        unit->setShape (1.0f, shape);
        for (int j = 0; j < 2; ++j)
        {
            double sum = 0.0;
            for (float g : unit->targetGain[j])
                sum += (double)g * g;
            // Whatever the shape, the squared gains of a channel add up to 0.81, that is 0.9
            // squared, so changing the shape does not change the overall energy.
            EXPECT_NEAR (sum, 0.81, 1e-5) << shape;

            for (int k = 1; k < NonlinMultitap::numTaps; ++k)
            {
                const float d = unit->targetDelay[j][k] / (float)kRate;
                // Gains carry signs, so the envelope is judged by magnitude.
                const float previous = std::abs (unit->targetGain[j][k - 1]);
                const float current = std::abs (unit->targetGain[j][k]);
                EXPECT_GT (unit->targetDelay[j][k], unit->targetDelay[j][k - 1]);

                if (shape > 0.0f)
                {
                    EXPECT_LT (current, previous);
                }
                else if (shape < 0.0f)
                {
                    EXPECT_GT (current, previous);
                }
                else if (d <= 0.85f)
                {
                    EXPECT_FLOAT_EQ (current, std::abs (unit->targetGain[j][0]));
                }
            }
        }
    }

    // Both channels start from their own seeds, and the same arguments give the same taps.
    unit->setShape (0.7f, 0.3f);
    float first[NonlinMultitap::numTaps];
    std::copy (std::begin (unit->targetGain[1]), std::end (unit->targetGain[1]), first);
    // Going to another length and back shows that the taps depend on the arguments alone and not
    // on earlier calls.
    unit->setShape (1.1f, 0.3f);
    unit->setShape (0.7f, 0.3f);
    EXPECT_TRUE (std::equal (std::begin (first), std::end (first), std::begin (unit->targetGain[1])));
    EXPECT_FALSE (std::equal (std::begin (unit->targetDelay[0]), std::end (unit->targetDelay[0]),
                              std::begin (unit->targetDelay[1])));

    // Tiny lengths put the taps at two samples.
    unit->setShape (0.00001f, 0.0f);
    for (float d : unit->targetDelay[0])
        EXPECT_EQ (d, 2.0f);
}

TEST (NonlinMultitap, ImpulseResponseIsGatedAndShaped)
{
    auto render = [] (float shape)
    {
        auto unit = std::make_unique<NonlinMultitap>();
        unit->prepare (kRate);
        unit->setDiffusion (0.45f + 0.3f * 0.5f);
        unit->setShape (1.0f, shape);
        // The taps are put on their targets by hand, since gliding there would smear the impulse
        // response under test.
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < NonlinMultitap::numTaps; ++k)
                unit->currentDelay[j][k] = unit->targetDelay[j][k], unit->currentGain[j][k] = unit->targetGain[j][k];

        std::vector<float> out ((size_t)(2.0 * kRate));
        for (size_t n = 0; n < out.size(); ++n)
        {
            float l, r;
            const float x = n == 0 ? 1.0f : 0.0f;
            unit->process (x, x, l, r);
            out[n] = l + r;
        }
        return out;
    };

    const auto second = (size_t)kRate;
    for (float shape : { -1.0f, 0.0f, 1.0f })
    {
        const auto out = render (shape);
        // The length is 1 s, so the first two windows halve the envelope, and the third starts
        // half a second after its end.
        const double firstHalf = rmsDb (out, 0, second / 2);
        const double secondHalf = rmsDb (out, second / 2, second);
        const double after = rmsDb (out, second + second / 2, 2 * second);

        // Nothing feeds back: once the last tap has passed only the diffusers' ring remains.
        EXPECT_LT (after, std::max (firstHalf, secondHalf) - 60.0) << shape;

        if (shape > 0.0f)
            EXPECT_GT (firstHalf, secondHalf + 6.0);
        else if (shape < 0.0f)
            EXPECT_GT (secondHalf, firstHalf + 6.0);
        else
            EXPECT_NEAR (firstHalf, secondHalf, 2.0);
    }
}

TEST (NonlinMultitap, TapsGlideTowardNewTargetsAndGainsSmooth)
{
    auto unit = std::make_unique<NonlinMultitap>();
    unit->prepare (kRate);
    const float start = unit->currentDelay[0][31];
    const float startGain = unit->currentGain[0][31];

    unit->setShape (2.4f, 0.0f);
    // Each sample moves a tap by 0.05, so 93000 samples of distance need about 1.86 million steps.
    EXPECT_NEAR (unit->targetDelay[0][31] - start, 93000.0f, 1000.0f); // about 39 s of glide at 48 kHz

    float l, r;
    for (int n = 0; n < 1000; ++n)
        unit->process (0.0f, 0.0f, l, r);

    // Floats near 18700 are about 0.00195 apart, so a step of 0.05 is stored as roughly 0.0508 and
    // 1000 steps give nearly 50.8. The tolerance of 1 allows for that.
    EXPECT_NEAR (unit->currentDelay[0][31], start + 50.0f, 1.0f); // single-precision steps near 18700
    // Each sample keeps 98 % of the remaining gain error. After 1000 samples about 2e-9 of it is
    // left, so the gain has in effect arrived while the delay is still travelling.
    const float expectedGain =
        unit->targetGain[0][31] + (startGain - unit->targetGain[0][31]) * std::pow (0.98f, 1000.0f);
    EXPECT_NEAR (unit->currentGain[0][31], expectedGain, 1e-4f);
}
