#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor4::glass
{
// A staggered entrance of a group of items. Owns no timer: the owner steps
// it once per frame with advance (or sets the state itself) and applies the
// items' progress to what it shows.
struct Reveal
{
    enum : int
    {
        shown = 0,  // finished
        hidden = 1, // waiting for its first frame
        running = 2 // any other value counts as running too
    };

    float staggerMs = 40.0f;
    float durationMs = 280.0f;
    float travel = 8.0f;
    int state = shown;
    int count = 1;
    float elapsedMs = 0.0f;

    // Overall progress of the group, 0..1.
    float progress() const;

    // Sets the progress of item index and returns the distance it still has
    // to travel. An index beyond the last item behaves as the last item.
    float itemOffset (int index, float& progress) const;

    // The progress of item index alone.
    float itemProgress (int index) const;

    // The whole run: at least 520 ms, or until the last item has arrived.
    float totalMs() const;

    // One frame of dtMs: a hidden reveal starts running without time passing,
    // a running one advances and is shown once its whole run has passed.
    // False when the reveal was already shown, so nothing changed.
    bool advance (float dtMs);
};

// Gives a component the alpha of item index (rounded to a 1/255 step) and,
// withOffset, the item's remaining travel as a downward translation.
void applyReveal (juce::Component& component, const Reveal& reveal, int index, bool withOffset);
} // namespace vantor4::glass
