// Whether a window embedded in another window (a plug-in's editor in its
// host's) is minimised is answered without a request to the X server; a
// top-level window still asks. Needs a display.

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

// Xlib's headers last: their macros (None, Bool) break gtest's.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct PlainWindow : juce::Component
{
    PlainWindow (int width, int height)
    {
        setOpaque (true);
        setSize (width, height);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// The requests the message thread's connection sends while asking.
unsigned long requestsToAskMinimised (juce::ComponentPeer& peer, bool& minimised)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto before = NextRequest (display);
    minimised = peer.isMinimised();
    return NextRequest (display) - before;
}
} // namespace

TEST (EmbeddedWindow, SaysItIsNotMinimisedWithoutARoundTrip)
{
    PlainWindow host (400, 300);
    host.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    host.setVisible (true);
    PlainWindow editor (200, 100);
    editor.addToDesktop (0, host.getWindowHandle());
    editor.setVisible (true);
    talvane::test::runMessagesFor (0.5);
    ASSERT_NE (host.getPeer(), nullptr);
    ASSERT_NE (editor.getPeer(), nullptr);

    bool minimised = true;
    EXPECT_EQ (requestsToAskMinimised (*editor.getPeer(), minimised), 0u);
    EXPECT_FALSE (minimised);
    EXPECT_TRUE (editor.isShowing());

    EXPECT_GE (requestsToAskMinimised (*host.getPeer(), minimised), 1u);
    EXPECT_FALSE (minimised);
}
