# JUCE 7.0.5's Timers are counted down by a thread of their own, which wakes
# when the first is due, posts a message through the message queue's socket
# and sleeps until the message thread has run the callbacks, then wakes again
# to count down: three thread wake-ups a tick beside the message thread's own,
# and with no timer at all it still woke ten times a second. A playing editor
# woke the message thread for its timers apart from its window's clock.
#
# On Linux the copy keeps the countdowns on a timerfd that the message loop
# polls beside the display and the window's clock: the kernel wakes the
# message thread's poll directly when the first timer is due, and timers due
# with the window's tick run in the same wake. The queue, the order of the
# callbacks, a period counted from the tick that ran it (in whole ms, as the
# thread counted) and the coalescing of late ticks are Timer's. The fd is made
# and registered with the message manager (before a plug-in's host can lend
# its run loop, whose handlers a new fd would make the plug-in register again)
# and goes with it. Without it (no timerfd, or a timer started before the
# message manager) the thread runs as installed. A tick sets the fd for the
# next timer without reading it first: setting a timerfd clears its
# expirations, one system call a tick fewer.
#
# The copy is made from the installed JUCE at configure time; every other file
# of the module is the installed one.

set(timer_file "timers/juce_Timer.cpp")
set(messaging_file "native/juce_linux_Messaging.cpp")

talvane_juce_read(juce_events "${timer_file}" timer_text)
talvane_juce_read(juce_events "${messaging_file}" messaging_text)

set(timer_clock_ok TRUE)

