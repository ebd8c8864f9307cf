/*
 * Creates and destroys an editor's tooltip window and fills in the common items of its options
 * menu. Pointer events and the tooltip switch both lead to updateWindow, which compares `enabled`
 * and `pointerInside` with the window that exists. The menu actions run after the menu was built,
 * so they check the owner before using the host.
 */
#include "shared/ui/editor/TooltipHost.h"

namespace vantor4::ui
{
using Settings = detail::SharedSettingsFile;

TooltipHost::TooltipHost (juce::Component& ownerIn) : owner (ownerIn), delayMs (700), settings (Settings::instance())
{
    // True also listens to the nested children, which would otherwise take the pointer events. No
    // window is created yet, as pointerInside starts false.
    owner.addMouseListener (&pointerWatch, true);
    setTooltipsEnabled (Settings::getBool (settings, kShowTooltipsKey, true));
}

TooltipHost::~TooltipHost()
{
    // The listener goes first, so no pointer event can reach the host or create a window during
    // the teardown. The owner must still exist here.
    owner.removeMouseListener (&pointerWatch);
    window.reset();
    settings.reset();
}

void TooltipHost::setTooltipsEnabled (bool on)
{
    enabled = on;
    updateWindow();
}

// Leaving one child for another, or for the tooltip itself, stays inside.
void TooltipHost::PointerWatch::mouseExit (const juce::MouseEvent& e)
{
    // Compared in screen coordinates, because the event may come from any child. An owner that is
    // not showing counts as left.
    host.setPointerInside (host.owner.isShowing() && host.owner.getScreenBounds().contains (e.getScreenPosition()));
}

void TooltipHost::setPointerInside (bool inside)
{
    // mouseMove reports every movement; only a change goes further.
    if (inside == pointerInside)
        return;
    pointerInside = inside;
    updateWindow();
}

void TooltipHost::updateWindow()
{
    // An existing window is kept as it is. delayMs is read at creation, so a new value applies
    // from the next window on.
    if (!enabled || !pointerInside)
        window.reset();
    else if (window == nullptr)
        window = std::make_unique<GlassTooltipWindow> (&owner, delayMs);
}

// Every action holds a SafePointer to the owner: a menu still open when its
// editor closes must not touch the destroyed host or write a setting.
void TooltipHost::addOptionsSection (juce::PopupMenu& menu)
{
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);

    menu.addSectionHeader ("OPTIONS");

    menu.addItem ("Show tooltips", true, enabled,
                  [this, safeOwner]
                  {
                      if (safeOwner == nullptr)
                          return;
                      const bool newState = !enabled;
                      Settings::setValue (settings, kShowTooltipsKey, newState);
                      setTooltipsEnabled (newState);
                  });

    const bool checking = Settings::getBool (settings, kCheckForUpdatesKey, true);
    menu.addItem ("Check for updates", true, checking,
                  [this, safeOwner, checking]
                  {
                      if (safeOwner == nullptr)
                          return;
                      // Flips the value the tick showed when the menu was built, not the one
                      // stored at the time of the click.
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
                      // Called after the setting is written, with the new state; without a
                      // callback just the setting changes.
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
                      // The host itself is not captured; the check guards whatever onShow reaches
                      // in the editor.
                      if (safeOwner == nullptr)
                          return;
                      if (onShow)
                          onShow();
                  });
}
} // namespace vantor4::ui
