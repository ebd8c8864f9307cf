#pragma once

#include "shared/processor/ProductProcessor.h"
#include "shared/services/presetmenu/PresetComboBox.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "shared/ui/CoordinatedButton.h"
#include "shared/ui/CoordinatedCombo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace vantor4::ui
{
// The preset controls of a product window: the preset box with the user
// preset section, the A and B slot buttons, COPY and LOCK. The bar wires them
// to the processor shell (slots, host programs, the shown-preset cell) and to
// the product's lock flag, and follow() keeps them in step with the processor
// on every frame. The owner fills the box's program items, sets texts and
// tooltips, and adds and places the controls. Message thread only.
class PresetBar
{
public:
    using PresetBox = CoordinatedComboT<talvane::presets::PresetComboBox>;

    // owner: the window the controls live in; the bar dies with it. lockFlag:
    // what LOCK shows and sets; without one LOCK is left unwired.
    PresetBar (talvane::ProductProcessor& processor, talvane::presets::Adapter userPresets, juce::Component& owner,
               std::atomic<bool>* lockFlag = nullptr);
    virtual ~PresetBar();

    // Brings the owner's other controls to rest before an action; false
    // (busy, or the owner went away) stops the box's action.
    std::function<bool()> settle;

    // Applies a program again after a user preset replaced it: choosing the
    // current program changes nothing on the host side. Empty: nothing.
    std::function<void (int program)> reapplyProgram;

    talvane::presets::UserPresetMenu userPresetMenu;
    PresetBox presetBox;
    CoordinatedButton slotA{ "A" }, slotB{ "B" }, copyButton{ "COPY" }, lockButton{ "LOCK" };

    // The box shows what the shown-preset cell names: a user preset's name,
    // a factory program other than the current one, or the current program.
    virtual void syncDisplay();

    // One frame: slot lamps and LOCK follow the processor, a changed cell is
    // shown again, and a host program change selects its item.
    virtual void follow();

    // Whether follow would change anything now (a resting editor asks).
    bool hasNews() const;

protected:
    // The box's choice (item id = program + 1): the program is applied and
    // the cell shows it.
    virtual void selectionChanged();

    // What the box shows while no user preset is: the cell's factory program
    // (-1 for none) beside the current program. By default the current
    // program's item, or another program's name when the cell names one.
    virtual void showFactoryProgram (int shownIndex, int currentProgram);

    talvane::ProductProcessor& processor;
    juce::Component& owner;
    std::atomic<bool>* const lockFlag;
    bool userPresetShown = false;
    int shownProgram = -1;
    int lastSeenCellChange = 0;

private:
    int cellChangeCount() const;

    JUCE_DECLARE_NON_COPYABLE (PresetBar)
};
} // namespace vantor4::ui
