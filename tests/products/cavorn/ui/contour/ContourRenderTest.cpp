/*
 * Paints the contour view in its main states into images and checks the result by counting pixels
 * or recording clips. Each test builds a Field, sets parameters, and calls feed to push sound and
 * step frames so that there is light to draw; then it paints. The first tests also save their
 * pictures, and some states are only painted and saved, with no check on their pixels. The last
 * two tests look at how the painting is done: how tall the clip of each fill is, and what the
 * cached grid picture and its tiles hold.
 */
#include "ContourTestFixture.h"
#include "tests/support/RecordingRenderers.h"

#include <gtest/gtest.h>

using contourtest::Field;
using contourtest::sine;

namespace
{
// Paints the view over the window's dark backdrop and saves it next to the
// test executable, so the picture can be looked at after a run.
juce::Image render (LightField& view, const juce::String& name, float displayScale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)view.getWidth() * displayScale),
                       juce::roundToInt ((float)view.getHeight() * displayScale), true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (displayScale));
        g.fillAll (juce::Colour (0xff0b0d11));
        view.paintEntireComponent (g, false);
    }

    const auto file =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("contour-" + name + ".png");
    // FileOutputStream appends to a file that exists, so the picture of an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}

// Looks at every second pixel both ways, so a count of 800 stands for roughly 3200 lit pixels. The
// limit of 0.12 lies above the backdrop, whose brightest channel is 0x11, or 17 / 255 = 0.07, so
// bare background does not count.
int litPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            if (image.getPixelAt (x, y).getBrightness() > 0.12f)
                ++count;
    return count;
}

// Each frame gets 600 samples, 12.5 ms at 48 kHz, and the offset i * 600 keeps both tones
// continuous from block to block. The amplitude starts at 0.3, falls to about 0.08 by the 90th
// frame and then starts again. The noise has a fixed seed, so each run draws the same picture.
void feed (Field& f, int frames)
{
    juce::Random rng (3);
    for (int i = 0; i < frames; ++i)
    {
        // A decaying, bright tail: a chord plus noise.
        const float amp = 0.3f * std::pow (0.985f, (float)(i % 90));
        auto block = sine (220.0, 48000.0, amp, 600, i * 600);
        const auto hi = sine (2600.0, 48000.0, amp * 0.3f, 600, i * 600);
        for (size_t n = 0; n < block.size(); ++n)
            block[n] += hi[n] + amp * 0.05f * (rng.nextFloat() * 2.0f - 1.0f);
        f.engine.push (block);
        f.view->advanceFrame();
    }
}
} // namespace

TEST (ContourRender, NormalViewShowsLightContourNodesAndBoxes)
{
    Field f;
    auto& v = *f.view;
    v.setBounds (0, 0, 1000, 560);
    v.sideReserve = 92;
    v.bottomReserve = 120;
    // The reserves were changed after setBounds had laid the view out, so the layout has to be
    // done again before nodes or plot area are read.
    v.resized();
    f.processor.set ("decayBand0", 1.6f);
    f.processor.set ("decayBand1", 1.2f);
    f.processor.set ("decayBand4", 0.7f);
    f.processor.set ("decayBand5", 0.45f);
    f.processor.set ("decay", 2.4f);
    feed (f, 160);
    v.mouseMove (contourtest::mouseEvent (v, v.nodePosition (2), {}));

    const auto image = render (v, "hall");
    const auto plot = v.plotArea.toNearestInt();
    EXPECT_GT (litPixels (image, plot), 800);
    // The light reaches the strip behind the meters too.
    EXPECT_GT (litPixels (image, { plot.getRight() + 2, 0, 88, plot.getHeight() }), 0);
}

TEST (ContourRender, CavornLookWithASelectedBandAndHiDpiGrid)
{
    Field f;
    auto& v = *f.view;
    v.setBounds (0, 0, 1000, 560);
    v.sideReserve = 92;
    v.bottomReserve = 120;
    v.scale = 1.2f;
    v.resized();
    // The value of a choice is its index: 7 is the last of the eight spaces, Cavorn. The test sets
    // the matching palette and look itself.
    f.processor.set ("space", 7.0f);
    v.palette = cavorn::ui::spacePalette (cavorn::Space::cavorn);
    v.cavornLook = true;
    feed (f, 120);
    v.selectBand (3, false);
    v.stepBand (3, 3, false);
    v.advanceFrame();

    const auto image = render (v, "cavorn-selected", 2.0f);
    // The grid is drawn for the display scale of the Graphics it is painted to, 2.0 here, and not
    // for the view's own scale of 1.2.
    EXPECT_EQ (v.gridScale, 2.0f);
    EXPECT_GT (litPixels (image, image.getBounds()), 1000);
}

