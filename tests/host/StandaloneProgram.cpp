#include "tests/host/StandaloneProgram.h"

#include <X11/Xlib.h>

#include "tests/support/TempFolder.h"
#include "tests/support/XErrors.h"

#include <X11/Xatom.h>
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
// A viewable top-level window whose title is exactly `title`, or 0.
Window findViewableWindow (Display* display, Window root, const char* title)
{
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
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
        if (found == 0)
            found = findViewableWindow (display, children[i], title);
    }

    if (children != nullptr)
        XFree (children);
    return found;
}

// Asks the window to close the way a window manager's close button does.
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
    XFlush (display);
}

// Waits up to `ms` for the child to end; its wait status, or -1.
int waitForExit (pid_t pid, int ms)
{
    for (int waited = 0; waited < ms; waited += 50)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
            return status;
        usleep (50 * 1000);
    }
    return -1;
}
} // namespace

bool StandaloneRun::exitedNormally() const
{
    return status != -1 && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

StandaloneRun runStandalone (const char* program, const char* title,
                             const std::function<void (_XDisplay*, unsigned long)>& whileShown)
{
    StandaloneRun run;
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return run;
    tolerateXErrors();

    // The program keeps its settings in the user's home: give it a fresh one.
    TempFolder home;
    const pid_t pid = fork();
    if (pid < 0)
    {
        XCloseDisplay (display);
        return run;
    }
    if (pid == 0)
    {
        setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
        execl (program, program, (char*)nullptr);
        _exit (127);
    }

    Window window = 0;
    for (int waited = 0; waited < 30000 && window == 0; waited += 100)
    {
        if (waitpid (pid, &run.status, WNOHANG) == pid)
            break;
        window = findViewableWindow (display, DefaultRootWindow (display), title);
        if (window == 0)
            usleep (100 * 1000);
    }

    if (window == 0)
    {
        kill (pid, SIGKILL);
        waitpid (pid, &run.status, 0);
        XCloseDisplay (display);
        return run;
    }

    run.windowAppeared = true;
    whileShown (display, window);
    tolerateXErrors();

    requestClose (display, window);
    run.status = waitForExit (pid, 20000);
    run.quitAfterClose = run.status != -1;
    if (!run.quitAfterClose)
    {
        kill (pid, SIGKILL);
        waitpid (pid, &run.status, 0);
    }
    XCloseDisplay (display);
    return run;
}
} // namespace talvane::test
