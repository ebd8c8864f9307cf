/*
 * Drives the registry directly, with spy members in place of processors. A Member claims a slot
 * when it is made and frees it when it is destroyed, so each test declares the registry first and
 * lets it outlive its members. The tests follow what a claim, a group or mode change and a release
 * do to the group's counts, variation rows, lane order and handles. Group numbers passed to
 * changeGroup start at 1, while the groups array and membersOf count from 0.
 */
#include "tests/products/fennock/SpyHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fennock;
using fennock::test::Member;

namespace
{
std::unique_ptr<group::Registry> freshRegistry()
{
    return std::make_unique<group::Registry>();
}
} // namespace

TEST (FennockRegistry, StartsEmptyWithNeutralGroups)
{
    auto r = freshRegistry();
    for (int g = 0; g < group::kNumGroups; ++g)
    {
        EXPECT_EQ (r->groups[g].memberCount.load(), 0);
        EXPECT_EQ (r->groups[g].busCount.load(), 0);
        EXPECT_EQ (r->groups[g].soloCount.load(), 0);
        EXPECT_EQ (r->groups[g].busSaturation.load(), 1.0f);
    }
    // With this alignment two neighbouring groups never share a 64-byte block of memory.
    EXPECT_EQ (alignof (group::GroupState), 64u);
    // Group indexes outside the table are clamped to its ends, whereas a slot index past the end
    // leads to the overflow slot. A handle for such a slot, or for one nobody has claimed, has
    // index -1.
    EXPECT_EQ (&r->groupState (-3), &r->groups[0]);
    EXPECT_EQ (&r->groupState (12), &r->groups[7]);
    EXPECT_EQ (&r->slot (128), &r->overflow);
    EXPECT_EQ (r->handleFor (128).index, -1);
    EXPECT_EQ (r->handleFor (0).index, -1);
}

TEST (FennockRegistry, ClaimsJoinGroupOneInLaneOrderAndReleaseRestoresTheEmptyTable)
{
    auto r = freshRegistry();
    {
        auto a = std::make_unique<Member> (*r);
        auto b = std::make_unique<Member> (*r);
        EXPECT_EQ (a->index, 0);
        EXPECT_EQ (b->index, 1);
        EXPECT_LT (a->slot().serial.load(), b->slot().serial.load());
        EXPECT_EQ (r->groups[0].memberCount.load(), 2);
        EXPECT_EQ (r->readLabel (a->index), "");

        const auto members = r->membersOf (0);
        ASSERT_EQ (members.size(), 2u);
        EXPECT_EQ (members[0].handle.index, 0);
        EXPECT_EQ (members[1].handle.index, 1);

        // A released slot is claimed again, with a new generation.
        const auto stale = a->handle();
        a.reset();
        EXPECT_FALSE (r->isValid (stale));
        Member c (*r);
        EXPECT_EQ (c.index, 0);
        // The new member sits in the same slot 0, so the index alone would match; the generation
        // is what keeps the old handle invalid.
        EXPECT_FALSE (r->isValid (stale));
        EXPECT_TRUE (r->isValid (c.handle()));
        EXPECT_GT (c.slot().serial.load(), b->slot().serial.load());
    }
    EXPECT_EQ (r->groups[0].memberCount.load(), 0);
    EXPECT_TRUE (r->membersOf (0).empty());
    for (int i = 0; i < group::kNumSlots; ++i)
        EXPECT_EQ (r->hooks[i], nullptr);
}