talvane_juce_replace(timer_text timer_clock_ok [==[
namespace juce
{

class Timer::TimerThread  : private Thread,
]==] [==[
#if JUCE_LINUX
 #include <sys/timerfd.h>
#endif

namespace juce
{

// The message loop's timerfd that Timers are due on (-1: none, the thread
// counts them down).
namespace LinuxTimerClock
{
   #if JUCE_LINUX
    static std::atomic<int> fd { -1 };

    static int64 nowNs()
    {
        timespec t {};
        ::clock_gettime (CLOCK_MONOTONIC, &t);
        return (int64) t.tv_sec * 1000000000 + t.tv_nsec;
    }

    // The time the fd is set for, until it fires (-1: not set).
    static std::atomic<int64> armedNs { -1 };

    // Fires at a CLOCK_MONOTONIC time (at once if past); 0 disarms. Setting
    // the time it is already set for is skipped: each setting reprograms the
    // kernel's timer, and a tick sets the same time twice.
    static void arm (int64 dueNs)
    {
        if (fd < 0 || armedNs.exchange (dueNs) == dueNs)
            return;

        itimerspec spec {};
        spec.it_value.tv_sec = (time_t) (dueNs / 1000000000);
        spec.it_value.tv_nsec = (long) (dueNs % 1000000000);
        ::timerfd_settime (fd, TFD_TIMER_ABSTIME, &spec, nullptr);
    }

    static bool isOpen()    { return fd >= 0; }
   #else
    static int64 nowNs()    { return 0; }
    static void arm (int64) {}
    static bool isOpen()    { return false; }
   #endif
}

class Timer::TimerThread  : private Thread,
]==])

# No thread is started on the clock.
talvane_juce_replace(timer_text timer_clock_ok [==[
    TimerThread()  : Thread ("JUCE Timer")
    {
        timers.reserve (32);
        triggerAsyncUpdate();
    }

    ~TimerThread() override
    {
        cancelPendingUpdate();
]==] [==[
    TimerThread()  : Thread ("JUCE Timer")
    {
        timers.reserve (32);

        if (! onClock)
            triggerAsyncUpdate();
    }

    ~TimerThread() override
    {
        if (onClock)
            LinuxTimerClock::arm (0);

        cancelPendingUpdate();
]==])

# The clock's tick, and any caller of callPendingTimersSynchronously, counts
# down, runs what is due and sets the fd for the next.
talvane_juce_replace(timer_text timer_clock_ok [==[
    void callTimersSynchronously()
    {
        if (! isThreadRunning())
]==] [==[
    void callTimersSynchronously()
    {
        if (onClock)
        {
            countDown();
            callTimers();
            notify();
            return;
        }

        if (! isThreadRunning())
]==])

# A timer's next period counts from its tick: the countdowns are brought
# forward first, so a callback that held the message thread is not counted
# against the period of a timer that runs after it.
talvane_juce_replace(timer_text timer_clock_ok [==[
            auto* timer = first.timer;
            first.countdownMs = timer->timerPeriodMs;
]==] [==[
            auto* timer = first.timer;

            if (onClock)
                countDown();

            first.countdownMs = timer->timerPeriodMs;
]==])

# A timer started or restarted counts its period from then: the countdowns are
# brought forward before its own is set. (The thread counted it from its last
# round, so a timer started a while after one came early, and a restart within
# the first millisecond of a countdown changed nothing.)
talvane_juce_replace(timer_text timer_clock_ok [==[
        auto pos = timers.size();

        timers.push_back ({ t, t->timerPeriodMs });
]==] [==[
        if (onClock)
            countDown();

        auto pos = timers.size();

        timers.push_back ({ t, t->timerPeriodMs });
]==])
talvane_juce_replace(timer_text timer_clock_ok [==[
        auto lastCountdown = timers[pos].countdownMs;
        auto newCountdown = t->timerPeriodMs;
]==] [==[
        if (onClock)
            countDown();

        auto lastCountdown = timers[pos].countdownMs;
        auto newCountdown = t->timerPeriodMs;
]==])

# Whatever woke the thread after a change of the queue sets the fd instead.
talvane_juce_replace(timer_text timer_clock_ok [==[
    int getTimeUntilFirstTimer (int numMillisecsElapsed)
    {
]==] [==[
    // Countdowns are kept against clockNs, brought forward in whole ms as the
    // thread's were.
    void countDown()
    {
        const LockType::ScopedLockType sl (lock);

        const auto elapsedMs = (int) jmin ((LinuxTimerClock::nowNs() - clockNs) / 1000000, (int64) 1 << 30);
        clockNs += (int64) elapsedMs * 1000000;

        for (auto& t : timers)
            t.countdownMs -= elapsedMs;
    }

    // The thread's wake-up (it then counts down and waits for the first), or
    // on the clock the fd set for the first.
    void notify()
    {
        if (! onClock)
        {
            Thread::notify();
            return;
        }

        const LockType::ScopedLockType sl (lock);
        countDown();
        LinuxTimerClock::arm (timers.empty() ? 0 : jmax ((int64) 1, clockNs + (int64) timers.front().countdownMs * 1000000));
    }

    const bool onClock = LinuxTimerClock::isOpen();
    int64 clockNs = LinuxTimerClock::nowNs();

    int getTimeUntilFirstTimer (int numMillisecsElapsed)
    {
]==])

# The fd is made with the message manager and goes with it.
talvane_juce_replace(timer_text timer_clock_ok [==[
Timer::TimerThread* Timer::TimerThread::instance = nullptr;
Timer::TimerThread::LockType Timer::TimerThread::lock;
]==] [==[
Timer::TimerThread* Timer::TimerThread::instance = nullptr;
Timer::TimerThread::LockType Timer::TimerThread::lock;

#if JUCE_LINUX
namespace LinuxTimerClock
{
    static void open()
    {
        const auto made = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);

        if (made < 0)
            return;

        // The fd is not read: setting it again clears its expirations as a
        // read would, and every tick sets it (for the next timer, or off).
        LinuxEventLoop::registerFdCallback (made, [] (int)
        {
            armedNs = -1;

            // Keeps Time::getApproximateMillisecondCounter current, as the
            // thread's rounds did.
            Time::getMillisecondCounter();
            Timer::callPendingTimersSynchronously();

            // No timer queue (none was ever started) set it: it goes off.
            if (armedNs == -1)
                arm (0);
        });

        fd = made;
    }

    static void close()
    {
        const auto f = fd.exchange (-1);
        armedNs = -1;

        if (f >= 0)
        {
            LinuxEventLoop::unregisterFdCallback (f);
            ::close (f);
        }
    }
}
#endif
]==])

talvane_juce_replace(messaging_text timer_clock_ok [==[
    InternalRunLoop::getInstance();
    InternalMessageQueue::getInstance();
}

void MessageManager::doPlatformSpecificShutdown()
{
    InternalMessageQueue::deleteInstance();
]==] [==[
    InternalRunLoop::getInstance();
    InternalMessageQueue::getInstance();
   #if JUCE_LINUX
    LinuxTimerClock::open();
   #endif
}

void MessageManager::doPlatformSpecificShutdown()
{
   #if JUCE_LINUX
    LinuxTimerClock::close();
   #endif
    InternalMessageQueue::deleteInstance();
]==])

if(NOT timer_clock_ok)
    message(STATUS "JUCE's Timer or Linux message loop differs from 7.0.5's; timers keep their thread")
else()
    talvane_juce_write(juce_events "${timer_file}" "${timer_text}")
    talvane_juce_write(juce_events "${messaging_file}" "${messaging_text}")
endif()
