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
Display* asDisplay (void* d)
{
    return static_cast<Display*> (d);
}

// A viewable window below `root` whose title is exactly `title`, or 0.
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
        // WM_NAME may be UTF-8 encoded, which XFetchName refuses; the titles are ASCII.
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

// The child's wait status once it ended within `ms`, else -1.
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

StandaloneProgram::StandaloneProgram (const char* program, const juce::File& home)
{
    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    tolerateXErrors();

    pid = fork();
    if (pid == 0)
    {
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        execl (program, program, (char*)nullptr);
        _exit (127);
    }
}

StandaloneProgram::~StandaloneProgram()
{
    if (pid > 0)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
        }
    }
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

unsigned long StandaloneProgram::waitForWindow (const char* title, int ms)
{
    if (!isStarted())
        return 0;

    for (int waited = 0; waited < ms; waited += 100)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1; // ended on its own
            return 0;
        }
        if (const auto window =
                findViewableWindow (asDisplay (display), DefaultRootWindow (asDisplay (display)), title))
            return window;
        usleep (100 * 1000);
    }
    return 0;
}

juce::Rectangle<int> StandaloneProgram::windowSize (unsigned long window)
{
    XWindowAttributes attributes{};
    if (display == nullptr || XGetWindowAttributes (asDisplay (display), window, &attributes) == 0)
        return {};
    return { attributes.width, attributes.height };
}

int StandaloneProgram::closeAndWait (unsigned long window, int ms)
{
    if (!isStarted())
        return -1;

    auto* d = asDisplay (display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom (d, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (d, window, False, NoEventMask, &event);
    XFlush (d);

    const int status = waitForExit (pid, ms);
    if (status != -1)
        pid = -1;
    return status;
}
} // namespace talvane::test
