#pragma once

#include "tests/support/TempFolder.h"

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace talvane::test
{
// A standalone program started as a user starts it, with a fresh home folder
// for its settings, on the X display named by DISPLAY. Ended when destroyed.
class StandaloneProgram
{
public:
    explicit StandaloneProgram (const juce::File& program);
    ~StandaloneProgram();

    bool isRunning() const noexcept { return pid > 0; }

    // Waits up to `ms` for a viewable window titled exactly `title`; 0 when
    // none appeared or the program ended first.
    unsigned long waitForWindow (const char* title, int ms);

    // Closes the window the way a window manager's close button does and
    // waits up to `ms` for the program to end: its wait status, or -1 when it
    // had to be killed.
    int closeAndWait (unsigned long window, int ms);

    StandaloneProgram (const StandaloneProgram&) = delete;
    StandaloneProgram& operator= (const StandaloneProgram&) = delete;

private:
    void kill();

    TempFolder home;
    void* display = nullptr;
    pid_t pid = -1;
};
} // namespace talvane::test
