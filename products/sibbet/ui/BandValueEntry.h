#pragma once

#include "shared/ui/ParameterValueEntry.h"

#include <functional>

namespace sibbet::ui
{
// The exact-value box of one band edge: hertz with no decimals; typed text in
// Hz or kHz, refused outside the edge's range and limited by the other edge.
// A click or Return opens the text field; arrows are swallowed.
class BandValueEntry : public vantor4::ui::ParameterValueEntry
{
public:
    // edge: 0 low, 1 high. limitsSource gives the band as it is now.
    BandValueEntry (juce::RangedAudioParameter& parameter, int edge,
                    std::function<std::pair<double, double>()> currentBand);
    ~BandValueEntry() override;

    static juce::String valueText (float hz);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandValueEntry)
};
} // namespace sibbet::ui
