/*
 * Feeds generated signals to a spectrum analyser, then paints the same analyser state twice, once
 * with each trace stroker, and compares the two images channel by channel. Nothing steps the
 * analyser between the two paintings, so a difference can come just from the stroker. A global
 * switch selects the stroker, and each painting puts it back to the column one.
 */
#include "products/trennic/ui/SpectrumAnalyzer.h"
#include "shared/ui/RisingTraceStroke.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using Signal = std::function<float (int sample)>;
} // namespace

// The kit's column stroker draws the analyser's traces within one level of a
// channel of strokeTrace's, for noise, a sine, the floor, steep combs,
// both taps and the pre tap first, at the default and largest sizes, at
// scales 1 and 2, over a backdrop and over nothing.
TEST (TrennicAnalyserStroke, DrawsWithinOneLevelOfTheKitsStrokes)
{
    // The fixed seed makes the noise repeat from run to run. The cases share the generator, so
    // adding or reordering noise cases changes the samples later ones get.
    juce::Random random (5);
    const Signal noise = [&random] (int) { return 0.5f * (random.nextFloat() * 2.0f - 1.0f); };
    const Signal sine = [] (int i) { return 0.5f * std::sin (0.0713f * (float)i); };
    const Signal silence = [] (int) { return 0.0f; };
    // Impulses every 61 samples: a comb of narrow harmonics, each a steep peak.
    const Signal comb = [] (int i) { return i % 61 == 0 ? 0.9f : 0.0f; };
    const struct
    {
        const char* name;
        // These point at the local signals above, which must outlive the table.
        const Signal *post, *pre;
        bool both, showPre;
        int w, h;
        float scale;
        juce::uint32 backdrop;
    } cases[] = {
        { "noise", &noise, &silence, false, false, 1200, 676, 1.0f, 0xff101418 },
        { "sine", &sine, &silence, false, false, 1200, 676, 1.0f, 0xff101418 },
        { "floor", &silence, &silence, false, false, 1200, 676, 1.0f, 0xff101418 },
        { "comb", &comb, &silence, false, false, 1200, 676, 1.0f, 0x00000000 },
        { "both taps", &noise, &comb, true, false, 1200, 676, 1.0f, 0xff101418 },
        { "pre tap first", &sine, &noise, true, true, 1200, 676, 1.0f, 0xff2a2218 },
        { "noise, scale 2", &noise, &sine, true, false, 1200, 676, 2.0f, 0xff101418 },
        { "comb, scale 2", &comb, &silence, false, false, 1200, 676, 2.0f, 0x00000000 },
        { "noise, largest", &noise, &comb, true, false, 2400, 1352, 1.0f, 0xff101418 },
        { "comb, largest, scale 2", &comb, &noise, true, true, 2400, 1352, 2.0f, 0xff101418 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        corla::dsp::AnalyserFifo post, pre;
        corla::ui::SpectrumAnalyzer analyser (post, pre, 48000.0);
        analyser.setBounds (0, 0, c.w, c.h);
        analyser.setShowBoth (c.both);
        analyser.setShowPre (c.showPre);
        std::vector<float> postBlock (768), preBlock (768);
        // The index runs on across blocks, so the sine and the comb have no breaks at block edges.
        // The 30 ticks of 768 samples make 23040, or 0.48 s at 48000 Hz.
        int sample = 0;
        for (int tick = 0; tick < 30; ++tick)
        {
            for (size_t i = 0; i < postBlock.size(); ++i, ++sample)
            {
                postBlock[i] = (*c.post) (sample);
                preBlock[i] = (*c.pre) (sample);
            }
            const float* postChannels[] = { postBlock.data(), postBlock.data() };
            const float* preChannels[] = { preBlock.data(), preBlock.data() };
            post.push (postChannels, 2, (int)postBlock.size());
            pre.push (preChannels, 2, (int)preBlock.size());
            // Stepping after each push lets the analyser take in the signal gradually, as it would
            // between display frames.
            analyser.step();
        }
        // The image is sized in physical pixels: 1200 by 676 at scale 2 becomes 2400 by 1352,
        // while the analyser keeps its logical bounds.
        const int iw = (int)std::lround ((float)c.w * c.scale), ih = (int)std::lround ((float)c.h * c.scale);
        const auto painted = [&] (bool byColumns)
        {
            // The switch is global and outlives this call, so it must be set before painting and
            // returned to true afterwards, or later drawing would use the other stroker.
            vantor4::glass::setRisingTraceColumns (byColumns);
            juce::Image image (juce::Image::ARGB, iw, ih, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            // The transparent backdrop leaves the image clear, so those cases also compare the
            // alpha the strokes write.
            g.fillAll (juce::Colour (c.backdrop));
            g.addTransform (juce::AffineTransform::scale (c.scale));
            analyser.paint (g);
            vantor4::glass::setRisingTraceColumns (true);
            return image;
        };
        const auto kit = painted (false), own = painted (true);
        const auto d = talvane::test::largestChannelDifference (own, kit);
        EXPECT_LE (d.most, 1) << "at " << d.x << ", " << d.y;
        // Two empty pictures would also match. The kit's picture must therefore differ from the
        // bare backdrop in more pixels than the image is wide, for instance over 1200 at the
        // default size and scale 1.
        juce::Image blank (juce::Image::ARGB, iw, ih, true, juce::SoftwareImageType());
        juce::Graphics (blank).fillAll (juce::Colour (c.backdrop));
        EXPECT_GT (talvane::test::differingPixels (kit, blank), iw) << "the traces show";
        // Setting this environment variable prints the largest difference and the number of
        // differing pixels for each case, even when the test passes.
        if (std::getenv ("ANALYSER_STROKE_DIFFERENCE") != nullptr)
            std::printf ("%s: %d at %d, %d; %d pixels differ\n", c.name, d.most, d.x, d.y,
                         talvane::test::differingPixels (own, kit));
    }
}
