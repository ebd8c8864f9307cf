#include "tests/support/TempFolder.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{
// A crash in any thread (a loaded plug-in's among them) writes the thread's
// name and its stack to stderr before the process dies of the signal as
// before, so that a rare crash in a CI log can be placed (frames in a
// plug-in show as its file and offset, for addr2line on the same build).
void reportCrash (int signal)
{
    char name[32] = {};
    ::prctl (PR_GET_NAME, name, 0, 0, 0);
    const char head[] = "\n*** fatal signal in thread \"";
    [[maybe_unused]] auto written = ::write (STDERR_FILENO, head, sizeof (head) - 1);
    written = ::write (STDERR_FILENO, name, ::strnlen (name, sizeof (name) - 1));
    written = ::write (STDERR_FILENO, "\"; stack:\n", 10);
    void* frames[64];
    ::backtrace_symbols_fd (frames, ::backtrace (frames, 64), STDERR_FILENO);
    ::raise (signal); // the handler was reset: the default action ends the process
}

void reportCrashes()
{
    void* warmUp[1];
    ::backtrace (warmUp, 1); // loads the unwinder now, not inside the handler
    struct sigaction action = {};
    action.sa_handler = reportCrash;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset (&action.sa_mask);
    for (const int signal : { SIGSEGV, SIGBUS, SIGILL, SIGFPE })
        ::sigaction (signal, &action, nullptr);
}
} // namespace

// Every test process gets its own application-data folder, so no test reads
// or writes the real user's settings or presets.
int main (int argc, char** argv)
{
    const auto appData = talvane::test::makeUniqueTempFolder ("talvane-appdata");
    ::setenv ("XDG_CONFIG_HOME", appData.getFullPathName().toRawUTF8(), 1);

    talvane::test::tolerateXErrors();
    reportCrashes();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    appData.deleteRecursively();
    return result;
}
