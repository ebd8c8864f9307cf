#include "products/vesk/ui/editor/FrameRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vesk::ui::editor;

namespace frame_rules_test
{
std::array<float, kGlowNotes> targetsOf (std::initializer_list<GlowVoice> voices)
{
    std::vector<GlowVoice> list (voices);
    std::array<float, kGlowNotes> targets{};
    std::vector<GlidePoint> points;
    glowTargets (list.data(), (int)list.size(), targets, points);
    return targets;
}

float at (const std::array<float, kGlowNotes>& targets, int note)
{
    return targets[(size_t)(note - kLowestGlowNote)];
}

GlowVoice voice (int note, float current, float target, float level = 1.0f, float heatDb = 18.0f)
{
    return { true, note, current, target, level, heatDb };
}
} // namespace frame_rules_test

using namespace frame_rules_test;

// Full level and full heat give intensity 1: a held note lights its key; a
// glide half-way from 60 to 67 lights both ends at half; notes outside
// 36..96 light the end keys; quiet or inactive voices light nothing.
TEST (VeskFrameRules, GlowTargetsFollowVoicesAndGlides)
{
    auto held = targetsOf ({ voice (60, 60.0f, 60.0f) });
    EXPECT_FLOAT_EQ (at (held, 60), 1.0f);
    EXPECT_FLOAT_EQ (at (held, 61), 0.0f);

    auto glide = targetsOf ({ voice (60, 63.5f, 67.0f) });
    EXPECT_NEAR (at (glide, 60), 0.5f, 1.0e-6f);
    EXPECT_NEAR (at (glide, 67), 0.5f, 1.0e-6f);
    EXPECT_FLOAT_EQ (at (glide, 63), 0.0f);

    auto low = targetsOf ({ voice (20, 20.0f, 20.0f) });
    auto high = targetsOf ({ voice (120, 120.0f, 120.0f) });
    EXPECT_FLOAT_EQ (at (low, 36), 1.0f);
    EXPECT_FLOAT_EQ (at (high, 96), 1.0f);

    // Level 0.25, no heat: sqrt(0.25) x 0.65.
    auto cold = targetsOf ({ voice (48, 48.0f, 48.0f, 0.25f, 0.0f) });
    EXPECT_NEAR (at (cold, 48), 0.325f, 1.0e-6f);

    GlowVoice off = voice (50, 50.0f, 50.0f);
    off.active = false;
    auto silent = targetsOf ({ off, voice (52, 52.0f, 52.0f, 0.001f) });
    for (float t : silent)
        EXPECT_EQ (t, 0.0f);
}

// The key rises with 25 ms and falls with 90 ms; a faint level drops to 0.
TEST (VeskFrameRules, GlowRisesAndFallsWithItsTimeConstants)
{
    KeyGlow glow;
    glow.introMs = 400.0f; // past the intro swell
    std::array<float, kGlowNotes> targets{};
    targets[24] = 1.0f;
    EXPECT_TRUE (advanceGlow (glow, targets, nullptr, 25.0f));
    EXPECT_NEAR (glow.level[24], 1.0f - std::exp (-1.0f), 1.0e-5f);

    for (int i = 0; i < 100; ++i)
        advanceGlow (glow, targets, nullptr, 10.0f);
    targets[24] = 0.0f;
    const float before = glow.level[24];
    advanceGlow (glow, targets, nullptr, 90.0f);
    EXPECT_NEAR (glow.level[24], before * std::exp (-1.0f), 1.0e-4f);
    for (int i = 0; i < 200; ++i)
        advanceGlow (glow, targets, nullptr, 10.0f);
    EXPECT_EQ (glow.level[24], 0.0f);
    glow.compositeDirty = false;
    EXPECT_FALSE (advanceGlow (glow, targets, nullptr, 10.0f));
    EXPECT_FALSE (glow.compositeDirty);

    // A pressed key marks the base dirty.
    std::array<bool, kGlowNotes> pressed{};
    pressed[0] = true;
    glow.baseDirty = false;
    EXPECT_TRUE (advanceGlow (glow, targets, pressed.data(), 10.0f));
    EXPECT_TRUE (glow.baseDirty && glow.down[0]);
}

