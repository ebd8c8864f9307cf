#include "tests/products/trennic/ui/EditorFixture.h"

#include <cmath>
#include <cstring>

using trennic::test::EditorFixture;

namespace
{
juce::Image backgroundPicture (const CorlaAudioProcessorEditor& e, juce::Image::PixelFormat format, float w, float h,
                               float scale, CorlaAudioProcessorEditor::RadialFill fill)
{
    juce::Image image (format, (int)std::ceil (scale * w), (int)std::ceil (scale * h), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    e.paintBackground (g, w, h, fill);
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
