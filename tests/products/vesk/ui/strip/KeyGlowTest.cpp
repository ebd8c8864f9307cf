#include "products/vesk/ui/frame/KeyGlow.h"
#include "products/vesk/engine/EngineState.h"
#include "products/vesk/ui/frame/VoiceSnapshot.h"
#include "tests/products/vesk/ui/strip/StripFixture.h"

#include <cmath>

// The key glow and the voice snapshot read from a fake voice meter, and the
// key bed's geometry.

namespace vesk::ui::strip_test
{
namespace key_glow_test
{
// A voice meter the test publishes frames into, as the audio thread does.
struct FakeMeter
{
    std::unique_ptr<::vesk::VoiceSnapshot> meter = std::make_unique<::vesk::VoiceSnapshot>();
    std::uint64_t sequence = 0;

    // Publishes a frame holding the given voices (the rest inactive).
    void publish (std::initializer_list<::vesk::VoiceSnapshotEntry> voices)
    {
        auto& frame = meter->writeFrame();
        frame = {};
        frame.sequence = ++sequence;
        int i = 0;
        for (const auto& v : voices)
            frame.entries[i++] = v;
        meter->publish();
    }
};

::vesk::VoiceSnapshotEntry held (int note, float level, float heatDb = 0.0f)
{
    ::vesk::VoiceSnapshotEntry e;
    e.sounding = true;
    e.note = (std::uint8_t)note;
    e.shownPitch = e.pitchShown = (float)note;
    e.level = level;
    e.driveGain = heatDb;
    return e;
}

::vesk::VoiceSnapshotEntry gliding (int from, int to, float now, float level)
{
    auto e = held (to, level);
    e.shownPitch = now;
    e.pitchShown = (float)from;
    return e;
}

float& levelOf (frame::KeyBed::GlowState& glow, int note)
{
    return glow.level[(size_t)(note - 36)];
}
} // namespace key_glow_test

using namespace key_glow_test;

struct KeyGlow : StripFixture
{
    FakeMeter meter;
    frame::KeyBed::GlowState& glow = strip.keyBed.glow;

    KeyGlow()
    {
        glow.snapshotSource = meter.meter.get();
        glow.introMs = 400.0f; // past the opening swell
    }

