#pragma once

#include "shared/services/presetmenu/UserPresetMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace talvane::presets
{
// A combo box of the product's factory programs whose popup adds the "User"
// section of the editor's preset menu. It can show a name that is none of its
// items, which is how a loaded user preset is displayed.
class PresetComboBox : public juce::ComboBox
{
public:
    PresetComboBox();
    ~PresetComboBox() override;

    std::function<bool()> beforeUserAction;
    UserPresetMenu* userMenu = nullptr; // not owned; must outlive the box
    int itemIdBase = 10000;
    int rememberedId = 0;

    void showPopup() override;
    void showPresetName (const juce::String& name, int id, bool remember);

    // The popup's menu: the box's items with their ticks, then the user section.
    juce::PopupMenu buildPopupMenu();

    // What the popup does with its result (0 = dismissed).
    void handlePopupResult (int result);

private:
    juce::Label* findLabel() const;

    JUCE_DECLARE_NON_COPYABLE (PresetComboBox)
};
} // namespace talvane::presets
