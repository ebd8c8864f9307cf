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
// The tooltip window (and the pointer polling that comes with it) exists only
// while tooltips are on and the pointer is over the owner, so an editor left
// alone does not wake the message thread for them.
class TooltipHost
{
public:
    explicit TooltipHost (juce::Component& owner);
    ~TooltipHost();

    void setTooltipsEnabled (bool on);
    bool tooltipsEnabled() const noexcept { return enabled; }

    void addOptionsSection (juce::PopupMenu& menu);
    void addReduceEffectsOption (juce::PopupMenu& menu, std::function<void (bool)> onChange);
    void addShortcutsItem (juce::PopupMenu& menu, std::function<void()> onShow);

    juce::Component& owner;
    int delayMs = 700;
    std::shared_ptr<detail::SharedSettingsFile> settings;
    std::unique_ptr<GlassTooltipWindow> window;

private:
    struct PointerWatch : juce::MouseListener
    {
        explicit PointerWatch (TooltipHost& h) : host (h) {}
        void mouseEnter (const juce::MouseEvent&) override { host.setPointerInside (true); }
        void mouseMove (const juce::MouseEvent&) override { host.setPointerInside (true); }
        void mouseExit (const juce::MouseEvent& e) override;
        TooltipHost& host;
    };

    void setPointerInside (bool inside);
    void updateWindow();

    PointerWatch pointerWatch{ *this };
    bool enabled = false, pointerInside = false;

    JUCE_DECLARE_NON_COPYABLE (TooltipHost)
};
} // namespace vantor4::ui
