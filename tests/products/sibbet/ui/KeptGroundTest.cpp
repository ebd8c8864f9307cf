#include "SibbetEditorFixture.h"

#include "products/sibbet/ui/SibbetPalette.h"

namespace
{
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}

juce::Image paintAt (juce::Component& c, juce::Image::PixelFormat format, int scale, juce::Colour beneath)
{
    juce::Image image (format, c.getWidth() * scale, c.getHeight() * scale, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), beneath);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float)scale));
    c.paintEntireComponent (g, false);
    return image;
}
} // namespace

// The strip's kept ground gives the pixels of painting it anew, in either
// format and at one and two pixels a unit, and is painted again only when the
// strip's size, the pixel scale or the format changes.
TEST_F (SibbetEditorFixture, StripGroundIsKeptWithThePixelsOfAPaint)
{
    auto& strip = editor->getStrip();
    playEsses (1);
    processor->essScore.store (0.8f);
    processor->commandedDepthDb.store (3.0f);
    strip.refresh();

    int renders = strip.groundRenders();
    // Each step changes one of width, scale and format only.
    struct Step
    {
        int width, scale;
        juce::Image::PixelFormat format;
    };
    const Step steps[] = { { 1100, 1, juce::Image::RGB },  { 1760, 1, juce::Image::RGB },
                           { 1760, 2, juce::Image::RGB },  { 1760, 2, juce::Image::ARGB },
                           { 1100, 2, juce::Image::ARGB }, { 1100, 1, juce::Image::ARGB },
                           { 1100, 1, juce::Image::RGB } };
    for (const auto& [width, scale, format] : steps)
    {
        SCOPED_TRACE (testing::Message() << width << " wide, scale " << scale << ", format " << (int)format);
        editor->setSize (width, width == 1100 ? 680 : 1088);
        strip.keepsGround = false;
        const auto direct = paintAt (strip, format, scale, juce::Colours::magenta);
        EXPECT_FALSE (strip.getHitAreas().empty()) << "bars over the ground";
        EXPECT_EQ (strip.groundRenders(), renders);
        strip.keepsGround = true;
        const auto kept = paintAt (strip, format, scale, juce::Colours::magenta);
        EXPECT_EQ (strip.groundRenders(), ++renders);
        const auto again = paintAt (strip, format, scale, juce::Colours::green);
        EXPECT_EQ (strip.groundRenders(), renders) << "copied, not painted again";
        EXPECT_EQ (differingPixels (kept, direct, direct.getBounds()), 0);
        EXPECT_EQ (differingPixels (again, direct, direct.getBounds()), 0);
    }
}

// The window's gradient is filled only where no opaque band covers it: every
// pixel is still painted whatever lay beneath, and the rows it shows in are
// the gradient's.
TEST_F (SibbetEditorFixture, WindowGroundCoversEveryPixel)
{
    for (const auto& size : { juce::Point<int> (1100, 680), juce::Point<int> (1760, 1088) })
    {
        SCOPED_TRACE (size.x);
        editor->setSize (size.x, size.y);
        const auto w = editor->getWidth(), h = editor->getHeight();
        const auto one = paintAt (*editor, juce::Image::RGB, 1, juce::Colours::magenta);
        const auto two = paintAt (*editor, juce::Image::RGB, 1, juce::Colours::green);
        EXPECT_EQ (differingPixels (one, two, one.getBounds()), 0);

        juce::Image gradient (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
        {
            juce::Graphics g (gradient);
            g.setGradientFill (juce::ColourGradient (sibbet::ui::colours::windowTop, (float)w / 2.0f, 0.0f,
                                                     sibbet::ui::colours::windowBottom, (float)w / 2.0f, (float)h,
                                                     false));
            g.fillAll();
        }
        // Below the controls' band, left of the maker's name.
        const int bottom = h - sibbet::ui::scaled (sibbet::ui::editorScale (w), 16);
        EXPECT_EQ (differingPixels (one, gradient, { 0, bottom, w / 2, h - bottom }), 0);
    }
}
