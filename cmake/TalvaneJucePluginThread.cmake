# JUCE 7.0.5's plug-in client on Linux services its messages on a thread of
# its own until the host lends its run loop (when a window first opens), and
# that thread polls its queue every millisecond: a loaded plug-in without a
# window kept a few per cent of a core busy. Each VST3 deliverable compiles
# the client from a copy whose thread sleeps until a message or event arrives
# and is woken through a pipe of its own to stop (JUCE drops messages posted
# after its dispatch loop was told to stop, so a message cannot wake it). The copy is made from the installed JUCE at configure time;
# every other file of the client is the installed one.

set(TALVANE_JUCE_CLIENT_DIR "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(client_fix_dir "${CMAKE_BINARY_DIR}/juce-fixes/juce_audio_plugin_client")
set(thread_header "utility/juce_LinuxMessageThread.h")

file(READ "${TALVANE_JUCE_CLIENT_DIR}/${thread_header}" thread_text)

set(plugin_thread_ok TRUE)

# The thread owns a wake pipe, registered in the event loop, so that a stop
# wakes it even after the message manager has stopped taking messages.
talvane_juce_replace(thread_text plugin_thread_ok [==[
    MessageThread() : Thread ("JUCE Plugin Message Thread")
    {
        start();
    }

    ~MessageThread() override
    {
        MessageManager::getInstance()->stopDispatchLoop();
        stop();
    }
]==] [==[
    MessageThread() : Thread ("JUCE Plugin Message Thread")
    {
        MessageManager::getInstance();

        if (::pipe2 (wakePipe, O_NONBLOCK | O_CLOEXEC) == 0)
            LinuxEventLoop::registerFdCallback (wakePipe[0], [] (int fd)
            {
                char drained[16];
                while (::read (fd, drained, sizeof (drained)) > 0) {}
            });
        else
            wakePipe[0] = wakePipe[1] = -1;

        start();
    }

    ~MessageThread() override
    {
        MessageManager::getInstance()->stopDispatchLoop();
        stop();

        if (wakePipe[0] >= 0)
        {
            LinuxEventLoop::unregisterFdCallback (wakePipe[0]);
            ::close (wakePipe[0]);
            ::close (wakePipe[1]);
        }
    }
]==])

talvane_juce_replace(thread_text plugin_thread_ok [==[
    void stop()
    {
        signalThreadShouldExit();
        stopThread (-1);
    }
]==] [==[
    void stop()
    {
        signalThreadShouldExit();

        if (wakePipe[1] >= 0)
        {
            const char wake = 1;
            [[maybe_unused]] const auto written = ::write (wakePipe[1], &wake, 1);
        }

        stopThread (-1);
    }
]==])

# Asleep until a message, an event or the wake pipe arrives (without the pipe
# it keeps JUCE's polling).
talvane_juce_replace(thread_text plugin_thread_ok [==[
        while (! threadShouldExit())
        {
            if (! dispatchNextMessageOnSystemQueue (true))
                Thread::sleep (1);
        }
]==] [==[
        while (! threadShouldExit())
        {
            if (wakePipe[0] >= 0)
                dispatchNextMessageOnSystemQueue (false);
            else if (! dispatchNextMessageOnSystemQueue (true))
                Thread::sleep (1);
        }
]==])

talvane_juce_replace(thread_text plugin_thread_ok [==[
private:
    WaitableEvent threadInitialised;
]==] [==[
private:
    WaitableEvent threadInitialised;
    int wakePipe[2] = { -1, -1 };
]==])

talvane_juce_replace(thread_text plugin_thread_ok [==[
#if JUCE_LINUX || JUCE_BSD

namespace juce
{

// Implemented in juce_linux_Messaging.cpp
]==] [==[
#if JUCE_LINUX || JUCE_BSD

#include <fcntl.h>
#include <unistd.h>

namespace juce
{

// Implemented in juce_linux_Messaging.cpp
]==])

set(TALVANE_VST3_CLIENT_SOURCE "")
if(NOT plugin_thread_ok)
    message(STATUS "JUCE's plug-in message thread differs from 7.0.5's; compiled as installed")
else()
    file(CONFIGURE OUTPUT "${client_fix_dir}/${thread_header}" CONTENT "${thread_text}" @ONLY)
    configure_file("${TALVANE_JUCE_CLIENT_DIR}/VST3/juce_VST3_Wrapper.cpp" "${client_fix_dir}/VST3/juce_VST3_Wrapper.cpp" COPYONLY)
    configure_file("${TALVANE_JUCE_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp"
        "${client_fix_dir}/juce_audio_plugin_client_VST3.cpp" COPYONLY)
    set(TALVANE_VST3_CLIENT_SOURCE "${client_fix_dir}/juce_audio_plugin_client_VST3.cpp")
endif()

# Compiles a VST3 target's client from the copy: the copies find each other
# first, every other file in the installed client.
function(talvane_use_fixed_vst3_client target)
    if(NOT TALVANE_VST3_CLIENT_SOURCE)
        return()
    endif()
    talvane_compile_juce_copy(${target} "${TALVANE_JUCE_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp"
        "${TALVANE_VST3_CLIENT_SOURCE}" "${TALVANE_JUCE_CLIENT_DIR}" "${TALVANE_JUCE_CLIENT_DIR}/VST3")
endfunction()
