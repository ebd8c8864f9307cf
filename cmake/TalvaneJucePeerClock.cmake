# JUCE 7.0.5's Linux window runs a vertical-blank timer (100 Hz when the
# display reports no refresh rate) for as long as the window exists, so every
# open editor wakes the host's message thread 100 times a second with nothing
# to draw. The module library compiles juce_gui_basics from a copy whose
# window slows that clock to once a second while no vertical-blank listener
# is attached and nothing waits to be painted or blitted, and stops it once
# the back buffer is released (JUCE releases it after 3 s unused) or kept (a
# shown window keeps one of its size); a repaint or a new listener brings the
# full rate back.
#
# The same copy stops the desktop's pointer poll that every text field kept
# running: each registered a global mouse listener, which makes the desktop
# ask the X server for the pointer ten times a second, though all the field
# takes from it is whether the last click was its own, and only while clicks
# outside dismiss the virtual keyboard. A field now registers only then.
#
# And a text field's caret no longer blinks for ever: its timer (2.6 ticks a
# second) ran from the first time the caret was placed, focused or not, so a
# window with a dozen value boxes woke 30 times a second for carets nobody
# saw. The caret's timer now stops once its field has lost the keyboard focus;
# focus coming back places the caret again, which starts it.
#
# The window's repaint manager no longer clears each repaint rectangle of its
# back buffer before painting when nothing can show through: the window is not
# semi-transparent and the component it shows is opaque (promises to paint
# every pixel of its bounds), as a plug-in view's content component and a
# standalone window are. The clear cost each editor several per cent of the
# message thread while playing; anything else is cleared as before, and now
# also on a display without shared memory, whose back buffer has no alpha
# channel: JUCE left it uncleared there, so what a non-opaque component painted
# over part of itself added up over the last picture.
#
# The window's clock ticks from a timerfd in the message loop's poll instead of
# a juce::Timer: each Timer tick wakes JUCE's timer thread, which posts a
# message through a socket and sleeps until the message thread has run it, so
# a 100 Hz clock cost three thread wake-ups a tick on top of the message
# thread's own (a per cent and more of a core beside the message thread while
# an editor plays). The kernel now wakes the message thread's poll directly;
# the rates, the restarts and the coalescing of late ticks are Timer's.
#
# A repaint puts each rectangle of its region to the window with XShmPutImage,
# and each put asked the server for a completion event: five to ten events a
# frame, most waking the message thread on their own. Only the last put of a
# repaint asks now; the server runs a client's requests in order, so its event
# says that every put is done, and the back buffer is free again as before.
# The puts are flushed to the server with the last: Xlib kept them until the
# next tick looked for the completion event, so a repaint showed a tick late
# and the tick after it found the back buffer still taken.
#
# A small repaint (a readout or a meter's strip, at most 16 KB of pixels) is
# sent in its put requests (XPutImage) rather than from shared memory: Xlib
# has copied the pixels out when the put returns, so the back buffer is free
# at once and no completion event is asked for. That event came after the
# message thread had gone back to sleep and woke it a second time for each
# painted frame. Through the socket a repaint costs about a microsecond a
# kilobyte, so a larger one, whose copy would cost more than the wake-up,
# keeps the shared-memory put and its event.
#
# A window's only vertical-blank listener can say it wants no tick for a while
# (skipVerticalBlanksFor): an editor's frame clock takes every other tick of
# the 100 Hz clock a display without a refresh rate gets, and each tick it
# turned away still woke the message thread. Those ticks are skipped; a
# repaint, a second listener or a region left to paint brings the next tick
# on the clock's period back, so nothing is painted later than before.
# The clock's period is told too (verticalBlankIntervalMs), so that a step
# of the editor's own (an analyser's 16 ms) can ride the tick its repaint
# would have waited for where the clock ticks at least once per step.
#
# A tick no longer reads the clock's timerfd: the tick ends by setting the fd
# for the next one (or off), which clears its expirations as the read did, so
# each tick makes one system call fewer. And a tick after a shared-memory put
# looks for completion events only while one is awaited: looking again once
# the last had come read the display's socket twice to find nothing.
#
# The copy is made from the installed JUCE at configure time; every other file
# of the module is the installed one.

