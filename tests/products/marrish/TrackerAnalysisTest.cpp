#include "products/marrish/dsp/PitchTracker.h"
#include "tests/products/marrish/MarrishSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

using marrish::dsp::PitchTracker;
using marrish::test::kDecimatedRate;
using marrish::dsp::TrackSlot;

namespace
{
constexpr int kMinLag = 15, kMaxLag = 240, kLength = kMaxLag + 512;

// One analysis of a fresh tracker written out from its rules, with the
// smallest distance of any decision from its threshold (a margin of rounding
// noise decides nothing) and which rules the window exercised.
struct Analysis
{
    std::array<TrackSlot, 3> slots{};
    double margin = 1.0e9;
    bool nearThresholdDip = false, refusedNearThreshold = false, refined = false, duplicateSkipped = false,
         swapped = false, wholeRatioSkipped = false, deepestChosen = false;
    bool wideDuplicate = false, wideWholeRatio = false; // skipped though 3 % (4 %) off
};

Analysis analyse (const std::vector<float>& w)
{
    Analysis a;
    const auto note = [&a] (double distance) { a.margin = std::min (a.margin, std::abs (distance)); };

    std::array<float, 256> d{};
    float running = 0.0f;
    for (int k = 1; k <= kMaxLag; ++k)
    {
        float sum = 0.0f;
        for (int l = 0; l < 512; l += 2)
        {
            const float diff = w[(size_t)(kMaxLag + l)] - w[(size_t)(kMaxLag + l - k)];
            sum += diff * diff;
        }
        running += sum;
        d[(size_t)k] = running > 0.0f ? (float)k * sum / running : 1.0f;
    }

    std::vector<int> dips;
    for (int k = kMinLag + 1; k < kMaxLag && dips.size() < 8; ++k)
    {
        const float v = d[(size_t)k];
        const bool local = v <= d[(size_t)k - 1] && v <= d[(size_t)k + 1];
        if (local)
        {
            note (v - 0.35f);
            a.nearThresholdDip = a.nearThresholdDip || (v < 0.35f && v > 0.3f);
            a.refusedNearThreshold = a.refusedNearThreshold || (v >= 0.35f && v < 0.4f);
        }
        if (v < 0.35f)
        {
            note (v - d[(size_t)k - 1]);
            note (v - d[(size_t)k + 1]);
        }
        if (v < 0.35f && local)
            dips.push_back (k);
    }
    if (dips.empty())
        return a;

    int chosen = -1;
    for (size_t i = 0; i < dips.size() && chosen < 0; ++i)
    {
        note (d[(size_t)dips[i]] - 0.15f);
        if (d[(size_t)dips[i]] < 0.15f)
            chosen = (int)i;
    }
    if (chosen < 0)
    {
        a.deepestChosen = true;
        chosen = 0;
        for (size_t i = 1; i < dips.size(); ++i)
        {
            note (d[(size_t)dips[i]] - d[(size_t)dips[(size_t)chosen]]);
            if (d[(size_t)dips[i]] < d[(size_t)dips[(size_t)chosen]])
                chosen = (int)i;
        }
    }

    const auto refine = [&d] (int k)
    {
        double tau = k;
        if (k > kMinLag && k < kMaxLag)
        {
            const double den = (double)d[(size_t)k - 1] - 2.0 * d[(size_t)k] + d[(size_t)k + 1];
            if (std::abs (den) > 1.0e-12)
                tau = k + 0.5 * ((double)d[(size_t)k - 1] - d[(size_t)k + 1]) / den;
        }
        return tau;
    };
    const int k0 = dips[(size_t)chosen];
    const double tau = refine (k0);
    a.refined = std::abs (tau - k0) > 0.05;
    a.slots[0] = { (float)(kDecimatedRate / tau), std::max (0.0f, 1.0f - d[(size_t)k0]) };

    int filled = 1;
    for (size_t i = 0; i < dips.size() && filled < 3; ++i)
    {
        if ((int)i == chosen)
            continue;
        const double tau2 = refine (dips[i]);
        const double r = std::max (tau2 / tau, tau / tau2);
        const double n = std::floor (r + 0.5);
        note (std::abs (r - n) - 0.06 * n);
        if (n >= 1.0 && std::abs (r - n) < 0.06 * n)
        {
            a.wholeRatioSkipped = true;
            a.wideWholeRatio = a.wideWholeRatio || std::abs (r - n) > 0.04 * n;
            continue;
        }
        const float f = (float)(kDecimatedRate / tau2);
        if (filled == 2)
        {
            note ((std::abs (f - a.slots[1].frequency) - 0.05f * a.slots[1].frequency) / a.slots[1].frequency);
            if (std::abs (f - a.slots[1].frequency) < 0.05f * a.slots[1].frequency)
            {
                a.duplicateSkipped = true;
                a.wideDuplicate = a.wideDuplicate || std::abs (f - a.slots[1].frequency) > 0.03f * a.slots[1].frequency;
                continue;
            }
        }
        a.slots[(size_t)filled++] = { f, std::max (0.0f, 1.0f - d[(size_t)dips[i]]) };
    }
    if (filled == 3)
    {
        note (a.slots[2].confidence - a.slots[1].confidence);
        if (a.slots[2].confidence > a.slots[1].confidence)
        {
            std::swap (a.slots[1], a.slots[2]);
            a.swapped = true;
        }
    }
    return a;
}

// A few fundamentals of the bass range with their harmonics, a sub-bass
// drift and noise: windows with many dips of every depth.
std::vector<float> randomWindow (std::mt19937& random)
{
    std::uniform_real_distribution<double> uniform (0.0, 1.0);
    std::vector<float> w ((size_t)kLength, 0.0f);
    const int voices = 1 + (int)(uniform (random) * 3.0);
    for (int v = 0; v < voices; ++v)
    {
        const double hz = 28.0 + uniform (random) * 340.0;
        const double amplitude = 0.2 + uniform (random);
        const double phase = uniform (random) * 6.283;
        const double second = uniform (random) * 0.8, third = uniform (random) * 0.5;
        for (int i = 0; i < kLength; ++i)
        {
            const double t = 6.283185307179586 * hz * i / kDecimatedRate + phase;
            w[(size_t)i] +=
                (float)(amplitude * (std::sin (t) + second * std::sin (2.0 * t) + third * std::sin (3.0 * t)));
        }
    }
    const double noise = uniform (random) * 0.9;
    std::normal_distribution<double> gauss (0.0, noise);
    for (auto& x : w)
        x += (float)gauss (random);
    return w;
}
} // namespace