TEST (FennockRegistry, VariationRowsFollowTheLeastUsedRowOfTheGroup)
{
    auto r = freshRegistry();
    std::vector<std::unique_ptr<Member>> members;
    // Ties go to the lowest row: the first 32 members take rows 0 to 31, then every row is used
    // once and the 33rd starts again at 0.
    for (int i = 0; i < 33; ++i)
    {
        members.push_back (std::make_unique<Member> (*r));
        EXPECT_EQ (members.back()->varSlot(), i % 32) << i;
    }
    members.clear();

    // A bus counts toward its group's rows.
    Member bus (*r);
    r->changeMode (bus.index, group::busMode);
    EXPECT_EQ (bus.varSlot(), 0);
    Member channel (*r);
    EXPECT_EQ (channel.varSlot(), 1);

    // A channel whose row ties with the least used keeps it when it changes group.
    r->changeGroup (channel.index, 3);
    EXPECT_EQ (channel.varSlot(), 1);
    // Moving the bus changes nothing about its row either; the empty group 3 now
    // holds rows 0 and 1 once, so a newcomer there takes row 2.
    r->changeGroup (bus.index, 3);
    // The newcomer first joins the now empty group 1 and gets row 0 there. In group 3 the bus
    // already uses row 0, so it is no longer among the least used and the member is moved to row
    // 2.
    Member third (*r);
    r->changeGroup (third.index, 3);
    EXPECT_EQ (third.varSlot(), 2);
}

TEST (FennockRegistry, RestoredRowAndLaneOrderStay)
{
    auto r = freshRegistry();
    Member a (*r);
    Member b (*r);
    // Row 40 is lowered to 31, and being restored it stays through the group changes below,
    // without the choice of a least used row.
    r->restoreVarSlot (a.index, 40);
    EXPECT_EQ (a.varSlot(), 31);
    r->changeGroup (a.index, 5);
    EXPECT_EQ (a.varSlot(), 31);
    r->changeGroup (a.index, 1);
    EXPECT_EQ (a.varSlot(), 31);

    const auto before = a.slot().serial.load();
    // A lane order of 0 is ignored and the member keeps the one it has.
    r->restoreLaneOrder (a.index, 0);
    EXPECT_EQ (a.slot().serial.load(), before);

    r->restoreLaneOrder (a.index, 1000);
    EXPECT_EQ (a.slot().serial.load(), 1000);
    Member c (*r);
    EXPECT_EQ (c.slot().serial.load(), 1001);
    // Members are listed by lane order, not by slot: a holds slot 0 but now comes after b, and c
    // follows with 1001.
    const auto members = r->membersOf (0);
    ASSERT_EQ (members.size(), 3u);
    EXPECT_EQ (members[0].handle.index, b.index);
    EXPECT_EQ (members[1].handle.index, a.index);
    EXPECT_EQ (members[2].handle.index, c.index);
}

TEST (FennockRegistry, SoloCountsMoveWithTheChannelAndLeaveWithIt)
{
    auto r = freshRegistry();
    auto a = std::make_unique<Member> (*r);
    Member b (*r);
    r->setSolo (a->index, true);
    // Setting the same solo twice must count once, or the group would stay soloed after a single
    // release.
    r->setSolo (a->index, true);
    EXPECT_EQ (r->groups[0].soloCount.load(), 1);

    r->changeGroup (a->index, 2);
    EXPECT_EQ (r->groups[0].soloCount.load(), 0);
    EXPECT_EQ (r->groups[1].soloCount.load(), 1);

    // The result says whether the handle was valid, not whether the solo changed.
    EXPECT_TRUE (r->setPeerSolo (b.handle(), true));
    EXPECT_TRUE (r->setPeerSolo (b.handle(), true)); // valid handle, nothing changed
    EXPECT_EQ (r->groups[0].soloCount.load(), 1);

    const auto stale = a->handle();
    a.reset();
    EXPECT_EQ (r->groups[1].soloCount.load(), 0);
    EXPECT_FALSE (r->setPeerSolo (stale, false));
}

TEST (FennockRegistry, BusesCountAndTheLastOneLeavingResetsTheSaturation)
{
    auto r = freshRegistry();
    auto first = std::make_unique<Member> (*r);
    auto second = std::make_unique<Member> (*r);
    r->changeMode (first->index, group::busMode);
    r->changeMode (second->index, group::busMode);
    EXPECT_EQ (r->groups[0].busCount.load(), 2);

    // A value other than the neutral 1 makes the reset visible. It must survive while one bus
    // remains and go back to 1 when the last one leaves, here by turning into a channel.
    r->groups[0].busSaturation.store (0.4f);
    second.reset();
    EXPECT_EQ (r->groups[0].busSaturation.load(), 0.4f);
    r->changeMode (first->index, group::channelMode);
    EXPECT_EQ (r->groups[0].busCount.load(), 0);
    EXPECT_EQ (r->groups[0].busSaturation.load(), 1.0f);

    // A mode or group change makes earlier handles stale and bumps the group.
    const auto handle = first->handle();
    const auto changes = r->groups[0].changeCount.load();
    r->changeMode (first->index, group::busMode);
    EXPECT_FALSE (r->isValid (handle));
    EXPECT_GT (r->groups[0].changeCount.load(), changes);
}