set(windowing "native/juce_linux_Windowing.cpp")
set(attachment "windows/juce_VBlankAttachement.cpp")
set(text_editor "widgets/juce_TextEditor.cpp")
set(caret "keyboard/juce_CaretComponent.cpp")
set(x_window_system "native/x11/juce_linux_XWindowSystem.cpp")

talvane_juce_read(juce_gui_basics "${windowing}" windowing_text)
talvane_juce_read(juce_gui_basics "${attachment}" attachment_text)
talvane_juce_read(juce_gui_basics "${text_editor}" text_editor_text)
talvane_juce_read(juce_gui_basics "${caret}" caret_text)
talvane_juce_read(juce_gui_basics "${x_window_system}" x_window_system_text)

set(peer_clock_ok TRUE)

# A repaint wakes the clock.
talvane_juce_replace(windowing_text peer_clock_ok [==[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }
]==] [==[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));

        startVBlankClock();
    }
]==])

# A component repaints itself as it grows before it sets its window's bounds,
# so the repaint it asks for is cut to the old size and the rest waited for
# the server's expose events; under a window manager that resizes the window
# late, or not at all while the host's window is smaller, the grown part
# stayed unpainted until something else repainted it. A window that grows
# from a size it had repaints what it grew by as its bounds are set.
talvane_juce_replace(windowing_text peer_clock_ok [==[
    void forceSetBounds (const Rectangle<int>& correctedNewBounds, bool isNowFullScreen)
    {
        bounds = correctedNewBounds;
]==] [==[
    void forceSetBounds (const Rectangle<int>& correctedNewBounds, bool isNowFullScreen)
    {
        const auto oldArea = bounds.withZeroOrigin();
        bounds = correctedNewBounds;

        if (! oldArea.isEmpty() && ! oldArea.contains (bounds.withZeroOrigin()))
        {
            RectangleList<int> grown (bounds.withZeroOrigin());
            grown.subtract (oldArea);

            for (const auto& r : grown)
                repaint (r);
        }
]==])

# The repaint manager says when it has nothing left to do.
talvane_juce_replace(windowing_text peer_clock_ok [==[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }
]==] [==[
        void repaint (Rectangle<int> area)
        {
            regionsNeedingRepaint.add (area * peer.currentScaleFactor);
        }

        // Nothing waits to be painted or blitted.
        bool isIdle() const
        {
            return regionsNeedingRepaint.isEmpty()
                && XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) == 0;
        }

        // The back buffer waits for its release: kept while it covers a
        // shown window, see keepsImage().
        bool holdsImage() const { return ! image.isNull() && ! keepsImage(); }
]==])

# The clock stops once idle with nobody listening.
talvane_juce_replace(windowing_text peer_clock_ok [==[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }
]==] [==[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        // With nobody listening and nothing to paint, the clock ticks once a
        // second until the back buffer is released, then stops.
        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->isIdle()))
        {
            if (repainter != nullptr && repainter->holdsImage())
                vBlankManager.startTimer (1000);
            else
                vBlankManager.stopTimer();
        }
    }

    void startVBlankClock()
    {
        if (vBlankManager.getTimerInterval() != 1000 / vBlankHz)
            vBlankManager.startTimerHz (vBlankHz);
    }

    int vBlankHz = 100;
]==])

# The rate is kept for restarts, and compared as an interval (the installed
# code compares the interval in ms with the rate in Hz and restarts the timer
# on every move).
talvane_juce_replace(windowing_text peer_clock_ok [==[
            if (vBlankManager.getTimerInterval() != frequencyToUse)
                vBlankManager.startTimerHz (frequencyToUse);
]==] [==[
            vBlankHz = frequencyToUse;

            if (vBlankManager.getTimerInterval() != 1000 / frequencyToUse)
                vBlankManager.startTimerHz (frequencyToUse);
]==])

