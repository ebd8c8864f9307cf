// The preset box and the menu's real dialogs on a display (Xvfb in CI).

#include "PresetMenuTestSupport.h"

#include "shared/services/presetmenu/PresetComboBox.h"

#include <gtest/gtest.h>

using namespace talvane;

namespace
{
bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// An editor window holding the menu and the box, declared in that order so the box goes first.
struct PresetEditor : juce::Component
{
    explicit PresetEditor (presets::Adapter adapter) : menu (std::move (adapter), this)
    {
        setSize (500, 300);
        box.addItem ("Small Room", 1);
        box.addItem ("Large Hall", 2);
        box.userMenu = &menu;
        box.setBounds (20, 20, 200, 24);
        addAndMakeVisible (box);
    }

    presets::UserPresetMenu menu;
    presets::PresetComboBox box;
};

// Takes the component off the desktop when it goes, unless the component went first.
struct Window
{
    explicit Window (juce::Component& c) : component (&c)
    {
        c.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        c.setTopLeftPosition (120, 120);
        c.setVisible (true);
        // A menu closes itself when no window of ours has the focus.
        c.toFront (true);
        pump (200);
    }
    ~Window()
    {
        if (component != nullptr)
            component->removeFromDesktop();
    }
    juce::Component::SafePointer<juce::Component> component;
};
} // namespace

TEST (PresetMenuGui, ADisabledBoxOpensNoMenu)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";

    test::MenuRig rig;
    auto editor = std::make_unique<PresetEditor> (rig.makeAdapter (true));
    Window window (*editor);

    // Checked at once: an open menu closes itself on the next ticks when
    // another window (a test running beside this one) has the focus.
    editor->box.setEnabled (false);
    editor->box.showPopup();
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    editor->box.setEnabled (true);
    editor->setEnabled (false);
    editor->box.showPopup();
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    editor->setEnabled (true);
    editor->box.showPopup();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pump (100);
}

TEST (PresetMenuGui, ClosingTheEditorClosesItsDialogAndTheCallbackDoesNothing)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";

    test::MenuRig rig;
    auto editor = std::make_unique<PresetEditor> (rig.makeAdapter (true));
    auto& desktop = juce::Desktop::getInstance();
    const int before = desktop.getNumComponents();
    {
        Window window (*editor);

        editor->menu.handleMenuResult (10001);
        pump (200);
        ASSERT_EQ (editor->menu.openAlerts.size(), 1u);
        juce::Component::SafePointer<juce::Component> dialog (editor->menu.openAlerts[0].get());
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (dialog->isShowing());
        EXPECT_EQ (dialog->getName(), "Save preset");
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), dialog.getComponent());

        auto* alert = dynamic_cast<juce::AlertWindow*> (dialog.getComponent());
        ASSERT_NE (alert, nullptr);
        alert->getTextEditor ("name")->setText ("Never Saved");

        editor.reset();
        pump (300);
        EXPECT_EQ (dialog, nullptr);
    }
    pump (100);
    EXPECT_FALSE (rig.presetFile ("Never Saved").exists());
    EXPECT_EQ (desktop.getNumComponents(), before);
}

TEST (PresetMenuGui, ARealDialogAnsweredWithReturnSaves)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";

    test::MenuRig rig;
    auto editor = std::make_unique<PresetEditor> (rig.makeAdapter (true));
    Window window (*editor);

    editor->menu.handleMenuResult (10001);
    pump (200);
    ASSERT_EQ (editor->menu.openAlerts.size(), 1u);
    auto* alert = dynamic_cast<juce::AlertWindow*> (editor->menu.openAlerts[0].get());
    ASSERT_NE (alert, nullptr);
    alert->getTextEditor ("name")->setText ("Through Return");
    alert->exitModalState (1);
    pump (300);

    EXPECT_TRUE (rig.presetFile ("Through Return").existsAsFile());
    EXPECT_EQ (editor->menu.currentName, "Through Return");
    editor.reset();
    pump (100);
}
