#pragma once

#include "shared/ui/editor/GlassTooltipLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor4::ui
{
// A tooltip window drawn inside its parent editor in the glass style.
class GlassTooltipWindow : public juce::TooltipWindow
{
public:
    GlassTooltipWindow (juce::Component* parent, int delayMs);
    ~GlassTooltipWindow() override;

private:
    GlassTooltipLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (GlassTooltipWindow)
};
} // namespace vantor4::ui
