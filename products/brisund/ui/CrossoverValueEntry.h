#pragma once

#include "shared/ui/ParameterValueEntry.h"

#include <array>
#include <optional>

namespace mbcui
{
// The frequencies crossover i (0-based) may take: from 1.05 x the crossover
// below (20 Hz for the first), rounded up to a whole hertz, to 0.95 x the
// crossover above (20 kHz for the last), rounded down. Empty when the
// crossovers are out of order.
struct CrossoverWindow
{
    float low = 20.0f, high = 20000.0f;

    bool isEmpty() const noexcept { return high < low; }
    float limit (float hz) const noexcept { return juce::jlimit (low, high, hz); }
};

CrossoverWindow crossoverWindow (const std::array<float, 5>& crossovers, int index);

// A typed crossover frequency: a number of hertz, or of kilohertz with "k"
// or "kHz" (any case); refused outside 20 Hz .. 20 kHz or when the window is
// empty, else limited into the window.
std::optional<float> crossoverFromText (const juce::String& text, CrossoverWindow window);

// Up to six significant digits and " Hz".
juce::String crossoverEntryText (float hz);

// The box in which a crossover frequency is typed. It opens on a left press,
// a double-click or Return, closes on Escape, and never nudges its value.
class CrossoverValueEntry : public vantor4::ui::ParameterValueEntry
{
public:
    using ParameterValueEntry::ParameterValueEntry;
    ~CrossoverValueEntry() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrossoverValueEntry)
};
} // namespace mbcui