// -48 dB and below empty, 0 dB and above full; the peak mark holds 1 s,
// then falls one full scale per 1.5 s.
TEST (VeskFrameRules, MeterHoldsItsPeakThenFalls)
{
    EXPECT_EQ (meterFraction (-60.0f), 0.0f);
    EXPECT_EQ (meterFraction (-48.0f), 0.0f);
    EXPECT_FLOAT_EQ (meterFraction (-24.0f), 0.5f);
    EXPECT_EQ (meterFraction (0.0f), 1.0f);
    EXPECT_EQ (meterFraction (6.0f), 1.0f);

    OutMeter meter;
    EXPECT_TRUE (advanceMeter (meter, 0.0f, 0.0f)); // no elapsed time: jumps
    EXPECT_EQ (meter.levelSteps, 88);
    EXPECT_EQ (meter.holdSteps, 88);

    // Silence: the level falls (300 ms), the mark holds for a second.
    for (int i = 0; i < 99; ++i)
        advanceMeter (meter, -120.0f, 10.0f);
    EXPECT_EQ (meter.hold, 1.0f);
    EXPECT_LT (meter.level, 0.05f);
    advanceMeter (meter, -120.0f, 10.0f); // 1000 ms held
    advanceMeter (meter, -120.0f, 150.0f);
    EXPECT_NEAR (meter.hold, 0.9f, 1.0e-4f);
    for (int i = 0; i < 20; ++i)
        advanceMeter (meter, -120.0f, 100.0f);
    EXPECT_EQ (meter.hold, meter.level);
    EXPECT_EQ (meter.holdSteps, 0);
}

// Off until the first voice sounds, then on until 1500 ms after the last.
TEST (VeskFrameRules, PlayGlowLatchesOnSoundAndFadesAfterSilence)
{
    PlayGlow glow;
    EXPECT_TRUE (advancePlayGlow (glow, false, 16.0f));
    EXPECT_FALSE (glow.glow);
    EXPECT_TRUE (advancePlayGlow (glow, true, 16.0f));
    EXPECT_TRUE (glow.glow);
    EXPECT_FALSE (advancePlayGlow (glow, false, 1000.0f));
    EXPECT_TRUE (glow.glow);
    EXPECT_TRUE (advancePlayGlow (glow, false, 500.0f));
    EXPECT_FALSE (glow.glow);
}

TEST (VeskFrameRules, LowKeepMarkTable)
{
    struct Case
    {
        int page;
        std::optional<float> on, keep;
        const char* label; // null: no mark
    };
    const Case cases[] = {
        { 4, 1.0f, 120.4f, "Low Keep 120 Hz" }, { 0, 1.0f, 20.0f, "Low Keep 20 Hz" }, { 4, 1.0f, 19.9f, nullptr },
        { 4, 0.0f, 120.0f, nullptr },           { 3, 1.0f, 120.0f, nullptr },         { 5, 1.0f, 300.0f, nullptr },
        { 4, std::nullopt, 120.0f, nullptr },   { 4, 1.0f, std::nullopt, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.page);
        const auto mark = lowKeepMarkFor (c.page, c.on, c.keep);
        ASSERT_EQ (mark.has_value(), c.label != nullptr);
        if (mark)
        {
            EXPECT_EQ (mark->label, c.label);
            EXPECT_EQ (mark->frequency, *c.keep);
        }
    }
}

TEST (VeskFrameRules, TimedRefreshReachesPlayAndSourceAlwaysDriveNever)
{
    for (int page = 0; page < 8; ++page)
    {
        EXPECT_EQ (refreshedByTimer (page, true), page != 4) << page;
        EXPECT_EQ (refreshedByTimer (page, false), page == 0 || page == 2) << page;
    }
}
