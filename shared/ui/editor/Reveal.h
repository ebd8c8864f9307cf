#pragma once

namespace vantor4::glass
{
// A staggered entrance of a group of items. Owns no timer: the owner sets a
// running state, advances elapsedMs and sets state 0 when done.
struct Reveal
{
    enum : int
    {
        shown = 0,
        hidden = 1
        // any other value: running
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
};
} // namespace vantor4::glass
