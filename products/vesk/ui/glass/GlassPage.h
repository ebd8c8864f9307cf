#pragma once

#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/glass/LensView.h"
#include "products/vesk/ui/obj/KnobA.h"

#include <array>
#include <memory>

namespace vesk::ui::frame
{
class MacroRow;
}

namespace vesk::ui::glass
{
// The Play page: a large lens in the middle of the plate and the four macro
// knobs in its corners, each titled with its macro's name. A macro that
// drives nothing is inactive and reads "Not assigned". It covers the whole
// plate, so the frame hides the glass window while it shows.
class GlassPage : public frame::PagePlate
{
public:
    GlassPage (VeskAudioProcessor& processor, frame::MacroRow& macroRow);
    ~GlassPage() override;

    // The record of macro knob i (0..3).
    obj::KnobA::Spec macroSpec (int i) const;

    // Titles, routed flags and inactive states from the macro row.
    void refreshMacros();

    bool fillsPlate() const override { return true; }
    bool paintsNothing() const override { return true; }
    juce::Rectangle<int> glassBounds (const layout::Face& face) const override;
    void refresh() override;
    bool advance (float elapsedMs) override;
    void settle() override;
    void setGlow (bool on) override;

    LensView& getLens() noexcept { return lens; }
    obj::KnobA& macroKnob (int i) { return *knobs[(size_t)i]; }
    bool isRouted (int i) const { return routed[(size_t)i]; }

    // The lens's place on the plate, design pixels.
    static juce::Rectangle<int> lensDesign() { return { 376, 144, 528, 528 }; }

    void resized() override;

private:
    VeskAudioProcessor& processor;
    frame::MacroRow& macros;
    LensView lens;
    std::array<std::unique_ptr<obj::KnobA>, 4> knobs;
    std::array<bool, 4> routed{ true, true, true, true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassPage)
};
} // namespace vesk::ui::glass