TEST (ContourRender, FrozenNonlinAndBypassedStates)
{
    {
        Field f;
        auto& v = *f.view;
        feed (f, 60);
        // Frozen only after the feed, because above 0.9 the light stops scrolling and the feed
        // would add no rows to the picture.
        f.engine.freeze = 1.0f;
        v.advanceFrame();
        render (v, "frozen");
        EXPECT_TRUE (v.freezeAmount > 0.5f);
    }
    {
        Field f;
        auto& v = *f.view;
        f.processor.set ("space", 6.0f);
        v.palette = cavorn::ui::spacePalette (cavorn::Space::nonlin);
        // 0.6 is below the 0.9 at which the scroll stops, so the light still builds up during this
        // feed.
        f.engine.freeze = 0.6f;
        feed (f, 60);
        render (v, "nonlin");
    }
    {
        Field f;
        auto& v = *f.view;
        feed (f, 60);
        // Bypass also stops the scroll, so it too comes after the feed.
        f.processor.set ("bypass", 1.0f);
        f.engine.freeze = 0.6f;
        v.advanceFrame();
        render (v, "bypassed");
    }
    {
        Field f;
        auto& v = *f.view;
        v.setReducedEffects (true);
        feed (f, 30);
        render (v, "reduced");
    }
}

namespace
{
using talvane::test::ClipRecordingRenderer;
} // namespace

// JUCE sizes a path's edge table by the clip: the contour (a long, nearly
// level line), the silhouette and the nodes are each filled clipped to their
// own rows or square (each clip holds all its path would draw).
TEST (ContourRender, PathsFillOnlyTheRowsTheyReach)
{
    Field f;
    auto& v = *f.view;
    v.setBounds (0, 0, 1650, 870);
    v.sideReserve = 92;
    v.bottomReserve = 120;
    v.resized();
    // Both bands stay close to 1, which keeps the contour nearly level and its bounds much lower
    // than the window.
    f.processor.set ("decayBand0", 1.05f);
    f.processor.set ("decayBand3", 0.97f);
    feed (f, 60);

    juce::Image image (juce::Image::ARGB, v.getWidth(), v.getHeight(), true, juce::SoftwareImageType());
    ClipRecordingRenderer renderer (image);
    {
        juce::Graphics g (renderer);
        v.paintEntireComponent (g, false);
    }
    ASSERT_GT (renderer.fills.size(), 10u);
    // At scale 1 this is 44 + 4 = 48 rows. A path 6 rows high may then have a clip of up to 48,
    // and one 300 high up to 314, so a fill clipped to the whole 870-row window fails unless its
    // path is about that tall.
    const int nodeSquare = (int)std::ceil (44.0f * v.scale) + 4;
    for (const auto& fill : renderer.fills)
        EXPECT_LE (fill.clip.getHeight(), std::max ((int)std::ceil (fill.bounds.getHeight()) + 14, nodeSquare))
            << fill.bounds.toString();
}

// The grid's picture holds all the grid draws (nothing of it meets the
// picture's edges) and its tiles hold every pixel of it that is not clear.
TEST (ContourRender, TheGridsPictureAndTilesHoldAllOfTheGrid)
{
    struct Case
    {
        int width, height, bottomReserve;
        float displayScale;
    };
    for (const auto& c : { Case{ 900, 500, 0, 1.0f }, Case{ 1650, 870, 120, 1.0f }, Case{ 1100, 580, 200, 2.0f },
                           Case{ 1100, 580, 200, 1.5f } })
    {
        Field f;
        auto& v = *f.view;
        v.setBounds (0, 0, c.width, c.height);
        v.bottomReserve = c.bottomReserve;
        v.resized();
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)c.width * c.displayScale),
                           juce::roundToInt ((float)c.height * c.displayScale), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (c.displayScale));
            v.paintEntireComponent (g, false);
        }
        const auto& grid = v.gridImage;
        ASSERT_TRUE (grid.isValid());
        // The plot area is in view units and the grid picture in display pixels, hence the factor.
        EXPECT_TRUE (grid.getBounds().toFloat().contains (v.plotArea * c.displayScale)) << c.width;

        // The pixels are premultiplied, so a clear one is zero in all four channels and one
        // comparison finds it.
        const juce::Image::BitmapData data (grid, juce::Image::BitmapData::readOnly);
        int lit = 0, outsideTiles = 0, atEdges = 0;
        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getNativeARGB() != 0)
                {
                    ++lit;
                    outsideTiles += v.gridTiles.containsPoint ({ x, y }) ? 0 : 1;
                    atEdges += x == 0 || y == 0 || x == data.width - 1 || y == data.height - 1 ? 1 : 0;
                }
        // Without enough lit pixels, an empty picture would pass the two zero counts below.
        EXPECT_GT (lit, 1000) << c.width;
        EXPECT_EQ (outsideTiles, 0) << c.width;
        EXPECT_EQ (atEdges, 0) << c.width;
    }
}
