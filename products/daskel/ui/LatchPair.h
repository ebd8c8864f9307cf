#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace daskel::hw
{
// A two-position latch (TRACK / MIX, PLAY / DESIGN): a press and release on
// the same half chooses it; sliding off, the 3-pixel gap left of the middle
// and other buttons choose nothing. The owner keeps the selection and
// reports it through selectedIndex.
class LatchPair : public juce::Component, public juce::SettableTooltipClient
{
public:
    LatchPair (const juce::String& leftLabel, const juce::String& rightLabel, std::function<int()> selectedIndex,
               std::function<void (int)> onSelect);
    ~LatchPair() override;

    std::function<int()> selectedIndex;
    std::function<void (int)> onSelect;

    // Calls onSelect with the half, then repaints.
    void select (int half);

    // The half under a point: 0 left, 1 right, -1 outside or in the gap.
    int halfAt (juce::Point<int> point) const;

    int pressedHalf() const noexcept { return pressed; }

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

private:
    int pressed = -1;
    juce::String left, right;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LatchPair)
};
} // namespace daskel::hw
