// JUCE's Linux repaint manager as the module library compiles it: a window
// showing an opaque component is painted into its back buffer without
// clearing it first; a non-opaque component's is still cleared; a shown
// window keeps its back buffer through a rest. What the window shows is read
// back from the X server. Needs a display; the build also runs these cases on
// a display of their own without shared memory.

#include "tests/host/WindowCapture.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using talvane::test::runMessagesFor;
using talvane::test::WindowCapture;

namespace
{
struct PaintedWindow : juce::Component
{
    PaintedWindow (bool opaque, WindowCapture& capture)
    {
        setOpaque (opaque);
        setSize (240, 160);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        EXPECT_TRUE (capture.redirect (nativeWindow())) << "no Composite extension: captures may be covered";
        setVisible (true);
    }

    unsigned long nativeWindow() const { return (unsigned long)(juce::pointer_sized_uint)getPeer()->getNativeHandle(); }

    void paint (juce::Graphics& g) override { picture (g); }

    std::function<void (juce::Graphics&)> picture;
};

juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).withAlpha (1.0f);
}

// Where the window first differs from a fresh paint of its component, or
// nothing.
std::string firstDifference (const juce::Image& shown, juce::Component& c)
{
    // Shown over black, as the window shows a cleared back buffer.
    juce::Image fresh (juce::Image::RGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics (fresh).drawImageAt (c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f), 0, 0);
    if (shown.getBounds() != fresh.getBounds())
        return "the size";
    for (int y = 0; y < fresh.getHeight(); ++y)
        for (int x = 0; x < fresh.getWidth(); ++x)
            if (pixel (shown, x, y) != pixel (fresh, x, y))
                return juce::Point<int> (x, y).toString().toStdString();
    return {};
}

// Runs the message loop until `shown` holds for a capture of the window, for
// 3 s at most (a busy X server can take a while to show a repaint); returns
// the last capture.
juce::Image captureWhenShown (WindowCapture& capture, PaintedWindow& window,
                              const std::function<bool (const juce::Image&)>& shown)
{
    juce::Image last;
    for (int attempt = 0; attempt < 30; ++attempt)
    {
        runMessagesFor (0.1);
        last = capture.capture (window.nativeWindow());
        if (last.isValid() && shown (last))
            break;
    }
    return last;
}
} // namespace

// A marker moves across the window, each move repainting where it was and
// where it is (two separate rectangles): the window shows what a fresh paint
// shows, opaque or half-transparent.
TEST (OpaqueRepaint, AMovingMarkerLeavesNoTraces)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());

    for (const bool opaque : { true, false })
    {
        SCOPED_TRACE (opaque ? "opaque" : "not opaque");
        PaintedWindow window (opaque, capture);
        juce::Rectangle<int> marker (10, 10, 20, 20);
        int shade = 40;
        window.picture = [&] (juce::Graphics& g)
        {
            // Painted over anything left behind, the half-transparent one would add up.
            g.fillAll (juce::Colour::greyLevel ((float)shade / 255.0f).withAlpha (opaque ? 1.0f : 0.5f));
            g.setColour (juce::Colours::orange);
            g.fillRect (marker);
        };
        runMessagesFor (0.6);

        for (int step = 0; step < 5; ++step)
        {
            SCOPED_TRACE (step);
            const auto was = marker;
            marker = marker.translated (40, 25);
            window.repaint (was);
            window.repaint (marker);
            const auto shown = captureWhenShown (
                capture, window, [&] (const juce::Image& i) { return firstDifference (i, window).empty(); });
            EXPECT_EQ (firstDifference (shown, window), "");
        }

        shade = 90; // the whole picture changes
        window.repaint();
        const auto shown = captureWhenShown (
            capture, window, [&] (const juce::Image& i) { return firstDifference (i, window).empty(); });
        EXPECT_EQ (firstDifference (shown, window), "");
    }
}

// A component that paints only the left half of its window the second time:
// an opaque one finds the first picture still in the back buffer (it was not
// cleared), a non-opaque one finds it cleared.
TEST (OpaqueRepaint, OnlyANonOpaqueComponentsBackBufferIsCleared)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());

    struct Case
    {
        bool opaque;
        juce::Colour rightHalfAfter;
    };
    const Case cases[] = { { true, juce::Colours::red }, { false, juce::Colours::black } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opaque ? "opaque" : "not opaque");
        PaintedWindow window (c.opaque, capture);
        bool halfOnly = false;
        window.picture = [&] (juce::Graphics& g)
        {
            if (halfOnly)
            {
                g.setColour (juce::Colours::blue);
                g.fillRect (window.getLocalBounds().removeFromLeft (window.getWidth() / 2));
            }
            else
            {
                g.fillAll (juce::Colours::red);
            }
        };
        const auto first = captureWhenShown (
            capture, window, [] (const juce::Image& i) { return pixel (i, 200, 80) == juce::Colours::red; });
        ASSERT_TRUE (first.isValid());
        EXPECT_EQ (pixel (first, 200, 80), juce::Colours::red);

        halfOnly = true;
        window.repaint();
        const auto second = captureWhenShown (capture, window,
                                              [&] (const juce::Image& i) {
                                                  return pixel (i, 20, 80) == juce::Colours::blue &&
                                                         pixel (i, 200, 80) == c.rightHalfAfter;
                                              });
        ASSERT_TRUE (second.isValid());
        EXPECT_EQ (pixel (second, 20, 80), juce::Colours::blue);
        EXPECT_EQ (pixel (second, 200, 80), c.rightHalfAfter);
    }
}

