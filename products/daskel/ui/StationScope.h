#pragma once

#include "products/daskel/TraceFeed.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace daskel::hw
{
// A value with one decimal; a minus zero loses its sign.
juce::String oneDecimalText (float value);

// The selected station's own instrument inside the screen: a short history
// of what the stage is doing (or its settings lit by the signal), a live
// readout and a caption. Fed once a display frame; repaints only when its
// samples moved enough to be seen. Message thread.
class StationScope : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int ringSize = 220;

    StationScope (juce::AudioProcessorValueTreeState& tree, daskel::ui::TraceFeed& feed);

    // One frame: one sample pair from the feed for the shown station; true
    // when it repainted.
    bool sampleFeed();
    // One sample pair, as sampleFeed takes it; true when it repainted.
    bool push (float a, float b);

    // Shows another station (clamped to 0 .. 7): both rings cleared and
    // primed again by the next sample.
    void setStation (int station);
    int station() const noexcept { return kind; }

    // The repaint threshold of the shown station.
    float threshold() const noexcept { return kind == 1 ? 1.5f : 0.15f; }

    float newestA() const noexcept { return traceA[(size_t)((writeIndex + ringSize - 1) % ringSize)]; }
    float newestB() const noexcept { return traceB[(size_t)((writeIndex + ringSize - 1) % ringSize)]; }
    float oldestA() const noexcept { return traceA[(size_t)writeIndex]; }

    juce::String title() const;
    juce::String readoutText() const;
    juce::String captionText() const;

    void paint (juce::Graphics& g) override;

private:
    struct Plot
    {
        float x, y, w, h;
    };
    float cell (int index, float fallback) const;
    juce::Path tracePath (Plot p, const std::array<float, ringSize>& ring, float lo, float hi) const;
    void paintStation (juce::Graphics& g, Plot p);
    void paintBars (juce::Graphics& g, Plot p);

    juce::AudioProcessorValueTreeState& tree;
    daskel::ui::TraceFeed& feed;
    int kind = 1;
    std::array<float, ringSize> traceA{}, traceB{};
    int writeIndex = 0;
    bool needsPrime = true;
    float lastA = 0.0f, lastB = 0.0f, pendingChange = 0.0f;
    // dblVoices, dblWidth, satType, satDrive, revDecay, revPreDelay, riderRange
    std::array<std::atomic<float>*, 7> cells{};

    JUCE_DECLARE_NON_COPYABLE (StationScope)
};
} // namespace daskel::hw
