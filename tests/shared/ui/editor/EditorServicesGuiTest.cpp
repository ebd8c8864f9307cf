// One editor-sized component that uses every editor service, shown in a real
// window: it must open, paint, show its options menu and shortcut sheet, and
// leave nothing behind when it closes. Needs a display (Xvfb in CI).

#include "shared/services/presetmenu/PresetComboBox.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "shared/ui/GlassLookAndFeel.h"
#include "shared/ui/Palette.h"
#include "shared/ui/editor/BackdropPainters.h"
#include "shared/ui/editor/BrandMark.h"
#include "shared/ui/editor/ColourFade.h"
#include "shared/ui/editor/FramePacer.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/Reveal.h"
#include "shared/ui/editor/ShortcutDispatch.h"
#include "shared/ui/editor/TooltipHost.h"

#include "tests/shared/services/presetmenu/PresetMenuTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace vantor4;

namespace
{
// The adapter keeps plain pointers to the processor and the name cell, so both must outlive it and
// the menu built from it. The folder is passed as an extra preset folder, which lets a test supply
// its own files.
talvane::presets::Adapter makeAdapter (juce::AudioProcessor& processor, talvane::presets::SharedName& cell,
                                       const juce::File& folder)
{
    talvane::presets::Adapter a;
    a.processor = &processor;
    a.productCode = "Tst1";
    a.productName = "Test Product";
    a.shownPreset = &cell;
    a.extraFolders = { folder.getFullPathName().toStdString() };
    return a;
}

// Wires the services together the way an editor would: the pacer's frames call advance, which
// moves the fade and the reveal and asks for a repaint, and paint draws from their current state.
// Keys go to the shortcut dispatcher. The members are public so that the test can inspect and
// drive each service directly.
class ServicesEditor : public juce::Component
{
public:
    ServicesEditor (juce::AudioProcessor& processor, talvane::presets::SharedName& cell, const juce::File& folder)
        : tooltips (*this), presetMenu (makeAdapter (processor, cell, folder), this)
    {
        setLookAndFeel (&lookAndFeel);
        setSize (900, 600);

        presetBox.addItem ("Small Room", 1);
        presetBox.addItem ("Large Hall", 2);
        presetBox.setSelectedId (1, juce::dontSendNotification);
        // The box holds only a pointer to the menu, which makes the declaration order of the two
        // members matter.
        presetBox.userMenu = &presetMenu;
        addAndMakeVisible (presetBox);
        setWantsKeyboardFocus (true);

        optionsButton.setButtonText ("OPTIONS");
        optionsButton.setTooltip (
            juce::String::fromUTF8 ("OPTIONS \xe2\x80\x94 UI settings; tooltips, reduced effects, keyboard shortcuts"));
        optionsButton.onClick = [this] { showOptionsMenu(); };
        addAndMakeVisible (optionsButton);

        auto& shortcuts = keys.shortcuts;
        shortcuts.currentSection = "EDIT";
        shortcuts.addKey (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0),
                          "Redo", [this] { ++redoCount; });
        shortcuts.addKey (juce::KeyPress (juce::KeyPress::spaceKey), "Bypass", [this] { ++bypassCount; });
        shortcuts.addStandardControls();

        // Sets a definite start colour, so the 300 ms fade runs from blue to orange.
        accent.snapTo (juce::Colour (0xff3a6ea5));
        accent.fadeTo (juce::Colour (0xffe0903a), 300.0f);
        reveal.state = 2;
        reveal.count = 4;

        // Both callbacks are in place before start, so the first frame already has something to
        // call.
        pacer.isActive = [this] { return isShowing(); };
        pacer.onFrame = [this] (float ms)
        {
            ++frames;
            advance (ms);
        };
        pacer.start();
    }

    // The look and feel is a member and is destroyed before the Component base, so the component
    // must let go of it first.
    ~ServicesEditor() override { setLookAndFeel (nullptr); }

    // The animations have no clock of their own here; they progress only by the milliseconds added
    // in this method.
    void advance (float ms)
    {
        accent.elapsedMs += ms;
        reveal.elapsedMs += ms;
        repaint();
    }

