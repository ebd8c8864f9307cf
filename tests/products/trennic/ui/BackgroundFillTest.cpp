#include "tests/products/trennic/ui/EditorFixture.h"

#include <cmath>
#include <cstring>
#include <tuple>

using trennic::test::EditorFixture;

namespace
{
juce::Image backgroundPicture (const CorlaAudioProcessorEditor& e, juce::Image::PixelFormat format, float w, float h,
                               float scale, CorlaAudioProcessorEditor::RadialFill fill, bool washApart = false)
{
    juce::Image image (format, (int)std::ceil (scale * w), (int)std::ceil (scale * h), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    e.paintBackground (g, w, h, fill, washApart);
    return image;
}

// The first row whose bytes differ, or -1 when every byte is the same.
int firstDifferentRow (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)(a.getWidth() * da.pixelStride)) != 0)
            return y;
    return -1;
}
} // namespace

// The content background with its glow through the kit's radial fill gives
// JUCE's fillRect pixels byte for byte, in RGB and ARGB, at the default and
// the largest size, at scale 1 and 2; and the cache a paint builds holds them.
TEST (TrennicBackground, KitRadialFillGivesTheBytesOfJucesFill)
{
    EditorFixture t;
    auto& e = t.open();
    const auto juceFill = [] (juce::Graphics& g, juce::Rectangle<float> area) { g.fillRect (area); };
    for (const auto [width, height] : { std::pair{ corla::ui::layout::defaultWidth, corla::ui::layout::defaultHeight },
                                        { corla::ui::layout::maxWidth, corla::ui::layout::maxHeight } })
    {
        e.setSize (width, height);
        const auto content = e.computeLayout().content;
        const float w = (float)content.getWidth(), h = (float)content.getHeight();
        for (const float scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (juce::String (width) + " x " + juce::String (height) + " at " + juce::String (scale));
            for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
                EXPECT_EQ (firstDifferentRow (
                               backgroundPicture (e, format, w, h, scale, CorlaAudioProcessorEditor::kitRadialFill),
                               backgroundPicture (e, format, w, h, scale, juceFill)),
                           -1)
                    << (format == juce::Image::RGB ? "RGB" : "ARGB");

            e.createComponentSnapshot (e.getLocalBounds(), true, scale);
            ASSERT_TRUE (e.hasBackgroundCache());
            const auto& cache = e.getBackgroundCache();
            EXPECT_EQ (firstDifferentRow (cache, backgroundPicture (e, cache.getFormat(), w, h, scale, juceFill)), -1);
        }
    }
}

// The glow is filled only over the square it lights: filled over the whole
// picture instead, the background has the same bytes at the default and the
// largest size, in RGB and ARGB, at scale 1 and 2.
TEST (TrennicBackground, TheGlowOverItsSquareGivesTheBytesOfAWholeFill)
{
    EditorFixture t;
    auto& e = t.open();
    const auto wholeFill = [] (juce::Graphics& g, juce::Rectangle<float>) { g.fillAll(); };
    for (const auto [width, height] : { std::pair{ corla::ui::layout::defaultWidth, corla::ui::layout::defaultHeight },
                                        { corla::ui::layout::maxWidth, corla::ui::layout::maxHeight } })
    {
        e.setSize (width, height);
        const auto content = e.computeLayout().content;
        const float w = (float)content.getWidth(), h = (float)content.getHeight();
        for (const float scale : { 1.0f, 2.0f })
            for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
                EXPECT_EQ (firstDifferentRow (
                               backgroundPicture (e, format, w, h, scale, CorlaAudioProcessorEditor::kitRadialFill),
                               backgroundPicture (e, format, w, h, scale, wholeFill)),
                           -1)
                    << width << " x " << height << " at " << scale << (format == juce::Image::RGB ? " RGB" : " ARGB");
    }
}

// The base filled already washed gives the bytes of the wash blended over it
// as a pass of its own, in RGB and ARGB, at whole scales and at one that
// covers part of the last pixels.
TEST (TrennicBackground, TheWashedBaseGivesTheBytesOfTheWashOverIt)
{
    EditorFixture t;
    auto& e = t.open();
    const auto fill = CorlaAudioProcessorEditor::kitRadialFill;
    for (const auto [w, h, scale] :
         { std::tuple{ 1200.0f, 684.0f, 1.0f }, { 2400.0f, 1346.0f, 2.0f }, { 1201.0f, 685.0f, 1.5f } })
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
            EXPECT_EQ (firstDifferentRow (backgroundPicture (e, format, w, h, scale, fill),
                                          backgroundPicture (e, format, w, h, scale, fill, true)),
                       -1)
                << w << " x " << h << " at " << scale << (format == juce::Image::RGB ? " RGB" : " ARGB");
}

