#pragma once

#include "shared/ui/hw/FilmStripKnob.h"
#include "shared/ui/hw/KeptFrame.h"

namespace vorrel::ui
{
// A rotary control drawn as one frame of a knob film strip: the large Drive
// knob (hero) or a small one, with the film-strip knob's drag rules.
class VorrelKnob : public talvane::hw::FilmStripKnob
{
public:
    explicit VorrelKnob (bool hero);
    ~VorrelKnob() override;

    // The film-strip frame the knob shows for its value.
    int currentFrame() const;

    bool isHero() const noexcept { return hero; }

    void paint (juce::Graphics& g) override;

    const talvane::hw::KeptFrame& keptFrame() const noexcept { return kept; }

private:
    const bool hero;
    talvane::hw::KeptFrame kept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorrelKnob)
};
} // namespace vorrel::ui
