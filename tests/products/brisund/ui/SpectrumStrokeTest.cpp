#include "products/brisund/ui/PlotLines.h"
#include "shared/ui/RisingTraceStroke.h"
#include "tests/products/brisund/ui/EditorFixture.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RepaintCounter.h"

#include <cmath>
#include <vector>

// The spectra's lines (PRE, and POST's glow and line, butt ends) drawn by the
// kit's column stroker stay within one level of a channel of strokeTrace's,
// over noise and a sine, at the default and largest sizes, at scales 1 and 2.
TEST_F (EditorFixture, TheSpectraByColumnsStayWithinOneLevelOfTheKitsStrokes)
{
    juce::Random random (3);
    for (const auto size : { juce::Point<int> (1120, 800), juce::Point<int> (1680, 1200) })
        for (const bool sine : { false, true })
            for (const float scale : { 1.0f, 2.0f })
            {
                SCOPED_TRACE (size.toString() + (sine ? " sine" : " noise") + " scale " + juce::String (scale));
                editor->setSize (size.x, size.y);
                settle();
                std::vector<float> samples (2048);
                for (int i = 0; i < 12; ++i)
                {
                    for (size_t k = 0; k < samples.size(); ++k)
                        samples[k] = sine ? 0.5f * std::sin (0.0713f * (float)(k + samples.size() * (size_t)i))
                                          : 0.3f * (2.0f * random.nextFloat() - 1.0f);
                    processor->engine.inputFifo.push (samples.data(), (int)samples.size());
                    for (auto& s : samples)
                        s *= 0.5f;
                    processor->engine.outputFifo.push (samples.data(), (int)samples.size());
                    frame();
                }
                auto& d = display();
                const int w = (int)std::lround ((float)d.getWidth() * scale),
                          h = (int)std::lround ((float)d.getHeight() * scale);
                const auto painted = [&] (bool byColumns)
                {
                    vantor4::glass::setRisingTraceColumns (byColumns);
                    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
                    juce::Graphics g (image);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    d.paintEntireComponent (g, false);
                    vantor4::glass::setRisingTraceColumns (true);
                    return image;
                };
                const auto kit = painted (false), own = painted (true);
                const auto difference = talvane::test::largestChannelDifference (own, kit);
                EXPECT_LE (difference.most, 1) << "at " << difference.x << ", " << difference.y;
                if (std::getenv ("RISING_TRACE_DIFFERENCE") != nullptr)
                    std::printf ("%d at %d, %d\n", difference.most, difference.x, difference.y);
            }
}

// The plot's lines filled by rows and the boxes' kept outlines leave the
// display's bytes as drawing their paths does: gain bars hanging and rising
// (their ends' lines), thresholds, crossovers and the solo and mute boxes over
// moving spectra, painted whole and over only the areas a shown frame asks
// for, at the default and largest sizes.
TEST_F (EditorFixture, ThePlotsLinesByRowsPaintTheBytesOfTheirPaths)
{
    juce::Random random (11);
    for (const auto size : { juce::Point<int> (1120, 800), juce::Point<int> (1680, 1200) })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);
        settle();
        const float gains[] = { -18.0f, 4.0f, -7.5f, 0.0f, -30.0f, 2.5f };
        for (int band = 0; band < 6; ++band)
            processor->engine.bandGainDb[(size_t)band].publish (gains[band]);
        auto& d = display();
        std::vector<float> samples (2048);
        for (int i = 0; i < 8; ++i)
        {
            for (auto& s : samples)
                s = 0.3f * (2.0f * random.nextFloat() - 1.0f);
            processor->engine.inputFifo.push (samples.data(), (int)samples.size());
            processor->engine.outputFifo.push (samples.data(), (int)samples.size());
            frame();
        }
        // The areas one shown frame asks for, as the window would repaint them.
        auto& recorded = *new talvane::test::RepaintAreas (d);
        d.setCachedComponentImage (&recorded);
        for (auto& s : samples)
            s = 0.3f * (2.0f * random.nextFloat() - 1.0f);
        processor->engine.inputFifo.push (samples.data(), (int)samples.size());
        processor->engine.outputFifo.push (samples.data(), (int)samples.size());
        for (int i = 0; i < 3; ++i)
            frame();
        const auto asked = recorded.areas;
        d.setCachedComponentImage (nullptr);
        ASSERT_FALSE (asked.isEmpty());
        for (const bool whole : { true, false })
        {
            SCOPED_TRACE (whole ? "whole" : "asked areas");
            const auto painted = [&] (bool byRows)
            {
                mbcui::setPlotLinesByRows (byRows);
                mbcui::KeptOutline::setKept (byRows);
                juce::Image image (juce::Image::ARGB, d.getWidth(), d.getHeight(), true, juce::SoftwareImageType());
                juce::Graphics g (image);
                if (whole || g.reduceClipRegion (asked))
                    d.paintEntireComponent (g, false);
                mbcui::setPlotLinesByRows (true);
                mbcui::KeptOutline::setKept (true);
                return image;
            };
            const auto rows = painted (true), paths = painted (false);
            const auto difference = talvane::test::largestChannelDifference (rows, paths);
            EXPECT_TRUE (talvane::test::sameBytes (rows, paths))
                << difference.most << " apart at " << difference.x << ", " << difference.y;
        }
    }
}
