/*
 * Shows the current group on a rounded button and opens the group menu from a click or from Return
 * or Space. Both routes end in showMenu, which gets a handler from the owner, opens the menu
 * without blocking and passes the chosen id to that handler. The chip only reads group, so the
 * owner must store the new choice and repaint.
 */
#include "products/fennock/ui/widgets/GroupChip.h"

#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"

namespace fennock::widgets
{
GroupChip::GroupChip()
{
    setName ("Group and options");
    setWantsKeyboardFocus (true);
    setRepaintsOnMouseActivity (true);
}

bool GroupChip::acting() const
{
    const auto* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

juce::PopupMenu GroupChip::buildMenu() const
{
    juce::PopupMenu menu;
    // Ids 1 to 8 are the group numbers themselves, so items added by the owner need other ids
    // above 0 to be told apart and delivered.
    for (int g = 1; g <= 8; ++g)
        menu.addItem (g, "Group " + juce::String (g), true, g == group);
    if (addMenuItems)
        addMenuItems (menu);
    return menu;
}

void GroupChip::showMenu()
{
    // Made before the menu opens, so the handler can capture the owner's state of that moment; the
    // callback keeps its own copy.
    auto handler = makeResultHandler ? makeResultHandler() : std::function<void (int)>();
    juce::Component::SafePointer<GroupChip> safe (this);
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                               [safe, handler] (int result)
                               {
                                   // A result of 0 means the menu was dismissed without a choice.
                                   if (result > 0 && safe != nullptr && handler)
                                       handler (result);
                               });
}

void GroupChip::mouseDown (const juce::MouseEvent& e)
{
    if (!acting())
        return;
    // Remembers that the press began here with the left button; mouseUp opens the menu only after
    // such a press.
    pressed = e.mods.isLeftButtonDown() && getLocalBounds().contains (e.getPosition());
    if (pressed)
        grabKeyboardFocus();
}

void GroupChip::mouseUp (const juce::MouseEvent& e)
{
    if (!acting())
        return;
    // Cleared whether or not the release lands inside, so dragging off the chip cancels the click.
    const bool wasPressed = pressed;
    pressed = false;
    if (wasPressed && getLocalBounds().contains (e.getPosition()))
        showMenu();
}

bool GroupChip::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets Ctrl and Alt combinations travel on to the parent's key handling.
    if (!acting() || key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown())
        return false;
    if (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::spaceKey))
    {
        showMenu();
        return true;
    }
    return false;
}

void GroupChip::focusLost (FocusChangeType)
{
    // Losing the focus in mid-press cancels the click, and the repaint removes the focus ring.
    pressed = false;
    repaint();
}

void GroupChip::visibilityChanged()
{
    // A chip hidden in mid-press must not open its menu on a later release.
    if (!isVisible())
        pressed = false;
}

void GroupChip::paint (juce::Graphics& g)
{
    const auto body = getLocalBounds().toFloat();
    vantor4::glass::paintGlassButton (g, body, body.getHeight() / 2.0f, isMouseOver (true), false);
    g.setColour (palette::otherName);
    g.setFont (vantor4::glass::makeKernedFont (10.5f, 0.08f, true));
    g.drawText ("GROUP " + juce::String (group), body, juce::Justification::centred, false);
    if (hasKeyboardFocus (false))
    {
        g.setColour (palette::light);
        g.drawRoundedRectangle (body.reduced (1.5f), body.getHeight() / 2.0f, 1.0f);
    }
}
} // namespace fennock::widgets
