#pragma once

#include "shared/services/settings/SharedSettingsFile.h"
#include "shared/ui/editor/GlassTooltipWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vantor4::ui
{
// An editor's tooltips, switched by the shared "showTooltips" setting, and
// the common items of its options menu, which write the shared settings.
class TooltipHost
{
public:
    explicit TooltipHost (juce::Component& owner);
    ~TooltipHost();

    void setTooltipsEnabled (bool on);

    void addOptionsSection (juce::PopupMenu& menu);
    void addReduceEffectsOption (juce::PopupMenu& menu, std::function<void (bool)> onChange);
    void addShortcutsItem (juce::PopupMenu& menu, std::function<void()> onShow);

    juce::Component& owner;
    int delayMs = 700;
    std::shared_ptr<detail::SharedSettingsFile> settings;
    std::unique_ptr<GlassTooltipWindow> window;

private:
    JUCE_DECLARE_NON_COPYABLE (TooltipHost)
};
} // namespace vantor4::ui
