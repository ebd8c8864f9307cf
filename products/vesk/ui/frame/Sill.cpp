/*
 * Holds the sill's five controls and keeps them placed at the face scale. Slot rectangles are
 * stored in design units, and local converts them using the sill's origin and the current scale.
 * setSlot places a control at once, and resized places them all again after updating the scale.
 * refresh keeps the cached values that paint uses for empty slots.
 */
#include "products/vesk/ui/frame/Sill.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/layout/ParamValue.h"

namespace vesk::ui::frame
{
namespace sill
{
const juce::Point<int> origin{ 640, 488 };
} // namespace sill

Sill::Sill (VeskAudioProcessor& p) : processor (p)
{
    setTitle ("Voice");
    // Clicks pass through the band itself to whatever lies behind it, while the controls in it
    // still receive theirs.
    setInterceptsMouseClicks (false, true);
    refresh();
}

Sill::~Sill() = default;

juce::Rectangle<int> Sill::defaultSlot (int index)
{
    const auto& f = layout::face();
    switch (index)
    {
    case 0:
        // The literal rectangle spans the thumb row: three columns of 64 from x = 648, as tall as
        // the 22-unit thumb.
        return f.voiceModeSlot.getUnion (f.voiceModeWords).getUnion ({ 648, 529, 192, 22 });
    case 1:
        return f.chordGlideKey.getUnion (f.chordGlideState);
    case 2:
        return f.cleanLegatoKey;
    case 3:
        return f.glideGroove.getUnion (f.glideValue).getUnion (f.glideCaption);
    default:
        return f.glideCurve;
    }
}

juce::Rectangle<int> Sill::local (juce::Rectangle<int> design) const
{
    return layout::toLocal (design, sill::origin, scale);
}

juce::Rectangle<int> Sill::slotBounds (int index) const
{
    // An index out of range is clamped here and in setSlot, so 7 means slot 4; slotControl returns
    // null for it instead.
    index = juce::jlimit (0, numSlots - 1, index);
    return local (slotDesign (slots[(size_t)index], defaultSlot (index)));
}

void Sill::setSlot (int index, std::unique_ptr<juce::Component> control, juce::Rectangle<int> design)
{
    index = juce::jlimit (0, numSlots - 1, index);
    // Must come before slotBounds is called below, which reads this field; otherwise the control
    // would be placed by the slot's previous rectangle.
    slots[(size_t)index].design = design;
    installInSlot (*this, slots[(size_t)index], std::move (control), design, slotBounds (index));
}

juce::Component* Sill::slotControl (int index) const
{
    return index >= 0 && index < numSlots ? slots[(size_t)index].control.get() : nullptr;
}

void Sill::refresh()
{
    auto& tree = processor.parameters;
    const int mode = (int)paramValue (tree, "voiceMode");
    const bool chord = paramValue (tree, "polyGlide") > 0.5f;
    const bool clean = paramValue (tree, "monoClean") > 0.5f;
    juce::String text;
    if (auto* glide = tree.getParameter ("glideTime"))
        text = glide->getCurrentValueAsText();
    if (mode == voiceMode && chord == chordGlide && clean == cleanLegato && text == glideText)
        return;
    voiceMode = mode;
    chordGlide = chord;
    cleanLegato = clean;
    glideText = text;
    repaint();
}

void Sill::resized()
{
    // Comes first because slotBounds depends on it. It is taken from the parent's width, so the
    // parent must have its new size before the sill is laid out.
    scale = stripScaleOf (*this);
    for (int i = 0; i < numSlots; ++i)
        if (auto* control = slots[(size_t)i].control.get())
        {
            const auto r = slotBounds (i);
            control->setBounds (r.withSize (juce::jmax (1, r.getWidth()), juce::jmax (1, r.getHeight())));
        }
}
} // namespace vesk::ui::frame
