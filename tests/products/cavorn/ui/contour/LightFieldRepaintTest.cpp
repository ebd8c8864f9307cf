#include "ContourTestFixture.h"

#include <gtest/gtest.h>

using contourtest::Field;
using contourtest::sine;

namespace
{
// Notes the areas the view asks to have repainted.
struct RepaintLog : juce::CachedComponentImage
{
    explicit RepaintLog (juce::Component& c) : owner (c) {}

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        asked.add (area);
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> asked;
};

// An opaque backdrop of every shade, so the view composes its plot over it.
juce::Image backdropFor (juce::Component& view)
{
    juce::Image image (juce::Image::RGB, view.getWidth(), view.getHeight(), false, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill ({ juce::Colour (0xff202a3c), 0.0f, 0.0f, juce::Colour (0xff0b0d11), (float)view.getWidth(),
                         (float)view.getHeight(), false });
    g.fillAll();
    return image;
}

int worstDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int worst = 0;
    const juce::Image::BitmapData p (a, juce::Image::BitmapData::readOnly), q (b, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto s = p.getPixelColour (x, y), t = q.getPixelColour (x, y);
            worst = std::max ({ worst, std::abs (s.getRed() - t.getRed()), std::abs (s.getGreen() - t.getGreen()),
                                std::abs (s.getBlue() - t.getBlue()), std::abs (s.getAlpha() - t.getAlpha()) });
        }
    return worst;
}
} // namespace

// While only the light and the silhouette move (sound, then its tail dying
// away), each frame asks for the rows they reach now and reached before, and
// no more: painting just those rows over the previous picture gives the
// picture painted whole, with the view composing its plot or layering it.
// Shown at most 30 times a second in 60 frames a second, every other frame
// asks for the rows reached since last shown.
TEST (LightFieldRepaint, FramesWhereOnlyTheLightMovesRepaintTheRowsItReaches)
{
    struct Case
    {
        bool composed;
        double interval;
        int fewestPartial, mostPartial;
    };
    for (const auto& c : { Case{ true, 0.0, 250, 420 }, Case{ false, 0.0, 250, 420 },
                           Case{ true, 1.0 / 30.0, 125, 215 }, Case{ false, 1.0 / 30.0, 125, 215 } })
    {
        const bool composed = c.composed;
        Field f;
        auto& v = *f.view;
        v.lightDisplayInterval = c.interval;
        v.setBounds (0, 0, 900, 500);
        v.bottomReserve = 120;
        v.resized();
        v.setVisible (true);
        const auto backdrop = backdropFor (v);
        if (composed)
        {
            v.paintBackdrop = [&backdrop] (juce::Graphics&) { return LightField::Backdrop{ backdrop, {} }; };
            v.setOpaque (true);
        }
        auto* log = new RepaintLog (v);
        v.setCachedComponentImage (log); // owned by the view

        const auto paintWhole = [&v]
        {
            juce::Image image (juce::Image::ARGB, v.getWidth(), v.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g (image);
            v.paintEntireComponent (g, false);
            return image;
        };

        juce::Random noise (5);
        auto shown = paintWhole();
        int partial = 0, highestTop = v.getHeight();
        for (int frame = 0; frame < 420; ++frame)
        {
            // Noise for 120 frames, silence until its light has gone, then
            // bursts of a loud bass three frames long: each burst's
            // silhouette rises over the light and falls.
            std::vector<float> block (800, 0.0f);
            if (frame < 120)
                for (auto& s : block)
                    s = 0.4f * (noise.nextFloat() * 2.0f - 1.0f);
            else if (frame >= 280 && frame % 50 < 3)
                block = sine (80.0, 48000.0, 0.9f, 800, frame * 800);
            f.engine.push (block);

            log->asked.clear();
            v.frameSeconds = frame / 60.0;
            v.advanceFrame();
            if (log->asked.isEmpty())
                continue;

            // As the window does: the rows asked for cleared, then painted.
            for (const auto& r : log->asked)
                shown.clear (r);
            {
                juce::Graphics g (shown);
                g.reduceClipRegion (log->asked);
                v.paintEntireComponent (g, false);
            }
            const auto whole = paintWhole();
            // What the view paints: the rest of it lies under the bar panel.
            ASSERT_EQ (worstDifference (shown, whole, v.paintBounds()), 0)
                << "frame " << frame << (composed ? ", composed" : "") << ", every " << c.interval;
            shown = whole;

            const auto area = log->asked.getBounds();
            if (area.getY() > 0)
            {
                ++partial;
                highestTop = std::min (highestTop, area.getY());
                EXPECT_EQ (area.getBottom(), v.paintBounds().getBottom());
                EXPECT_LE (area.getY(), v.movingTop());
            }
        }
        // Steady frames repaint only part of the view, at the view's rate.
        EXPECT_GT (partial, c.fewestPartial) << (composed ? "composed" : "layered") << ", every " << c.interval;
        EXPECT_LE (partial, c.mostPartial) << (composed ? "composed" : "layered") << ", every " << c.interval;
        EXPECT_GT (highestTop, 0);
        v.setCachedComponentImage (nullptr);
    }
}
