#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace vantor4::glass
{
// What a drawing left in an area of the window, kept with the pixels that
// were beneath it. JUCE's software renderer blends each pixel on its own, so
// a drawing that depends only on the key leaves each pixel a function of the
// pixel beneath and of the clip: where the key, the clip inside the area and
// the pixels beneath are those of the last drawing, the pixels it left are
// copied instead of drawing again. Anything else (another renderer, a scaled
// context, an area off the target) draws. Message thread.
class KeptComposite
{
public:
    using Draw = std::function<void (juce::Graphics&)>;

    // Draws into `area` (whole pixels of the context) or copies what the same
    // drawing left there before; `draw` must not paint outside the area.
    // True when copied.
    bool paint (juce::Graphics& g, juce::Rectangle<int> area, juce::uint64 key, const Draw& draw);

    // The same, where the caller names what lies beneath: a nonzero
    // `beneathKey` says the pixels beneath the area are a function of it (and
    // of the area's place), so an equal key stands for them and nothing is
    // compared or kept of them. Zero compares as above.
    bool paint (juce::Graphics& g, juce::Rectangle<int> area, juce::uint64 key, juce::uint64 beneathKey,
                const Draw& draw);

    // Says the drawing leaves the same pixels under any clip that covers the
    // whole area, however its rectangles split it (it fills shapes, text and
    // gradients, no transformed image): a paint under such a clip stands for
    // another whole paint, as the first paint at a new window size does.
    void setClipSplitsAlike (bool alike) noexcept { splitsAlike = alike; }

    int drawsMade() const noexcept { return draws; }
    int copiesMade() const noexcept { return copies; }

private:
    juce::Image beneath, result; // the device area, in the target's format
    juce::Rectangle<int> deviceArea;
    juce::RectangleList<int> keptParts;           // the clip inside the area
    juce::uint64 keptKey = 0, keptBeneathKey = 0; // zero: `beneath` holds the pixels
    bool kept = false;
    bool splitsAlike = false;
    int draws = 0, copies = 0;
};
} // namespace vantor4::glass
