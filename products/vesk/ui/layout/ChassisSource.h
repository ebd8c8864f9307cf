#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The chassis picture behind the face's see-through components: the frame
// paints it, components find the frame among their ancestors to scale
// themselves (width / 1280) and to paint what lies behind them.
namespace vesk::ui::frame::chassis
{
// Mixed into the one component that paints the chassis (the frame).
class ChassisSource
{
public:
    virtual ~ChassisSource() = default;

    // Paints the chassis in the source's own coordinates.
    virtual void paintChassis (juce::Graphics& g) = 0;

    // A key for what a paint leaves behind a descendant: nonzero only where
    // those pixels are the chassis's alone (opaque there, nothing else drawn
    // beneath) and the same while the key is; zero where they are unknown.
    virtual juce::uint64 keyBehind (const juce::Component&) const { return 0; }
};

// The nearest chassis ancestor's width / 1280 (the component itself is not
// looked at); 1 outside any.
float scaleFor (const juce::Component& component);

// Paints the chassis behind the component, or plain ff141519 outside any.
void paintBehind (juce::Graphics& g, const juce::Component& component);

// The nearest chassis ancestor's keyBehind for the component; zero outside any.
juce::uint64 keyBehind (const juce::Component& component);

// The chassis rule at design y: a dark line (ff08090b) directly above a
// lighter one (ff24262c), `width` logical pixels long.
void drawRule (juce::Graphics& g, float scale, float width, int designY);
} // namespace vesk::ui::frame::chassis
