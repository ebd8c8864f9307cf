#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vesk::ui
{
// What a drawing left in an area of the window, kept with the pixels that
// were beneath it. JUCE's software renderer blends each pixel on its own, so
// a drawing that depends only on the key leaves each pixel a function of the
// pixel beneath and of the clip: where the key and the clip inside the area
// are the same and so are the pixels beneath, the pixels kept from the last
// drawing are copied instead of drawing again. Anything else (another renderer, a scaled
// context, an area off the target) draws. Message thread.
class KeptComposite
{
public:
    using Draw = std::function<void (juce::Graphics&)>;

    // Draws into `area` (whole pixels of the context) or copies what the same
    // drawing left there before; `draw` must not paint outside the area.
    // True when copied.
    bool paint (juce::Graphics& g, juce::Rectangle<int> area, juce::uint64 key, const Draw& draw);

    // The next paint draws.
    void forget() noexcept { kept = false; }

    int drawsMade() const noexcept { return draws; }
    int copiesMade() const noexcept { return copies; }

private:
    juce::Image beneath, result; // the device area, in the target's format
    juce::Rectangle<int> deviceArea;
    juce::RectangleList<int> keptParts; // the clip inside the area
    juce::uint64 keptKey = 0;
    bool kept = false;
    int draws = 0, copies = 0;
};

// A component's whole paint (children included) kept as KeptComposite keeps
// a drawing: set on the component with setCachedComponentImage. Any repaint
// asked for in it or below, or a change of `stateKey` (state its paint reads
// without asking for one), makes the next paint draw.
class KeptComponentComposite : public juce::CachedComponentImage
{
public:
    KeptComponentComposite (juce::Component& owner, std::function<juce::uint64()> stateKey = {});

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override { composite.forget(); }

    const KeptComposite& kept() const noexcept { return composite; }

private:
    juce::Component& owner;
    std::function<juce::uint64()> stateKey;
    KeptComposite composite;
    juce::uint64 generation = 0;
};
} // namespace vesk::ui
