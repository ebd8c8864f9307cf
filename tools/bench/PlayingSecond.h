#pragma once

// A playing window's message-thread cost: frames stepped at 60 a second and
// the areas each frame asks for painted into an ARGB window image, as a
// window paints them. Only the steps and the paints are timed.
#include "tests/support/RepaintCounter.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>
#include <vector>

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

// A product's processor prepared as a host prepares it (stereo, 48 kHz) and
// its editor open on the desktop.
template <typename Processor, typename Editor> struct OpenWindow
{
    explicit OpenWindow (int blockSize = 256)
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        editor = std::make_unique<Editor> (processor);
        editor->setVisible (true);
        editor->addToDesktop (0);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    Processor processor;
    std::unique_ptr<Editor> editor;
};

// A frame's audio as a host plays noise: three 256-sample blocks through the
// processor. Before each frame a host's other work passes through the caches
// (more bytes written than they hold), so the window's frame starts cold.
class NoiseFrames
{
public:
    void feed (juce::AudioProcessor& processor)
    {
        for (size_t i = 0; i < elsewhere.size(); i += 64)
            elsewhere[i] = (char)(elsewhere[i] + 1);
        play (processor);
    }

    // The noise alone, caches left as they are.
    void play (juce::AudioProcessor& processor)
    {
        for (int block = 0; block < 3; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < buffer.getNumSamples(); ++n)
                    buffer.setSample (c, n, 0.5f * (random.nextFloat() - 0.5f));
            processor.processBlock (buffer, midi);
        }
    }

private:
    juce::Random random{ 7 };
    juce::AudioBuffer<float> buffer{ 2, 256 };
    juce::MidiBuffer midi;
    std::vector<char> elsewhere = std::vector<char> ((size_t)48 << 20);
};
// timePlayingSeconds for an editor on a frame clock of its own (frameClock,
// showingCheck): noise fed before each frame, the clock moved on by a
// frame, and `tick` running the editor's frame.
template <typename Processor, typename Editor, typename Tick>
void timeNoisePlayingSeconds (benchmark::State& state, Tick&& tick)
{
    OpenWindow<Processor, Editor> product;
    auto& editor = *product.editor;
    double now = 100.0;
    editor.frameClock = [&now] { return now; };
    editor.showingCheck = [] { return true; };
    NoiseFrames noise;
    timePlayingSeconds (
        state, editor,
        [&]
        {
            noise.feed (product.processor);
            now += 1.0 / 60.0;
        },
        [&] { tick (editor); });
}
} // namespace talvane::bench