// Windows rest past the 3 s after which JUCE released an unused back buffer,
// then repaint only their left half. A shown window kept its buffer (the
// first picture is still there on the right); a window hidden after resting
// shown, or made smaller than its buffer before its rest, starts again from a
// fresh one.
TEST (OpaqueRepaint, AShownWindowKeepsItsBackBufferThroughARest)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());

    enum class Rest
    {
        shown,
        hidden,
        afterShrinking
    };
    struct Case
    {
        Rest rest;
        juce::Colour rightHalfAfter;
    };
    const Case cases[] = { { Rest::shown, juce::Colours::red },
                           { Rest::hidden, juce::Colours::black },
                           { Rest::afterShrinking, juce::Colours::black } };

    // All rest at once.
    std::vector<std::unique_ptr<PaintedWindow>> windows;
    bool halfOnly = false;
    for (const auto& c : cases)
    {
        windows.push_back (std::make_unique<PaintedWindow> (true, capture));
        auto& window = *windows.back();
        window.picture = [&halfOnly, &window] (juce::Graphics& g)
        {
            g.setColour (halfOnly ? juce::Colours::blue : juce::Colours::red);
            g.fillRect (halfOnly ? window.getLocalBounds().removeFromLeft (window.getWidth() / 2)
                                 : window.getLocalBounds());
        };
        const auto first = captureWhenShown (
            capture, window, [] (const juce::Image& i) { return pixel (i, 200, 80) == juce::Colours::red; });
        ASSERT_TRUE (first.isValid());
        if (c.rest == Rest::afterShrinking)
        {
            window.setSize (220, 160);
            captureWhenShown (capture, window, [] (const juce::Image& i) { return i.getWidth() == 220; });
        }
    }

    runMessagesFor (3.6);
    for (size_t n = 0; n < windows.size(); ++n)
        if (cases[n].rest == Rest::hidden)
            windows[n]->setVisible (false);
    runMessagesFor (3.6);

    halfOnly = true;
    for (size_t n = 0; n < windows.size(); ++n)
    {
        SCOPED_TRACE ((int)n);
        auto& window = *windows[n];
        window.setVisible (true);
        window.repaint();
        const auto after = captureWhenShown (capture, window,
                                             [&] (const juce::Image& i) {
                                                 return pixel (i, 20, 80) == juce::Colours::blue &&
                                                        pixel (i, 200, 80) == cases[n].rightHalfAfter;
                                             });
        ASSERT_TRUE (after.isValid());
        EXPECT_EQ (pixel (after, 20, 80), juce::Colours::blue);
        EXPECT_EQ (pixel (after, 200, 80), cases[n].rightHalfAfter);
    }
}

// A component repaints itself as it grows before its window does, so what it
// asks for is cut to the old size; the window repaints what it grew by, and
// does not wait for the server to expose it.
TEST (OpaqueRepaint, AGrownWindowRepaintsWhatItGrewBy)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());

    PaintedWindow window (true, capture);
    juce::Rectangle<int> painted;
    window.picture = [&] (juce::Graphics& g)
    {
        painted = painted.getUnion (g.getClipBounds());
        g.fillAll (juce::Colours::red);
    };
    ASSERT_TRUE (captureWhenShown (capture, window, [] (const juce::Image& i) { return pixel (i, 200, 80) == juce::Colours::red; })
                     .isValid());
    runMessagesFor (0.3);

    // Painted at once, before any event from the server is read.
    painted = {};
    window.setSize (400, 300);
    window.getPeer()->performAnyPendingRepaintsNow();
    EXPECT_EQ (painted, juce::Rectangle<int> (0, 0, 400, 300));
}

// A small repaint (a meter's strip, 8 KB) carries its pixels in the put requests:
// nothing waits for the server, so the next one paints at once, and the
// window shows the last.
TEST (OpaqueRepaint, ASmallRepaintLeavesNothingWaitingForTheServer)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";
    WindowCapture capture;
    ASSERT_TRUE (capture.isOpen());

    PaintedWindow window (true, capture);
    const juce::Rectangle<int> strip (10, 10, 20, 100);
    int paints = 0;
    float level = 0.2f;
    window.picture = [&] (juce::Graphics& g)
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
        g.setColour (juce::Colour::greyLevel (level));
        g.fillRect (strip);
    };
    runMessagesFor (0.6);

    auto* peer = window.getPeer();
    for (int step = 0; step < 3; ++step)
    {
        SCOPED_TRACE (step);
        paints = 0;
        level += 0.2f;
        window.repaint (strip);
        peer->performAnyPendingRepaintsNow();
        EXPECT_EQ (paints, 1);
    }
    const auto shown =
        captureWhenShown (capture, window, [&] (const juce::Image& i) { return firstDifference (i, window).empty(); });
    EXPECT_EQ (firstDifference (shown, window), "");
}
