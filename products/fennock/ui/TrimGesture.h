#pragma once

#include "products/fennock/group/Registry.h"
#include "shared/ui/MillisecondClock.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace fennock
{
// A lane rack's ride on one peer channel's trim, through the registry. Held
// gestures (drags, double-clicks, typed values) end when told; nudged ones
// (wheel, arrows) end 400 ms after the last change.
class TrimGesture
{
public:
    struct State : juce::Timer, std::enable_shared_from_this<State>
    {
        explicit State (group::Registry& r) : registry (r) {}
        ~State() override;

        bool begin (const group::SlotHandle& handle);
        void setValue (float db);
        void end();
        void touch();
        void timerCallback() override;
        bool activeFor (const group::SlotHandle& handle) const;

        group::Registry& registry;
        group::TrimGestureHandle owned;
        float startDb = 0.0f;
        bool enabled = true;
        bool held = false;
        float valueDb = 0.0f;
        juce::uint32 lastChangeMs = 0;
        vantor4::ui::MillisecondClock clock = vantor4::ui::systemMillisecondCounter;
    };

    explicit TrimGesture (group::Registry& registry) : state (std::make_shared<State> (registry)) {}
    ~TrimGesture();

    // A held gesture on this channel, ending any other first.
    bool begin (const group::SlotHandle& handle);
    // Continues the open gesture of the same channel, or opens one (not held).
    bool beginNudge (const group::SlotHandle& handle);
    void setValue (float db) { state->setValue (db); }
    void end() { state->end(); }
    void touch() { state->touch(); }
    void disable();

    // Replaces the millisecond counter behind the idle end; checkIdle runs
    // the idle timer's check at once, so tests need not wait for it.
    void setClock (vantor4::ui::MillisecondClock clock) { state->clock = std::move (clock); }
    void checkIdle() { state->timerCallback(); }

    bool activeFor (const group::SlotHandle& handle) const { return state->activeFor (handle); }
    bool isActive() const { return state->owned.token != 0; }
    float valueDb() const { return state->valueDb; }
    float startDb() const { return state->startDb; }
    bool isHeld() const { return state->held; }

private:
    std::shared_ptr<State> state;
};

bool sameHandle (const group::SlotHandle& a, const group::SlotHandle& b);
} // namespace fennock