TEST (FennockRegistry, LabelsAreCutWithinSixtyThreeBytesAtACharacterBoundary)
{
    struct Case
    {
        std::string text, stored;
    };
    const std::string sixtyTwo (62, 'a');
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    // The cut never splits a UTF-8 character. 62 letters and the three-byte euro sign make 65
    // bytes, so the whole sign goes and 62 remain. In the last case 61 letters and a two-byte
    // character fill 63 exactly, and only the "z" is lost.
    const Case cases[] = {
        { "", "" },
        { "Kick In", "Kick In" },
        { std::string (70, 'x'), std::string (63, 'x') },
        { std::string (63, 'y'), std::string (63, 'y') },
        { sixtyTwo + euro, sixtyTwo },                                  // the euro sign would straddle the cut
        { std::string (60, 'a') + euro, std::string (60, 'a') + euro }, // ends exactly at 63
        { std::string (61, 'a') + "\xC3\xA9" + "z", std::string (61, 'a') + "\xC3\xA9" },
    };

    auto r = freshRegistry();
    Member m (*r);
    for (const auto& c : cases)
    {
        r->publishLabel (m.index, c.text.c_str());
        EXPECT_EQ (r->readLabel (m.index), c.stored) << c.text;

        // The free function must cut at the same place as the registry, so both are held to the
        // same expected text.
        char buffer[group::kLabelBytes];
        group::copyLabel (c.text.c_str(), buffer);
        EXPECT_EQ (std::string (buffer), c.stored) << c.text;
    }
}

TEST (FennockRegistry, RenameGoesThroughThePeerAndStaleHandlesChangeNothing)
{
    auto r = freshRegistry();
    Member peer (*r);
    peer.hooks.trackName = "Track 4";
    const auto handle = peer.handle();

    r->renamePeer (handle, "Snare");
    EXPECT_EQ (peer.hooks.userLabel, "Snare");
    EXPECT_EQ (r->readLabel (peer.index), "Snare");
    // A null name removes the user's label, and the peer's track name shows again.
    r->renamePeer (handle, nullptr);
    EXPECT_EQ (r->readLabel (peer.index), "Track 4");

    // The odd starting value shows that the call really writes the trim.
    float db = 99.0f;
    peer.hooks.trim = -3.5f;
    EXPECT_TRUE (r->peerTrimDb (handle, db));
    EXPECT_EQ (db, -3.5f);

    // The group change makes the handle stale. From here on a rename must leave the label alone,
    // and the trim calls must report failure.
    r->changeGroup (peer.index, 2);
    r->renamePeer (handle, "Late");
    EXPECT_EQ (r->readLabel (peer.index), "Track 4");
    EXPECT_FALSE (r->peerTrimDb (handle, db));
    EXPECT_FALSE (r->beginTrimGesture (handle).handle.index >= 0);
}

TEST (FennockRegistry, TheHundredAndTwentyNinthInstanceRunsAlone)
{
    auto r = freshRegistry();
    std::vector<std::unique_ptr<Member>> members;
    for (int i = 0; i < group::kNumSlots; ++i)
        members.push_back (std::make_unique<Member> (*r));
    EXPECT_EQ (members.back()->index, 127);

    // With all 128 slots taken, this member gets index -1 and is left out of the group's count. It
    // is still alive when the others go, and the count must reach 0 all the same.
    Member extra (*r);
    EXPECT_EQ (extra.index, -1);
    EXPECT_EQ (r->groups[0].memberCount.load(), 128);
    members.clear();
    EXPECT_EQ (r->groups[0].memberCount.load(), 0);
}