    void showOptionsMenu()
    {
        // Starts from an empty menu each time, otherwise the sections would pile up. Keeping it in
        // a member lets a test find an item after the popup has closed.
        lastMenu = juce::PopupMenu();
        tooltips.addOptionsSection (lastMenu);
        tooltips.addReduceEffectsOption (lastMenu, [this] (bool on) { reduced = on; });
        tooltips.addShortcutsItem (lastMenu, [this] { keys.showSheet(); });
        lastMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton));
    }

    void paint (juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat();
        g.fillAll (glass::palette::window);

        glass::BackdropStyle style;
        style.wash = 0.35f;
        style.glow = 0.5f;
        style.floorGlow = 0.3f;
        style.floorHueShift = 0.06f;
        style.bottomGlow = 0.25f;
        style.vignette = 0.2f;
        style.grain = 0.01f;
        style.glowX = 0.35f;
        style.glowY = 0.3f;
        style.coreGlow = 0.4f;
        glass::paintBackdrop (g, area, accent.current().withMultipliedBrightness (0.5f), style, 1.0f);

        for (int i = 0; i < reveal.count; ++i)
        {
            float progress = 0.0f;
            // itemOffset returns the vertical shift and also writes progress, which then scales
            // the opacity of the card and its highlight. Both must therefore be drawn after this
            // call.
            const float offset = reveal.itemOffset (i, progress);
            // Cards start every 200 pixels and are 180 wide: four of them run from 60 to 840
            // inside the 900 pixel editor.
            const juce::Rectangle<float> card (60.0f + (float)i * 200.0f, 220.0f + offset, 180.0f, 220.0f);
            g.setColour (glass::palette::panel.withAlpha (0.85f * progress));
            g.fillRoundedRectangle (card, 10.0f);
            glass::drawTopHighlight (g, card, 10.0f, 0.12f * progress);
        }

        glass::drawBrandMark (g, { 20.0f, 20.0f, 300.0f, 60.0f }, juce::Justification::centredLeft);
    }

    void resized() override
    {
        optionsButton.setBounds (getWidth() - 130, 30, 100, 30);
        presetBox.setBounds (getWidth() / 2 - 110, 32, 220, 26);
    }
    // Adding the editor to the desktop gives it a peer and triggers this callback. Calling from
    // here and from visibilityChanged is harmless, as applyTo returns false without a peer and
    // again once a choice has been made.
    void parentHierarchyChanged() override { renderer.applyTo (*this); }
    void visibilityChanged() override
    {
        if (isShowing())
            renderer.applyTo (*this);
    }

    bool keyPressed (const juce::KeyPress& key) override { return keys.keyPressed (key); }

    // Looks through the direct children only and returns null until a sheet has been added. The
    // caller does not own the result.
    ui::ShortcutSheet* sheet() const
    {
        for (auto* child : getChildren())
            if (auto* s = dynamic_cast<ui::ShortcutSheet*> (child))
                return s;
        return nullptr;
    }

    // Matches the full text exactly. The pointer goes into lastMenu, so it must not be used after
    // showOptionsMenu has rebuilt that menu.
    juce::PopupMenu::Item* lastMenuItem (const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (lastMenu); it.next();)
            if (it.getItem().text == text)
                return &it.getItem();
        return nullptr;
    }

    glass::GlassLookAndFeel lookAndFeel;
    ui::TooltipHost tooltips;
    talvane::presets::UserPresetMenu presetMenu; // declared before the box, which goes first
    talvane::presets::PresetComboBox presetBox;
    ui::ShortcutDispatch keys{ *this };
    ui::RendererPreference renderer;
    glass::ColourFade accent;
    glass::Reveal reveal;
    juce::TextButton optionsButton;
    juce::PopupMenu lastMenu;
    // Declared after the services its callbacks use, so it is destroyed before them and cannot
    // deliver a frame to members that are gone.
    ui::FramePacer pacer{ *this };
    int redoCount = 0, bypassCount = 0, frames = 0;
    bool reduced = false;
};

// Runs the message loop for the given time, so that timers, repaints and asynchronous menu and
// window work can happen. Must be called on the message thread.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Samples every third pixel in both directions, enough to tell a painted picture from a blank or
// flat one. A 900 by 600 snapshot gives 60000 samples.
int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int)colours.size();
}
} // namespace

