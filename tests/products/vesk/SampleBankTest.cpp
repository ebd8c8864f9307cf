#include "products/vesk/engine/SampleBank.h"
#include "products/vesk/engine/Oscillators.h"
#include "products/vesk/engine/SampleImport.h"
#include "tests/products/vesk/SampleFixtures.h"

#include <gtest/gtest.h>

using namespace vesk::test;

namespace
{
std::unique_ptr<vesk::SampleData> frames (int n, float value = 0.5f)
{
    auto s = std::make_unique<vesk::SampleData>();
    s->audio.setSize (1, n);
    for (int i = 0; i < n; ++i)
        s->audio.setSample (0, i, value * (float)((i % 7) - 3) / 3.0f);
    return s;
}

struct SlotBank
{
    vesk::BlockCounters counters;
    vesk::SampleBank bank{ counters };
};
} // namespace

// A replaced sample stays while a block that began before the swap runs; a
// later install after that block frees it. No clocks involved.
TEST (VeskSampleBank, AReplacedSampleIsFreedOnlyAfterItsBlocks)
{
    SlotBank b;
    b.bank.setSlot (0, frames (100), {}, {}, 0);
    const auto* first = b.bank.published (0);

    const auto ticket = b.counters.blocksBegun.fetch_add (1); // a block begins and takes the pointer
    EXPECT_EQ (b.bank.published (0), first);
    b.bank.setSlot (0, frames (200), {}, {}, 0);
    EXPECT_EQ (b.bank.retiredCount(), 1);
    b.bank.setSlot (1, frames (300), {}, {}, 0); // the block still runs
    EXPECT_EQ (b.bank.retiredCount(), 1);

    b.counters.blocksDone.store (ticket + 1); // it ends: the next install frees what it held
    b.bank.setSlot (1, frames (400), {}, {}, 0);
    EXPECT_EQ (b.bank.retiredCount(), 0);
    EXPECT_EQ (b.bank.published (0)->numFrames(), 200);
    EXPECT_EQ (b.bank.published (1)->numFrames(), 400);
}

TEST (VeskSampleBank, SlotRecordsAndOverview)
{
    SlotBank b;
    const auto none = b.bank.getSlotInfo (3);
    EXPECT_EQ (none.rootNote, 60);
    EXPECT_EQ (none.gain, 1.0f);
    EXPECT_TRUE (none.name.isEmpty() && none.path.isEmpty() && none.status.isEmpty());
    EXPECT_EQ (b.bank.importFile (3, juce::File()), "No such slot.");
    EXPECT_EQ (b.bank.importFile (-1, juce::File()), "No such slot.");

    vesk::SampleSlotInfo info;
    info.name = "x";
    const int before = b.bank.generation();
    b.bank.setSlot (1, frames (300), info, "text", 4);
    EXPECT_GT (b.bank.generation(), before);
    const auto slot = b.bank.getSlotInfo (1);
    EXPECT_EQ (slot.frames, 300);
    EXPECT_EQ (slot.channels, 1);
    ASSERT_EQ (slot.maxOverview.size(), 512u);
    // 300 frames over 512 columns: neighbours repeat a frame.
    int repeats = 0;
    for (size_t c = 1; c < 512; ++c)
        repeats += slot.maxOverview[c] == slot.maxOverview[c - 1] && slot.minOverview[c] == slot.minOverview[c - 1];
    EXPECT_GT (repeats, 100);
    EXPECT_EQ (b.bank.stored()[1].embeddedText, ""); // not embedded: no text kept

    b.bank.clearSlot (1);
    EXPECT_TRUE (b.bank.getSlotInfo (1).maxOverview.empty());
    EXPECT_EQ (b.bank.published (1), nullptr);
}

