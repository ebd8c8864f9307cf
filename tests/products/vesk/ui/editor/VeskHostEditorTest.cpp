#include "tests/host/EditorSizesCheck.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/PluginHost.h"
#include "tests/host/WindowCapture.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Last: Xlib's macros would clash with the declarations above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace talvane::test;

namespace vesk_host_editor_test
{
// Every window below `root` (the host's window and the plug-in's view).
void collectWindows (Display* display, Window root, std::vector<Window>& out)
{
    Window parent = 0, rootReturn = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, root, &rootReturn, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
    {
        out.push_back (children[i]);
        collectWindows (display, children[i], out);
    }
    if (children != nullptr)
        XFree (children);
}

// Clicks at a point of the host's window and of the plug-in's view inside
// it (both at the window's origin), as a user does before typing.
void clickAt (unsigned long hostWindow, int x, int y)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    std::vector<Window> windows{ (Window)hostWindow };
    collectWindows (display, (Window)hostWindow, windows);
    for (const bool press : { true, false })
    {
        for (const auto w : windows)
        {
            XButtonEvent e{};
            e.type = press ? ButtonPress : ButtonRelease;
            e.display = display;
            e.window = w;
            e.root = DefaultRootWindow (display);
            e.time = CurrentTime;
            e.same_screen = True;
            e.x = x;
            e.y = y;
            e.button = Button1;
            e.state = press ? 0 : Button1Mask;
            XSendEvent (display, w, True, press ? ButtonPressMask : ButtonReleaseMask, (XEvent*)&e);
        }
        XFlush (display);
        pumpMessages (60);
    }
    XCloseDisplay (display);
}

// Types one key into the host's window and the plug-in's view inside it, as
// the display server would deliver it to the focused view.
void typeKey (unsigned long hostWindow, KeySym symbol)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    std::vector<Window> windows{ (Window)hostWindow };
    collectWindows (display, (Window)hostWindow, windows);
    for (const bool press : { true, false })
    {
        for (const auto w : windows)
        {
            XKeyEvent e{};
            e.type = press ? KeyPress : KeyRelease;
            e.display = display;
            e.window = w;
            e.root = DefaultRootWindow (display);
            e.time = CurrentTime;
            e.same_screen = True;
            e.keycode = XKeysymToKeycode (display, symbol);
            XSendEvent (display, w, True, press ? KeyPressMask : KeyReleaseMask, (XEvent*)&e);
        }
        XFlush (display);
        pumpMessages (60);
    }
    XCloseDisplay (display);
}

// The sizes a host asks for and those the window takes at 1280:860.
const std::vector<EditorSizeCase> sizeCases = { { "default", 0, 0, 1280, 860 },
                                                // 1120 / (1280 / 860) is 752.5: the host's constrainer rounds up.
                                                { "minimum", 800, 500, 1120, 753 },
                                                { "wide-1600", 1600, 1075, 1600, 1075 },
                                                { "maximum", 2400, 1600, 1920, 1290 } };

const char* const pageNames[] = { "play", "voice", "source", "filter", "drive", "effects", "output", "motion" };
} // namespace vesk_host_editor_test

using namespace vesk_host_editor_test;

// The built VST3's window: its default size, both limits and 1600 wide, then
// the eight pages by their number keys at 1280 and 1920 wide, screenshots
// written as vesk-editor-<size>.png and vesk-editor-<width>-<page>.png.
TEST (VeskHostEditor, OpensResizesAndWalksThePagesByKey)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run with a window manager)";

    PluginHost host;
    juce::String error;
    auto plugin = host.load (bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR)), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (48000.0, 512);

    EditorCheckOptions options;
    options.minColours = 300;
    options.maxDominantShare = 0.6;
    options.viewFollows = true;
    options.whileOpen = [&] (EditorWindow& window, const EditorShot& shot)
    {
        for (const auto& size : { juce::Rectangle<int> (1280, 860), juce::Rectangle<int> (1920, 1290) })
        {
            EXPECT_EQ (window.requestSize (size.getWidth(), size.getHeight()), size);
            // Into the header between the sound title and the tuning tag.
            clickAt (window.nativeWindow(), size.getWidth() / 2, size.getHeight() / 40);
            for (int page = 0; page < 8; ++page)
            {
                typeKey (window.nativeWindow(), (KeySym)(XK_1 + page));
                shot (juce::String (size.getWidth()) + "-" + juce::String (page + 1) + "-" + pageNames[page], 300);
            }
            typeKey (window.nativeWindow(), XK_1);
        }
    };
    checkEditorSizes (*plugin, { 1280, 860 }, sizeCases, snapshotFolder ("VESK_SNAPSHOT_DIR"), "vesk-editor-", options);

    plugin->releaseResources();
    plugin.reset();
    tolerateXErrors();
    pumpMessages (200);
}
