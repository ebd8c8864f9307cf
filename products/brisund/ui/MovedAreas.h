#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace mbcui
{
// The rectangles one frame of moving pictures asks to repaint, made into as
// few as pay off: rectangles that overlap are cut into more on their way to
// the screen, so none is left sharing a pixel with another, and two are
// joined into the rectangle spanning them where the pixels that adds cost
// less than the rectangle saved (JoinedRepaint's price of a rectangle). What
// they cover together is never less. Holds `capacity`; more are kept as asked.
class MovedAreas
{
public:
    static constexpr int capacity = 80;

    void add (juce::Rectangle<int> area) noexcept;
    // Leaves no two sharing a pixel, then joins while that is cheaper.
    void join() noexcept;

    int size() const noexcept { return count; }
    const juce::Rectangle<int>* begin() const noexcept { return areas.data(); }
    const juce::Rectangle<int>* end() const noexcept { return areas.data() + count; }

private:
    void separate() noexcept;
    void remove (int index) noexcept;

    std::array<juce::Rectangle<int>, capacity> areas;
    int count = 0;
};
} // namespace mbcui
