/*
 * Sends a synthetic button event to the innermost window under a host window. Every call opens and
 * closes its own display connection, so a press and its release share no state.
 */
#include "tests/products/daskel/ui/ViewClick.h"

// Xlib alone here: its macros must not meet other sources.
#include <X11/Xlib.h>

namespace talvane::test
{
bool pressInView (unsigned long hostWindow, int x, int y, bool press)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    Window current = (Window)hostWindow;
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
        // Read before the list is freed, since Xlib allocates it and leaves freeing it to the
        // caller. The descent ends at a window without children or at a failed query.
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
    // X reports the buttons as they were just before the event: none for a press, button 1 held
    // for a release.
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
    // Waits until the server has processed the events before the connection is closed.
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}
} // namespace talvane::test
