#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"

#include "products/cavorn/FactoryPresets.h"

using namespace cavorn::ui;

// The preset box lists "Default" and the factory rows under their bank
// headings (item id = program + 1); the preset bar does the rest.
void CavornReverbAudioProcessorEditor::setUpPresets()
{
    auto& box = presetBar.presetBox;
    box.addItem ("Default", 1);
    juce::String heading;
    for (int row = 0; row < cavorn::numFactoryPresets; ++row)
    {
        const auto& preset = cavorn::kFactoryPresets[row];
        const juce::String bank (juce::CharPointer_UTF8 (preset.category));
        if (row == 0 || bank != heading)
        {
            box.addSectionHeading (bank);
            heading = bank;
        }
        const juce::String name (juce::CharPointer_UTF8 (preset.name));
        if (name.isNotEmpty())
            box.addItem (name, row + 2);
    }
    box.setSelectedId (1, juce::dontSendNotification);
    box.setTooltip (texts::presetTip);

    // Program n > 0 is factory row n - 1; LOCK keeps the mix as a program change does.
    auto* p = &processor;
    presetBar.reapplyProgram = [p] (int program) { p->applyFactoryPreset (program - 1, p->mixLock.load()); };

    addAndMakeVisible (box);
    syncPresetDisplay();

    presetBar.slotA.setTooltip (texts::aTip);
    presetBar.slotB.setTooltip (texts::bTip);
    presetBar.copyButton.setTooltip (texts::copyTip);
    addAndMakeVisible (presetBar.slotA);
    addAndMakeVisible (presetBar.slotB);
    addAndMakeVisible (presetBar.copyButton);
}

void CavornReverbAudioProcessorEditor::syncPresetDisplay()
{
    presetBar.syncDisplay();
}
