#pragma once

#include "products/fennock/group/GroupRecords.h"
#include "products/fennock/group/InstanceHooks.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace fennock::group
{
// One occupancy of a slot; stale once the slot is released, reused or its
// owner changes group or mode.
struct SlotHandle
{
    std::int32_t index = -1;
    std::int32_t generation = 0;
    std::int64_t epoch = 0;
    std::int32_t group = -1;
    std::int32_t mode = 0;
};

// An open remote trim gesture on a peer channel.
struct TrimGestureHandle : SlotHandle
{
    std::uint64_t token = 0;
};

// Bookkeeping of remote calls per slot, guarded by the registry lock.
struct SlotControl
{
    std::int64_t epoch = 0;
    std::uint64_t gestureToken = 0; // 0: no open gesture
    std::int32_t busy = 0;          // remote hook calls in flight
    bool gestureOpen = false;       // a begin was delivered and no end yet
    bool endPending = false;        // an end is due
    bool retiring = false;          // the owner is being destroyed
    bool autoVarSlot = false;       // varSlot follows the group
};

// The instances of one loaded plug-in module meeting each other: a fixed table
// of slots (one per live instance), eight group records, and the remote calls
// by which an editor renames, solos and rides the trim of a peer. Lives in
// static storage of the module (moduleRegistry), so instances of another
// module, or of another process, never see it.
//
// Threads: everything that takes `lock` runs on message threads; the audio
// thread only reads and writes the atomics of its own slot and group record.
// Hooks run outside the lock (bracketed by `busy`) except trimDb and setLabel.
class Registry
{
public:
    struct Member
    {
        SlotHandle handle;
        std::int64_t serial = 0;
    };

    struct GestureStart
    {
        TrimGestureHandle handle; // invalid when the gesture could not open
        float startDb = 0.0f;
    };

    Registry();
    ~Registry();

    // This module's registry.
    static Registry& moduleRegistry();

    // A free slot as Channel of group index 0, or -1 when the table is full.
    int claim (InstanceHooks* owner);
    // Gives the slot back; returns once no remote call can reach the owner.
    void release (int index, InstanceHooks* owner);

    // Lock-free records: a slot index above 127 reads the overflow record.
    Slot& slot (int index) noexcept { return index >= 0 && index < kNumSlots ? slots[index] : overflow; }
    GroupState& groupState (int group) noexcept { return groups[clampGroup (group)]; }

    SlotHandle handleFor (int index);
    bool isValid (const SlotHandle& handle);
    // Every member of a group in lane order (ascending serial).
    std::vector<Member> membersOf (int group);
    std::string readLabel (int index) const;

    void renamePeer (const SlotHandle& handle, const char* utf8);
    bool setPeerSolo (const SlotHandle& handle, bool on);
    bool peerTrimDb (const SlotHandle& handle, float& db);

    GestureStart beginTrimGesture (const SlotHandle& handle);
    bool setPeerTrimDb (const TrimGestureHandle& gesture, float db);
    bool isGestureValid (const TrimGestureHandle& gesture);
    void endTrimGesture (const TrimGestureHandle& gesture);
    void endTrimGestures (const SlotHandle& handle);

    // The owner's own identity changes (slot index 0..127).
    void changeGroup (int index, int oneBased);
    void changeMode (int index, int mode);
    void setSolo (int index, bool on);
    void publishLabel (int index, const char* utf8);
    void setTrackColour (int index, std::uint32_t argb);
    void restoreVarSlot (int index, int row);
    void restoreLaneOrder (int index, std::int64_t serial);

    // The table, in the order of the data model. Fields written under `lock`
    // are atomics where readers go without it.
    Slot slots[kNumSlots];
    Slot overflow;
    GroupState groups[kNumGroups];
    InstanceHooks* hooks[kNumSlots]{};
    SlotControl controls[kNumSlots]{};
    std::uint64_t gestureTokenCounter = 0; // unsigned, so passing 2^64 - 1 wraps by definition
    std::condition_variable retireSignal;
    std::mutex lock;
    std::int64_t serialCounter = 0;

private:
    using Guard = std::unique_lock<std::mutex>;

    bool validLocked (const SlotHandle& handle) const noexcept;
    bool gestureValidLocked (const TrimGestureHandle& gesture) const noexcept;
    void joinGroup (int group, int mode) noexcept;
    void leaveGroup (int group, int mode) noexcept;
    int chooseVarSlot (int group, int skip, int current) const noexcept;
    void refreshVarSlot (int index, int group) noexcept;
    void bump (int group) noexcept;
    void closeGestureLocked (int index) noexcept;
    void setSoloLocked (int index, bool on) noexcept;
    void deliverPending (int index);
    void finishCall (int index);

    Registry (const Registry&) = delete;
    Registry& operator= (const Registry&) = delete;
};
} // namespace fennock::group
