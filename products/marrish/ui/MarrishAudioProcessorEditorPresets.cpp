/*
 * Builds the presets menu, turns the chosen id into a factory or a user preset and loads it.
 * Factory rows use their table index plus one as id, while a reserved id range leads to the user
 * presets. Both loading paths end open gestures first, check that the editor survived, and finish
 * by marking the screen dirty and refreshing it. No factory index is stored: the tick in the menu
 * and the stepping both ask the screen which row matches now.
 */
#include "products/marrish/ui/MarrishAudioProcessorEditor.h"

#include "products/marrish/ui/FaceplatePainting.h"
#include "shared/services/presetmenu/PresetMenuConstants.h"

void MarrishAudioProcessorEditor::paintFaceplate (juce::Graphics& g, int width, int height) const
{
    // The qualified name is needed: a plain paintFaceplate would find this member instead of the
    // namespace function.
    marrish::ui::paintFaceplate (g, width, height);
}

void MarrishAudioProcessorEditor::addFactorySection (juce::PopupMenu& menu)
{
    const int matching = screen.findMatchingFactoryPreset();
    int items = 0;
    for (int i = 0; i < marrish::ui::kNumFactoryPresets; ++i)
    {
        const auto& row = kFactoryPresets[(size_t)i];
        // A header appears wherever the source differs from the row before, so rows of one source
        // must stay adjacent in the table or their header repeats. The i == 0 test comes first to
        // keep the index from going below zero.
        if (i == 0 || juce::String (row.source) != kFactoryPresets[(size_t)i - 1].source)
        {
            // "808" and "Bass DI" fill the first column, the rest the second.
            if (juce::String (row.source) == "Synth Bass" && items > 0)
                menu.addColumnBreak();
            menu.addSectionHeader (row.source);
        }
        // Ids start at 1 because a dismissed popup menu reports 0; handlePresetMenuResult
        // subtracts the 1 again.
        menu.addItem (i + 1, juce::String (row.name) + "   (" + row.genre + ")", true, i == matching);
        ++items;
    }
}

void MarrishAudioProcessorEditor::showPresetMenu()
{
    juce::PopupMenu menu;
    addFactorySection (menu);
    presetMenu.addUserSection (menu);

    juce::Component::SafePointer<MarrishAudioProcessorEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (&presetButton)
                            .withParentComponent (this)
                            .withMinimumNumColumns (2)
                            .withMaximumNumColumns (2),
                        [safe] (int id)
                        {
                            if (safe != nullptr)
                                safe->handlePresetMenuResult (id);
                        });
}

void MarrishAudioProcessorEditor::handlePresetMenuResult (int id)
{
    namespace menu = talvane::presets::menu;
    if (id <= 0)
        return;
    // User ids run from kDefaultBase up to, but not including, kDefaultBase + kSectionSize. The
    // factory ids must stay below that range, or a factory row would be loaded as a user preset.
    // Below it, id 3 becomes table index 2, and applyFactoryPreset ignores an index outside the
    // table.
    if (id < menu::kDefaultBase || id >= menu::kDefaultBase + menu::kSectionSize)
        applyFactoryPreset (id - 1);
    else
        loadUserPreset (id);
}

void MarrishAudioProcessorEditor::loadUserPreset (int id)
{
    juce::Component::SafePointer<MarrishAudioProcessorEditor> safe (this);
    // Ending a gesture calls out to listeners and the host, so the editor is checked again before
    // its members are used.
    endOpenGestures();
    if (safe == nullptr)
        return;
    presetMenu.handleMenuResult (id);
    if (safe == nullptr)
        return;
    screen.markDirty();
    screen.refresh();
}

void MarrishAudioProcessorEditor::applyFactoryPreset (int index)
{
    if (index < 0 || index >= marrish::ui::kNumFactoryPresets)
        return;
    juce::Component::SafePointer<MarrishAudioProcessorEditor> safe (this);
    endOpenGestures();
    if (safe == nullptr)
        return;

    // Marrish keeps no shown-preset cell: only the menu's own name is cleared.
    presetMenu.clearCurrentName();

    const auto& row = kFactoryPresets[(size_t)index];
    // Takes a plain value in the parameter's own units, snaps it to a legal step and converts it
    // to the 0 to 1 scale that setValueNotifyingHost expects. An id with no ranged parameter is
    // skipped and the rest of the preset still applies.
    const auto set = [this] (const juce::String& id, float plain)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (id));
        if (parameter == nullptr)
            return;
        const auto& range = parameter->getNormalisableRange();
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plain)));
        parameter->endChangeGesture();
    };
    set ("blend", row.blend);
    set ("detect", row.detect);
    set ("resonance", row.resonance);
    set ("clip", row.clip);
    set ("output", row.output);
    // chip1On to chip6On are all switched on whatever the row, so earlier chip settings do not
    // carry over into the preset.
    for (int n = 1; n <= 6; ++n)
        set ("chip" + juce::String (n) + "On", 1.0f);

    if (safe == nullptr)
        return;
    screen.markDirty();
    screen.refresh();
}

void MarrishAudioProcessorEditor::stepFactoryPreset (int direction)
{
    // The step starts from the row that matches now, not from the one loaded last.
    applyFactoryPreset (marrish::ui::stepFactoryIndex (screen.findMatchingFactoryPreset(), direction));
}
