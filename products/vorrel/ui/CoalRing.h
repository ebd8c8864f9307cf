#pragma once

#include "shared/ui/hw/KeptFrame.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace vorrel::ui
{
// The ring of embers behind the Drive knob: one of 21 frames chosen by the
// editor's heat. Shares the knob's bounds, so ring and knob share one centre.
class CoalRing : public juce::Component
{
public:
    CoalRing() = default;
    ~CoalRing() override;

    void paint (juce::Graphics& g) override;

    float heat = 0.0f; // the editor's smoothed heat, 0..1
    int level = 0;     // the frame shown, 0..20

    const talvane::hw::KeptFrame& keptFrame() const noexcept { return kept; }

private:
    talvane::hw::KeptFrame kept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CoalRing)
};
} // namespace vorrel::ui
