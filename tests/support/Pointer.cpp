/*
 * Moves the X pointer over one connection, opened on first use and kept.
 */
#include "tests/support/Pointer.h"

#include <X11/Xlib.h>

namespace talvane::test
{
bool movePointerTo (int x, int y)
{
    static Display* const display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    XWarpPointer (display, 0, DefaultRootWindow (display), 0, 0, 0, 0, x, y);
    // The warp may sit queued until this flushes it and waits for the server.
    XSync (display, False);
    return true;
}
} // namespace talvane::test