# A shown window keeps a back buffer of its size however long it rests: a
# fresh one faults in every page on the next paint (10 MB for a large editor,
# half of that frame). A hidden window, or one whose size changed, releases
# its buffer after 3 s unused as before; hiding wakes the clock for that.
talvane_juce_replace(windowing_text peer_clock_ok [==[
            else if (Time::getApproximateMillisecondCounter() > lastTimeImageUsed + 3000)
                image = Image();
        }
]==] [==[
            else if (! keepsImage() && Time::getApproximateMillisecondCounter() > lastTimeImageUsed + 3000)
                image = Image();
        }

        // The buffer is the one made for the window's size (createImage
        // rounds both sides up to 32 pixels), and the window is shown.
        bool keepsImage() const
        {
            const auto window = peer.bounds.withZeroOrigin() * peer.currentScaleFactor;

            return ! image.isNull() && peer.getComponent().isVisible()
                && image.getWidth() == ((window.getWidth() + 31) & ~31)
                && image.getHeight() == ((window.getHeight() + 31) & ~31);
        }
]==])
talvane_juce_replace(windowing_text peer_clock_ok [==[
    void setVisible (bool shouldBeVisible) override
    {
        XWindowSystem::getInstance()->setVisible (windowH, shouldBeVisible);
    }
]==] [==[
    void setVisible (bool shouldBeVisible) override
    {
        XWindowSystem::getInstance()->setVisible (windowH, shouldBeVisible);

        // A hidden window's back buffer is released after 3 s.
        if (! shouldBeVisible)
            startVBlankClock();
    }
]==])

# A new listener wakes its window's clock.
talvane_juce_replace(attachment_text peer_clock_ok [==[
            peer->addVBlankListener (this);
]==] [==[
            peer->addVBlankListener (this);
           #if JUCE_LINUX || JUCE_BSD
            peer->repaint ({});
           #endif
]==])

# A text field listens to clicks everywhere only while it needs to.
talvane_juce_replace(text_editor_text peer_clock_ok [==[
    setWantsKeyboardFocus (true);
    recreateCaret();
}
]==] [==[
    setWantsKeyboardFocus (true);
    recreateCaret();

    // Registered, the listener keeps the desktop polling the pointer.
    Desktop::getInstance().removeGlobalMouseListener ((MouseListener*) &globalMouseListener);
}
]==])

talvane_juce_replace(text_editor_text peer_clock_ok [==[
void TextEditor::setClicksOutsideDismissVirtualKeyboard (bool newValue)
{
    clicksOutsideDismissVirtualKeyboard = newValue;
}
]==] [==[
void TextEditor::setClicksOutsideDismissVirtualKeyboard (bool newValue)
{
    if (newValue != clicksOutsideDismissVirtualKeyboard)
    {
        auto* listener = (MouseListener*) &globalMouseListener;

        if (newValue)
            Desktop::getInstance().addGlobalMouseListener (listener);
        else
            Desktop::getInstance().removeGlobalMouseListener (listener);
    }

    clicksOutsideDismissVirtualKeyboard = newValue;
}
]==])

# A caret without focus stops blinking.
talvane_juce_replace(caret_text peer_clock_ok [==[
void CaretComponent::timerCallback()
{
    setVisible (shouldBeShown() && ! isVisible());
}
]==] [==[
void CaretComponent::timerCallback()
{
    setVisible (shouldBeShown() && ! isVisible());

    // Focus coming back places the caret again, which restarts the timer.
    if (owner != nullptr && ! owner->hasKeyboardFocus (false))
        stopTimer();
}
]==])

