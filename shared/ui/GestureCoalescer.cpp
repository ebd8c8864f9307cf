/*
 * Groups bursts of parameter changes into host change gestures. A value is snapped and normalised,
 * opens a gesture if none is open, stamps the idle clock and then goes to the host; a flush, a
 * parameter switch, destruction or an idle tick closes the gesture. The hook and the host calls
 * may re-enter, so depth marks them in progress: new values are refused meanwhile and an end waits
 * until the call returns. Local shared pointers keep the state alive if the owner is destroyed
 * during a call.
 */
#include "shared/ui/GestureCoalescer.h"

#include <cmath>

namespace vantor4::ui
{
namespace
{
// Raises depth for the duration of a call into outside code.
struct DepthScope
{
    explicit DepthScope (GestureCoalescer::State& s) : state (s) { ++state.depth; }
    ~DepthScope() { --state.depth; }
    GestureCoalescer::State& state;
};
} // namespace

void GestureCoalescer::State::touch()
{
    lastChangeMs = clock();
    // A running timer is left alone, as restarting it on each change would push its next tick
    // back. With the default 400 ms, the gesture ends at the first tick that finds 400 ms elapsed.
    if (!isTimerRunning())
        startTimer (60);
}

void GestureCoalescer::State::setValue (float value)
{
    auto self = shared_from_this();
    auto* p = parameter;

    if (p == nullptr || !std::isfinite (value))
        return;

    const auto& range = p->getNormalisableRange();
    const float n = range.convertTo0to1 (range.snapToLegalValue (value));

    // A range can run custom conversion functions, so the parameter and flags are checked after
    // the conversion.
    if (!enabled || parameter != p || depth != 0 || endPending)
        return;

    if (!gestureOpen)
    {
        if (beforeBegin)
        {
            // An end requested by the hook raises generation even though no gesture is open yet,
            // and that cancels this change.
            const auto before = generation;
            auto hook = beforeBegin;
            {
                DepthScope scope (*this);
                hook();
            }
            finishDeferredEnd();
            if (!enabled || parameter != p || endPending || generation != before)
                return;
        }

        // Recorded before the host call, so an end requested during beginChangeGesture has a
        // gesture to close once the call returns.
        gestureParameter = p;
        gestureOpen = true;
        {
            DepthScope scope (*this);
            p->beginChangeGesture();
        }
        finishDeferredEnd();

        if (!enabled || !gestureOpen || gestureParameter != p || parameter != p)
            return;
    }

    if (enabled && gestureOpen && !endPending)
        touch();

    // The clock is replaceable and runs outside the depth guard, so it could have ended the
    // gesture.
    if (gestureParameter != p)
        return;

    {
        DepthScope scope (*this);
        p->setValueNotifyingHost (n);
    }

    if (endPending && depth == 0)
    {
        endPending = false;
        close();
    }
}

void GestureCoalescer::State::endGesture()
{
    auto self = shared_from_this();
    stopTimer();
    ++generation;
    endPending = true;
    if (depth != 0)
        return;
    endPending = false;
    close();
}

void GestureCoalescer::State::finishDeferredEnd()
{
    if (endPending && depth == 0)
    {
        endPending = false;
        close();
    }
}

void GestureCoalescer::State::close()
{
    if (!gestureOpen)
        return;

    // Cleared before the host call, so a re-entrant close finds nothing open and the end is sent
    // once.
    gestureOpen = false;
    auto* p = gestureParameter;
    gestureParameter = nullptr;
    if (p != nullptr)
    {
        DepthScope scope (*this);
        p->endChangeGesture();
    }
    endPending = false;
}

void GestureCoalescer::State::keepOpen()
{
    if (enabled && gestureOpen && !endPending)
        touch();
}

void GestureCoalescer::State::timerCallback()
{
    auto self = shared_from_this();
    if (clock() - lastChangeMs >= idleMs)
        endGesture();
}

//==============================================================================
GestureCoalescer::GestureCoalescer() : state (std::make_shared<State>()) {}

GestureCoalescer::~GestureCoalescer()
{
    auto s = state;
    s->enabled = false;
    s->endGesture();
}

void GestureCoalescer::setParameter (juce::RangedAudioParameter* p)
{
    auto s = state;
    if (p == s->parameter)
        return;
    // gestureParameter still holds the old parameter, so the end goes to the one that received the
    // begin.
    s->parameter = p;
    s->endGesture();
}

void GestureCoalescer::setBeforeBegin (std::function<void()> hook)
{
    state->beforeBegin = std::move (hook);
}

void GestureCoalescer::nudge (int steps, const FeelSpec& feel, bool fine)
{
    auto s = state;
    auto* p = s->parameter;
    if (p == nullptr || steps == 0 || !s->enabled || s->depth != 0)
        return;

    const auto& range = p->getNormalisableRange();
    float v = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p->getValue())));
    const int dir = steps > 0 ? 1 : -1;

    for (int i = 0; i < std::abs (steps); ++i)
    {
        if (feel.mode != FeelSpec::rangeLinear)
        {
            v = (float)stepOnGrid (v, dir, feel, fine, range.start, range.end);
            continue;
        }

        const double step = fine ? feel.fineStep : feel.step;
        if (step <= 0.0)
            break;
        // With step 0.05 and a position of 0.5, the grid position is 10; an index of 11 gives q =
        // 0.55, which is then snapped to a legal value.
        const double q = nextGridIndex (range.convertTo0to1 (range.snapToLegalValue (v)) / step, dir) * step;
        v = range.snapToLegalValue (range.convertFrom0to1 ((float)juce::jlimit (0.0, 1.0, q)));
    }

    s->setValue (v);
}

void GestureCoalescer::setValue (float value)
{
    auto s = state;
    s->setValue (value);
}

void GestureCoalescer::keepOpen()
{
    auto s = state;
    s->keepOpen();
}

void GestureCoalescer::flush()
{
    auto s = state;
    s->endGesture();
}

void GestureCoalescer::setIdleTimeout (juce::uint32 ms)
{
    state->idleMs = ms;
}

void GestureCoalescer::setClock (MillisecondClock clock)
{
    state->clock = std::move (clock);
}

void GestureCoalescer::checkIdle()
{
    auto s = state;
    s->timerCallback();
}
} // namespace vantor4::ui
