#pragma once

namespace talvane::test
{
// A left button press (or release) at a point of the plug-in's own view
// inside a host window, sent to that view's X window (the innermost one, first
// children down) as the server would send it; a release is followed by the
// pointer leaving the view. False without a display.
bool pressInView (unsigned long hostWindow, int x, int y, bool press);
} // namespace talvane::test
