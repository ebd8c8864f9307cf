#include "products/vesk/engine/EngineState.h"
#include "tests/products/vesk/ui/editor/EditorShellFixture.h"

using namespace vesk_editor_test;

namespace editor_tick_test
{
// The editor's frames as the pacer delivers them, with their intervals.
struct FrameLog
{
    std::vector<float> intervals;
    void attach (VeskAudioProcessorEditor& editor)
    {
        juce::Component::SafePointer<VeskAudioProcessorEditor> safe (&editor);
        editor.getPacer().onFrame = [this, safe] (float ms)
        {
            intervals.push_back (ms);
            if (safe != nullptr)
                safe->onFrame (ms);
        };
    }
};

void publish (vesk::VoiceSnapshot& snapshot, std::uint64_t sequence, int note, float level)
{
    auto& frame = snapshot.writeFrame();
    frame = vesk::VoiceSnapshotFrame{};
    frame.sequence = sequence;
    frame.entries[0].sounding = level > 0.0f;
    frame.entries[0].note = (std::uint8_t)note;
    frame.entries[0].shownPitch = frame.entries[0].pitchShown = (float)note;
    frame.entries[0].level = level;
    frame.entries[0].driveGain = 18.0f;
    frame.soundingCount = level > 0.0f ? 1 : 0;
    snapshot.publish();
}
} // namespace editor_tick_test

using namespace editor_tick_test;

// At most one tick per 12.5 ms; the first gets 16.7 ms, one after a stall 100 ms.
TEST_F (EditorFixture, DisplayFramesArePacedAndClamped)
{
    FrameLog log;
    log.attach (*editor);
    auto& pacer = editor->getPacer();
    pacer.verticalBlank (100.000);
    pacer.verticalBlank (100.005);
    ASSERT_EQ (log.intervals.size(), 1u);
    EXPECT_NEAR (log.intervals[0], 16.7f, 0.05f);
    pacer.verticalBlank (100.0175);
    ASSERT_EQ (log.intervals.size(), 2u);
    EXPECT_NEAR (log.intervals[1], 17.5f, 0.01f);
    pacer.verticalBlank (103.0175);
    ASSERT_EQ (log.intervals.size(), 3u);
    EXPECT_EQ (log.intervals[2], 100.0f);
}

// With the window showing and no display frames, the watchdog takes over
// after 0.25 s at about 30 ticks a second, and falls silent when they return.
TEST_F (EditorFixture, TheWatchdogTicksWhenDisplayFramesStop)
{
    FrameLog log;
    log.attach (*editor);
    auto& pacer = editor->getPacer();
    pacer.verticalBlank (200.0);
    log.intervals.clear();
    double t = 200.0;
    for (int i = 0; i < 7; ++i)
        pacer.tick (t += 1.0 / 30.0); // up to 0.233 s: silent
    EXPECT_TRUE (log.intervals.empty());
    for (int i = 0; i < 15; ++i)
        pacer.tick (t += 1.0 / 30.0); // the next half second
    EXPECT_GE (log.intervals.size(), 14u);
    EXPECT_LE (log.intervals.size(), 15u);
    ASSERT_FALSE (log.intervals.empty());
    EXPECT_NEAR (log.intervals.front(), 1000.0f / 30.0f, 0.01f);

    pacer.verticalBlank (t += 0.001);
    const auto count = log.intervals.size();
    pacer.tick (t += 1.0 / 30.0);
    EXPECT_EQ (log.intervals.size(), count);
}

// A fresh snapshot lights its key; 400 ms without a new one goes dark
// although the last snapshot still lists the voice.
TEST (VeskEditorTick, AStaleSnapshotLightsNoKey)
{
    using namespace vesk::ui::editor;
    auto snapshot = std::make_unique<vesk::VoiceSnapshot>();
    KeyGlow glow;
    std::array<float, kGlowNotes> targets{};
    publish (*snapshot, 1, 60, 1.0f);
    snapshotTargets (glow, snapshot->read(), 16.0f, targets);
    EXPECT_FLOAT_EQ (targets[24], 1.0f);
    EXPECT_EQ (glow.glidePoints.size(), 1u);
    snapshotTargets (glow, snapshot->read(), 383.0f, targets);
    EXPECT_FLOAT_EQ (targets[24], 1.0f);
    snapshotTargets (glow, snapshot->read(), 17.0f, targets);
    EXPECT_FLOAT_EQ (targets[24], 0.0f);
    EXPECT_TRUE (glow.glidePoints.empty());
    publish (*snapshot, 2, 60, 1.0f);
    snapshotTargets (glow, snapshot->read(), 16.0f, targets);
    EXPECT_FLOAT_EQ (targets[24], 1.0f);
}

// The engine's gliding voice (start pitch kept while it glides toward its
// note) lights both ends.
TEST (VeskEditorTick, AnEngineGlideLightsBothEnds)
{
    vesk::VoiceSnapshotFrame frame;
    auto& e = frame.entries[3];
    e.sounding = true;
    e.note = 67;
    e.pitchShown = 60.0f;
    e.shownPitch = 63.5f;
    e.level = 1.0f;
    e.driveGain = 18.0f;
    const auto voices = vesk::ui::editor::glowVoicesOf (frame);
    std::array<float, vesk::ui::editor::kGlowNotes> targets{};
    std::vector<vesk::ui::editor::GlidePoint> points;
    vesk::ui::editor::glowTargets (voices.data(), 64, targets, points);
    EXPECT_NEAR (targets[60 - 36], 0.5f, 1.0e-6f);
    EXPECT_NEAR (targets[67 - 36], 0.5f, 1.0e-6f);
    ASSERT_EQ (points.size(), 1u);
    EXPECT_EQ (points[0].position, 63.5f);
}

// The output level the audio thread publishes drives the meter; the play
// glow follows the voices.
TEST_F (EditorFixture, FramesDriveTheMeterAndThePlayGlow)
{
    EXPECT_TRUE (editor->getPlayGlow()); // until the first frame
    editor->onFrame (16.0f);
    EXPECT_FALSE (editor->getPlayGlow());

    processor->outputPeakDb.store (0.0f);
    publish (processor->engine.voiceSnapshot, 99, 60, 0.5f);
    for (int i = 0; i < 10; ++i)
        editor->onFrame (16.0f);
    EXPECT_GT (editor->getOutMeter().levelSteps, 80);
    EXPECT_EQ (editor->getOutMeter().holdSteps, 88);
    EXPECT_TRUE (editor->getPlayGlow());
}

// The low-keep mark follows the drive on the Play and Drive pages only.
TEST_F (EditorFixture, LowKeepMarkFollowsThePageAndTheDrive)
{
    auto set = [this] (const char* id, float value)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    };
    set ("drvOn", 1.0f);
    set ("drvLowKeep", 120.4f);
    editor->showPage (4);
    ASSERT_TRUE (editor->getLowKeepMark().has_value());
    EXPECT_EQ (editor->getLowKeepMark()->label, "Low Keep 120 Hz");
    set ("drvLowKeep", 19.9f);
    editor->refreshNow();
    EXPECT_FALSE (editor->getLowKeepMark().has_value());
    set ("drvLowKeep", 120.4f);
    editor->refreshNow();
    EXPECT_TRUE (editor->getLowKeepMark().has_value());
    editor->showPage (3);
    EXPECT_FALSE (editor->getLowKeepMark().has_value());
}