// The first analysis of a fresh tracker on many windows: the dip threshold
// (0.35), the choice (first below 0.15, else the deepest), the parabolic lag
// refinement, the whole-ratio and slot-1 duplicate skips and the slot swap,
// each checked where a window exercises it.
TEST (MarrishTrackerAnalysis, SlotsFollowTheDipRules)
{
    std::mt19937 random (11);
    Analysis seen;
    int compared = 0;
    for (int trial = 0; trial < 4000; ++trial)
    {
        const auto window = randomWindow (random);
        const auto expected = analyse (window);
        if (expected.margin < 1.0e-4)
            continue;

        PitchTracker t;
        t.prepare (PitchTracker::setupFor (48000.0));
        for (float x : window)
            t.push (x); // the first analysis runs at the last of these samples
        ++compared;
        for (size_t s = 0; s < 3; ++s)
        {
            const auto& got = t.getSlots()[s];
            const auto& want = expected.slots[s];
            ASSERT_NEAR (got.confidence, want.confidence, 1.0e-5f) << "trial " << trial << ", slot " << s;
            if (want.confidence > 0.0f)
                ASSERT_NEAR (got.frequency, want.frequency, 1.0e-4f * want.frequency)
                    << "trial " << trial << ", slot " << s;
        }
        seen.nearThresholdDip |= expected.nearThresholdDip && expected.slots[0].confidence > 0.0f;
        seen.refusedNearThreshold |= expected.refusedNearThreshold;
        seen.refined |= expected.refined;
        seen.duplicateSkipped |= expected.duplicateSkipped;
        seen.swapped |= expected.swapped;
        seen.wholeRatioSkipped |= expected.wholeRatioSkipped;
        seen.deepestChosen |= expected.deepestChosen;
        seen.wideDuplicate |= expected.wideDuplicate;
        seen.wideWholeRatio |= expected.wideWholeRatio;
    }
    EXPECT_GT (compared, 3000);
    EXPECT_TRUE (seen.nearThresholdDip);
    EXPECT_TRUE (seen.refusedNearThreshold);
    EXPECT_TRUE (seen.refined);
    EXPECT_TRUE (seen.duplicateSkipped);
    EXPECT_TRUE (seen.swapped);
    EXPECT_TRUE (seen.wholeRatioSkipped);
    EXPECT_TRUE (seen.deepestChosen);
    EXPECT_TRUE (seen.wideDuplicate);
    EXPECT_TRUE (seen.wideWholeRatio);
}

// A step the analysis window does not smooth: a faint 100 Hz tone gives way
// to a loud 170 Hz one, whose lag takes over the difference function as soon
// as it fills enough of the window (the mixed windows in between have no dip
// at all). f0 follows at exactly 6 % per analysis.
TEST (MarrishTrackerAnalysis, AStepIsSlewedSixPercentPerAnalysis)
{
    PitchTracker t;
    t.prepare (PitchTracker::setupFor (48000.0));
    const auto tone = [] (double hz, float amplitude, int i)
    { return amplitude * (float)std::sin (6.283185307179586 * hz * i / kDecimatedRate); };
    int i = 0;
    for (; i < kLength + 64 * 10; ++i)
        t.push (tone (100.0, 0.01f, i));
    ASSERT_NEAR (t.getF0(), 100.0f, 0.3f);

    std::vector<float> f0s{ t.getF0() };
    for (int analysis = 0; analysis < 30; ++analysis)
    {
        for (int n = 0; n < 64; ++n, ++i)
            t.push (tone (170.0, 1.0f, i));
        if (t.getF0() != f0s.back())
            f0s.push_back (t.getF0());
    }
    int fullSteps = 0;
    for (size_t s = 1; s < f0s.size(); ++s)
    {
        EXPECT_LE (f0s[s] / f0s[s - 1], 1.06f * 1.00001f) << "analysis " << s;
        fullSteps += std::abs (f0s[s] / f0s[s - 1] - 1.06f) < 1.0e-5f ? 1 : 0;
    }
    EXPECT_GE (fullSteps, 8); // 100 to 170 Hz is nine steps of 6 %
    EXPECT_NEAR (f0s.back(), 170.0f, 0.5f);
}