TEST (EditorServicesGui, OpensPaintsShowsMenuAndSheetAndCloses)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    auto& desktop = juce::Desktop::getInstance();
    // Taken before any window exists; the count at the end must return to it.
    const int desktopBefore = desktop.getNumComponents();

    talvane::test::PresetTestProcessor processor;
    talvane::presets::SharedName cell;
    talvane::test::TempFolder presets;
    talvane::presets::Preset stored;
    stored.product = "Tst1";
    stored.name = "Stored One";
    std::string text;
    ASSERT_TRUE (talvane::presets::serializePreset (stored, text).isOk());
    // Written before the editor is built, with the same product code the adapter uses.
    presets.get().getChildFile ("Stored One.tqpreset").replaceWithData (text.data(), text.size());

    // Created after the processor, cell and folder, so it is destroyed before them even when a
    // failed ASSERT leaves the test early.
    auto editor = std::make_unique<ServicesEditor> (processor, cell, presets.get());

    // Construction alone must not choose a renderer, because there is no window yet.
    EXPECT_FALSE (editor->renderer.applied);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setTopLeftPosition (100, 100);
    editor->setVisible (true);
    editor->toFront (true);
    // Long enough for the window to appear, frames to arrive and the 300 ms fade to pass.
    pump (600);
    // Present while the pointer is over the editor (another program on the
    // display may have it elsewhere).
    juce::Component::SafePointer<juce::Component> tooltipWindow (editor->tooltips.window.get());

    // The renderer was chosen once a peer existed: the software engine.
    EXPECT_TRUE (editor->renderer.applied);
    EXPECT_EQ (editor->renderer.engines, "Software Renderer");
    EXPECT_EQ (editor->renderer.engineInUse, "Software Renderer");
    EXPECT_EQ (editor->renderer.engineIndex, 0);
    EXPECT_FALSE (editor->renderer.nativeRequested);
    // The choice is made once; a repeated call reports that nothing was done.
    EXPECT_FALSE (editor->renderer.applyTo (*editor));

    // Frames arrived from one source or the other and moved the animations.
    EXPECT_GT (editor->frames, 0);
    EXPECT_GT (editor->reveal.elapsedMs, 0.0f);

    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_GT (distinctColours (snapshot), 50);
    {
        juce::FileOutputStream out (juce::File::getCurrentWorkingDirectory().getChildFile ("EditorServicesGui.png"));
        // FileOutputStream appends to an existing file. Going back to 0 and truncating replaces
        // the picture of an earlier run. The enclosing braces close the file straight after
        // writing.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (snapshot, out);
    }

    // Keys dispatch through the shortcut list.
    editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (editor->redoCount, 1);

    // The options menu opens as its own window.
    const int beforeMenu = desktop.getNumComponents();
    // Menus are checked at once: an open menu closes itself on the next ticks
    // when another window (a test running beside this one) has the focus.
    editor->showOptionsMenu();
    EXPECT_GT (desktop.getNumComponents(), beforeMenu);

    juce::PopupMenu::dismissAllActiveMenus();
    pump (200);

    // The preset box's popup lists the stored preset under "User".
    const int beforePresets = desktop.getNumComponents();
    editor->presetBox.showPopup();
    EXPECT_GT (desktop.getNumComponents(), beforePresets);
    // The assertion stops the test here if the list is empty, before the next line reads its first
    // element.
    ASSERT_EQ (editor->presetMenu.entries.size(), 1u);
    EXPECT_EQ (editor->presetMenu.entries[0].name, "Stored One");
    {
        // The popup was opened last, so it is taken from the end of the desktop's component list.
        const auto withMenu = juce::Desktop::getInstance().getComponent (desktop.getNumComponents() - 1);
        ASSERT_NE (withMenu, nullptr);
        const auto image = withMenu->createComponentSnapshot (withMenu->getLocalBounds(), true, 1.0f);
        juce::FileOutputStream out (
            juce::File::getCurrentWorkingDirectory().getChildFile ("EditorServicesGuiPresets.png"));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    juce::PopupMenu::dismissAllActiveMenus();
    pump (200);
    // Rebuilds lastMenu, so the item must be looked up after this call.
    editor->showOptionsMenu();

    auto* shortcutsItem = editor->lastMenuItem (juce::String::fromUTF8 ("Keyboard shortcuts\xe2\x80\xa6"));
    ASSERT_NE (shortcutsItem, nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    pump (200);
    // The action is run by hand instead of by a click. Dismissing the popup left lastMenu
    // untouched, so the item pointer still holds.
    shortcutsItem->action();
    pump (200);

    auto* sheet = editor->sheet();
    ASSERT_NE (sheet, nullptr);
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_EQ (sheet->getBounds(), editor->getLocalBounds());
    // The nine entries include Redo and Bypass from the constructor; the standard controls were
    // added after them.
    EXPECT_EQ (sheet->list.entries.size(), 9u);
    const auto withSheet = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_GT (distinctColours (withSheet), 50);
    {
        juce::FileOutputStream out (
            juce::File::getCurrentWorkingDirectory().getChildFile ("EditorServicesGuiSheet.png"));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (withSheet, out);
    }
    // The panel is darker than the dimmed backdrop around it would be without the sheet.
    const auto centre = sheet->panelBounds.getCentre();
    EXPECT_NE (withSheet.getPixelAt (centre.x, centre.y), snapshot.getPixelAt (centre.x, centre.y));

    // Escape closes the sheet only without modifiers, so the shifted key must be refused first.
    EXPECT_FALSE (sheet->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (sheet->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Closing hides the sheet and does not delete it, which is why the same pointer can be used
    // after it is opened again.
    EXPECT_FALSE (sheet->isVisible());

    // The editor's own keys: "?" opens the sheet again; while it is open only Escape acts.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('/', juce::ModifierKeys::shiftModifier, '?')));
    EXPECT_TRUE (sheet->isVisible());
    // Space is the Bypass key, yet it must be refused while the sheet is open. The count stays 0
    // until the same key is sent again after Escape.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sheet->isVisible());
    EXPECT_EQ (editor->bypassCount, 0);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (editor->bypassCount, 1);

    // Close: the window, the tooltip window and the sheet go with the editor.
    juce::Component::SafePointer<juce::Component> sheetPointer (sheet);
    editor->removeFromDesktop();
    editor.reset();
    // Gives pending asynchronous clean-up a chance to run before the desktop is counted again.
    pump (200);
    EXPECT_EQ (tooltipWindow, nullptr);
    EXPECT_EQ (sheetPointer, nullptr);
    EXPECT_EQ (desktop.getNumComponents(), desktopBefore);
}

TEST (EditorServicesGui, NativeRequestWithoutANativeEngineKeepsSoftware)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    ::setenv ("VANTOR4_ENABLE_NATIVE_RENDERER", "1", 1);
    ::unsetenv ("VANTOR4_FORCE_SOFTWARE_RENDERER");

    juce::Component editor;
    editor.setSize (300, 200);
    vantor4::ui::RendererPreference preference;
    // Without a window the call must fail and leave applied false, so that a later call can still
    // make the choice.
    EXPECT_FALSE (preference.applyTo (editor));
    EXPECT_FALSE (preference.applied);

    editor.addToDesktop (0);
    // Returns true although no native engine is there: a choice was made, and it fell back to
    // software. Only nativeRequested keeps the wish.
    EXPECT_TRUE (preference.applyTo (editor));
    EXPECT_TRUE (preference.nativeRequested);
    EXPECT_FALSE (preference.nativeApplied);
    EXPECT_EQ (preference.engineInUse, "Software Renderer");
    // The checks here are EXPECT, not ASSERT, so a failure still reaches the clean-up below. The
    // environment belongs to the whole process and would carry over into later tests.
    EXPECT_FALSE (preference.applyTo (editor));
    editor.removeFromDesktop();

    ::unsetenv ("VANTOR4_ENABLE_NATIVE_RENDERER");
}

// Frames run for an editor that is visible inside a showing parent, or on the
// desktop as a window of its own.
TEST (EditorServicesGui, ShowingOnScreenFollowsVisibilityParentAndWindow)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    juce::Component editor, parent;
    editor.setBounds (0, 0, 200, 100);
    EXPECT_FALSE (ui::isShowingOnScreen (editor)) << "hidden";
    editor.setVisible (true);
    // The visible flag alone is not enough; the component also needs a window, its own or a
    // parent's.
    EXPECT_FALSE (ui::isShowingOnScreen (editor)) << "no window yet";

    parent.addAndMakeVisible (editor);
    EXPECT_FALSE (ui::isShowingOnScreen (editor)) << "parent not on screen";
    parent.setBounds (0, 0, 200, 100);
    parent.addToDesktop (0);
    parent.setVisible (true);
    // Only now do all conditions hold: the editor is visible, and its parent is visible and on the
    // desktop.
    EXPECT_TRUE (ui::isShowingOnScreen (editor));
    editor.setVisible (false);
    EXPECT_FALSE (ui::isShowingOnScreen (editor));
    parent.removeChildComponent (&editor);
    parent.removeFromDesktop();

    // The editor was hidden above, so it has to be shown again before its own window can count.
    editor.setVisible (true);
    editor.addToDesktop (0);
    EXPECT_TRUE (ui::isShowingOnScreen (editor));
    editor.removeFromDesktop();
}
