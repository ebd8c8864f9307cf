#include "products/trennic/ui/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Repaint requests reach a component's cached image first, window or not.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++requests, false; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++requests, false; }
    void releaseResources() override {}
    int requests = 0;
};
} // namespace

// The display setters run again on every upkeep pass; only a change repaints
// (speed only steers the smoothing and never repaints).
TEST (TrennicSpectrumAnalyzer, SettersRepaintOnlyWhenTheValueChanged)
{
    corla::dsp::AnalyserFifo post, pre;
    corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
    analyser.setBounds (0, 0, 600, 300);
    analyser.setVisible (true);
    auto* counter = new RepaintCounter();
    analyser.setCachedComponentImage (counter);

    struct Case
    {
        const char* what;
        std::function<void()> unchanged, changed;
    };
    const Case cases[] = {
        { "tilt", [&] { analyser.setTilt (2); }, [&] { analyser.setTilt (3); } },
        { "range", [&] { analyser.setRange (1); }, [&] { analyser.setRange (0); } },
        { "show pre", [&] { analyser.setShowPre (false); }, [&] { analyser.setShowPre (true); } },
        { "show both", [&] { analyser.setShowBoth (false); }, [&] { analyser.setShowBoth (true); } },
        { "frozen", [&] { analyser.setFrozen (false); }, [&] { analyser.setFrozen (true); } },
        { "opacity", [&] { analyser.setOpacity (1.0f); }, [&] { analyser.setOpacity (0.5f); } },
        { "resolution", [&] { analyser.setResolution (1); }, [&] { analyser.setResolution (2); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        counter->requests = 0;
        for (int pass = 0; pass < 5; ++pass)
            c.unchanged();
        EXPECT_EQ (counter->requests, 0);
        c.changed();
        EXPECT_EQ (counter->requests, 1);
        c.changed();
        EXPECT_EQ (counter->requests, 1);
    }

    counter->requests = 0;
    analyser.setSpeed (0);
    analyser.setSpeed (2);
    EXPECT_EQ (counter->requests, 0);
}
