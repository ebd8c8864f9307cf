#include "tests/host/StandaloneProgram.h"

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
        // WM_NAME may be UTF-8 encoded, which XFetchName refuses.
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
} // namespace

StandaloneProgram::StandaloneProgram (const char* program, const juce::File& home)
{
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
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
}

unsigned long StandaloneProgram::waitForWindow (void* display, const char* title, int ms)
{
    auto* x = static_cast<Display*> (display);
    for (int waited = 0; waited < ms && pid > 0; waited += 100)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return 0;
        }
        if (const auto window = findViewableWindow (x, DefaultRootWindow (x), title))
            return window;
        usleep (100 * 1000);
    }
    return 0;
}

void StandaloneProgram::requestClose (void* display, unsigned long window)
{
    auto* x = static_cast<Display*> (display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom (x, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (x, window, False, NoEventMask, &event);
    XFlush (x);
}

int StandaloneProgram::waitForExit (int ms)
{
    for (int waited = 0; waited < ms && pid > 0; waited += 50)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return status;
        }
        usleep (50 * 1000);
    }
    return -1;
}
} // namespace talvane::test
