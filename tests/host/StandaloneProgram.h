#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace talvane::test
{
// A built standalone program run as a person starts it: in a child process
// with a home folder of its own, its window found by title on the X display
// and closed the way a window manager's close button does.
class StandaloneProgram
{
public:
    // Starts the program; HOME points at `home` so it keeps its settings there.
    StandaloneProgram (const char* program, const juce::File& home);

    // Kills the program if it still runs.
    ~StandaloneProgram();

    bool started() const noexcept { return pid > 0; }

    // Waits up to `ms` for a viewable top-level window titled exactly
    // `title`; its X id, or 0 (also when the program ended first).
    unsigned long waitForWindow (void* display, const char* title, int ms);

    // Asks the window to close, as WM_DELETE_WINDOW does.
    static void requestClose (void* display, unsigned long window);

    // Waits up to `ms` for the program to end; its wait status, or -1 (then
    // it is killed).
    int waitForExit (int ms);

private:
    pid_t pid = -1;
};
} // namespace talvane::test
