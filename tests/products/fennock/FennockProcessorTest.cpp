/*
 * Runs complete processors against a private group registry and checks what they write to it and
 * take from it. Mode, group, solo and label calls change the registry's counts and records, while
 * processBlock publishes levels and, for a bus, the saturation its channels apply. A channel picks
 * that value up in its own block, so the bus has to be processed first where a test depends on it.
 * The remaining tests cover programs, the A/B slots, saved state and the preset adapter, which
 * work on the parameters of one instance.
 */
#include "products/fennock/FennockSummingAudioProcessor.h"
#include "tests/products/fennock/SpyHooks.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace talvane::test;
namespace group = fennock::group;

namespace
{
// Each test gets a registry of its own, so counts and rows start from nothing.
struct Fixture
{
    // Processors made here refer to this registry and sign off from it when destroyed, so the
    // fixture is declared before them in a test and outlives them.
    std::unique_ptr<group::Registry> registry = std::make_unique<group::Registry>();
    std::unique_ptr<FennockSummingAudioProcessor> make()
    {
        return std::make_unique<FennockSummingAudioProcessor> (*registry);
    }
};

// The second channel is shifted by one radian, so the channels differ and a mix-up between them is
// visible.
juce::AudioBuffer<float> block (int channels, int n, float value)
{
    juce::AudioBuffer<float> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            buffer.setSample (c, i, value * (float)std::sin (0.05 * i + c));
    return buffer;
}
} // namespace

TEST (FennockProcessor, IdentityOperationsReachTheRegistryOnce)
{
    Fixture f;
    auto p = f.make();
    // The array counts from 0 and getGroup from 1, so group 1 is groups[0] and group 3 below is
    // groups[2].
    auto& g = f.registry->groups[0];
    ASSERT_EQ (p->slotIndex(), 0);
    EXPECT_EQ (p->getGroup(), 1);

    const auto changes = g.changeCount.load();
    const auto ui = p->uiChangeCount();
    p->setMode (1);
    // The repeated call must change nothing. Had it joined again, the bus count would be 2 and the
    // UI count would have moved twice.
    p->setMode (1);
    EXPECT_EQ (g.busCount.load(), 1);
    EXPECT_EQ (g.changeCount.load(), changes + 2); // one leave, one join
    EXPECT_EQ (p->uiChangeCount(), ui + 1);
    EXPECT_EQ (p->currentMode(), 1);

    struct Case
    {
        int asked, shown;
    };
    // Requests are held within 1 to 8: 0 becomes 1 and 9 becomes 8. The valid 3 comes last because
    // the checks below expect the instance in that group.
    for (const auto& c : { Case{ 0, 1 }, Case{ 9, 8 }, Case{ 3, 3 } })
    {
        p->setGroup (c.asked);
        EXPECT_EQ (p->getGroup(), c.shown) << c.asked;
    }
    // The bus role moves along with a change of group, as does the solo set next.
    EXPECT_EQ (f.registry->groups[2].busCount.load(), 1);

    p->setSolo (true);
    EXPECT_TRUE (p->isSoloed());
    EXPECT_EQ (f.registry->groups[2].soloCount.load(), 1);
    // Destroying a soloed member has to give back its solo count too, or the rest of the group
    // would stay muted by an instance that is gone.
    p.reset();
    EXPECT_EQ (f.registry->groups[2].soloCount.load(), 0);
    EXPECT_EQ (f.registry->groups[2].memberCount.load(), 0);
}

TEST (FennockProcessor, TheRecordShowsTheUserLabelElseTheHostTrackName)
{
    Fixture f;
    auto p = f.make();
    juce::AudioProcessor::TrackProperties props;
    props.name = "Overheads";
    p->updateTrackProperties (props);
    EXPECT_EQ (f.registry->readLabel (p->slotIndex()), "Overheads");

    char out[group::kLabelBytes];
    // Setting and publishing are two steps: setLabel writes the label that will be shown into out,
    // and the registry is read after publishLabel.
    p->setLabel ("OH Pair", out);
    EXPECT_STREQ (out, "OH Pair");
    p->publishLabel();
    EXPECT_EQ (f.registry->readLabel (p->slotIndex()), "OH Pair");
    EXPECT_EQ (p->getLabel(), "OH Pair");

    p->setLabel ("", out);
    EXPECT_STREQ (out, "Overheads");
    p->publishLabel();
    EXPECT_EQ (f.registry->readLabel (p->slotIndex()), "Overheads");

    // A colour without a name keeps the name and republishes the label.
    juce::AudioProcessor::TrackProperties colourOnly;
    colourOnly.colour = juce::Colour (0xff336699);
    const auto ui = p->uiChangeCount();
    p->updateTrackProperties (colourOnly);
    // The colour is stored as packed ARGB with alpha in the top byte.
    EXPECT_EQ (p->record().trackColour.load(), 0xff336699u);
    EXPECT_EQ (f.registry->readLabel (p->slotIndex()), "Overheads");
    EXPECT_EQ (p->uiChangeCount(), ui + 1);
}

