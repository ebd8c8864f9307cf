/*
 * A combo box whose popup can carry a user preset section beside its own items. With userMenu set,
 * showPopup builds a new menu, shows it asynchronously and hands the chosen id to
 * handlePopupResult, which runs a user command or selects an item; without it the stock popup
 * runs. showPresetName puts a name in the box silently, and rememberedId carries its choice over
 * to the next popup result.
 */
#include "shared/services/presetmenu/PresetComboBox.h"

#include "shared/services/presetmenu/PresetMenuConstants.h"

namespace talvane::presets
{
PresetComboBox::PresetComboBox() : juce::ComboBox (juce::String()) {}

PresetComboBox::~PresetComboBox() = default;

// ComboBox keeps its label private and replaces it when the look and feel changes, so it is looked
// up on each use.
juce::Label* PresetComboBox::findLabel() const
{
    for (auto* child : getChildren())
        if (auto* textLabel = dynamic_cast<juce::Label*> (child))
            return textLabel;
    return nullptr;
}

juce::PopupMenu PresetComboBox::buildPopupMenu()
{
    // Works on a copy, so ticks and the user section never pile up in the box's own menu.
    juce::PopupMenu menu (*getRootMenu());

    const int selected = getSelectedId();
    // With no id selected and no user preset current, items are ticked by the text shown instead.
    const bool nothingShown = selected == 0 && (userMenu == nullptr || userMenu->currentName.isEmpty());
    const auto text = getText();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();
        if (item.itemID != 0)
            item.isTicked = item.itemID == selected || (nothingShown && item.text == text);
    }

    if (userMenu != nullptr)
        userMenu->addUserSection (menu, itemIdBase);
    return menu;
}

void PresetComboBox::showPopup()
{
    if (userMenu == nullptr)
    {
        juce::ComboBox::showPopup();
        return;
    }

    if (!isEnabled())
        return;

    auto menu = buildPopupMenu();
    menu.setLookAndFeel (&getLookAndFeel());

    juce::Label temporary;
    auto* textLabel = findLabel();
    if (textLabel == nullptr)
    {
        temporary.setBounds (0, 0, getWidth(), getHeight());
        textLabel = &temporary;
    }

    juce::Component::SafePointer<PresetComboBox> safeThis (this);
    menu.showMenuAsync (getLookAndFeel().getOptionsForComboBoxPopupMenu (*this, *textLabel),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handlePopupResult (result);
                        });
}

void PresetComboBox::handlePopupResult (int result)
{
    // The hook and the command may delete this box, so it is checked again after each.
    juce::Component::SafePointer<PresetComboBox> safeThis (this);
    hidePopup();

    if (result != 0)
    {
        // User ids start at itemIdBase: itemIdBase + 3 runs command 3.
        if (userMenu != nullptr && result >= itemIdBase && result < itemIdBase + menu::kSectionSize)
        {
            const bool allowed = !beforeUserAction || beforeUserAction();
            if (allowed && safeThis != nullptr)
            {
                userMenu->runCommand (result - itemIdBase);
                // Dialogs finish later; this shows the name current now (after a
                // load, the loaded preset's).
                if (safeThis != nullptr && userMenu->currentName.isNotEmpty())
                    setText (userMenu->currentName, juce::dontSendNotification);
            }
        }
        else
        {
            if (userMenu != nullptr)
                userMenu->clearCurrentName();

            if (result == rememberedId && result == getSelectedId())
            {
                // The program showPresetName displayed already looks selected:
                // apply it anyway, once.
                rememberedId = 0;
                setSelectedId (result, juce::sendNotificationAsync);
                // setSelectedId stays silent when id and text are unchanged, so onChange is posted
                // by hand.
                juce::MessageManager::callAsync (
                    [safeThis]
                    {
                        if (safeThis != nullptr && safeThis->onChange)
                            safeThis->onChange();
                    });
            }
            else
            {
                rememberedId = 0;
                setSelectedId (result, juce::sendNotificationAsync);
            }
        }
    }

    if (safeThis != nullptr)
        if (auto* handler = safeThis->getAccessibilityHandler())
            handler->grabFocus();
}

void PresetComboBox::showPresetName (const juce::String& name, int id, bool remember)
{
    rememberedId = 0;

    // The id counts only if its item still bears this name; otherwise the name is shown with
    // nothing selected.
    if (id > 0 && indexOfItemId (id) >= 0 && getItemText (indexOfItemId (id)) == name)
    {
        setSelectedId (id, juce::dontSendNotification);
        if (remember)
            rememberedId = id;
        return;
    }

    // Clearing the selection also empties the label, so the name goes in afterwards, directly, as
    // setText would select an item with the same text.
    setSelectedId (0, juce::dontSendNotification);
    if (auto* textLabel = findLabel())
        textLabel->setText (name, juce::dontSendNotification);
    repaint();
}
} // namespace talvane::presets
