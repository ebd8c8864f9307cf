/*
 * Shows one band edge in whole hertz and opens its text field on a left click or Return. Typed
 * text goes through the analyzer's parser together with the band of that moment, so the other edge
 * limits the result.
 */
#include "products/sibbet/ui/BandValueEntry.h"

#include "products/sibbet/ui/AnalyzerRules.h"
#include "products/sibbet/ui/SibbetPalette.h"

namespace sibbet::ui
{
BandValueEntry::BandValueEntry (juce::RangedAudioParameter& edgeParameter, int edge,
                                std::function<std::pair<double, double>()> currentBand)
    : ParameterValueEntry (edgeParameter, edge == 0 ? "LOW EDGE" : "HIGH EDGE",
                           "Exact band edge in Hz or kHz; limited by the other edge. Enter commits; Escape cancels.")
{
    setComponentID (edge == 0 ? "bandLo" : "bandHi");
    setColours (colours::entryBackground, colours::brightText, colours::accent);
    setTextConverters (valueText,
                       [edge, currentBand] (const juce::String& text) -> std::optional<float>
                       {
                           // Asked for at each conversion, not once at construction, because the
                           // other edge may have moved since.
                           const auto band = currentBand();
                           return analyzer::parseEdgeText (text, edge, band.first, band.second);
                       });
}

BandValueEntry::~BandValueEntry() = default;

juce::String BandValueEntry::valueText (float hz)
{
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

void BandValueEntry::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown())
        beginEditing();
}

void BandValueEntry::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Replaces the base class's double-click handling, so a second click acts like the first.
    mouseDown (e);
}

bool BandValueEntry::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        if (isEditing())
            commitText();
        else
            beginEditing();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        cancelEditing();
        return true;
    }

    const bool arrow = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey ||
                       code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    // Plain and Shift arrows are reported as handled though nothing happens, which keeps them from
    // reaching the parent components; with other modifiers they pass on.
    return arrow && analyzer::isPlainOrShift (key.getModifiers());
}
} // namespace sibbet::ui
