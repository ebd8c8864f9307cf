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
    EXPECT_GT (editor->getFrame().outCheek.meter().levelSteps, 80);
    EXPECT_EQ (editor->getFrame().outCheek.meter().holdSteps, 88);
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
    const auto& mark = editor->getFrame().keyBed.marker;
    ASSERT_TRUE (mark.has_value());
    EXPECT_EQ (mark->label, "Low Keep 120 Hz");
    EXPECT_FLOAT_EQ (mark->frequency, 120.4f);
    set ("drvLowKeep", 19.9f);
    editor->refreshNow();
    EXPECT_FALSE (mark.has_value());
    set ("drvLowKeep", 120.4f);
    editor->refreshNow();
    EXPECT_TRUE (mark.has_value());
    editor->showPage (3);
    EXPECT_FALSE (mark.has_value());
}
