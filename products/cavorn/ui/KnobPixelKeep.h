#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

namespace cavorn::ui
{
// What a knob's paint left in the target, kept with what lay under it: a
// knob painted again with the same look over the same target pixels (a
// full repaint) copies what it left there instead of stroking its arcs,
// the same pixels exactly. Only where the context is JUCE's software
// renderer moved by whole pixels and clipped to
// rectangles that cover the clip's bounds; elsewhere the knob is drawn.
// Message thread.
class KnobPixelKeep
{
public:
    struct Look
    {
        juce::Rectangle<int> box; // the knob's, in the context's coordinates
        float pos = 0, start = 0, end = 0;
        juce::uint32 accent = 0, accentLight = 0;
        int style = 0;
        bool operator== (const Look& o) const noexcept
        {
            return box == o.box && pos == o.pos && start == o.start && end == o.end && accent == o.accent &&
                   accentLight == o.accentLight && style == o.style;
        }
    };

    // Draws the knob with `drawKnob` into the context, or copies what that
    // drew before over the same pixels at the same place.
    void draw (juce::Graphics&, const Look&, const std::function<void (juce::Graphics&)>& drawKnob);

    // Off: every knob is drawn (for comparisons).
    void setKept (bool on) noexcept { kept = on; }
    bool isKept() const noexcept { return kept; }

    int drawCount() const noexcept { return draws; }
    int copyCount() const noexcept { return copies; }

private:
    struct Entry
    {
        Look look;
        juce::Rectangle<int> area; // in the target
        juce::Image::PixelFormat format = juce::Image::UnknownFormat;
        juce::uint8 opacity = 0; // the fill's as the knob began
        std::vector<juce::uint8> under, left;
        juce::int64 lastUse = 0;
    };
    std::array<Entry, 24> entries;
    juce::int64 useCounter = 0;
    int draws = 0, copies = 0;
    bool kept = true;
};
} // namespace cavorn::ui
