/*
 * Runs a program as a child process and watches it from outside over a separate X connection. The
 * display is opened before the fork, so nothing is launched without one. A caller waits for a
 * window by title, then asks that window to close and collects the exit status. Each path that
 * reaps the child sets pid to -1, so later calls neither signal nor wait for an id the system may
 * have reused.
 */
#include "tests/host/StandaloneProgram.h"
#include "tests/support/XErrors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace talvane::test
{
namespace
{
// A viewable window at or below `root` whose title is exactly `title`, or 0.
Window findViewableWindow (Display* display, Window root, const char* title)
{
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A window can vanish between being listed and being queried; the query then fails and counts
    // as no match.
    if (XQueryTree (display, root, &rootReturn, &parent, &children, &count) == 0)
        return 0;

    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        // WM_NAME may be UTF-8 encoded, which XFetchName refuses; the title is ASCII.
        XTextProperty name{};
        if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
        {
            XWindowAttributes attributes{};
            const bool matches =
                name.nitems == std::strlen (title) && std::memcmp (name.value, title, name.nitems) == 0;
            if (matches && XGetWindowAttributes (display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree (name.value);
        }
        // Window managers often put a program's window inside a frame of their own, so looking at
        // the root's direct children is not enough.
        if (found == 0)
            found = findViewableWindow (display, children[i], title);
    }

    if (children != nullptr)
        XFree (children);
    return found;
}

void requestClose (Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    // Xlib buffers requests, and closeAndWait only polls the process afterwards, so without the
    // flush the message could stay unsent.
    XFlush (display);
}
} // namespace

StandaloneProgram::StandaloneProgram (const juce::File& program)
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    tolerateXErrors();

    const auto path = program.getFullPathName();
    pid = fork();
    if (pid == 0)
    {
        setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
        execl (path.toRawUTF8(), path.toRawUTF8(), (char*)nullptr);
        // Reached only when execl fails. _exit ends the forked copy without running the test
        // process's exit handlers or flushing its buffers a second time.
        _exit (127);
    }
}

StandaloneProgram::~StandaloneProgram()
{
    kill();
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

void StandaloneProgram::kill()
{
    if (pid <= 0)
        return;
    ::kill (pid, SIGKILL);
    int status = 0;
    // Reaps the child, which would otherwise remain a zombie.
    waitpid (pid, &status, 0);
    pid = -1;
}

unsigned long StandaloneProgram::waitForWindow (const char* title, int ms)
{
    auto* d = static_cast<Display*> (display);
    for (int waited = 0; waited < ms && isRunning(); waited += 100)
    {
        int status = 0;
        // A program that exits early is reaped here, which ends the wait before ms is used up.
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            break;
        }
        if (const auto window = findViewableWindow (d, DefaultRootWindow (d), title))
            return window;
        usleep (100 * 1000);
    }
    return 0;
}

int StandaloneProgram::closeAndWait (unsigned long window, int ms)
{
    if (!isRunning())
        return -1;

    requestClose (static_cast<Display*> (display), window);
    for (int waited = 0; waited < ms; waited += 50)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            // This is the raw wait status, not the exit code: on Linux an exit code of 3 arrives
            // as 768, which WEXITSTATUS turns back into 3.
            return status;
        }
        usleep (50 * 1000);
    }
    // Still running at the deadline, so it is killed and reaped, and the result is the same -1 as
    // for a program that was not running.
    kill();
    return -1;
}
} // namespace talvane::test
