#pragma once

// A playing window's message-thread cost: frames stepped at 60 a second and
// the areas each frame asks for painted into an ARGB window image, as a
// window paints them. Only the steps and the paints are timed.
#include "tests/support/RepaintCounter.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

namespace talvane::bench
{
// feed() plays a frame's audio and moves the editor's clock on (untimed);
// step() runs the editor's frame. 240 frames settle first; each iteration
// is a second, reported in ms with the paints and pixels it asked for.
template <typename Feed, typename Step>
void timePlayingSeconds (benchmark::State& state, juce::Component& editor, Feed&& feed, Step&& step)
{
    auto& asked = *new talvane::test::RepaintAreas (editor);
    editor.setCachedComponentImage (&asked);
    juce::Image window (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    using Clock = std::chrono::steady_clock;
    const auto frame = [&]
    {
        feed();
        const auto start = Clock::now();
        asked.areas.clear();
        step();
        if (!asked.areas.isEmpty())
        {
            juce::Graphics g (window);
            g.reduceClipRegion (asked.areas);
            editor.paintEntireComponent (g, true);
        }
        return std::chrono::duration<double> (Clock::now() - start).count();
    };
    for (int i = 0; i < 240; ++i)
        frame();

    double paints = 0.0, pixels = 0.0;
    for (auto _ : state)
    {
        double seconds = 0.0;
        for (int i = 0; i < 60; ++i)
        {
            seconds += frame();
            paints += asked.areas.isEmpty() ? 0.0 : 1.0;
            for (const auto& r : asked.areas)
                pixels += (double)r.getWidth() * (double)r.getHeight();
        }
        state.SetIterationTime (seconds);
    }
    state.counters["paints"] = benchmark::Counter (paints, benchmark::Counter::kAvgIterations);
    state.counters["pixels"] = benchmark::Counter (pixels, benchmark::Counter::kAvgIterations);
    editor.setCachedComponentImage (nullptr);
}
} // namespace talvane::bench