TEST (VeskSampleBank, ImportEmbedsWithinTheBudgetAndPlaysWhatARestoreGives)
{
    talvane::test::TempFolder folder;
    SlotBank b;

    // Stereo noise whose 24-bit FLAC is about 7 MiB.
    juce::Random random (7);
    const auto noise = writeWav (folder / "noise.wav", 2, 48000.0, 1250000, 24,
                                 [&random] (int, int) { return random.nextFloat() * 1.8f - 0.9f; });
    EXPECT_EQ (b.bank.importFile (0, noise), "");
    EXPECT_EQ (b.bank.importFile (1, noise), "");
    EXPECT_EQ (b.bank.importFile (2, noise), "");
    const auto stored = b.bank.stored();
    ASSERT_GT (stored[0].embeddedBytes, 7 * 1048576);
    ASSERT_LT (stored[0].embeddedBytes, 8 * 1048576);
    EXPECT_TRUE (stored[0].info.embedded && stored[1].info.embedded);
    EXPECT_FALSE (stored[2].info.embedded);
    EXPECT_EQ (stored[2].info.status, "linked, not embedded (patch sample budget is 16 MB)");
    EXPECT_EQ (stored[2].embeddedText, "");
    EXPECT_EQ (stored[0].info.name, "noise.wav");
    EXPECT_EQ (stored[0].info.path, noise.getFullPathName());

    // A slot's own bytes do not count against it when it is imported again.
    EXPECT_EQ (b.bank.importFile (1, noise), "");
    EXPECT_TRUE (b.bank.getSlotInfo (1).embedded);

    // A sample peaking at 2.0: FLAC at 1.0, gain 2, and 2.0 again as it plays.
    HandWave loud;
    loud.formatTag = 3;
    loud.bits = 32;
    loud.frames = 4800;
    loud.sample = [] (int, int i) { return 2.0f * (float)std::sin (i * 0.05); };
    EXPECT_EQ (b.bank.importFile (2, loud.write (folder / "loud.wav")), "");
    const auto slot = b.bank.stored()[2];
    EXPECT_TRUE (slot.info.embedded);
    EXPECT_FLOAT_EQ (slot.info.gain, 2.0f);
    juce::MemoryOutputStream decoded;
    ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, slot.embeddedText));
    EXPECT_EQ ((std::int64_t)decoded.getDataSize(), slot.embeddedBytes);
    const auto flac = vesk::loadEmbeddedSample (decoded.getMemoryBlock());
    EXPECT_NEAR (flac.sample->audio.getMagnitude (0, 4800), 1.0f, 1.0e-4f);
    EXPECT_NEAR (b.bank.published (2)->audio.getMagnitude (0, 4800), 2.0f, 2.0e-4f);

    // The details of a linked import stay before the budget note.
    const auto three = writeWav (folder / "three.wav", 3, 48000.0, 1250000, 24,
                                 [&random] (int, int) { return random.nextFloat() - 0.5f; });
    EXPECT_EQ (b.bank.importFile (2, three), "");
    EXPECT_EQ (b.bank.getSlotInfo (2).status,
               "used channels 1-2 of 3 / linked, not embedded (patch sample budget is 16 MB)");

    // A failed import keeps the slot's sample and shows the sentence.
    const auto* playing = b.bank.published (0);
    HandWave ten;
    ten.frames = 10;
    EXPECT_EQ (b.bank.importFile (0, ten.write (folder / "ten.wav")), "The audio file is empty or too short.");
    EXPECT_EQ (b.bank.published (0), playing);
    EXPECT_EQ (b.bank.getSlotInfo (0).status, "The audio file is empty or too short.");
    EXPECT_TRUE (b.bank.getSlotInfo (0).embedded);
}

TEST (VeskSampleBank, StrictIntegerAttributes)
{
    constexpr std::int64_t big = 999999999999;
    const struct
    {
        const char* text;
        std::int64_t minimum, maximum;
        bool ok;
        std::int64_t value;
    } cases[] = { { "5", 0, 10, true, 5 },
                  { " 7 ", 0, 10, true, 7 },
                  { "-3", -10, 10, true, -3 },
                  { "", 0, 10, false, 0 },
                  { "-", 0, 10, false, 0 },
                  { "+4", 0, 10, false, 0 },
                  { "1a", 0, 10, false, 0 },
                  { "2.0", 0, 10, false, 0 },
                  { "--1", -10, 10, false, 0 },
                  { "11", 0, 10, false, 0 },
                  { "-3", 0, 10, false, 0 },
                  { "999999999999", 0, big, true, big },
                  { "1000000000000", 0, big * 10, false, 0 } };
    for (const auto& c : cases)
    {
        juce::XmlElement e ("SAMPLE");
        e.setAttribute ("n", c.text);
        std::int64_t value = 42;
        EXPECT_EQ (vesk::readIntAttribute (e, "n", c.minimum, c.maximum, value), c.ok) << c.text;
        EXPECT_EQ (value, c.ok ? c.value : 42) << c.text;
    }
    juce::XmlElement missing ("SAMPLE");
    std::int64_t value = 1;
    EXPECT_FALSE (vesk::readIntAttribute (missing, "n", 0, 10, value));
}

// A copy that ran off the end stays finished even when a longer sample is
// swapped in; a copy still playing is held inside a shorter one.
TEST (VeskSampleBank, AFinishedCopyStaysFinishedAcrossASwap)
{
    const auto shortSample = frames (100), longSample = frames (48000);
    vesk::SampleOscillator player;
    player.restart (0.0f);
    vesk::SampleSettings settings;
    settings.level = 1.0f;
    float l[32], r[32];
    for (int i = 0; i < 8; ++i)
    {
        std::fill (l, l + 32, 0.0f);
        player.render (l, r, 32, 261.6255653, 48000.0, settings, shortSample.get());
    }
    EXPECT_EQ (player.position[0], -2.0);
    std::fill (l, l + 32, 0.0f);
    player.render (l, r, 32, 261.6255653, 48000.0, settings, longSample.get());
    for (float v : l)
        EXPECT_EQ (v, 0.0f);

    vesk::SampleOscillator playing;
    playing.restart (0.0f);
    playing.render (l, r, 32, 261.6255653, 48000.0, settings, longSample.get());
    playing.position[0] = 40000.0; // far into the long sample
    std::fill (l, l + 32, 0.0f);
    playing.render (l, r, 8, 261.6255653, 48000.0, settings, shortSample.get());
    EXPECT_NE (l[0], 0.0f); // held inside the short one, it plays its last frames
}
