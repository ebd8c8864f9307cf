#include "tests/products/vesk/VeskTestEngine.h"

#include <gtest/gtest.h>

// The CPU governor on a clock of the test's own, and what the engine
// publishes for the editor.

namespace
{
// Each block "takes" `perBlock` ticks (a million ticks a second): the clock
// moves only between the block's start and its governor update.
struct FakeClock
{
    std::uint64_t ticks = 0;
    std::uint64_t perBlock = 0;
    int calls = 0;

    static std::uint64_t now (void* context)
    {
        auto& c = *static_cast<FakeClock*> (context);
        if (c.calls++ % 2 == 1)
            c.ticks += c.perBlock;
        return c.ticks;
    }

    vesk::GovernorClock clock()
    {
        vesk::GovernorClock g;
        g.now = &FakeClock::now;
        g.context = this;
        g.ticksPerSecond = 1.0e6;
        return g;
    }
};

struct Governed : vesk::test::TestEngine
{
    FakeClock fake;

    Governed()
    {
        engine.prepare (48000.0, 512);
        engine.governor.clock = fake.clock();
    }

    int level() const { return engine.governor.level.load(); }
};
} // namespace

TEST (VeskGovernor, SlowBlocksStepTheLevelUpOnBlocksSixToEight)
{
    Governed g;
    g.fake.perBlock = 20000; // twice the 10 ms of a 480-sample block
    const float loads[] = { 0.2f, 0.38f, 0.542f, 0.6878f, 0.81902f, 0.937118f };
    const int levels[] = { 0, 0, 0, 0, 0, 1, 2, 3, 3 };
    for (int block = 0; block < 9; ++block)
    {
        g.render (480);
        if (block < 6)
        {
            EXPECT_NEAR (g.engine.governor.load, loads[block], 1.0e-4f) << block + 1;
        }
        EXPECT_EQ (g.level(), levels[block]) << "block " << block + 1;
    }

    // With the governor off a slow block leaves the level at 0.
    g.set ("governorOn", 0.0f);
    g.render (480);
    EXPECT_EQ (g.level(), 0);
    g.render (480);
    EXPECT_EQ (g.level(), 0);
}

TEST (VeskGovernor, ThreeCalmSecondsStepItDown)
{
    Governed g;
    g.engine.governor.level.store (1);
    g.fake.perBlock = 0;
    for (int block = 1; block <= 300; ++block)
        g.render (480);
    EXPECT_EQ (g.level(), 1); // 300 is the limit: not yet
    g.render (480);
    EXPECT_EQ (g.level(), 0);
    EXPECT_EQ (g.engine.governor.calmBlocks, 0);
}

TEST (VeskGovernor, QualityCapsPolyphonyCutAndOfflineUltra)
{
    Governed g;
    const struct
    {
        int quality, level;
        bool offline;
        int expected;
    } cases[] = { { 2, 0, false, 2 }, { 2, 1, false, 1 }, { 1, 1, false, 1 }, { 0, 1, false, 0 },
                  { 2, 2, false, 0 }, { 1, 3, false, 0 }, { 0, 0, true, 2 },  { 1, 3, true, 2 } };
    for (const auto& c : cases)
    {
        g.set ("quality", (float)c.quality);
        g.engine.governor.level.store (c.level);
        EXPECT_EQ (g.engine.qualityLevel (c.offline), c.expected) << c.quality << " " << c.level << " " << c.offline;
    }

    // Three quarters, at least four, and never more voices than asked for.
    const std::pair<int, int> cuts[] = { { 16, 12 }, { 5, 4 }, { 2, 2 }, { 1, 1 }, { 4, 4 }, { 64, 48 } };
    for (const auto& [asked, allowed] : cuts)
        EXPECT_EQ (vesk::Governor::cutPolyphony (asked), allowed) << asked;

    // At level 3 with two voices asked, a third note steals: two sound, not four.
    g.set ("polyMax", 2.0f);
    g.set ("env1Release", 0.001f);
    g.engine.governor.level.store (3);
    g.fake.perBlock = 20000; // keeps it at 3
    g.render (64, vesk::test::notes ({ { juce::MidiMessage::noteOn (1, 60, 1.0f), 0 },
                                       { juce::MidiMessage::noteOn (1, 64, 1.0f), 0 },
                                       { juce::MidiMessage::noteOn (1, 67, 1.0f), 0 } }));
    g.render (512);
    int playing = 0;
    for (const auto& v : g.engine.voiceBank.voices)
        playing += v.isPlaying() ? 1 : 0;
    EXPECT_EQ (playing, 2);

    // An offline block renders at Ultra and leaves the governor at 0.
    juce::AudioBuffer<float> buffer (2, 480);
    g.engine.renderBlock (buffer, {}, 120.0, true);
    EXPECT_EQ (g.level(), 0);
}

TEST (VeskGovernor, PublishedValuesAndTheVoiceSnapshot)
{
    Governed g;
    g.set ("osc1Level", 0.5f);
    g.set ("fxRevOn", 1.0f);
    g.set ("flt1Cutoff", 632.455532f); // halfway in log frequency from 20 Hz to 20 kHz
    g.set ("osc1UniCount", 3.0f);
    g.set ("osc1UniDetune", 20.0f);
    g.render (480, vesk::test::notes ({ { juce::MidiMessage::noteOn (1, 60, 1.0f), 0 } }));
    g.render (480);

    const auto& p = g.engine.published;
    float level = 0.0f;
    for (const auto& v : g.engine.voiceBank.voices)
        if (v.isActive())
            level = std::max (level, v.env[0].level);
    EXPECT_FLOAT_EQ (p.oscillatorMeter[0].load(), 0.5f * level);
    EXPECT_EQ (p.oscillatorMeter[1].load(), 0.0f); // off
    EXPECT_EQ (p.unisonCount[0].load(), 3);
    EXPECT_TRUE (p.anyEffectOn.load());
    EXPECT_NEAR (p.cutoffPosition.load(), 0.5f, 1.0e-5f);
    EXPECT_EQ (p.arpeggiatorStep.load(), -1);
    EXPECT_EQ (p.snapshotSequence.load(), 2u);
    EXPECT_GT (p.peakVoiceLevel.load(), 0.0f);

    const auto& frame = g.engine.voiceSnapshot.read();
    EXPECT_EQ (frame.sequence, 2u);
    EXPECT_EQ (frame.soundingCount, 1);
    const auto& entry = frame.entries[0];
    EXPECT_TRUE (entry.sounding);
    EXPECT_EQ (entry.note, 60);
    EXPECT_EQ (entry.unisonCount, 3);
    EXPECT_EQ (entry.unisonDetune, 20.0f);
    EXPECT_FALSE (entry.retriggered); // cleared by the first snapshot after the start
    EXPECT_NEAR (entry.shownPitch, 60.0f, 0.2f);
    EXPECT_EQ (entry.driveGain, 0.0f);                      // drive off
    EXPECT_EQ (g.engine.voiceSnapshot.read().sequence, 2u); // nothing new: the same frame

    g.set ("arpOn", 1.0f);
    g.render (480);
    EXPECT_GE (p.arpeggiatorStep.load(), 0);
}
