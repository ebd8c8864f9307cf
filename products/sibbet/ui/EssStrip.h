#pragma once

#include "products/sibbet/SibbetAudioProcessor.h"
#include "shared/ui/KeptImageMemory.h"

#include <functional>
#include <optional>
#include <vector>

namespace sibbet::ui
{
// The timeline under the analyzer: every recent ess is a bar from its start
// to its end (90 px per second, the present 14 px from the right edge), as
// high as its commanded depth against `range` and as bright as the
// detector's confidence; a marker at the right shows the ess detected now.
// Clicking a bar hands its record to onSelect.
class EssStrip : public juce::Component, public juce::SettableTooltipClient
{
public:
    using Event = sibbet::engine::PublishedEvent;

    explicit EssStrip (SibbetAudioProcessor& processor);
    ~EssStrip() override;

    // The record clicked and whether the processor still holds it.
    std::function<void (Event, bool)> onSelect;

    // One display frame: takes the published values over and repaints what
    // moved (the live marker's column when only it did); true when they moved.
    bool refresh();

    // Event `index` of ring generation `generation`; false when it is no
    // longer (or not yet) readable.
    static bool readEvent (const sibbet::engine::EventRing& ring, std::int64_t generation, std::int64_t index,
                           Event& out);

    // A bar's geometry in a strip of w x h, none when it lies off the left edge.
    struct Bar
    {
        juce::Rectangle<float> body, hitArea;
        float confidence = 0.0f;
    };
    static std::optional<Bar> barFor (const Event& event, double clock, float range, int w, int h);

    // The live marker, none at a strength of 0.3 or less.
    static std::optional<juce::Rectangle<float>> liveMarker (float level, float depthDb, float range, int w, int h);

    struct HitArea
    {
        juce::Rectangle<float> area;
        Event event;
    };
    const std::vector<HitArea>& getHitAreas() const noexcept { return hitAreas; }
    double getShownClock() const noexcept { return shownClock; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The ground (its fill and top hairline) is kept in a picture of the
    // target's format and copied where it covers whole pixels; off, it is
    // painted anew each time (the same pixels).
    bool keepsGround = true;
    // How often the kept ground was painted.
    int groundRenders() const noexcept { return renders; }

private:
    float rangeDb() const;
    void paintGround (juce::Graphics&, int w, int h);
    // Whether the newest ess (and so any) has a bar in the strip at this clock.
    bool barsInView (double clock) const;

    SibbetAudioProcessor& processor;
    double shownClock = 0.0;
    std::int64_t seenGeneration = 0, seenCount = 0;
    float liveLevel = 0.0f, liveDepth = 0.0f;
    float wholeRange = -1.0f; // the range of the last whole repaint refresh asked for
    std::vector<HitArea> hitAreas;
    juce::Image ground;
    vantor4::glass::KeptImageMemory groundMemory; // the ground's pixels, kept across sizes
    int groundWidth = 0, groundHeight = 0;
    float groundScale = 0.0f;
    int renders = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EssStrip)
};
} // namespace sibbet::ui
