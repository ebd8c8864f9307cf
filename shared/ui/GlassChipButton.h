#pragma once

#include "shared/ui/KeptComposite.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor4::glass
{
// A pill-shaped text button: an unlit glass body, or a lit one in the
// owner's colour pair while `lit` is set or the button is held down. The
// owner decides when it is lit (a toggle state, a command running).
class GlassChipButton : public juce::Button
{
public:
    GlassChipButton (const juce::String& label, const juce::String& tooltip);
    ~GlassChipButton() override;

    // The text shown; the button text and the accessible title follow.
    void setLabel (const juce::String& text);
    const juce::String& getLabel() const noexcept { return label; }

    // Sets `lit` and the toggle state without notification; repaints on a change.
    void setLit (bool shouldBeLit);

    bool lit = false;
    juce::Colour litDeep{ 0xff23384f }, litLight{ 0xffc6d6e4 };

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    // The body as kept for drawing (tests).
    const KeptComposite& keptBody() const noexcept { return body; }

private:
    juce::String label;
    KeptComposite body; // the glass body: a function of the size, the look and the lit pair
    juce::Colour keptDeep, keptLight;
    juce::uint32 colourGeneration = 0; // moves on when the lit pair changes

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassChipButton)
};
} // namespace vantor4::glass
