#pragma once

#include <gtest/gtest.h>

namespace talvane::test
{
// An editor's frames on a fake clock, with the question whether its window
// shows answered by `shows` and counted in `asked`. The editor has
// `frameClock` and `showingCheck` hooks.
struct ShowingProbe
{
    double now = 100.0;
    int asked = 0;
    bool shows = true;

    template <typename Editor> explicit ShowingProbe (Editor& editor)
    {
        editor.frameClock = [this] { return now; };
        editor.showingCheck = [this]
        {
            ++asked;
            return shows;
        };
    }

    // `frames` frames 20 ms apart, each run by `frame`.
    template <typename Frame> void step (int frames, Frame&& frame)
    {
        for (int i = 0; i < frames; ++i)
        {
            now += 0.02;
            frame();
        }
    }

    // Two seconds of frames ask 8 or 9 times.
    template <typename Frame> void expectFourAsksASecond (Frame&& frame)
    {
        step (100, frame);
        EXPECT_GE (asked, 8);
        EXPECT_LE (asked, 9);
    }

    // Hidden, frames ask nothing; shown again, the first frame asks.
    template <typename Component, typename Frame> void expectHiddenFramesAskNothing (Component& editor, Frame&& frame)
    {
        editor.setVisible (false);
        const int before = asked;
        step (3, frame);
        EXPECT_EQ (asked, before);
        editor.setVisible (true);
        step (1, frame);
        EXPECT_EQ (asked, before + 1);
    }
};
} // namespace talvane::test
