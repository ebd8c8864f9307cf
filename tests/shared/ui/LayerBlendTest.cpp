#include "shared/ui/LayerBlend.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cstring>

using talvane::test::differingPixels;

namespace
{
// A layer of premultiplied pixels of every kind: clear, faint, half and
// opaque, in blocks.
juce::Image makeLayer (int w, int h)
{
    juce::Image layer (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Random random (11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int kind = ((x / 7) + (y / 5)) % 4;
            const auto alpha = (juce::uint8) (kind == 0   ? 0
                                              : kind == 1 ? 1 + random.nextInt (30)
                                              : kind == 2 ? 128
                                                          : 255);
            layer.setPixelAt (x, y,
                              juce::Colour ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                            (juce::uint8)random.nextInt (256), alpha));
        }
    return layer;
}

juce::Image makeTarget (juce::Image::PixelFormat format, int w, int h)
{
    return talvane::test::randomPicture (format, w, h, 5, format != juce::Image::ARGB);
}

} // namespace

// Blended straight into the pixels, the layer's parts within a clip with a
// hole, moved by an origin and an offset, come out exactly as JUCE draws
// them; where the context is scaled or faded the layer is drawn by JUCE.
TEST (LayerBlend, PartsComeOutAsJuceDrawsThem)
{
    const auto layer = makeLayer (150, 90);
    juce::RectangleList<int> parts;
    parts.add ({ 0, 0, 64, 90 });
    parts.add ({ 64, 16, 64, 40 });
    parts.add ({ 128, 80, 40, 30 }); // partly outside the layer
    juce::RectangleList<int> clip ({ 0, 0, 200, 120 });
    clip.subtract ({ 40, 30, 70, 20 });

    struct Case
    {
        const char* what;
        juce::Image::PixelFormat format;
        float scale, opacity;
        bool direct;
    };
    const Case cases[] = {
        { "ARGB target", juce::Image::ARGB, 1.0f, 1.0f, true },
        { "RGB target", juce::Image::RGB, 1.0f, 1.0f, true },
        { "scaled", juce::Image::ARGB, 2.0f, 1.0f, false },
        { "faded", juce::Image::RGB, 1.0f, 0.5f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto blended = makeTarget (c.format, 200, 120), drawn = blended.createCopy();
        const auto prepare = [&c, &clip] (juce::Graphics& g)
        {
            g.reduceClipRegion (clip);
            g.setOrigin ({ 9, 4 });
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.setOpacity (c.opacity);
        };
        {
            juce::Graphics g (blended);
            prepare (g);
            EXPECT_EQ (vantor4::glass::blendLayerAt (g, layer, 3, 7, parts), c.direct);
        }
        {
            juce::Graphics g (drawn);
            prepare (g);
            for (const auto& p : parts)
                if (const auto part = p.getIntersection (layer.getBounds()); !part.isEmpty())
                    g.drawImageAt (layer.getClippedImage (part), 3 + part.getX(), 7 + part.getY());
        }
        EXPECT_EQ (differingPixels (blended, drawn), 0);
    }
}

// A layer drawn at a place gives JUCE's drawImageAt pixels, byte for byte:
// at full, half and faint opacity and at the opacities whose runs JUCE blends
// whole (253 and 254 of 255), through no clip, a clip of rectangles, an
// ellipse's edge table and a cut-out, partly off the target and moved by the
// context, over opaque and see-through pixels; another target format is
// drawImageAt's.
TEST (LayerBlend, LayerDrawnAtAPlaceIsJucesDrawImageAt)
{
    enum class Clip
    {
        none,
        rectangles,
        ellipse,
        cutOut
    };
    struct Case
    {
        const char* name;
        juce::Point<int> at;
        Clip clip;
        juce::Point<int> moved;
    };
    const Case cases[] = {
        { "inside", { 20, 15 }, Clip::none, {} },
        { "partly off", { -30, 120 }, Clip::none, {} },
        { "through rectangles", { 10, 10 }, Clip::rectangles, {} },
        { "through an ellipse", { 5, 0 }, Clip::ellipse, {} },
        { "around a cut-out", { 0, 30 }, Clip::cutOut, {} },
        { "moved", { 3, 4 }, Clip::ellipse, { 17, -6 } },
    };
    const auto layer = makeLayer (150, 90);
    for (const int alpha : { 255, 254, 253, 128, 9, 0 })
        for (const bool opaque : { true, false })
            for (const auto& c : cases)
            {
                const auto draw = [&] (juce::Graphics& g, bool here)
                {
                    g.setOrigin (c.moved);
                    if (c.clip == Clip::rectangles)
                    {
                        juce::RectangleList<int> parts (juce::Rectangle<int> (0, 0, 60, 200));
                        parts.add (juce::Rectangle<int> (70, 20, 100, 40));
                        g.reduceClipRegion (parts);
                    }
                    else if (c.clip == Clip::ellipse)
                    {
                        juce::Path ellipse;
                        ellipse.addEllipse (12.3f, 8.6f, 140.0f, 80.0f);
                        g.reduceClipRegion (ellipse);
                    }
                    else if (c.clip == Clip::cutOut)
                        g.excludeClipRegion ({ 40, 50, 30, 20 });
                    g.setOpacity ((float)alpha / 255.0f);
                    if (here)
                        EXPECT_TRUE (vantor4::glass::drawLayerAt (g, layer, c.at.x, c.at.y)) << c.name;
                    else
                        g.drawImageAt (layer, c.at.x, c.at.y);
                };
                auto ours = talvane::test::randomPicture (juce::Image::ARGB, 200, 160, 5, opaque);
                auto juces = ours.createCopy();
                {
                    juce::Graphics g (ours);
                    draw (g, true);
                }
                {
                    juce::Graphics g (juces);
                    draw (g, false);
                }
                EXPECT_TRUE (talvane::test::samePixels (ours, juces))
                    << c.name << " at alpha " << alpha << (opaque ? " over opaque" : " over see-through");
            }

    auto rgb = talvane::test::randomPicture (juce::Image::RGB, 60, 40, 5, true);
    juce::Graphics g (rgb);
    EXPECT_FALSE (vantor4::glass::drawLayerAt (g, layer, 0, 0));
}

// A row blended at an extra alpha gives each pixel PixelARGB::blend (src,
// extra)'s bytes: rows of every length up to a few times eight pixels (wide
// steps, four-pixel steps and single pixels at the end), from every start
// within eight, over opaque and see-through pixels, at extras from none to
// whole.
TEST (LayerBlend, RowAtAnExtraAlphaIsJucesBlend)
{
    const auto layer = makeLayer (64, 4);
    const juce::Image::BitmapData source (layer, juce::Image::BitmapData::readOnly);
    for (const juce::uint32 extra : { 0u, 1u, 3u, 77u, 128u, 255u, 256u })
        for (const bool opaque : { true, false })
            for (int start = 0; start < 8; ++start)
                for (int n = 0; n <= 40; ++n)
                {
                    const auto target = talvane::test::randomPicture (juce::Image::ARGB, 64, 1, n + 3, opaque);
                    auto expected = target.createCopy(), blended = target.createCopy();
                    const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readWrite);
                    const juce::Image::BitmapData b (blended, juce::Image::BitmapData::readWrite);
                    const auto* src = source.getLinePointer (start % 4) + 4 * start;
                    for (int i = 0; i < n; ++i)
                        reinterpret_cast<juce::PixelARGB*> (e.getLinePointer (0) + 4 * (start + i))
                            ->blend (*reinterpret_cast<const juce::PixelARGB*> (src + 4 * i), extra);
                    vantor4::glass::blendArgbRowAt (b.getLinePointer (0) + 4 * start, src, n, extra);
                    ASSERT_EQ (std::memcmp (e.getLinePointer (0), b.getLinePointer (0), 4 * 64), 0)
                        << "extra " << extra << ", start " << start << ", " << n << " pixels"
                        << (opaque ? " over opaque" : " over see-through");
                }
}
