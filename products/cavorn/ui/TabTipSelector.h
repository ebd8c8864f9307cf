#pragma once

#include "shared/ui/CoordinatedSelector.h"

namespace cavorn::ui
{
// A segment selector whose tooltip names the segment under the pointer, or,
// where a segment has no tip of its own, the whole selector.
class TabTipSelector : public vantor4::ui::CoordinatedSelector
{
public:
    TabTipSelector (juce::RangedAudioParameter& parameter, const juce::StringArray& labels, juce::StringArray tips);

    juce::String getTooltip() override;

private:
    juce::StringArray segmentTips;
    int count = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabTipSelector)
};
} // namespace cavorn::ui
