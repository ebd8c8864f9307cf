#pragma once

#include <juce_graphics/juce_graphics.h>

namespace talvane::test
{
// A built standalone program started as a user starts it, with its own home
// folder, on the test's X display (run under Xvfb with a window manager).
// Tests wait for its window and close it as a window manager's close button
// does. The destructor kills a program that is still running.
class StandaloneProgram
{
public:
    StandaloneProgram (const char* program, const juce::File& home);
    ~StandaloneProgram();

    StandaloneProgram (const StandaloneProgram&) = delete;
    StandaloneProgram& operator= (const StandaloneProgram&) = delete;

    // False without a display or when the program could not be started.
    bool isStarted() const noexcept { return display != nullptr && pid > 0; }

    // Waits up to `ms` for a viewable window titled exactly `title`; its id,
    // or 0 when none appeared or the program ended first.
    unsigned long waitForWindow (const char* title, int ms);

    juce::Rectangle<int> windowSize (unsigned long window);

    // Asks the window to close and waits up to `ms` for the program to end;
    // its wait status, or -1 when it did not end (it is then killed).
    int closeAndWait (unsigned long window, int ms);

private:
    void* display = nullptr;
    int pid = -1;
};
} // namespace talvane::test
