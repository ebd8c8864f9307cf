/*
 * Carries one ride on a channel's trim from opening to close: begin gets a tokened handle from the
 * registry, setValue sends clamped dB through it, and end gives it back. The shared State holds
 * the ride, and a nonzero owned.token means one is open. A timer started by touch closes rides
 * that have gone idle, unless the outer class marked them held.
 */
#include "products/fennock/ui/TrimGesture.h"

#include <cmath>

namespace fennock
{
bool sameHandle (const group::SlotHandle& a, const group::SlotHandle& b)
{
    return a.index == b.index && a.generation == b.generation && a.epoch == b.epoch && a.group == b.group &&
           a.mode == b.mode;
}

TrimGesture::State::~State()
{
    stopTimer();
}

bool TrimGesture::State::activeFor (const group::SlotHandle& handle) const
{
    return owned.token != 0 && sameHandle (owned, handle);
}

bool TrimGesture::State::begin (const group::SlotHandle& handle)
{
    if (!enabled)
        return false;
    // An open ride is never swapped here: another channel gets false, so callers end the old ride
    // first.
    if (owned.token != 0)
        return sameHandle (owned, handle) && registry.isGestureValid (owned);

    const std::weak_ptr<State> alive = shared_from_this();
    const auto start = registry.beginTrimGesture (handle);
    if (start.handle.token == 0)
        return false;
    if (alive.expired() || !enabled)
    {
        registry.endTrimGesture (start.handle);
        return false;
    }
    owned = start.handle;
    startDb = valueDb = start.startDb;
    return true;
}

void TrimGesture::State::setValue (float db)
{
    if (owned.token == 0)
        return;
    if (!std::isfinite (db))
    {
        end();
        return;
    }
    db = juce::jlimit (-12.0f, 12.0f, db);
    // The copy shows whether the ride was closed or replaced during the registry call; valueDb
    // changes only if it was not.
    const auto sent = owned;
    if (registry.setPeerTrimDb (sent, db) && owned.token == sent.token && registry.isGestureValid (sent))
        valueDb = db;
    else
        end();
}

void TrimGesture::State::end()
{
    stopTimer();
    held = false;
    // Clearing owned before the registry call makes a nested end find token 0, so one handle is
    // not ended twice.
    const auto old = owned;
    owned = {};
    if (old.token != 0)
        registry.endTrimGesture (old);
}

void TrimGesture::State::touch()
{
    lastChangeMs = clock();
    if (!isTimerRunning())
        startTimer (60);
}

void TrimGesture::State::timerCallback()
{
    // Keeps the State alive to the end of this callback, even if ending the ride drops the last
    // other reference.
    const auto keep = shared_from_this();
    if (owned.token == 0 || !registry.isGestureValid (owned))
        end();
    else if (!held && clock() - lastChangeMs >= 400)
        end();
}

TrimGesture::~TrimGesture()
{
    disable();
}

bool TrimGesture::begin (const group::SlotHandle& handle)
{
    state->end();
    if (!state->begin (handle))
        return false;
    state->held = true;
    return true;
}

bool TrimGesture::beginNudge (const group::SlotHandle& handle)
{
    // A ride on the same channel stays open, so startDb keeps its value from before the first
    // nudge.
    if (!state->activeFor (handle))
        state->end();
    state->held = false;
    return state->begin (handle);
}

void TrimGesture::disable()
{
    // Cleared first, so a begin made while the ride is ending is refused.
    state->enabled = false;
    state->end();
}
} // namespace fennock