// The first paint at a new size builds the background before the window's
// fill and leaves the fill out under it only where the background is drawn
// whole: painted over other old pixels, the next paint gives the same bytes,
// before the reveal and once shown, at a whole and a fractional pixel scale.
TEST (TrennicBackground, TheFirstPaintAtASizeGivesTheBytesOfTheNext)
{
    const auto paintOver = [] (CorlaAudioProcessorEditor& e, float scale, juce::Colour old)
    {
        juce::Image image (juce::Image::ARGB, (int)std::ceil (scale * (float)e.getWidth()),
                           (int)std::ceil (scale * (float)e.getHeight()), false, juce::SoftwareImageType());
        image.clear (image.getBounds(), old);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        e.paint (g);
        return image;
    };
    using corla::ui::layout::defaultHeight, corla::ui::layout::maxWidth, corla::ui::layout::maxHeight;
    for (const bool shown : { false, true })
    {
        EditorFixture t;
        t.set (0, "active", 1.0f);
        if (shown && !t.openSettled())
            GTEST_SKIP() << "no display";
        auto& e = shown ? *t.editor : t.open();
        ASSERT_EQ (e.getReveal().state == vantor4::glass::Reveal::shown, shown);
        // 1201 pixels wide at 1.5 covers half a pixel: a background with a
        // see-through edge.
        for (const auto [width, height, scale] :
             { std::tuple{ maxWidth, maxHeight, 1.0f }, { 1201, defaultHeight + 1, 1.5f } })
        {
            SCOPED_TRACE (juce::String (width) + " x " + juce::String (height) + " at " + juce::String (scale) +
                          (shown ? ", shown" : ", before the reveal"));
            e.setSize (width, height);
            const auto first = paintOver (e, scale, juce::Colour (0xff20e040));
            ASSERT_TRUE (e.hasBackgroundCache());
            EXPECT_EQ (firstDifferentRow (first, paintOver (e, scale, juce::Colour (0xffe02090))), -1);
        }
    }
}

// The cache a paint builds, its base stored straight into the rows where every
// pixel is covered whole and its memory kept from the cache before, holds the
// bytes of the background filled by JUCE: into RGB and ARGB windows, growing
// and shrinking, at whole scales and at one covering part of the last pixels.
TEST (TrennicBackground, TheCacheWithItsBaseStoredGivesTheBytesOfTheFill)
{
    EditorFixture t;
    auto& e = t.open();
    const auto juceFill = [] (juce::Graphics& g, juce::Rectangle<float> area) { g.fillRect (area); };
    using namespace corla::ui::layout;
    struct Case
    {
        int width, height;
        float scale;
    };
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto c : { Case{ defaultWidth, defaultHeight, 1.0f }, Case{ maxWidth, maxHeight, 1.0f },
                              Case{ defaultWidth, defaultHeight, 2.0f }, Case{ 1201, defaultHeight + 1, 1.5f },
                              Case{ maxWidth, maxHeight, 1.25f }, Case{ defaultWidth + 7, defaultHeight + 3, 1.0f } })
        {
            SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " at " + juce::String (c.scale) +
                          (format == juce::Image::RGB ? " RGB" : " ARGB"));
            e.setSize (c.width, c.height);
            juce::Image window (format, (int)std::ceil (c.scale * (float)c.width),
                                (int)std::ceil (c.scale * (float)c.height), true, juce::SoftwareImageType());
            {
                juce::Graphics g (window);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                e.paint (g);
            }
            ASSERT_TRUE (e.hasBackgroundCache());
            const auto content = e.computeLayout().content;
            const auto& cache = e.getBackgroundCache();
            EXPECT_EQ (firstDifferentRow (cache, backgroundPicture (e, cache.getFormat(), (float)content.getWidth(),
                                                                    (float)content.getHeight(), c.scale, juceFill)),
                       -1);
        }
}
