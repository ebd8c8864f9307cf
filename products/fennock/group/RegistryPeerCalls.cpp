/*
 * Calls a peer slot's hooks on behalf of another instance and keeps remote trim gestures paired,
 * so that an opened gesture gets its matching end. Closing a gesture only marks the end as owed,
 * under the lock. The call that brings the busy count back to zero then delivers it through
 * deliverPending, with the lock released. A retiring slot has its hook pointer cleared at the same
 * kind of idle moment, once no end is owed.
 */
#include "products/fennock/group/Registry.h"

#include <algorithm>
#include <cmath>

// Calls that reach a peer instance: rename, solo, trim reads and the remote
// trim gesture. Hooks run outside the lock, bracketed by the slot's busy
// count, except trimDb and setLabel, which run under it.

namespace fennock::group
{
void Registry::renamePeer (const SlotHandle& h, const char* utf8)
{
    const Guard guard (lock);
    if (!validLocked (h) || hooks[h.index] == nullptr)
        return;

    char buffer[kLabelBytes]{};
    hooks[h.index]->setLabel (utf8, buffer);
    // The last byte is forced to zero after the hook returns, so writeLabel gets a terminated
    // string even if setLabel filled the whole buffer.
    buffer[kLabelBytes - 1] = '\0';
    writeLabel (slots[h.index], buffer);
    bump (h.group);
}

bool Registry::setPeerSolo (const SlotHandle& h, bool on)
{
    const Guard guard (lock);
    if (!validLocked (h))
        return false;
    setSoloLocked (h.index, on);
    return true;
}

bool Registry::peerTrimDb (const SlotHandle& h, float& db)
{
    const Guard guard (lock);
    if (!validLocked (h) || hooks[h.index] == nullptr)
        return false;
    db = hooks[h.index]->trimDb();
    return true;
}

//==============================================================================
void Registry::closeGestureLocked (int index) noexcept
{
    auto& control = controls[index];
    control.gestureToken = 0;
    // An end is owed only if a gesture was open. gestureOpen stays set until deliverPending sends
    // that end, which keeps a new gesture out in the meantime.
    control.endPending = control.endPending || control.gestureOpen;
}

Registry::GestureStart Registry::beginTrimGesture (const SlotHandle& h)
{
    // Closes an earlier gesture first. If a call in flight holds back its end, the check below
    // refuses the new gesture.
    endTrimGestures (h);

    TrimGestureHandle gesture;
    InstanceHooks* peer = nullptr;
    {
        const Guard guard (lock);
        if (!validLocked (h) || h.mode != channelMode)
            return {};
        auto& control = controls[h.index];
        peer = hooks[h.index];
        if (control.busy != 0 || control.gestureOpen || control.endPending || peer == nullptr)
            return {};

        // Zero is the token closeGestureLocked stores for a closed gesture, so the counter skips
        // it on wrap-around.
        if (++gestureTokenCounter == 0)
            gestureTokenCounter = 1;
        control.gestureToken = gestureTokenCounter;
        control.gestureOpen = true;
        ++control.busy;
        static_cast<SlotHandle&> (gesture) = h;
        gesture.token = gestureTokenCounter;
    }

    GestureStart start;
    start.startDb = peer->trimDb();
    peer->beginTrimGesture();
    finishCall (h.index);

    // The gesture may have been closed while the hooks ran. finishCall has then already sought to
    // deliver the end, and the caller gets an empty result.
    if (!isGestureValid (gesture))
        return {};
    start.handle = gesture;
    return start;
}

bool Registry::setPeerTrimDb (const TrimGestureHandle& gesture, float db)
{
    // std::clamp would pass NaN through, because its comparisons with NaN are false.
    if (std::isnan (db))
        return false;
    db = std::clamp (db, -12.0f, 12.0f);

    InstanceHooks* peer = nullptr;
    {
        const Guard guard (lock);
        if (!gestureValidLocked (gesture) || controls[gesture.index].busy != 0)
            return false;
        controls[gesture.index].busy = 1;
        peer = hooks[gesture.index];
    }

    peer->setTrimDb (db);
    finishCall (gesture.index);
    return isGestureValid (gesture);
}

bool Registry::isGestureValid (const TrimGestureHandle& gesture)
{
    const Guard guard (lock);
    return gestureValidLocked (gesture);
}

void Registry::endTrimGesture (const TrimGestureHandle& gesture)
{
    {
        const Guard guard (lock);
        if (!gestureValidLocked (gesture))
            return;
        closeGestureLocked (gesture.index);
    }
    deliverPending (gesture.index);
}

void Registry::endTrimGestures (const SlotHandle& h)
{
    {
        const Guard guard (lock);
        if (!validLocked (h))
            return;
        closeGestureLocked (h.index);
    }
    deliverPending (h.index);
}

void Registry::deliverPending (int index)
{
    if (index < 0 || index >= kNumSlots)
        return;

    InstanceHooks* peer = nullptr;
    {
        const Guard guard (lock);
        auto& control = controls[index];
        if (control.busy != 0)
            return; // the call in flight delivers when it finishes

        if (control.endPending && control.gestureOpen)
        {
            control.endPending = control.gestureOpen = false;
            control.busy = 1;
            peer = hooks[index];
        }
        else
        {
            if (control.retiring)
            {
                hooks[index] = nullptr;
                control.retiring = false;
                retireSignal.notify_all();
            }
            return;
        }
    }

    peer->endTrimGesture();
    // Re-enters deliverPending with the end no longer owed, so that pass can complete a waiting
    // retirement.
    finishCall (index);
}

void Registry::finishCall (int index)
{
    {
        const Guard guard (lock);
        --controls[index].busy;
    }
    deliverPending (index);
}

} // namespace fennock::group
