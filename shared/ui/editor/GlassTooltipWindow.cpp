#include "shared/ui/editor/GlassTooltipWindow.h"

namespace vantor4::ui
{
GlassTooltipWindow::GlassTooltipWindow (juce::Component* parent, int delayMs) : juce::TooltipWindow (parent, delayMs)
{
    // Non-opaque, so the rounded corners show what lies beneath.
    setOpaque (false);
    setLookAndFeel (&lookAndFeel);
}

GlassTooltipWindow::~GlassTooltipWindow()
{
    // Detached first: the look-and-feel member dies before the window base.
    setLookAndFeel (nullptr);
}
} // namespace vantor4::ui
