#pragma once

#include <functional>

// Xlib's display, declared here so that tests include Xlib after GoogleTest
// (its macros collide with GoogleTest's names).
struct _XDisplay;

namespace talvane::test
{
struct StandaloneRun
{
    bool windowAppeared = false;
    bool quitAfterClose = false; // ended by itself after its window was asked to close
    int status = -1;             // its wait status

    // Ended by returning 0 from main (not by a signal or an error code).
    bool exitedNormally() const;
};

// Starts a standalone program with a fresh HOME on the current display, waits
// up to 30 s for its window titled `title`, calls whileShown with it, asks the
// window to close as a window manager's close button does and waits up to
// 20 s for the program to end (killing it otherwise).
StandaloneRun runStandalone (const char* program, const char* title,
                             const std::function<void (_XDisplay* display, unsigned long window)>& whileShown);
} // namespace talvane::test