# Only what can show through is cleared; a JUCE without this clear keeps its
# own code.
set(opaque_clear_ok TRUE)
talvane_juce_replace(windowing_text opaque_clear_ok [==[
                if (XWindowSystem::getInstance()->canUseARGBImages())
                    for (auto& i : originalRepaintRegion)
                        image.clear (i - totalArea.getPosition());
]==] [==[
                // An opaque component paints every pixel it shows; anything
                // else starts from a cleared buffer, with or without alpha.
                if (isSemiTransparentWindow || ! peer.getComponent().isOpaque())
                    for (auto& i : originalRepaintRegion)
                        image.clear (i - totalArea.getPosition());
]==])
# The clock is a timerfd read in the message loop; a JUCE whose clock differs
# from 7.0.5's keeps its Timer.
set(fd_clock_ok TRUE)
talvane_juce_replace(windowing_text fd_clock_ok [==[
namespace juce
{

//==============================================================================
static int numAlwaysOnTopPeers = 0;
]==] [==[
#include <sys/timerfd.h>

namespace juce
{

//==============================================================================
static int numAlwaysOnTopPeers = 0;
]==])
talvane_juce_replace(windowing_text fd_clock_ok [==[
    class LinuxVBlankManager  : public Timer
    {
    public:
        explicit LinuxVBlankManager (std::function<void()> cb)  : callback (std::move (cb))
        {
            jassert (callback);
        }

        ~LinuxVBlankManager() override           { stopTimer(); }

        //==============================================================================
        void timerCallback() override            { callback(); }

    private:
        std::function<void()> callback;
]==] [==[
    // The windows' clocks share one timerfd, which the message loop polls
    // beside the display: a tick wakes the message thread alone. The fd is
    // registered once, with the first window, and kept until shutdown: a
    // plug-in's new fd makes it register all of its fds with the host again,
    // which a window made inside an event callback (a menu, a tooltip) must
    // not cause.
    class VBlankClock  : private DeletedAtShutdown
    {
    public:
        struct Client
        {
            std::function<void()> callback;
            int intervalMs = 0;  // 0: stopped
            int64 dueNs = 0;
            int64 notBeforeNs = 0;  // 0: every tick is wanted
        };

        // The clock, made with the first window (again after a shutdown);
        // null without a timerfd.
        static VBlankClock* get()
        {
            auto& clock = instance();

            if (clock == nullptr)
            {
                clock = new VBlankClock();

                if (clock->fd < 0)
                {
                    delete clock;
                    clock = nullptr;
                }
            }

            return clock;
        }

        // The clock if it still exists (it goes at shutdown).
        static VBlankClock* current()    { return instance(); }

        ~VBlankClock() override
        {
            instance() = nullptr;

            if (fd >= 0)
            {
                LinuxEventLoop::unregisterFdCallback (fd);
                ::close (fd);
            }
        }

        void add (Client& c)       { clients.push_back (&c); }
        void remove (Client& c)    { clients.erase (std::remove (clients.begin(), clients.end(), &c), clients.end()); arm(); }

        // Restarts a client's period from now, as Timer::startTimer does; 0 stops it.
        void start (Client& c, int ms)
        {
            c.intervalMs = ms;
            c.dueNs = nowNs() + (int64) ms * 1000000;
            c.notBeforeNs = 0;
            arm();
        }

        // No tick for the client before `ms` from now (0: every tick again).
        void skipFor (Client& c, double ms)
        {
            const auto notBefore = ms > 0.0 ? nowNs() + (int64) (ms * 1.0e6) : 0;

            if (notBefore == c.notBeforeNs)
                return;

            c.notBeforeNs = notBefore;

            if (! ticking)
                arm();
        }

    private:
        VBlankClock()
        {
            if (fd >= 0)
                LinuxEventLoop::registerFdCallback (fd, [this] (int) { tick(); });
        }

        static VBlankClock*& instance()
        {
            static VBlankClock* clock = nullptr;
            return clock;
        }

        static int64 nowNs()
        {
            timespec t {};
            ::clock_gettime (CLOCK_MONOTONIC, &t);
            return (int64) t.tv_sec * 1000000000 + t.tv_nsec;
        }

        // Each due client gets one callback however many periods it missed,
        // and its next period counts from now, as a Timer's does.
        // The fd is not read: the arm() that ends every tick sets it again,
        // which clears its expirations as a read would.
        void tick()
        {
            const auto now = nowNs();
            const auto due = clients;

            // The window's 3 s back-buffer release reads the approximate
            // counter, which no timer thread keeps current any more.
            Time::getMillisecondCounter();
            ticking = true;

            for (auto* c : due)
            {
                // A callback may stop or delete another client.
                if (std::find (clients.begin(), clients.end(), c) == clients.end()
                    || c->intervalMs <= 0 || nextTick (*c) > now)
                    continue;

                c->dueNs = now + (int64) c->intervalMs * 1000000;
                c->notBeforeNs = 0;
                c->callback();
            }

            ticking = false;
            arm();
        }

        // The client's first tick on its period at or after its notBeforeNs.
        static int64 nextTick (const Client& c)
        {
            if (c.notBeforeNs <= c.dueNs)
                return c.dueNs;

            const auto period = (int64) c.intervalMs * 1000000;
            return c.dueNs + (c.notBeforeNs - c.dueNs + period - 1) / period * period;
        }

        // The fd fires at the earliest due client, or not at all.
        void arm()
        {
            int64 next = 0;

            for (auto* c : clients)
                if (c->intervalMs > 0 && (next == 0 || nextTick (*c) < next))
                    next = nextTick (*c);

            itimerspec spec {};

            if (next != 0)
            {
                next = jmax (next, (int64) 1);
                spec.it_value.tv_sec = (time_t) (next / 1000000000);
                spec.it_value.tv_nsec = (long) (next % 1000000000);
            }

            ::timerfd_settime (fd, TFD_TIMER_ABSTIME, &spec, nullptr);
        }

        const int fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        std::vector<Client*> clients;
        bool ticking = false;  // the callbacks run; the tick arms the fd after them

        JUCE_DECLARE_NON_COPYABLE (VBlankClock)
    };

    // Timer's interface over the shared clock (or a Timer, should no timerfd
    // be had).
    class LinuxVBlankManager  : private Timer
    {
    public:
        explicit LinuxVBlankManager (std::function<void()> cb)  : callback (std::move (cb))
        {
            jassert (callback);
            client.callback = [this] { callback(); };

            if (clock != nullptr)
                clock->add (client);
        }

        ~LinuxVBlankManager() override
        {
            if (auto* c = liveClock())
                c->remove (client);

            Timer::stopTimer();
        }

        void startTimer (int ms)
        {
            if (auto* c = liveClock())
                c->start (client, jmax (1, ms));
            else
                Timer::startTimer (ms);
        }

        void startTimerHz (int hz)               { if (hz > 0) startTimer (1000 / hz); else stopTimer(); }

        void stopTimer()
        {
            client.intervalMs = 0;

            if (auto* c = liveClock())
                c->start (client, 0);
            else
                Timer::stopTimer();
        }

        int getTimerInterval() const noexcept    { return clock != nullptr ? client.intervalMs : Timer::getTimerInterval(); }

        // No tick before `ms` from now, or every tick again (0). A Timer
        // ticks on.
        void skipTicksFor (double ms)
        {
            if (auto* c = liveClock())
                c->skipFor (client, ms);
        }

    private:
        VBlankClock* liveClock() const           { return clock != nullptr && VBlankClock::current() == clock ? clock : nullptr; }

        void timerCallback() override            { callback(); }

        std::function<void()> callback;
        VBlankClock::Client client;
        VBlankClock* clock = VBlankClock::get();
]==])
if(NOT fd_clock_ok)
    message(STATUS "JUCE's Linux window clock differs from 7.0.5's; it stays a Timer")
endif()

# A window's only listener may say it wants no tick for a while (a frame clock
# slower than the clock's rate): the clock then skips the ticks due before, on
# its own period, unless a repaint, a new listener or something left to paint
# wants one sooner. A listener that takes every other tick no longer wakes the
# message thread for the other.
set(skip_ticks_ok ${fd_clock_ok})
set(skip_ticks_windowing "${windowing_text}")
talvane_juce_replace(skip_ticks_windowing skip_ticks_ok [==[
    void startVBlankClock()
    {
        if (vBlankManager.getTimerInterval() != 1000 / vBlankHz)
            vBlankManager.startTimerHz (vBlankHz);
    }
]==] [==[
    void startVBlankClock()
    {
        if (vBlankManager.getTimerInterval() != 1000 / vBlankHz)
            vBlankManager.startTimerHz (vBlankHz);

        vBlankManager.skipTicksFor (0.0);
    }

public:
    // The only listener wants no vertical blank before `ms` from now; a
    // repaint or another listener brings the next tick back.
    void skipVBlanksFor (double ms)
    {
        if (vBlankListeners.size() == 1)
            vBlankManager.skipTicksFor (ms);
    }

    // The clock's period while it ticks at the display's rate, in ms.
    double getVBlankIntervalMs() const    { return (double) (1000 / vBlankHz); }

private:
]==])
talvane_juce_replace(skip_ticks_windowing skip_ticks_ok [==[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        // With nobody listening and nothing to paint, the clock ticks once a
]==] [==[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        // What is left to paint (behind a put the server has yet to finish)
        // waits for the next tick.
        if (repainter != nullptr && repainter->hasRegionsToPaint())
            vBlankManager.skipTicksFor (0.0);

        // With nobody listening and nothing to paint, the clock ticks once a
]==])
talvane_juce_replace(skip_ticks_windowing skip_ticks_ok [==[
        bool holdsImage() const { return ! image.isNull() && ! keepsImage(); }
]==] [==[
        bool holdsImage() const { return ! image.isNull() && ! keepsImage(); }

        bool hasRegionsToPaint() const { return ! regionsNeedingRepaint.isEmpty(); }
]==])
talvane_juce_replace(skip_ticks_windowing skip_ticks_ok [==[
bool LinuxComponentPeer::isActiveApplication = false;
]==] [==[
bool LinuxComponentPeer::isActiveApplication = false;

// Declared by the suite's frame clock (shared/ui/editor/FramePacer.cpp).
void skipVerticalBlanksFor (ComponentPeer& peer, double ms);

void skipVerticalBlanksFor (ComponentPeer& peer, double ms)
{
    if (auto* linuxPeer = dynamic_cast<LinuxComponentPeer*> (&peer))
        linuxPeer->skipVBlanksFor (ms);
}

// Declared by the suite's frame clock too.
double verticalBlankIntervalMs (ComponentPeer& peer);

double verticalBlankIntervalMs (ComponentPeer& peer)
{
    if (auto* linuxPeer = dynamic_cast<LinuxComponentPeer*> (&peer))
        return linuxPeer->getVBlankIntervalMs();

    return 0.0;
}
]==])
if(skip_ticks_ok)
    set(windowing_text "${skip_ticks_windowing}")
else()
    message(STATUS "JUCE's Linux window clock differs from 7.0.5's; it takes every tick")
endif()

# One completion event a repaint; a JUCE whose puts differ from 7.0.5's asks
# for one a rectangle, as installed.
set(one_completion_ok TRUE)
set(one_completion_windowing "${windowing_text}")
set(one_completion_x "${x_window_system_text}")
talvane_juce_replace(one_completion_windowing one_completion_ok [==[
//==============================================================================
static int numAlwaysOnTopPeers = 0;
]==] [==[
//==============================================================================
static int numAlwaysOnTopPeers = 0;

// Whether the next put to a window asks the server for a completion event.
static bool linuxBlitTellsWhenDone = true;
]==])
talvane_juce_replace(one_completion_windowing one_completion_ok [==[
                for (auto& i : originalRepaintRegion)
                   XWindowSystem::getInstance()->blitToWindow (peer.windowH, image, i, totalArea);
]==] [==[
                // The last put's completion event stands for all of them.
                const auto numRectangles = originalRepaintRegion.getNumRectangles();

                for (int n = 0; n < numRectangles; ++n)
                {
                    linuxBlitTellsWhenDone = n == numRectangles - 1;
                    XWindowSystem::getInstance()->blitToWindow (peer.windowH, image,
                                                                originalRepaintRegion.getRectangle (n), totalArea);
                }

                linuxBlitTellsWhenDone = true;
]==])
talvane_juce_replace(one_completion_x one_completion_ok [==[
       #if JUCE_USE_XSHM
        if (isUsingXShm())
            XWindowSystem::getInstance()->addPendingPaintForWindow (window);
       #endif
]==] [==[
       #if JUCE_USE_XSHM
        if (isUsingXShm() && linuxBlitTellsWhenDone)
            XWindowSystem::getInstance()->addPendingPaintForWindow (window);
       #endif
]==])
talvane_juce_replace(one_completion_x one_completion_ok [==[
            X11Symbols::getInstance()->xShmPutImage (display, (::Drawable) window, gc, xImage.get(), sx, sy, dx, dy, dw, dh, True);
]==] [==[
            X11Symbols::getInstance()->xShmPutImage (display, (::Drawable) window, gc, xImage.get(), sx, sy, dx, dy, dw, dh,
                                                     linuxBlitTellsWhenDone ? True : False);
]==])
talvane_juce_replace(one_completion_x one_completion_ok [==[
            X11Symbols::getInstance()->xPutImage (display, (::Drawable) window, gc, xImage.get(), sx, sy, dx, dy, dw, dh);
    }
]==] [==[
            X11Symbols::getInstance()->xPutImage (display, (::Drawable) window, gc, xImage.get(), sx, sy, dx, dy, dw, dh);

        // The repaint goes to the server now. Xlib would keep it until the
        // next tick's look for its completion event flushed it: shown a tick
        // late, and that tick could not paint.
        if (linuxBlitTellsWhenDone)
            X11Symbols::getInstance()->xFlush (display);
    }
]==])
# The completion events are looked for while one is awaited: looking again
# once the last has come reads the socket twice to find nothing, at each tick
# after a put from shared memory. Each awaited put asks for one event, so the
# count says when none can be left.
talvane_juce_replace(one_completion_x one_completion_ok [==[
        XEvent evt;
        while (X11Symbols::getInstance()->xCheckTypedWindowEvent (display, windowH, shmCompletionEvent, &evt))
            removePendingPaintForWindow (windowH);
]==] [==[
        XEvent evt;
        while (getNumPaintsPendingForWindow (windowH) > 0
               && X11Symbols::getInstance()->xCheckTypedWindowEvent (display, windowH, shmCompletionEvent, &evt))
            removePendingPaintForWindow (windowH);
]==])
if(one_completion_ok)
    set(windowing_text "${one_completion_windowing}")
    set(x_window_system_text "${one_completion_x}")
else()
    message(STATUS "JUCE's Linux window puts differ from 7.0.5's; each asks for its completion event")
endif()

# Small repaints are sent in the requests; a JUCE whose puts differ puts every
# repaint from shared memory.
set(sent_pixels_ok ${one_completion_ok})
set(sent_pixels_windowing "${windowing_text}")
set(sent_pixels_x "${x_window_system_text}")
talvane_juce_replace(sent_pixels_windowing sent_pixels_ok [==[
static bool linuxBlitTellsWhenDone = true;
]==] [==[
static bool linuxBlitTellsWhenDone = true;

// Whether the puts of the repaint under way carry its pixels in the requests,
// and up to how many bytes a repaint does.
static bool linuxBlitSendsPixels = false;
static constexpr int64 linuxBlitSentBytesAtMost = 16 * 1024;
]==])
talvane_juce_replace(sent_pixels_windowing sent_pixels_ok [==[
                // The last put's completion event stands for all of them.
                const auto numRectangles = originalRepaintRegion.getNumRectangles();
]==] [==[
                int64 bytes = 0;

                for (auto& r : originalRepaintRegion)
                    bytes += (int64) r.getWidth() * r.getHeight() * 4;

                linuxBlitSendsPixels = bytes <= linuxBlitSentBytesAtMost;

                // The last put's completion event stands for all of them.
                const auto numRectangles = originalRepaintRegion.getNumRectangles();
]==])
talvane_juce_replace(sent_pixels_windowing sent_pixels_ok [==[
                linuxBlitTellsWhenDone = true;
]==] [==[
                linuxBlitTellsWhenDone = true;
                linuxBlitSendsPixels = false;
]==])
talvane_juce_replace(sent_pixels_x sent_pixels_ok [==[
        if (isUsingXShm() && linuxBlitTellsWhenDone)
            XWindowSystem::getInstance()->addPendingPaintForWindow (window);
]==] [==[
        if (isUsingXShm() && ! linuxBlitSendsPixels && linuxBlitTellsWhenDone)
            XWindowSystem::getInstance()->addPendingPaintForWindow (window);
]==])
talvane_juce_replace(sent_pixels_x sent_pixels_ok [==[
        if (isUsingXShm())
            X11Symbols::getInstance()->xShmPutImage (display, (::Drawable) window, gc, xImage.get(), sx, sy, dx, dy, dw, dh,
]==] [==[
        if (isUsingXShm() && ! linuxBlitSendsPixels)
            X11Symbols::getInstance()->xShmPutImage (display, (::Drawable) window, gc, xImage.get(), sx, sy, dx, dy, dw, dh,
]==])
if(sent_pixels_ok)
    set(windowing_text "${sent_pixels_windowing}")
    set(x_window_system_text "${sent_pixels_x}")
else()
    message(STATUS "JUCE's Linux window puts differ from 7.0.5's; every repaint is put from shared memory")
endif()

if(NOT opaque_clear_ok)
    message(STATUS "JUCE's Linux repaint manager differs from 7.0.5's; it clears as installed")
endif()

if(NOT peer_clock_ok)
    message(STATUS "JUCE's Linux window clock, text field or caret differs from 7.0.5's; compiled as installed")
else()
    talvane_juce_write(juce_gui_basics "${windowing}" "${windowing_text}")
    talvane_juce_write(juce_gui_basics "${attachment}" "${attachment_text}")
    talvane_juce_write(juce_gui_basics "${text_editor}" "${text_editor_text}")
    talvane_juce_write(juce_gui_basics "${caret}" "${caret_text}")
    talvane_juce_write(juce_gui_basics "${x_window_system}" "${x_window_system_text}")
endif()
