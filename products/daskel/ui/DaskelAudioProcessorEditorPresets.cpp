/*
 * Turns the factory table and the user presets into one menu and acts on the chosen ID. Factory
 * chains use their table index plus one and user presets use a separate range, so the ID alone
 * tells handlePresetsResult which kind was picked. The building and the decoding must therefore
 * change together.
 */
#include "products/daskel/ui/DaskelAudioProcessorEditor.h"

#include "products/daskel/presets/FactoryChains.h"

// The PRESETS menu: the factory chains by style, then the user section of
// the shared preset menu. Built afresh on each click.

namespace
{
// Result IDs of the user section (the shared menu's base and its span).
constexpr int firstUserPresetId = 10000, lastUserPresetId = 11299;
} // namespace

juce::PopupMenu DaskelAudioProcessorEditor::buildPresetsMenu()
{
    juce::PopupMenu menu;
    const auto& table = daskel::presets::factoryChains();
    std::vector<juce::String> styles;
    // Collects each style once, in the order of its first appearance in the table, which becomes
    // the order of the submenus.
    for (const auto& chain : table)
    {
        const auto style = juce::String::fromUTF8 (chain.style);
        if (std::find (styles.begin(), styles.end(), style) == styles.end())
            styles.push_back (style);
    }
    for (const auto& style : styles)
    {
        juce::PopupMenu sub;
        for (size_t i = 0; i < table.size(); ++i)
            if (juce::String::fromUTF8 (table[i].style) == style)
                sub.addItem ((int)i + 1, juce::String::fromUTF8 (table[i].name), true, false);
        menu.addSubMenu (style, sub, true);
    }
    presetMenu.addUserSection (menu);
    return menu;
}

void DaskelAudioProcessorEditor::showPresetsMenu()
{
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    buildPresetsMenu().showMenuAsync (juce::PopupMenu::Options()
                                          .withTargetComponent (&presetsButton)
                                          .withParentComponent (this)
                                          .withMinimumWidth (180),
                                      [safe] (int result)
                                      {
                                          if (safe != nullptr)
                                              safe->handlePresetsResult (result);
                                      });
}

void DaskelAudioProcessorEditor::handlePresetsResult (int result)
{
    if (result <= 0)
        return;
    juce::Component::SafePointer<DaskelAudioProcessorEditor> safe (this);
    cancelValueEditing ({});
    if (safe == nullptr)
        return;
    // The user range is tested first, since any other positive ID is taken as a factory chain.
    if (result >= firstUserPresetId && result <= lastUserPresetId)
    {
        presetMenu.handleMenuResult (result);
        return;
    }
    presetMenu.clearCurrentName();
    // Undoes the offset of the menu: ID 5 loads chain 4.
    processor.loadFactoryChain (result - 1);
}
