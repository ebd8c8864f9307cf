/*
 * Fills the editor's shortcut table, sends key presses through it, and builds the options menu.
 * The same table goes to the key dispatch and to the shortcut sheet, so a row added in
 * buildShortcuts reaches both. Menu and key callbacks can run after the editor has been deleted,
 * so they hold a SafePointer and test it before acting. Menu choices act through their own item
 * actions, except the user preset ids, which go on to handlePresetMenuResult.
 */
#include "products/vorrel/ui/VorrelAudioProcessorEditor.h"

#include "products/vorrel/ui/EditorTexts.h"
#include "shared/ui/editor/ShortcutDispatch.h"

#include <cmath>

using namespace vorrel::ui;

void VorrelAudioProcessorEditor::buildShortcuts()
{
    shortcuts.addStandardControls();
    shortcuts.currentSection = "VORREL";

    juce::Component::SafePointer<VorrelAudioProcessorEditor> safe (this);
    // Wraps an action on the editor into a callback without arguments that does nothing once the
    // editor is gone.
    const auto run = [safe] (auto action)
    {
        return [safe, action]
        {
            if (safe != nullptr)
                action (*safe);
        };
    };
    shortcuts.addKey (juce::KeyPress ('a'), "Toggle AUTO loudness match",
                      run ([] (VorrelAudioProcessorEditor& e) { e.toggleParameter ("auto"); }));
    shortcuts.addKey (juce::KeyPress ('b'), "Toggle POWER (honest bypass)",
                      run ([] (VorrelAudioProcessorEditor& e) { e.toggleParameter ("power"); }));
    shortcuts.addKey (juce::KeyPress ('p'), "Open the starting points menu",
                      run (
                          [] (VorrelAudioProcessorEditor& e)
                          {
                              // showPresetMenu sets this flag and its result callback clears it,
                              // so pressing P again while the menu is up does not open a second
                              // one.
                              if (!e.presetMenuOpen)
                                  e.showPresetMenu();
                          }));
    shortcuts.addKey (juce::KeyPress ('o'), "Open the options menu",
                      run ([] (VorrelAudioProcessorEditor& e) { e.showOptionsMenu(); }));
    shortcuts.addKey (juce::KeyPress ('['), "Previous starting point",
                      run ([] (VorrelAudioProcessorEditor& e) { e.stepStartingPoint (-1); }));
    shortcuts.addKey (juce::KeyPress (']'), "Next starting point",
                      run ([] (VorrelAudioProcessorEditor& e) { e.stepStartingPoint (1); }));

    // These rows have an empty key press and no action: they are text for the sheet, and adding
    // one here does not make a key or gesture work.
    const auto info = [this] (const char* keys, const char* description)
    { shortcuts.add ({}, texts::utf8 (keys), texts::utf8 (description), nullptr); };
    info ("?", "Open this shortcut sheet");
    info ("ESC", "Close this sheet");
    info ("Wheel on Drive, Mix", "Step 5 %; SHIFT = 1 %");
    info ("Wheel on Tone, Output", "Step 0.5 dB; SHIFT = 0.1 dB");
    info ("Double-click a knob", "Reset: Drive 20 %, Mix 100 %, Tone and Output 0 dB");
    info ("Click a value / ENTER", "Type an exact value; ESC cancels");
    info ("Fine gestures", "The precision readouts show sub-frame changes");
}

bool VorrelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Comes before both returns, so the pacer is woken whether or not the key is handled.
    pacer.wake();
    using vantor4::ui::ShortcutDispatch;
    // A decision of false also ends the dispatch here; only an empty result lets the key reach the
    // table's own rows.
    if (const auto decided = ShortcutDispatch::applySharedRules (key, shortcutSheet.get(), [this] { showShortcuts(); }))
        return *decided;
    return ShortcutDispatch::runMatchingRow (shortcuts, key);
}

void VorrelAudioProcessorEditor::showShortcuts()
{
    // Built on first use and kept for later calls. It is added as a hidden child, and its bounds
    // are set on every call because the editor's size may have changed since.
    if (shortcutSheet == nullptr)
    {
        shortcutSheet = std::make_unique<vantor4::ui::ShortcutSheet>();
        shortcutSheet->setTitle (texts::sheetTitle);
        shortcutSheet->setDescription (texts::utf8 (texts::sheetDescription));
        shortcutSheet->setTooltip (texts::utf8 (texts::sheetTip));
        addChildComponent (*shortcutSheet);
    }
    shortcutSheet->setBounds (getLocalBounds());
    vantor4::ui::showShortcutSheet (shortcutSheet, *this, shortcuts);
}

void VorrelAudioProcessorEditor::setIncal (float value)
{
    if (auto* parameter = vorrelProcessor.parameters.getParameter ("incal"))
    {
        // The value is snapped in the parameter's own units first, then converted to the 0 to 1
        // scale the host expects. The gesture calls around it let the host record the change as
        // one complete edit.
        const auto& range = parameter->getNormalisableRange();
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        parameter->endChangeGesture();
    }
}

void VorrelAudioProcessorEditor::showOptionsMenu()
{
    juce::Component::SafePointer<VorrelAudioProcessorEditor> safe (this);
    juce::PopupMenu menu;

    menu.addSectionHeader ("INPUT CALIBRATION");
    juce::PopupMenu trim;
    auto* incal = vorrelProcessor.parameters.getRawParameterValue ("incal");
    // The ids come out as 94, 97, 100, 103 and 106. The tick allows 0.5 dB either way: a stored
    // 2.6 ticks +3 dB, while 1.5 lies too far from both 0 and 3 and ticks nothing.
    for (int db : { -6, -3, 0, 3, 6 })
    {
        juce::PopupMenu::Item item ((db > 0 ? "+" : "") + juce::String (db) + " dB");
        item.setID (100 + db); // outside the user section's ids
        item.setTicked (incal != nullptr && std::abs (incal->load() - (float)db) <= 0.5f);
        item.setAction (
            [safe, db]
            {
                if (safe != nullptr)
                    safe->setIncal ((float)db);
            });
        trim.addItem (item);
    }
    menu.addSubMenu ("Character trim", trim);
    menu.addSeparator();

    menu.addSectionHeader ("PRESETS");
    juce::PopupMenu startingPoints;
    // This also appends the user preset section to the submenu, which is why the result callback
    // below has to forward ids.
    buildStartingPoints (startingPoints);
    menu.addSubMenu ("Starting points", startingPoints);

    tooltips.addOptionsSection (menu);
    tooltips.addReduceEffectsOption (menu,
                                     [safe] (bool on)
                                     {
                                         // Takes effect at once, about 33 or 80 frames a second;
                                         // onFrame later derives the same two intervals from the
                                         // stored setting, so the values must match there.
                                         if (safe != nullptr)
                                             safe->frameInterval = on ? 0.03 : 0.0125;
                                     });
    tooltips.addShortcutsItem (menu,
                               [safe]
                               {
                                   if (safe != nullptr)
                                       safe->showShortcuts();
                               });

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton).withParentComponent (this),
                        [safe] (int result)
                        {
                            // Every result is passed on, including those of items that already ran
                            // their own action; the range test in handlePresetMenuResult drops
                            // them.
                            if (safe != nullptr)
                                safe->handlePresetMenuResult (result);
                        });
}
