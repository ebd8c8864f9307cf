// The tooltip window follows the pointer over a real window. Needs a display
// and runs alone: it moves the display's pointer.

#include "shared/services/settings/SharedSettingsFile.h"
#include "shared/ui/editor/GlassTooltipLookAndFeel.h"
#include "shared/ui/editor/TooltipHost.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Pointer.h"

#include <gtest/gtest.h>

using namespace vantor4::ui;
using Settings = vantor4::ui::detail::SharedSettingsFile;

TEST (TooltipHost, TheTooltipWindowLivesWhileThePointerIsOverTheEditor)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    Settings::setValue (Settings::instance(), "showTooltips", true);
    juce::Component editor;
    juce::TextButton button ("Mix");
    button.setTooltip (juce::String::fromUTF8 ("Mix \xe2\x80\x94 wet and dry balance"));
    button.setBounds (100, 100, 120, 40);
    editor.addAndMakeVisible (button);
    TooltipHost host (editor);
    editor.setOpaque (true);
    editor.setBounds (100, 100, 400, 300);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true); // tips show only in the active application

    const auto moveTo = [] (juce::Point<int> p, double seconds)
    {
        talvane::test::movePointerTo (p.x, p.y);
        talvane::test::runMessagesFor (seconds);
    };

    moveTo ({ 20, 20 }, 0.5);
    EXPECT_EQ (host.window, nullptr);

    // Over the button long enough: the window exists and shows the tip.
    moveTo (button.getScreenBounds().getCentre(), 0.1);
    moveTo (button.getScreenBounds().getCentre() + juce::Point<int> (2, 0), 1.5);
    ASSERT_NE (host.window, nullptr);
    EXPECT_EQ (host.window->getParentComponent(), &editor);
    EXPECT_FALSE (host.window->isOpaque());
    EXPECT_NE (dynamic_cast<GlassTooltipLookAndFeel*> (&host.window->getLookAndFeel()), nullptr);
    EXPECT_TRUE (host.window->isVisible());

    // From the button to the editor's panel stays inside; leaving the editor ends it.
    moveTo (editor.getScreenBounds().getCentre() + juce::Point<int> (80, 60), 0.3);
    EXPECT_NE (host.window, nullptr);
    moveTo ({ 20, 20 }, 0.3);
    EXPECT_EQ (host.window, nullptr);

    // Switched off, the pointer over the editor makes no window.
    host.setTooltipsEnabled (false);
    moveTo (editor.getScreenBounds().getCentre(), 0.3);
    EXPECT_EQ (host.window, nullptr);
    host.setTooltipsEnabled (true);
    EXPECT_NE (host.window, nullptr);

    editor.removeFromDesktop();
}
