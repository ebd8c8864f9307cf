/*
 * Keeps a table of plug-in instances and the groups they belong to. claim fills a free slot and
 * release empties it; in between the owner moves its slot between groups and modes, and each move
 * also adjusts the group's counts and raises its changeCount. Other instances are addressed
 * through handles that go stale when the slot's identity changes. The table changes under one
 * lock, and pending hook calls are delivered after it is given up.
 */
#include "products/fennock/group/Registry.h"

#include <algorithm>
#include <cmath>

namespace fennock::group
{
namespace
{
// The one registry of this loaded module. It lives in the module's own static
// storage (hidden, never a GNU-unique object), so a second module loaded into
// the same process has its own.
Registry theModuleRegistry;

// Load and store are two steps, so the caller must hold the registry lock; a count of 0 stays 0.
void lowerFloored (std::atomic<std::int32_t>& count) noexcept
{
    const auto value = count.load (std::memory_order_relaxed);
    count.store (value > 0 ? value - 1 : 0, std::memory_order_relaxed);
}
} // namespace

Registry::Registry() = default;
Registry::~Registry() = default;

Registry& Registry::moduleRegistry()
{
    return theModuleRegistry;
}

//==============================================================================
int Registry::claim (InstanceHooks* owner)
{
    const Guard guard (lock);
    for (int i = 0; i < kNumSlots; ++i)
    {
        auto& s = slots[i];
        auto& control = controls[i];
        // A retiring slot is already marked free, but its old owner may still be waiting in
        // release, so it is passed over.
        if (s.inUse.load (std::memory_order_relaxed) != 0 || control.retiring)
            continue;

        s.mode.store (channelMode, std::memory_order_relaxed);
        s.group.store (0, std::memory_order_relaxed);
        s.serial.store (++serialCounter, std::memory_order_relaxed);
        s.varSlot.store (chooseVarSlot (0, i, -1), std::memory_order_relaxed);
        for (auto* flag : { &s.prepared, &s.bypassed, &s.muted, &s.solo })
            flag->store (0, std::memory_order_relaxed);
        for (auto* value : { &s.peakL, &s.peakR, &s.gainReductionDb, &s.levelDb, &s.amount })
            value->store (0.0f, std::memory_order_relaxed);
        s.trackColour.store (0, std::memory_order_relaxed);
        writeLabel (s, "");
        hooks[i] = owner;
        control.gestureToken = 0;
        control.autoVarSlot = true;
        // Set after the fields above, with release order, so a reader that loads inUse with
        // acquire and sees 1 also sees those fields.
        s.inUse.store (1, std::memory_order_release);
        joinGroup (0, channelMode);
        return i;
    }
    return -1;
}

void Registry::release (int index, InstanceHooks* owner)
{
    if (index < 0 || index >= kNumSlots)
        return;

    {
        const Guard guard (lock);
        // A second release, or one from an instance that no longer holds the slot, ends here.
        if (hooks[index] != owner)
            return;

        auto& s = slots[index];
        auto& control = controls[index];
        if (s.inUse.load (std::memory_order_relaxed) != 0)
        {
            const int g = clampGroup (s.group.load (std::memory_order_relaxed));
            const int m = s.mode.load (std::memory_order_relaxed);
            if (s.solo.exchange (0, std::memory_order_relaxed) != 0)
                lowerFloored (groups[g].soloCount);
            closeGestureLocked (index);
            // Raising epoch and generation makes older handles fail validLocked, even after the
            // slot is claimed again, because claim resets neither.
            ++control.epoch;
            s.inUse.store (0, std::memory_order_release);
            s.generation.fetch_add (1, std::memory_order_relaxed);
            leaveGroup (g, m);
        }
        control.retiring = true;
    }

    deliverPending (index);

    Guard guard (lock);
    // Sleeps with the lock given up until hooks[index] is no longer this owner; the owner must
    // stay alive until this returns.
    retireSignal.wait (guard, [&] { return hooks[index] != owner; });
}

//==============================================================================
void Registry::joinGroup (int group, int mode) noexcept
{
    auto& g = groups[clampGroup (group)];
    g.memberCount.fetch_add (1, std::memory_order_relaxed);
    if (mode == busMode)
        g.busCount.fetch_add (1, std::memory_order_relaxed);
    g.changeCount.fetch_add (1, std::memory_order_relaxed);
}

void Registry::leaveGroup (int group, int mode) noexcept
{
    auto& g = groups[clampGroup (group)];
    g.memberCount.fetch_sub (1, std::memory_order_relaxed);
    // fetch_sub gives the count before the step: with two buses 2 - 1 = 1 keeps the saturation,
    // with the last one 1 - 1 = 0 resets it.
    if (mode == busMode && g.busCount.fetch_sub (1, std::memory_order_relaxed) - 1 <= 0)
        g.busSaturation.store (1.0f, std::memory_order_relaxed); // channels lose no tone once the bus is gone
    g.changeCount.fetch_add (1, std::memory_order_relaxed);
}

void Registry::bump (int group) noexcept
{
    groups[clampGroup (group)].changeCount.fetch_add (1, std::memory_order_relaxed);
}

// Counts how many other members of the group use each row and takes the least used, the lowest on
// a tie: with rows 0 and 1 used once and the rest free it returns 2. A current row that is just as
// little used is kept, so a channel does not change its sound for nothing; -1 means no current
// row. The group must be in range, as it is compared with clamped values.
int Registry::chooseVarSlot (int group, int skip, int current) const noexcept
{
    int counts[kNumVariations]{};
    for (int i = 0; i < kNumSlots; ++i)
    {
        const auto& s = slots[i];
        if (i != skip && s.inUse.load (std::memory_order_relaxed) != 0 &&
            clampGroup (s.group.load (std::memory_order_relaxed)) == group)
            ++counts[clampVarSlot (s.varSlot.load (std::memory_order_relaxed))];
    }

    int best = 0;
    for (int row = 1; row < kNumVariations; ++row)
        if (counts[row] < counts[best])
            best = row;

    if (current >= 0 && current < kNumVariations && counts[current] == counts[best])
        return current;
    return best;
}

void Registry::refreshVarSlot (int index, int group) noexcept
{
    if (controls[index].autoVarSlot)
    {
        auto& s = slots[index];
        s.varSlot.store (chooseVarSlot (group, index, s.varSlot.load (std::memory_order_relaxed)),
                         std::memory_order_relaxed);
    }
}

//==============================================================================
SlotHandle Registry::handleFor (int index)
{
    if (index < 0 || index >= kNumSlots)
        return {};

    const Guard guard (lock);
    const auto& s = slots[index];
    if (s.inUse.load (std::memory_order_relaxed) == 0)
        return {};

    SlotHandle h;
    h.index = index;
    h.generation = s.generation.load (std::memory_order_relaxed);
    h.epoch = controls[index].epoch;
    h.group = s.group.load (std::memory_order_relaxed);
    h.mode = s.mode.load (std::memory_order_relaxed);
    return h;
}

bool Registry::validLocked (const SlotHandle& h) const noexcept
{
    if (h.index < 0 || h.index >= kNumSlots)
        return false;
    const auto& s = slots[h.index];
    // Generation catches a slot that was released and claimed again. Epoch catches a round trip:
    // moving from group 2 to 3 and back restores the group but leaves epoch two higher.
    return s.inUse.load (std::memory_order_relaxed) != 0 &&
           s.generation.load (std::memory_order_relaxed) == h.generation && controls[h.index].epoch == h.epoch &&
           s.group.load (std::memory_order_relaxed) == h.group && s.mode.load (std::memory_order_relaxed) == h.mode;
}

bool Registry::gestureValidLocked (const TrimGestureHandle& g) const noexcept
{
    // Token 0 stands for no gesture and has to be refused by itself: an idle slot's gestureToken
    // is 0 as well and would match.
    return validLocked (g) && g.token != 0 && g.token == controls[g.index].gestureToken && hooks[g.index] != nullptr;
}

bool Registry::isValid (const SlotHandle& handle)
{
    const Guard guard (lock);
    return validLocked (handle);
}

std::vector<Registry::Member> Registry::membersOf (int group)
{
    // Gathered and sorted in a fixed array under the lock; copied out after it.
    Member found[kNumSlots];
    int count = 0;
    {
        const Guard guard (lock);
        for (int i = 0; i < kNumSlots; ++i)
        {
            const auto& s = slots[i];
            if (s.inUse.load (std::memory_order_relaxed) == 0 ||
                clampGroup (s.group.load (std::memory_order_relaxed)) != group)
                continue;

            Member m;
            m.handle.index = i;
            m.handle.generation = s.generation.load (std::memory_order_relaxed);
            m.handle.epoch = controls[i].epoch;
            m.handle.group = s.group.load (std::memory_order_relaxed);
            m.handle.mode = s.mode.load (std::memory_order_relaxed);
            m.serial = s.serial.load (std::memory_order_relaxed);

            // Insertion sort: equal serials keep slot order.
            int at = count++;
            while (at > 0 && found[at - 1].serial > m.serial)
            {
                found[at] = found[at - 1];
                --at;
            }
            found[at] = m;
        }
    }
    return std::vector<Member> (found, found + count);
}

std::string Registry::readLabel (int index) const
{
    // Takes no lock: the label's sequence count guards the copy, and a bad index reads the
    // overflow record.
    const Slot& s = index >= 0 && index < kNumSlots ? slots[index] : overflow;
    return group::readLabel (s);
}

//==============================================================================
void Registry::changeGroup (int index, int oneBased)
{
    if (index < 0 || index >= kNumSlots)
        return;

    // Groups arrive counted from 1: 3 becomes index 2, 0 is held at 0 and 9 at 7.
    const int c = clampGroup (oneBased - 1);
    {
        const Guard guard (lock);
        auto& s = slots[index];
        const int old = clampGroup (s.group.load (std::memory_order_relaxed));
        if (s.inUse.load (std::memory_order_relaxed) == 0 || c == old)
            return;

        // The gesture belongs to the old identity, so it is closed before the slot moves.
        closeGestureLocked (index);
        ++controls[index].epoch;
        const int mode = s.mode.load (std::memory_order_relaxed);
        const bool soloed = s.solo.load (std::memory_order_relaxed) != 0;
        // A soloed instance takes its solo along: the old group's count drops here and the new
        // one's rises below.
        if (soloed)
            lowerFloored (groups[old].soloCount);
        leaveGroup (old, mode);
        s.group.store (c, std::memory_order_relaxed);
        joinGroup (c, mode);
        if (soloed)
            groups[c].soloCount.fetch_add (1, std::memory_order_relaxed);
        // Only a channel picks a new row here; a bus does so when changeMode turns it into a
        // channel.
        if (mode == channelMode)
            refreshVarSlot (index, c);
    }
    deliverPending (index);
}

void Registry::changeMode (int index, int mode)
{
    if (index < 0 || index >= kNumSlots)
        return;

    const int newMode = mode == busMode ? busMode : channelMode;
    {
        const Guard guard (lock);
        auto& s = slots[index];
        const int old = s.mode.load (std::memory_order_relaxed);
        if (s.inUse.load (std::memory_order_relaxed) == 0 || old == newMode)
            return;

        closeGestureLocked (index);
        ++controls[index].epoch;
        const int g = clampGroup (s.group.load (std::memory_order_relaxed));
        // Leaving with the old mode and joining with the new one keeps busCount right, and the
        // last bus resets busSaturation on its way out. memberCount ends where it began, and
        // soloCount needs no change because the group stays the same.
        leaveGroup (g, old);
        s.mode.store (newMode, std::memory_order_relaxed);
        joinGroup (g, newMode);
        if (newMode == channelMode)
            refreshVarSlot (index, g);
    }
    deliverPending (index);
}

void Registry::setSolo (int index, bool on)
{
    if (index < 0 || index >= kNumSlots)
        return;

    const Guard guard (lock);
    setSoloLocked (index, on);
}

void Registry::setSoloLocked (int index, bool on) noexcept
{
    auto& s = slots[index];
    // A repeated on or off stops here, so soloCount counts an instance once.
    if (s.inUse.load (std::memory_order_relaxed) == 0 || (s.solo.load (std::memory_order_relaxed) != 0) == on)
        return;

    s.solo.store (on ? 1 : 0, std::memory_order_relaxed);
    const int g = clampGroup (s.group.load (std::memory_order_relaxed));
    if (on)
        groups[g].soloCount.fetch_add (1, std::memory_order_relaxed);
    else
        lowerFloored (groups[g].soloCount);
    bump (g);
}

void Registry::publishLabel (int index, const char* utf8)
{
    if (index < 0 || index >= kNumSlots)
        return;

    const Guard guard (lock);
    auto& s = slots[index];
    if (s.inUse.load (std::memory_order_relaxed) == 0)
        return;
    writeLabel (s, utf8);
    bump (s.group.load (std::memory_order_relaxed));
}

void Registry::setTrackColour (int index, std::uint32_t argb)
{
    if (index < 0 || index >= kNumSlots)
        return;

    const Guard guard (lock);
    auto& s = slots[index];
    if (s.inUse.load (std::memory_order_relaxed) == 0)
        return;
    s.trackColour.store (argb, std::memory_order_relaxed);
    bump (s.group.load (std::memory_order_relaxed));
}

void Registry::restoreVarSlot (int index, int row)
{
    // A negative row leaves the automatic choice in place.
    if (index < 0 || index >= kNumSlots || row < 0)
        return;

    const Guard guard (lock);
    auto& s = slots[index];
    if (s.inUse.load (std::memory_order_relaxed) == 0)
        return;
    s.varSlot.store (std::min (row, kNumVariations - 1), std::memory_order_relaxed);
    // From now on refreshVarSlot leaves the row alone, so a restored instance keeps its sound when
    // it changes group or mode.
    controls[index].autoVarSlot = false;
    bump (s.group.load (std::memory_order_relaxed));
}

void Registry::restoreLaneOrder (int index, std::int64_t serial)
{
    if (index < 0 || index >= kNumSlots || serial == 0)
        return;

    const Guard guard (lock);
    auto& s = slots[index];
    if (s.inUse.load (std::memory_order_relaxed) == 0)
        return;
    // Two instances may end up with equal serials; membersOf then lists them in slot order.
    s.serial.store (serial, std::memory_order_relaxed);
    // With the counter at 5, restoring 40 makes the next claim 41, while restoring 3 leaves the
    // counter at 5.
    serialCounter = std::max (serialCounter, serial); // new claims sort after every restored instance
    bump (s.group.load (std::memory_order_relaxed));
}
} // namespace fennock::group
