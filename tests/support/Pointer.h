#pragma once

namespace talvane::test
{
// Puts the display's pointer at a screen position at once, through a display
// connection of its own, so the move reaches the server even while the
// program's own connection has nothing else to send. Returns false without a
// display.
bool movePointerTo (int screenX, int screenY);
} // namespace talvane::test
