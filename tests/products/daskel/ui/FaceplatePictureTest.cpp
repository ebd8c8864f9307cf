#include "tests/products/daskel/ui/DaskelEditorFixture.h"

#include "tests/support/PictureDigest.h"

using namespace daskel::test;

// The faceplate cache of a new editor at physical scales and window formats
// (whole and fractional), byte for byte as the faceplate's plain JUCE fills
// drew it: digests taken from that drawing.
TEST_F (DaskelEditorFixture, TheFaceplateHasThePlainFillsPixels)
{
    struct Case
    {
        float scale;
        juce::Image::PixelFormat format;
        juce::uint64 digest;
    };
    const Case cases[] = {
        { 1.0f, juce::Image::ARGB, 13762073569102325716ull }, { 1.25f, juce::Image::ARGB, 16536484117715591068ull },
        { 1.37f, juce::Image::RGB, 3618455019003026230ull },  { 1.5f, juce::Image::ARGB, 10218176878418028658ull },
        { 1.5f, juce::Image::RGB, 10218176878418028658ull },  { 2.0f, juce::Image::RGB, 18109333821196144795ull }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " format " + juce::String ((int)c.format));
        juce::Image target (c.format, juce::roundToInt (1180.0f * c.scale), juce::roundToInt (720.0f * c.scale), true,
                            juce::SoftwareImageType());
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            editor->content.paint (g);
        }
        ASSERT_EQ (editor->content.faceplate.getFormat(), c.format);
        EXPECT_EQ (talvane::test::digestOf (editor->content.faceplate), c.digest);
    }
}
