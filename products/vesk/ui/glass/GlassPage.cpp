/*
 * Lays out a lens and four macro knobs on the plate and keeps the knobs in step with the macro
 * row. The constructor builds each knob from macroSpec, and refreshMacros later copies titles and
 * routing from the row into the existing knobs. Animation calls are passed on to the lens, and
 * resized converts the design rectangles to pixels.
 */
#include "products/vesk/ui/glass/GlassPage.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/format/ValueFormat.h"
#include "products/vesk/ui/frame/MacroRow.h"
#include "products/vesk/ui/layout/FaceLayout.h"

#include <limits>

namespace vesk::ui::glass
{
GlassPage::GlassPage (VeskAudioProcessor& p, frame::MacroRow& macroRow) : processor (p), macros (macroRow), lens (p)
{
    setName ("Play");
    // The page itself lets clicks through, while its lens and knobs still receive them.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (lens);
    for (int i = 0; i < 4; ++i)
    {
        knobs[(size_t)i] = std::make_unique<obj::KnobA> (processor.parameters, macroSpec (i));
        addAndMakeVisible (*knobs[(size_t)i]);
    }
    // Needs the four knobs to exist, as it dereferences them without a check.
    refreshMacros();
}

GlassPage::~GlassPage() = default;

obj::KnobA::Spec GlassPage::macroSpec (int i) const
{
    // Knobs run top left, top right, bottom left, bottom right. For i = 3 the offsets are 880 and
    // 234, which puts the knob at 1024, 470.
    const bool right = (i % 2) == 1, bottom = i >= 2;
    const int x = right ? 880 : 0, y = bottom ? 234 : 0;
    obj::KnobA::Spec s;
    s.id = "macro" + juce::String (i + 1);
    s.label = macros.macroTitle (i);
    s.tip = "Macro " + juce::String (i + 1) +
            "\nOne knob that moves everything the sound routes to it, 0 to 100 %. Names come from the preset; route "
            "it on the Motion page.";
    s.size = obj::KnobA::hero;
    s.grooveRect = { 128 + x, 220 + y, 144, 144 };
    s.knobRect = { 144 + x, 236 + y, 112, 112 };
    s.valueRect = { 90 + x, 374 + y, 220, 16 };
    s.labelRect = { 90 + x, 194 + y, 220, 16 };
    s.labelSize = 14.0f;
    s.labelColour = palette::fog;
    s.dragPixels = 260.0f;
    s.lensGain = 0.7f;
    // The formatter keeps this pointer, so the macro row must outlive the knobs.
    const auto* row = &macros;
    s.format = [row, i] (float v) {
        return row->isRouted (i) ? format::percent (v) : format::Shown{ "Not assigned", {} };
    };
    s.parse = [] (const juce::String& text)
    { return format::parseValue (text, 0.0f, 1.0f, true, std::numeric_limits<float>::quiet_NaN()); };
    return s;
}

void GlassPage::refreshMacros()
{
    for (int i = 0; i < 4; ++i)
    {
        auto& knob = *knobs[(size_t)i];
        knob.setLabel (macros.macroTitle (i));
        const bool isRouted = macros.firstRoute (i).isValid();
        // The shown value depends on routing as well as on the knob's position, so it is repainted
        // when the flag flips even if the value stayed the same.
        if (isRouted != routed[(size_t)i])
        {
            routed[(size_t)i] = isRouted;
            if (auto* value = knob.getValueText())
                value->repaint();
        }
        knob.setDimmed (!isRouted);
    }
}

juce::Rectangle<int> GlassPage::glassBounds (const layout::Face& face) const
{
    return face.plate;
}

void GlassPage::refresh()
{
    lens.repaint();
}

bool GlassPage::advance (float elapsedMs)
{
    if (lens.advance (elapsedMs))
        lens.repaint();
    // The lens is repainted directly above, and the result is false whatever it reported.
    return false;
}

void GlassPage::settle()
{
    lens.settle();
}

void GlassPage::setGlow (bool on)
{
    for (auto& knob : knobs)
        knob->setGlow (on);
}

void GlassPage::resized()
{
    const auto* parent = getParentComponent();
    // The scale comes from the parent's width against a 1280 design, so a parent 1920 wide gives
    // 1.5. Without a parent the page's own width stands in.
    const float s = (float)(parent != nullptr ? parent->getWidth() : getWidth()) / 1280.0f;
    const auto origin = layout::face().plate.getPosition();
    lens.setBounds (layout::toLocal (lensDesign(), origin, s));
    for (auto& knob : knobs)
        knob->setBounds (layout::toLocal (knob->layoutBounds, origin, s));
}
} // namespace vesk::ui::glass
