#pragma once

// Mouse and key events sent to a hosted plug-in's view on the X display, as
// the server would deliver them. Each opens its own display connection; all
// are false without a display.
namespace talvane::test
{
// A left button press (or release) at a point of the plug-in's own view
// inside a host window, sent to that view's X window (the innermost one, first
// children down); a release is followed by the pointer leaving the view.
bool pressInView (unsigned long hostWindow, int x, int y, bool press);

// A left click at a point of the host's window and of every window inside it
// (the plug-in's view sits at the window's origin), as a user clicks before
// typing.
bool clickInWindows (unsigned long hostWindow, int x, int y);

// One key typed (pressed, then released) into the host's window and every
// window inside it, as the server delivers it to the focused view. `keySym`
// is an X key symbol (Latin-1 characters are their own symbols).
bool typeKeyInWindows (unsigned long hostWindow, unsigned long keySym);
} // namespace talvane::test
