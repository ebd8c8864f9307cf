/*
 * Paints a pill-shaped text button in two steps: a glass body that goes through a keyed composite,
 * then the label straight on top. Setters update the fields and ask for a repaint, and paintButton
 * picks the lit or unlit look from them. Holding the button down shows the lit look without
 * changing the stored state.
 */
#include "shared/ui/GlassChipButton.h"

#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/Palette.h"

namespace vantor4::glass
{
GlassChipButton::GlassChipButton (const juce::String& labelText, const juce::String& tooltip) : juce::Button (labelText)
{
    label = labelText;
    setButtonText (labelText);
    setTitle (labelText);
    setDescription (tooltip);
    setTooltip (tooltip);
    setWantsKeyboardFocus (true);
}

GlassChipButton::~GlassChipButton() = default;

void GlassChipButton::setLabel (const juce::String& newLabel)
{
    label = newLabel;
    setButtonText (newLabel);
    setTitle (newLabel);
    repaint();
}

void GlassChipButton::setLit (bool shouldBeLit)
{
    if (lit == shouldBeLit)
        return;
    lit = shouldBeLit;
    setToggleState (shouldBeLit, juce::dontSendNotification);
    repaint();
}

void GlassChipButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto rect = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, (float)getWidth() - 1.0f),
                                              juce::jmax (0.0f, (float)getHeight() - 1.0f));
    // Half the inset height makes the ends half circles: a button 21 high has a 20-high body and a
    // radius of 10.
    const float radius = ((float)getHeight() - 1.0f) / 2.0f;
    const bool on = lit || down;
    // The lit pair is public and can be assigned without a call, so a change is noticed here and
    // gives the body a new key.
    if (keptDeep != litDeep || keptLight != litLight)
    {
        keptDeep = litDeep;
        keptLight = litLight;
        ++colourGeneration;
    }
    // Holds what the body painter below depends on: width in bits 0-15, height in 16-31, three
    // flags in 32-34 and the generation in the top 29. An input added to the painter must join the
    // key too.
    const auto key = (juce::uint64) (juce::uint16)getWidth() | (juce::uint64) (juce::uint16)getHeight() << 16 |
                     (juce::uint64) (on ? 1 : 0) << 32 | (juce::uint64) (down ? 1 : 0) << 33 |
                     (juce::uint64) (highlighted ? 1 : 0) << 34 | (juce::uint64) (colourGeneration & 0x1fffffff) << 35;
    {
        // The body's shadow reaches past the bounds, where the component's clip ends it anyway.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (getLocalBounds());
        body.paint (g, getLocalBounds(), key,
                    [&] (juce::Graphics& target)
                    {
                        if (on)
                            paintGlassPanel (target, rect, litDeep, litLight, radius, down);
                        else
                            paintGlassButton (target, rect, radius, highlighted, down);
                    });
    }

    g.setFont (makeKernedFont (9.0f, 0.12f, true));
    g.setColour (on ? palette::ink : highlighted ? palette::textSoft : palette::textMuted);
    g.drawText (label, rect, juce::Justification::centred, false);
}
} // namespace vantor4::glass