    bool tick (float ms) { return frame::advanceKeyGlow (glow, processor->keyboardState, ms); }
};

TEST_F (KeyGlow, HeldNoteRisesThenFadesAfterRelease)
{
    meter.publish ({ held (60, 0.64f) });
    const float a = 0.8f * 0.65f; // sqrt (0.64), no drive heat
    EXPECT_TRUE (tick (25.0f));
    EXPECT_NEAR (levelOf (glow, 60), a * (1.0f - std::exp (-1.0f)), 1.0e-5f);
    EXPECT_TRUE (glow.compositeDirty);
    for (int i = 0; i < 60; ++i)
    {
        meter.publish ({ held (60, 0.64f) });
        tick (16.7f);
    }
    EXPECT_NEAR (levelOf (glow, 60), a, 1.0e-3f);
    ASSERT_EQ (glow.glidePoints.size(), 1u);
    EXPECT_FLOAT_EQ (glow.glidePoints[0].note, 60.0f);

    meter.publish ({});
    tick (90.0f);
    EXPECT_NEAR (levelOf (glow, 60), a * std::exp (-1.0f), 1.0e-3f);
}

TEST_F (KeyGlow, DriveHeatBrightensAndStaleDataGoesDark)
{
    meter.publish ({ held (62, 1.0f, 36.0f) });
    for (int i = 0; i < 30; ++i)
        tick (10.0f); // the same snapshot for 300 ms: still fresh
    EXPECT_NEAR (levelOf (glow, 62), 1.0f, 1.0e-3f);
    for (int i = 0; i < 10; ++i)
        tick (10.0f);
    // 400 ms without a new snapshot: no target, the key fades although the voice is listed.
    const float before = levelOf (glow, 62);
    tick (10.0f);
    EXPECT_LT (levelOf (glow, 62), before);
    for (int i = 0; i < 200; ++i)
        tick (10.0f);
    EXPECT_EQ (levelOf (glow, 62), 0.0f);
    EXPECT_TRUE (glow.glidePoints.empty());
}

TEST (VeskKeyGlowTargets, GlideClampAndThreshold)
{
    std::array<float, frame::KeyBed::numNotes> targets{};
    std::vector<frame::KeyBed::GlidePoint> points;

    // Half-way from 60 to 67 in pitch: both keys at half the voice's intensity.
    const auto half = frame::glowVoiceOf (gliding (60, 67, 63.5f, 1.0f));
    EXPECT_EQ (half.note, 60);
    EXPECT_FLOAT_EQ (half.target, 67.0f);
    frame::glowTargets (&half, 1, targets, points);
    EXPECT_NEAR (targets[60 - 36], 0.65f * 0.5f, 1.0e-5f);
    EXPECT_NEAR (targets[67 - 36], 0.65f * 0.5f, 1.0e-5f);
    ASSERT_EQ (points.size(), 1u);
    EXPECT_FLOAT_EQ (points[0].note, 63.5f);

    // A quarter of the way the light has a quarter passed to the destination.
    targets = {};
    const auto quarter = frame::glowVoiceOf (gliding (60, 67, 61.75f, 1.0f));
    frame::glowTargets (&quarter, 1, targets, points);
    EXPECT_NEAR (targets[60 - 36], 0.65f * 0.75f, 1.0e-5f);
    EXPECT_NEAR (targets[67 - 36], 0.65f * 0.25f, 1.0e-5f);

    // Notes outside the range light the end keys; their points are clamped to 35.5..96.5.
    targets = {};
    points.clear();
    const frame::GlowVoice low = frame::glowVoiceOf (held (20, 1.0f));
    const frame::GlowVoice high = frame::glowVoiceOf (held (110, 1.0f));
    const frame::GlowVoice quiet = frame::glowVoiceOf (held (70, 0.002f));
    const frame::GlowVoice voices[] = { low, high, quiet };
    frame::glowTargets (voices, 3, targets, points);
    EXPECT_NEAR (targets.front(), 0.65f, 1.0e-5f);
    EXPECT_NEAR (targets.back(), 0.65f, 1.0e-5f);
    EXPECT_EQ (targets[70 - 36], 0.0f);
    ASSERT_EQ (points.size(), 2u);
    EXPECT_FLOAT_EQ (points[0].note, 35.5f);
    EXPECT_FLOAT_EQ (points[1].note, 96.5f);
}

TEST_F (KeyGlow, PressedKeysAndTheOpeningSwell)
{
    glow.introMs = 0.0f;
    glow.baseDirty = false;
    processor->keyboardState.noteOn (1, 48, 1.0f);
    EXPECT_TRUE (tick (200.0f));
    EXPECT_TRUE (glow.down[48 - 36]);
    EXPECT_TRUE (glow.baseDirty);
    EXPECT_NEAR (glow.swell, 0.12f, 1.0e-5f);
    tick (200.0f);
    EXPECT_NEAR (glow.swell, 0.0f, 1.0e-5f);
    tick (16.0f);
    EXPECT_EQ (glow.swell, 0.0f);
    processor->keyboardState.noteOff (1, 48, 0.0f);
    glow.baseDirty = false;
    glow.compositeDirty = false;
    EXPECT_TRUE (tick (16.0f));
    EXPECT_FALSE (glow.down[48 - 36]);
    EXPECT_TRUE (glow.baseDirty);
    // Nothing changed: no repaint.
    glow.compositeDirty = false;
    EXPECT_FALSE (tick (16.0f));
    EXPECT_FALSE (glow.compositeDirty);
}

TEST (VeskVoiceSnapshot, SummaryAndPeak)
{
    FakeMeter meter;
    meter.publish ({});
    auto s = frame::takeVoiceSnapshot (*meter.meter, 0.0f);
    EXPECT_FALSE (s.sounding);
    EXPECT_EQ (s.voices, 0);
    EXPECT_EQ (s.loudestHeatDb, 0.0f);
    EXPECT_EQ (s.levelDb, -120.0f);
    EXPECT_EQ (frame::takeVoiceSnapshot (*meter.meter, -0.5f).levelDb, -120.0f);
    EXPECT_NEAR (frame::takeVoiceSnapshot (*meter.meter, 1.0f).levelDb, 0.0f, 1.0e-6f);
    EXPECT_EQ (frame::takeVoiceSnapshot (*meter.meter, 1.0e-7f).levelDb, -120.0f);
    EXPECT_NEAR (frame::takeVoiceSnapshot (*meter.meter, 0.5f).levelDb, -6.0206f, 1.0e-3f);

    meter.publish ({ held (60, 0.3f, 5.0f), held (64, 0.8f, 9.0f), held (67, 0.5f, 2.0f) });
    s = frame::takeVoiceSnapshot (*meter.meter, 0.5f);
    EXPECT_TRUE (s.sounding);
    EXPECT_EQ (s.voices, 3);
    EXPECT_EQ (s.loudestHeatDb, 9.0f);

    // Without a newer frame the same frame is read again, while the writer fills another.
    auto& writing = meter.meter->writeFrame();
    writing = {};
    writing.entries[0] = held (40, 1.0f);
    EXPECT_EQ (frame::takeVoiceSnapshot (*meter.meter, 0.5f).voices, 3);
    EXPECT_EQ (frame::takeVoiceSnapshot (*meter.meter, 0.5f).voices, 3);
    meter.meter->publish();
    EXPECT_EQ (frame::takeVoiceSnapshot (*meter.meter, 0.5f).voices, 1);
}

TEST_F (StripFixture, KeyBedGeometry)
{
    auto& bed = strip.keyBed;
    EXPECT_EQ (bed.keysBounds(), juce::Rectangle<int> (0, 12, 1008, 112));
    EXPECT_EQ (bed.lipBounds(), juce::Rectangle<int> (0, 2, 1008, 8));
    EXPECT_EQ (bed.footBounds(), juce::Rectangle<int> (0, 126, 1008, 12));
    EXPECT_EQ (strip.keyboard.getBounds(), bed.keysBounds());

    // A Low Keep of 20 Hz (about note 15.5) clamps to key 36's centre.
    const float m = frame::KeyBed::noteOfFrequency (20.0f);
    EXPECT_NEAR (m, 15.49f, 0.01f);
    EXPECT_FLOAT_EQ (bed.noteX (m), 14.0f);
    EXPECT_FLOAT_EQ (bed.noteX (36.5f), (14.0f + 28.0f) / 2.0f); // half-way to C#2's centre
    EXPECT_FLOAT_EQ (bed.noteX (200.0f), bed.noteX (96.0f));
    EXPECT_FLOAT_EQ (bed.keyEdgeX (20, false), 0.0f);
    EXPECT_FLOAT_EQ (bed.keyEdgeX (96, true), 1008.0f);

    EXPECT_EQ (frame::KeyBed::bracketNotes (3), juce::Range<int> (36, 52));
    EXPECT_EQ (frame::KeyBed::bracketNotes (6), juce::Range<int> (72, 88));
    EXPECT_EQ (frame::KeyBed::bracketNotes (5), juce::Range<int> (60, 76));

    EXPECT_EQ (frame::whiteKeyShape (60), "cf");
    EXPECT_EQ (frame::whiteKeyShape (65), "cf");
    EXPECT_EQ (frame::whiteKeyShape (64), "eb");
    EXPECT_EQ (frame::whiteKeyShape (71), "eb");
    EXPECT_EQ (frame::whiteKeyShape (62), "dga");
    EXPECT_EQ (frame::whiteKeyShape (96), "topc");
}

TEST (VeskKeyBedLight, AddsInLinearLight)
{
    juce::Image image (juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colour (0xff000000));
    frame::addLightToRect (image, { 1, 1, 10, 10 }, juce::Colour (0xffffffff), 0.214f);
    // Linear 0.214 is sRGB 128; outside the rectangle nothing changes.
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff000000u);
    EXPECT_NEAR (image.getPixelAt (2, 2).getRed(), 128, 1);
    EXPECT_EQ (image.getPixelAt (3, 3).getAlpha(), 255);

    // Light on a transparent pixel makes it opaque.
    juce::Image clear (juce::Image::ARGB, 2, 2, true, juce::SoftwareImageType());
    frame::addLightToRect (clear, clear.getBounds(), juce::Colour (0xffb4c3d2), 0.85f);
    EXPECT_EQ (clear.getPixelAt (0, 0).getAlpha(), 255);
}
} // namespace vesk::ui::strip_test
