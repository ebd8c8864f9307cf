/*
 * Names, measures and paints the four macro knobs. refresh works out each title and whole-percent
 * value and caches them; paint reads only that cache, so a changed name, route or value shows
 * after the next refresh. Titles fall back from the stored name to the first route found in the
 * parameter state. Slot rectangles are kept in design units and converted through local(), which
 * relies on the scale set in resized.
 */
#include "products/vesk/ui/frame/MacroRow.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/layout/ParamValue.h"
#include "products/vesk/ui/type/Faces.h"
#include "products/vesk/ui/type/TextDrawing.h"

#include <cmath>

namespace vesk::ui::frame
{
namespace macro_row
{
const juce::Point<int> origin{ 648, 562 };

juce::String macroId (int i)
{
    // Index 0 gives "macro1". The same text serves as parameter id and as the source name in a
    // route.
    return "macro" + juce::String (i + 1);
}
} // namespace macro_row

MacroRow::MacroRow (VeskAudioProcessor& p) : processor (p)
{
    setTitle ("Macros");
    // The row itself lets clicks through, while the installed knobs still receive them.
    setInterceptsMouseClicks (false, true);
    refresh();
}

MacroRow::~MacroRow() = default;

juce::Rectangle<int> MacroRow::defaultSlot (int i)
{
    // Macros are 152 design pixels apart, so macro 2 starts at x = 952. The other rectangles use
    // the same step.
    return { 648 + 152 * i, 562, 152, 140 };
}
juce::Rectangle<int> MacroRow::wellRect (int i)
{
    return { 676 + 152 * i, 584, 96, 96 };
}
juce::Rectangle<int> MacroRow::knobRect (int i)
{
    return { 684 + 152 * i, 592, 80, 80 };
}
juce::Rectangle<int> MacroRow::titleRect (int i)
{
    return { 648 + 152 * i, 564, 152, 16 };
}
juce::Rectangle<int> MacroRow::valueRect (int i)
{
    return { 648 + 152 * i, 684, 152, 16 };
}

juce::ValueTree MacroRow::firstRoute (int i) const
{
    const auto routes = processor.parameters.state.getChildWithName ("MODROUTES");
    if (!routes.isValid())
        return {};
    const auto source = macro_row::macroId (i);
    juce::ValueTree best;
    // Larger than the slot numbers expected here, so the first usable route replaces it. The
    // strict comparison below keeps the earlier route when two share a slot.
    int bestSlot = 1073741824;
    for (const auto& route : routes)
    {
        // A route without a mute property counts as unmuted.
        if (route.getProperty ("src").toString() != source || (bool)route.getProperty ("mute", false))
            continue;
        const auto dst = route.getProperty ("dst").toString();
        if (dst.isEmpty() || dst == "none")
            continue;
        // A route without a slot property counts as slot 0 and so beats those with positive slots.
        const int slot = (int)route.getProperty ("slot", 0);
        if (slot < bestSlot)
        {
            bestSlot = slot;
            best = route;
        }
    }
    return best;
}

bool MacroRow::isRouted (int i) const
{
    return firstRoute (i).isValid();
}

juce::String MacroRow::macroTitle (int i) const
{
    // A name made only of spaces is empty after trimming and falls through to the route.
    auto title = processor.parameters.state.getProperty ("macroName" + juce::String (i + 1)).toString().trim();
    if (title.isNotEmpty())
        return title;
    const auto route = firstRoute (i);
    if (route.isValid())
    {
        const auto dst = route.getProperty ("dst").toString();
        // A destination that is no known parameter id is shown as its raw text.
        if (auto* parameter = processor.parameters.getParameter (dst))
            title = parameter->getName (24);
        else
            title = dst;
    }
    return title.isEmpty() ? "Macro " + juce::String (i + 1) : title;
}

juce::Rectangle<int> MacroRow::local (juce::Rectangle<int> design) const
{
    return layout::toLocal (design, macro_row::origin, scale);
}

juce::Rectangle<int> MacroRow::slotBounds (int i) const
{
    i = juce::jlimit (0, numMacros - 1, i);
    return local (slotDesign (slots[(size_t)i], defaultSlot (i)));
}

void MacroRow::setSlot (int i, std::unique_ptr<juce::Component> control, juce::Rectangle<int> design)
{
    i = juce::jlimit (0, numMacros - 1, i);
    auto& slot = slots[(size_t)i];
    // Stored before slotBounds is called, because slotBounds works from this slot's design
    // rectangle.
    slot.design = design;
    installInSlot (*this, slot, std::move (control), design, slotBounds (i));
}

juce::Component* MacroRow::slotControl (int i) const
{
    // Unlike setSlot and slotBounds, an index out of range is not clamped here but gives null.
    return i >= 0 && i < numMacros ? slots[(size_t)i].control.get() : nullptr;
}

void MacroRow::refresh()
{
    bool changed = false;
    for (int i = 0; i < numMacros; ++i)
    {
        const auto title = macroTitle (i);
        // Halves to even, as the default rounding mode does.
        const int value =
            (int)std::nearbyint ((double)paramValue (processor.parameters, macro_row::macroId (i)) * 100.0);
        // Comparing whole percents avoids repaints for changes too small to show. A value of 0.125
        // becomes 12 and 0.375 becomes 38.
        if (title != titles[(size_t)i] || value != values[(size_t)i])
        {
            titles[(size_t)i] = title;
            values[(size_t)i] = value;
            changed = true;
        }
    }
    if (changed)
        repaint();
}

void MacroRow::resized()
{
    // The scale comes first, since slotBounds converts with it. Each control then keeps at least
    // one pixel in both directions, even in a tiny window.
    scale = stripScaleOf (*this);
    for (int i = 0; i < numMacros; ++i)
        if (auto* control = slots[(size_t)i].control.get())
            control->setBounds (slotBounds (i).withSize (juce::jmax (1, slotBounds (i).getWidth()),
                                                         juce::jmax (1, slotBounds (i).getHeight())));
}

void MacroRow::paint (juce::Graphics& g)
{
    for (int i = 0; i < numMacros; ++i)
    {
        // An installed control paints itself, so its picture, title and value are left out here.
        if (slots[(size_t)i].control != nullptr)
            continue;
        const int cached = values[(size_t)i];
        // The picture follows the rounded percent, so knob and text agree; anything below 1 draws
        // as zero.
        const float value = cached < 1 ? 0.0f : (float)cached / 100.0f;
        const auto well = local (wellRect (i)).toFloat();
        const auto knob = local (knobRect (i)).toFloat();
        // The plain knob is the fallback when the picture could not be drawn.
        if (!obj::drawKnobPicture (g, *this, pictures[(size_t)i], "groove_96", well, "knob_macro", value, knob))
            drawPlainKnob (g, well, knob);

        g.setColour (juce::Colour (palette::fog));
        g.setFont (type::regularFont (13.0f * scale));
        g.drawText (titles[(size_t)i], local (titleRect (i)), juce::Justification::centred, false);
        type::drawValueWithUnit (g, juce::String (juce::jmax (0, cached)), "%", local (valueRect (i)).toFloat(), 4,
                                 juce::Colour (palette::snow), juce::Colour (palette::mist), 13.0f * scale,
                                 11.0f * scale);
    }
}
} // namespace vesk::ui::frame
