#include "products/vesk/ui/editor/FrameRules.h"
#include "products/vesk/engine/EngineState.h"
#include "products/vesk/ui/frame/KeyGlow.h"
#include "products/vesk/ui/frame/OutCheek.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vesk::ui::editor;
using vesk::ui::frame::GlowVoice;
using vesk::ui::frame::KeyBed;
using vesk::ui::frame::OutMeter;

namespace frame_rules_test
{
constexpr int kLowestGlowNote = 36;
constexpr int kGlowNotes = KeyBed::numNotes;

std::array<float, kGlowNotes> targetsOf (std::initializer_list<GlowVoice> voices)
{
    std::vector<GlowVoice> list (voices);
    std::array<float, kGlowNotes> targets{};
    std::vector<KeyBed::GlidePoint> points;
    vesk::ui::frame::glowTargets (list.data(), (int)list.size(), targets, points);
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

// The key rises with 25 ms and falls with 90 ms; a faint level drops to 0;
// a pressed key marks the base dirty.
TEST (VeskFrameRules, GlowRisesAndFallsWithItsTimeConstants)
{
    auto frame = std::make_unique<vesk::VoiceSnapshotFrame>();
    auto& e = frame->entries[0];
    e.sounding = true;
    e.note = 60;
    e.shownPitch = e.pitchShown = 60.0f;
    e.level = 1.0f;
    e.driveGain = 18.0f;
    juce::MidiKeyboardState keys;
    KeyBed::GlowState glow;
    glow.introMs = 400.0f; // past the intro swell
    auto step = [&] (float ms)
    {
        ++frame->sequence;
        return vesk::ui::frame::advanceKeyGlow (glow, frame.get(), keys, ms);
    };
    EXPECT_TRUE (step (25.0f));
    EXPECT_NEAR (glow.level[24], 1.0f - std::exp (-1.0f), 1.0e-5f);
    for (int i = 0; i < 100; ++i)
        step (10.0f);
    e.sounding = false;
    const float before = glow.level[24];
    step (90.0f);
    EXPECT_NEAR (glow.level[24], before * std::exp (-1.0f), 1.0e-4f);
    for (int i = 0; i < 200; ++i)
        step (10.0f);
    EXPECT_EQ (glow.level[24], 0.0f);
    glow.compositeDirty = false;
    EXPECT_FALSE (step (10.0f));

    keys.noteOn (1, 36, 1.0f);
    glow.baseDirty = false;
    EXPECT_TRUE (step (10.0f));
    EXPECT_TRUE (glow.baseDirty && glow.down[0]);
}

// A fresh snapshot lights its key; 400 ms without a new one goes dark
// although the last snapshot still lists the voice.
TEST (VeskFrameRules, AStaleSnapshotLightsNoKey)
{
    auto frame = std::make_unique<vesk::VoiceSnapshotFrame>();
    auto& e = frame->entries[5];
    e.sounding = true;
    e.note = 60;
    e.shownPitch = e.pitchShown = 60.0f;
    e.level = 1.0f;
    e.driveGain = 18.0f;
    frame->sequence = 1;
    juce::MidiKeyboardState keys;
    KeyBed::GlowState glow;
    glow.introMs = 400.0f;
    for (int i = 0; i < 25; ++i)
        vesk::ui::frame::advanceKeyGlow (glow, frame.get(), keys, 16.0f); // 384 ms since the stamp changed
    EXPECT_GT (glow.level[24], 0.99f);
    EXPECT_EQ (glow.glidePoints.size(), 1u);
    vesk::ui::frame::advanceKeyGlow (glow, frame.get(), keys, 16.0f); // 400 ms: stale
    EXPECT_TRUE (glow.glidePoints.empty());
    for (int i = 0; i < 60; ++i)
        vesk::ui::frame::advanceKeyGlow (glow, frame.get(), keys, 16.0f);
    EXPECT_EQ (glow.level[24], 0.0f);
    frame->sequence = 2;
    vesk::ui::frame::advanceKeyGlow (glow, frame.get(), keys, 16.0f);
    EXPECT_GT (glow.level[24], 0.0f);
}

// The engine's gliding voice (start pitch kept while it glides toward its
// note) lights both ends at half way.
TEST (VeskFrameRules, AnEngineGlideLightsBothEnds)
{
    vesk::VoiceSnapshotEntry e;
    e.sounding = true;
    e.note = 67;
    e.pitchShown = 60.0f;
    e.shownPitch = 63.5f;
    e.level = 1.0f;
    e.driveGain = 18.0f;
    const auto targets = targetsOf ({ vesk::ui::frame::glowVoiceOf (e) });
    EXPECT_NEAR (at (targets, 60), 0.5f, 1.0e-6f);
    EXPECT_NEAR (at (targets, 67), 0.5f, 1.0e-6f);
}

// -48 dB and below empty, 0 dB and above full; the peak mark holds 1 s,
// then falls one full scale per 1.5 s.
TEST (VeskFrameRules, MeterHoldsItsPeakThenFalls)
{
    using vesk::ui::frame::stepOutMeter;
    struct Jump
    {
        float db;
        int steps;
    };
    for (const auto& j : { Jump{ -60.0f, 0 }, Jump{ -48.0f, 0 }, Jump{ -24.0f, 44 }, Jump{ 6.0f, 88 } })
    {
        OutMeter m;
        stepOutMeter (m, j.db, 0.0f); // no elapsed time: jumps
        EXPECT_EQ (m.levelSteps, j.steps) << j.db;
    }

    OutMeter meter;
    EXPECT_TRUE (stepOutMeter (meter, 0.0f, 0.0f));
    EXPECT_EQ (meter.levelSteps, 88);
    EXPECT_EQ (meter.holdSteps, 88);

    // Silence: the level falls (300 ms), the mark holds for a second.
    for (int i = 0; i < 99; ++i)
        stepOutMeter (meter, -120.0f, 10.0f);
    EXPECT_EQ (meter.meterHold, 1.0f);
    EXPECT_LT (meter.meterLevel, 0.05f);
    stepOutMeter (meter, -120.0f, 10.0f); // 1000 ms held
    stepOutMeter (meter, -120.0f, 150.0f);
    EXPECT_NEAR (meter.meterHold, 0.9f, 0.01f);
    for (int i = 0; i < 20; ++i)
        stepOutMeter (meter, -120.0f, 100.0f);
    EXPECT_EQ (meter.meterHold, meter.meterLevel);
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
