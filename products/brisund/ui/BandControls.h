#pragma once

#include "products/brisund/ui/PrecisionKnob.h"
#include "shared/ui/SegmentSelector.h"

#include <array>
#include <memory>

namespace mbcui
{
// One band's controls in the band bar: eight knobs, the DETECT and MODE
// selectors and the ON, SOLO and MUTE switches. Walked in this order.
struct BandControls
{
    enum KnobIndex
    {
        threshold,
        ratio,
        knee,
        attack,
        release,
        makeup,
        range,
        detHpf,
        numKnobs
    };

    std::array<std::unique_ptr<PrecisionKnob>, numKnobs> knobs;
    std::unique_ptr<vantor4::glass::SegmentSelector> detect, mode; // none without their parameter
    juce::TextButton on{ "ON" }, solo{ "SOLO" }, mute{ "MUTE" };
    std::unique_ptr<juce::ButtonParameterAttachment> onAttachment, soloAttachment, muteAttachment;

    PrecisionKnob& knob (KnobIndex index) const { return *knobs[(size_t)index]; }

    // The thirteen components in record order; absent selectors are null.
    std::array<juce::Component*, 13> components()
    {
        std::array<juce::Component*, 13> c{};
        for (size_t i = 0; i < knobs.size(); ++i)
            c[i] = knobs[i].get();
        c[8] = detect.get();
        c[9] = mode.get();
        c[10] = &on;
        c[11] = &solo;
        c[12] = &mute;
        return c;
    }
};
} // namespace mbcui
