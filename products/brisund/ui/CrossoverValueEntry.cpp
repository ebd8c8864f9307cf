/*
 * Works out which frequencies a crossover may take, turns typed text into one of them, and handles
 * the mouse and keys of the box it is typed in. Text is parsed and range-checked before it is
 * limited to the window, so a wild entry is refused rather than pulled to an edge.
 */
#include "products/brisund/ui/CrossoverValueEntry.h"

#include "shared/ui/ParseNumber.h"

#include <cmath>
#include <cstdio>

namespace mbcui
{
namespace
{
// A product a hair off a whole hertz by binary rounding (1.05 x 120) counts as that hertz.
constexpr double wholeHertzTolerance = 1e-6;
} // namespace

// Index must be 0 to 4; the first and last keep the default outer limit. Between neighbours at 120
// and 1000 Hz the window is 126 to 950 Hz.
CrossoverWindow crossoverWindow (const std::array<float, 5>& crossovers, int index)
{
    CrossoverWindow w;
    if (index > 0)
        w.low = (float)std::ceil (1.05 * (double)crossovers[(size_t)index - 1] - wholeHertzTolerance);
    if (index < 4)
        w.high = (float)std::floor (0.95 * (double)crossovers[(size_t)index + 1] + wholeHertzTolerance);
    return w;
}

std::optional<float> crossoverFromText (const juce::String& rawText, CrossoverWindow window)
{
    const auto text = rawText.trim();
    juce::String unit = "Hz";
    float factor = 1.0f;
    if (text.endsWithIgnoreCase ("kHz"))
    {
        unit = "kHz";
        factor = 1000.0f;
    }
    else if (text.endsWithIgnoreCase ("k"))
    {
        unit = "k";
        factor = 1000.0f;
    }

    const auto number = vantor4::ui::parseNumber (text, unit);
    if (!number.has_value())
        return std::nullopt;

    const float hz = *number * factor;
    // Written as a negated test so that NaN is refused too. An empty window must be caught before
    // limit, since jlimit needs its bounds in order. In a window of 126 to 950, "1.5k" becomes
    // 1500 and then 950.
    if (!(hz >= 20.0f && hz <= 20000.0f) || window.isEmpty())
        return std::nullopt;
    return window.limit (hz);
}

juce::String crossoverEntryText (float hz)
{
    char buffer[32];
    std::snprintf (buffer, sizeof (buffer), "%.6g", (double)hz);
    return juce::String (buffer) + " Hz";
}

CrossoverValueEntry::~CrossoverValueEntry() = default;

void CrossoverValueEntry::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown())
        beginEditing();
}

void CrossoverValueEntry::mouseDoubleClick (const juce::MouseEvent& e)
{
    mouseDown (e);
}

// Left empty so the wheel neither changes the value nor passes to the parent component.
void CrossoverValueEntry::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

bool CrossoverValueEntry::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        beginEditing();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        cancelEditing();
        return true;
    }

    const auto mods = key.getModifiers().withoutMouseButtons();
    const bool plainOrShift =
        mods == juce::ModifierKeys() || mods == juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const bool arrow = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey ||
                       code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    // Claims plain and Shift arrows without acting on them; other keys are reported as unused.
    return arrow && plainOrShift;
}
} // namespace mbcui