TEST (FennockProcessor, ProgramsSetTheBusAndLeaveTheChannelAlone)
{
    Fixture f;
    auto p = f.make();
    EXPECT_EQ (p->getNumPrograms(), 9);
    EXPECT_EQ (p->getProgramName (0), "Default");
    EXPECT_EQ (p->getProgramName (8), "Clean Console Off");
    EXPECT_EQ (p->getProgramName (9), "");

    // Used twice: to set the channel before any program is loaded and to check afterwards that
    // nothing moved.
    const std::pair<const char*, float> channelValues[] = {
        { "tone", 63.0f }, { "mute", 1.0f }, { "trim", -4.5f }, { "comp", 40.0f }, { "bypass", 1.0f }
    };
    for (const auto& [id, value] : channelValues)
        setValue (*p, id, value);
    setValue (*p, "eq_on", 0.0f);
    setValue (*p, "width_on", 0.0f);
    setValue (*p, "flood", 1.0f);
    setValue (*p, "mix", 20.0f);

    // An index out of range is ignored as a whole: the current program stays 0 and mix keeps the
    // 20 set above.
    p->setCurrentProgram (-1);
    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_EQ (getValue (*p, "mix"), 20.0f);

    p->setCurrentProgram (8);
    EXPECT_EQ (p->getCurrentProgram(), 8);
    EXPECT_EQ (getValue (*p, "allsat"), 0.0f);
    EXPECT_EQ (getValue (*p, "mix"), 100.0f);
    for (const char* id : { "eq_on", "push_on", "space_on", "width_on" })
        EXPECT_EQ (getValue (*p, id), 1.0f) << id;
    EXPECT_EQ (getValue (*p, "flood"), 0.0f);
    for (const auto& [id, value] : channelValues)
        EXPECT_FLOAT_EQ (getValue (*p, id), value) << id;
    // The name shown for the preset follows the program by index, so it has to change together
    // with the parameters.
    EXPECT_EQ (p->sharedName.get().factoryIndex, 8);

    p->setCurrentProgram (4);
    EXPECT_EQ (getValue (*p, "push"), 100.0f);
    EXPECT_EQ (getValue (*p, "allsat"), 130.0f);
    EXPECT_FLOAT_EQ (getValue (*p, "eq_highmid"), 1.5f);
}

TEST (FennockProcessor, SwitchingAToBToAAndCopy)
{
    Fixture f;
    auto p = f.make();
    setValue (*p, "push", 30.0f);
    p->selectSlot (true); // B starts as a copy of A
    EXPECT_EQ (getValue (*p, "push"), 30.0f);
    // Moves B away from A. Returning to A must bring back 30, and a second visit to B must find
    // 80, so leaving a slot stores its live values.
    setValue (*p, "push", 80.0f);
    p->selectSlot (false);
    EXPECT_EQ (getValue (*p, "push"), 30.0f);
    p->selectSlot (true);
    EXPECT_EQ (getValue (*p, "push"), 80.0f);

    // B is live here, so the copy overwrites the 30 held in A with 80.
    p->copyLiveToOther();
    p->selectSlot (false);
    EXPECT_EQ (getValue (*p, "push"), 80.0f);
    EXPECT_FALSE (p->usingB.load());
}

TEST (FennockProcessor, BlocksPublishTheirValuesAndAnEmptyBlockNone)
{
    Fixture f;
    auto channel = f.make();
    auto bus = f.make();
    bus->setMode (1);
    setValue (*bus, "allsat", 150.0f);
    setValue (*bus, "busout", -3.0f);
    setValue (*channel, "tone", 40.0f);
    setValue (*channel, "trim", 2.0f);

    juce::MidiBuffer midi;
    for (auto* p : { bus.get(), channel.get() })
    {
        p->prepareToPlay (48000.0, 256);
        EXPECT_EQ (p->record().prepared.load(), 1);
        auto buffer = block (2, 256, 0.5f);
        p->processBlock (buffer, midi);
    }
    // Per cent becomes a factor: 150 % is published to the group as 1.5. The bus's own record
    // shows the same setting as a share of its 200 % range, 150/200 = 0.75.
    EXPECT_EQ (f.registry->groups[0].busSaturation.load(), 1.5f);
    EXPECT_EQ (bus->record().amount.load(), 0.75f);
    EXPECT_EQ (bus->record().levelDb.load(), -3.0f);
    EXPECT_FLOAT_EQ (channel->record().amount.load(), 0.4f);
    // The level field depends on the mode: output trim for a channel, bus output for a bus.
    EXPECT_FLOAT_EQ (channel->record().levelDb.load(), 2.0f);
    EXPECT_GT (channel->record().peakL.load(), 0.1f);

    const float peak = channel->record().peakL.load();
    // A host may call with zero samples. Such a block must leave the last peak standing instead of
    // publishing a new one.
    juce::AudioBuffer<float> empty (2, 0);
    channel->processBlock (empty, midi);
    EXPECT_EQ (channel->record().peakL.load(), peak);

    channel->releaseResources();
    EXPECT_EQ (channel->record().prepared.load(), 0);
}

