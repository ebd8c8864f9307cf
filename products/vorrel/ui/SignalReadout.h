#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorrel::ui
{
// A level in tenths of a dB as text: "--" below -94.9 dB, else one decimal.
juce::String formatTenths (int tenths);

// One line: input peak, output peak in dBFS (red from 0 dBFS up) and the
// POWER / AUTO state. The editor writes the fields and repaints.
class SignalReadout : public juce::Component
{
public:
    SignalReadout() = default;
    ~SignalReadout() override;

    void paint (juce::Graphics& g) override;

    float inDisplayDb = -100.0f, outDisplayDb = -100.0f; // after ballistics
    int inTenths = -1000, outTenths = -1000;
    bool powerOn = true, autoOn = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SignalReadout)
};
} // namespace vorrel::ui
