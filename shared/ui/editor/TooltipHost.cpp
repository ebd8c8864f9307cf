#include "shared/ui/editor/TooltipHost.h"

namespace vantor4::ui
{
using Settings = detail::SharedSettingsFile;

TooltipHost::TooltipHost (juce::Component& ownerIn) : owner (ownerIn), delayMs (700), settings (Settings::instance())
{
    setTooltipsEnabled (Settings::getBool (settings, kShowTooltipsKey, true));
}

TooltipHost::~TooltipHost()
{
    window.reset();
    settings.reset();
}

void TooltipHost::setTooltipsEnabled (bool on)
{
    if (!on)
    {
        window.reset();
        return;
    }

    if (window == nullptr)
        window = std::make_unique<GlassTooltipWindow> (&owner, delayMs);
}

// Every action holds a SafePointer to the owner: a menu still open when its
// editor closes must not touch the destroyed host or write a setting.
void TooltipHost::addOptionsSection (juce::PopupMenu& menu)
{
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);

    menu.addSectionHeader ("OPTIONS");

    menu.addItem ("Show tooltips", true, window != nullptr,
                  [this, safeOwner]
                  {
                      if (safeOwner == nullptr)
                          return;
                      const bool newState = window == nullptr;
                      Settings::setValue (settings, kShowTooltipsKey, newState);
                      setTooltipsEnabled (newState);
                  });

    const bool checking = Settings::getBool (settings, kCheckForUpdatesKey, true);
    menu.addItem ("Check for updates", true, checking,
                  [this, safeOwner, checking]
                  {
                      if (safeOwner == nullptr)
                          return;
                      Settings::setValue (settings, kCheckForUpdatesKey, !checking);
                  });
}

void TooltipHost::addReduceEffectsOption (juce::PopupMenu& menu, std::function<void (bool)> onChange)
{
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);
    const bool reduced = reduceVisualEffectsEnabled (settings);

    menu.addItem ("Reduce visual effects", true, reduced,
                  [this, safeOwner, reduced, onChange = std::move (onChange)]
                  {
                      if (safeOwner == nullptr)
                          return;
                      const bool newState = !reduced;
                      Settings::setValue (settings, kReduceVisualEffectsKey, newState);
                      if (onChange)
                          onChange (newState);
                  });
}

void TooltipHost::addShortcutsItem (juce::PopupMenu& menu, std::function<void()> onShow)
{
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);

    menu.addItem (juce::String::fromUTF8 ("Keyboard shortcuts\xe2\x80\xa6"), true, false,
                  [safeOwner, onShow = std::move (onShow)]
                  {
                      if (safeOwner == nullptr)
                          return;
                      if (onShow)
                          onShow();
                  });
}
} // namespace vantor4::ui
