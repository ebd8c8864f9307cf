/*
 * Brackets the values sent to a host parameter with one begin and one end call. setValue opens the
 * gesture when none is open, and end closes it or, while depth shows a host call running, leaves a
 * request for setValue to carry out. Each works on its own reference to the shared State, which
 * therefore outlives an owner destroyed in a callback.
 */
#include "shared/ui/PointerGesture.h"

#include <cmath>

namespace vantor4::ui
{
PointerGesture::PointerGesture() : state (std::make_shared<State>()) {}

PointerGesture::~PointerGesture()
{
    const auto s = state;
    // Set before ending, so a setValue still on the stack sends nothing more once its host call
    // returns.
    s->dead = true;
    end (*s);
    state.reset();
}

void PointerGesture::end()
{
    // The host may destroy this object from inside endChangeGesture.
    const auto s = state;
    end (*s);
}

void PointerGesture::end (State& s)
{
    s.endRequested = true;

    if (s.depth != 0)
        return;

    s.endRequested = false;

    if (!s.open)
        return;

    s.open = false;
    auto* p = std::exchange (s.parameter, nullptr);
    s.depth = 1;
    p->endChangeGesture();
    s.depth = 0;
    // Drops a request made inside endChangeGesture: the gesture is already closed, and a leftover
    // flag would make setValue refuse later values.
    s.endRequested = false;
}

void PointerGesture::setValue (juce::RangedAudioParameter& p, float value)
{
    const auto s = state; // keeps the state alive if a host callback destroys the owner

    if (s->dead || s->depth > 0 || s->endRequested || !std::isfinite (value))
        return;

    // A gesture belongs to one parameter, so moving to another closes the first before opening the
    // next.
    if (s->open && s->parameter != &p)
    {
        end (*s);

        if (s->dead || s->depth != 0)
            return;
    }

    if (!s->open)
    {
        s->parameter = &p;
        s->open = true;
        s->depth = 1;
        p.beginChangeGesture();
        s->depth = 0;

        if (s->endRequested)
            end (*s);

        if (s->dead || !s->open || s->parameter != &p)
            return;
    }

    ++s->depth;
    p.setValueNotifyingHost (p.convertTo0to1 (value));
    --s->depth;

    if (s->endRequested && s->depth == 0)
        end (*s);
}
} // namespace vantor4::ui
