#include "products/cavorn/ui/CavornReverbAudioProcessorEditor.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

namespace
{
// An editor on the desktop, stepped on a clock of its own.
struct Window
{
    explicit Window (bool keepMemory)
    {
        editor.setImageMemoryKept (keepMemory);
        editor.frameClock = [this] { return now; };
        editor.setVisible (true);
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    }

    void frames (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            now += 1.0 / 30.0;
            editor.onFrame();
        }
    }

    juce::Image picture (juce::Image::PixelFormat format, float scale)
    {
        juce::Image image (format, juce::roundToInt (scale * (float)editor.getWidth()),
                           juce::roundToInt (scale * (float)editor.getHeight()), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
        return image;
    }

    CavornReverbAudioProcessor processor;
    CavornReverbAudioProcessorEditor editor{ processor };
    double now = 1.0;
};
} // namespace

// Taken through sizes, pixel scales, window formats and a space change, with
// the pixels of its per-size pictures kept from one size to the next, the
// window paints the bytes it paints with each picture in a new image.
TEST (CavornPicturesAcrossSizes, KeptMemoryPaintsTheBytesOfNewImages)
{
    Window kept (true), fresh (false);
    struct Step
    {
        int width, height;
        float scale;
        juce::Image::PixelFormat format;
        int space; // -1: as it is
    };
    // Larger and smaller in turn, scales that leave the last row and column partly covered too.
    const Step steps[] = {
        { 1100, 740, 1.0f, juce::Image::ARGB, -1 },  { 1650, 1110, 1.0f, juce::Image::ARGB, -1 },
        { 922, 620, 1.0f, juce::Image::RGB, -1 },    { 1650, 1110, 1.0f, juce::Image::RGB, 7 },
        { 1375, 925, 1.5f, juce::Image::ARGB, -1 },  { 1100, 740, 1.25f, juce::Image::ARGB, 2 },
        { 1300, 874, 1.17f, juce::Image::ARGB, -1 }, { 1650, 1110, 1.0f, juce::Image::ARGB, -1 },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.width) + "x" + juce::String (s.height) + " at " + juce::String (s.scale));
        for (auto* w : { &kept, &fresh })
        {
            if (s.space >= 0)
            {
                auto& space = *w->processor.apvts.getParameter ("space");
                space.setValueNotifyingHost (space.convertTo0to1 ((float)s.space));
            }
            w->editor.setSize (s.width, s.height);
            w->frames (40); // the reveal and any crossfade run their course
        }
        ASSERT_EQ (kept.editor.getReveal().state, vantor4::glass::Reveal::shown);
        // Twice: the first paint makes the pictures, the second paints from them.
        for (int pass = 0; pass < 2; ++pass)
        {
            const auto a = kept.picture (s.format, s.scale);
            const auto b = fresh.picture (s.format, s.scale);
            EXPECT_TRUE (talvane::test::sameBytes (a, b)) << pass << ": " << talvane::test::differingPixels (a, b);
        }
    }
}
