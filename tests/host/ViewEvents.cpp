/*
 * Sends synthetic mouse and key events to X windows with XSendEvent, over a display connection
 * opened and closed within each call. A press or release goes to one window, found by following
 * first children down from the host's window; clicks and typed keys go to the host's window and
 * everything below it, gathered beforehand by a recursive walk. Clicks and keys pump the message
 * loop after each half, while a single press or release leaves the pumping to its caller.
 */
#include "tests/host/ViewEvents.h"

#include "tests/host/EditorWindow.h"

#include <vector>

// Xlib last: its macros must not meet the declarations above; this file is
// compiled outside the batches for the same reason.
#include <X11/Xlib.h>

namespace talvane::test
{
namespace
{
// Every window below `root` (the host's window and the plug-in's view).
void collectWindows (Display* display, Window root, std::vector<Window>& out)
{
    Window parent = 0, rootReturn = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, root, &rootReturn, &parent, &children, &count) == 0)
        return;
    // Depth first, each window ahead of its own children: a root holding A (with child A1) and B
    // gives A, A1, B. The root itself is not added, so callers put it in the list first.
    for (unsigned int i = 0; i < count; ++i)
    {
        out.push_back (children[i]);
        collectWindows (display, children[i], out);
    }
    if (children != nullptr)
        XFree (children);
}
} // namespace

bool pressInView (unsigned long hostWindow, int x, int y, bool press)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    Window current = (Window)hostWindow;
    // Ends at the first window without children, or where the query fails; a host window with
    // nothing inside it gets the event itself.
    for (;;)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, current, &root, &parent, &children, &count) == 0 || count == 0)
        {
            if (children != nullptr)
                XFree (children);
            break;
        }
        current = children[0];
        XFree (children);
    }
    XEvent event{};
    event.xbutton.type = press ? ButtonPress : ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = current;
    event.xbutton.root = DefaultRootWindow (display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    // X reports the buttons held just before the event, so the press carries none and the release
    // carries the left button.
    event.xbutton.state = press ? 0 : Button1Mask;
    event.xbutton.same_screen = True;
    event.xbutton.time = CurrentTime;
    XSendEvent (display, current, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
    if (!press)
    {
        // The pointer leaves again, so no hover look or tooltip stays behind.
        XEvent leave{};
        leave.xcrossing.type = LeaveNotify;
        leave.xcrossing.display = display;
        leave.xcrossing.window = current;
        leave.xcrossing.root = DefaultRootWindow (display);
        leave.xcrossing.x = -20;
        leave.xcrossing.y = -20;
        leave.xcrossing.mode = NotifyNormal;
        leave.xcrossing.same_screen = True;
        leave.xcrossing.time = CurrentTime;
        XSendEvent (display, current, True, LeaveWindowMask, &leave);
    }
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}

bool clickInWindows (unsigned long hostWindow, int x, int y)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    // Collected once, before the press, so the release reaches the same windows even if the press
    // opens or reorders some.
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
            // Not translated per window: a click at (30, 40) lands on a child placed at (10, 20)
            // at the host's point (40, 60).
            e.x = x;
            e.y = y;
            e.button = Button1;
            XSendEvent (display, w, True, press ? ButtonPressMask : ButtonReleaseMask, (XEvent*)&e);
        }
        XFlush (display);
        pumpMessages (60);
    }
    XCloseDisplay (display);
    return true;
}

bool typeKeyInWindows (unsigned long hostWindow, unsigned long keySym)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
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
            // A key event carries a keycode, not a symbol, so the symbol goes through the server's
            // current keyboard mapping.
            e.keycode = XKeysymToKeycode (display, (KeySym)keySym);
            XSendEvent (display, w, True, press ? KeyPressMask : KeyReleaseMask, (XEvent*)&e);
        }
        XFlush (display);
        pumpMessages (60);
    }
    XCloseDisplay (display);
    return true;
}
} // namespace talvane::test
