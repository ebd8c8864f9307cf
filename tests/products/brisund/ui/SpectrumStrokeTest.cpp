#include "shared/ui/RisingTraceStroke.h"
#include "tests/products/brisund/ui/EditorFixture.h"
#include "tests/support/PixelCount.h"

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