TEST (FennockProcessor, ABusAtAllSaturationZeroMakesItsChannelsToneSilent)
{
    Fixture f;
    auto channel = f.make();
    auto bus = f.make();
    bus->setMode (1);
    setValue (*bus, "allsat", 0.0f);
    // Full tone, so the zero from the bus is what must silence it.
    setValue (*channel, "tone", 100.0f);

    juce::MidiBuffer midi;
    bus->prepareToPlay (48000.0, 512);
    channel->prepareToPlay (48000.0, 512);
    auto busBuffer = block (2, 512, 0.5f);
    // Runs before the channel's block, which otherwise would not yet find the zero in the group
    // record.
    bus->processBlock (busBuffer, midi);

    const auto input = block (2, 512, 0.8f);
    auto buffer = input;
    channel->processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
}

TEST (FennockProcessor, SoloingOneChannelMutesTheOthersOfItsGroup)
{
    Fixture f;
    auto soloed = f.make();
    auto other = f.make();
    auto elsewhere = f.make();
    elsewhere->setGroup (2);
    soloed->setSolo (true);

    juce::MidiBuffer midi;
    for (auto* p : { soloed.get(), other.get(), elsewhere.get() })
    {
        p->prepareToPlay (48000.0, 1024);
        auto buffer = block (2, 1024, 0.5f);
        p->processBlock (buffer, midi); // the first block takes the solo at once
        // Checks both directions at once: the unsoloed member must be silent, and the soloed one
        // and the instance in group 2 must not be. Exact zero over the whole block leaves no room
        // for a 10 ms fade at its start.
        EXPECT_EQ (buffer.getMagnitude (0, 1024) == 0.0f, p == other.get());
    }
    EXPECT_EQ (other->record().muted.load(), 0); // solo muting is not shown as a mute
}

TEST (FennockProcessor, WithoutASlotTheInstanceWorksAlone)
{
    Fixture f;
    std::vector<std::unique_ptr<fennock::test::Member>> full;
    // Takes up all slots of the registry, and full keeps them taken until the test ends.
    for (int i = 0; i < group::kNumSlots; ++i)
        full.push_back (std::make_unique<fennock::test::Member> (*f.registry));

    auto alone = f.make();
    EXPECT_EQ (alone->slotIndex(), -1);
    // Without a slot there is still a record to read and write, so callers need no special case
    // for index −1.
    EXPECT_EQ (alone->record().inUse.load(), 1);
    alone->setGroup (4);
    alone->setMode (1);
    alone->setSolo (true);
    EXPECT_EQ (alone->getGroup(), 4);
    EXPECT_EQ (alone->record().mode.load(), 1);
    EXPECT_TRUE (alone->isSoloed());
    // The instance reports group 4, yet the shared group must not count it as a member.
    EXPECT_EQ (f.registry->groups[3].memberCount.load(), 0);

    setValue (*alone, "allsat", 50.0f);
    juce::MidiBuffer midi;
    alone->prepareToPlay (48000.0, 128);
    auto buffer = block (2, 128, 0.5f);
    alone->processBlock (buffer, midi);
    // The bus saturation goes to a group record of the instance's own: 50 % arrives there as 0.5,
    // while the shared group keeps its 1.0.
    EXPECT_EQ (alone->groupRecord().busSaturation.load(), 0.5f);
    EXPECT_EQ (f.registry->groups[3].busSaturation.load(), 1.0f);

    const auto saved = saveState (*alone);
    // The slots are still taken, so group and mode have to come back from the saved state without
    // help from the registry.
    auto restoredElsewhere = f.make();
    restoreState (*restoredElsewhere, saved);
    EXPECT_EQ (restoredElsewhere->getGroup(), 4);
    EXPECT_EQ (restoredElsewhere->currentMode(), 1);
}

TEST (FennockProcessor, UserPresetsHoldTheBusSettingsOnly)
{
    Fixture f;
    auto p = f.make();
    const auto adapter = p->makeUserPresetAdapter();
    EXPECT_EQ (adapter.productCode, "Fnq1");
    EXPECT_EQ (adapter.productName, "Fennock Summing");
    // The same five channel parameters that programs leave alone. This is a vector comparison, so
    // their order counts too.
    EXPECT_EQ (adapter.excludedIds, (std::vector<std::string>{ "tone", "mute", "trim", "comp", "bypass" }));
    // Compares addresses: the adapter must point at the processor's own name state, not at a copy
    // that would go stale.
    EXPECT_EQ (adapter.shownPreset, &p->sharedName);
    const auto ui = p->uiChangeCount();
    adapter.afterLoad();
    EXPECT_EQ (p->uiChangeCount(), ui + 1);
}
