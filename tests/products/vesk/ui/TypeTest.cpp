/*
 * Checks how fonts are chosen when files are absent, then how a value with its unit and a
 * selectable word are laid out. Expected positions are computed from the same fonts' measured
 * widths, so they hold whatever the metrics are. Each layout function is tested by its numbers
 * first, and then its drawing counterpart is run on an image to show that it agrees.
 */
#include "products/vesk/ui/type/Faces.h"
#include "products/vesk/ui/type/TextDrawing.h"
#include "shared/ui/GlassFonts.h"

#include <gtest/gtest.h>

#include <cmath>

// The two faces and their fallbacks, and the shared value-with-unit and word
// drawings (geometry, not glyph pixels: metrics differ between platforms).

namespace vesk::ui::type
{
namespace type_test
{
// The folder comes from the build. A file that can't be read leaves the block empty.
juce::MemoryBlock fontFile (const char* name)
{
    juce::MemoryBlock block;
    juce::File (TALVANE_VESK_FONTS_DIR).getChildFile (name).loadFileAsData (block);
    return block;
}
} // namespace type_test

TEST (VeskFaces, FallBackToTheKitFontAndLightFallsBackToRegular)
{
    // With no files at all, both weights must equal the kit's font at the requested height.
    const Faces none (juce::File ("/nonexistent"));
    EXPECT_EQ (none.light (12.0f), vantor4::glass::makeFont (12.0f, false));
    EXPECT_EQ (none.regular (9.5f), vantor4::glass::makeFont (9.5f, false));

    // An empty second block means that there is no light face. The light font must then hold the
    // very same typeface object as the regular one, but keep its own height.
    const Faces regularOnly (type_test::fontFile (kRegularFaceFile), {});
    ASSERT_NE (regularOnly.regularTypeface(), nullptr);
    const auto light = regularOnly.light (12.0f);
    EXPECT_EQ (light.getTypefacePtr(), regularOnly.regularTypeface());
    EXPECT_FLOAT_EQ (light.getHeight(), 12.0f);

    const Faces both (juce::File (TALVANE_VESK_FONTS_DIR));
    // The later checks call through this pointer, so the test stops here if the face did not load.
    ASSERT_NE (both.lightTypeface(), nullptr);
    EXPECT_EQ (both.regular (13.0f).getTypefacePtr(), both.regularTypeface());
    EXPECT_EQ (both.light (22.0f).getTypefacePtr(), both.lightTypeface());
    EXPECT_EQ (both.regularTypeface()->getName(), "DejaVu Sans");
    EXPECT_EQ (both.regularTypeface()->getStyle(), "Book");
    EXPECT_EQ (both.lightTypeface()->getStyle(), "ExtraLight");
    EXPECT_FLOAT_EQ (both.light (22.0f).getHeight(), 22.0f);
}

TEST (VeskTextDrawing, TheUnitStartsThreePixelsAfterTheValue)
{
    const juce::Rectangle<float> area (10.0f, 20.0f, 200.0f, 16.0f);
    const float valueWidth = regularFont (13.0f).getStringWidthFloat ("12.5");
    const float unitWidth = regularFont (11.0f).getStringWidthFloat ("dB");

    const auto left = layoutValueWithUnit ("12.5", "dB", area, juce::Justification::left, 13.0f, 11.0f);
    EXPECT_FLOAT_EQ (left.valueX, 10.0f);
    // Positions are rounded to whole pixels but the total width is not, so right and centred text
    // is placed from the exact width and rounded once.
    EXPECT_FLOAT_EQ (left.unitX, std::round (10.0f + valueWidth + 3.0f));
    EXPECT_FLOAT_EQ (left.total, valueWidth + 3.0f + unitWidth);

    // Without a unit the gap of 3 disappears too.
    const auto bare = layoutValueWithUnit ("12.5", {}, area, juce::Justification::left, 13.0f, 11.0f);
    EXPECT_FLOAT_EQ (bare.total, valueWidth);

    const auto right = layoutValueWithUnit ("12.5", "dB", area, juce::Justification::right, 13.0f, 11.0f);
    // The right edge is 210 and the centre used below is 110. The total from the left layout
    // serves for both, because alignment does not change the width.
    EXPECT_FLOAT_EQ (right.valueX, std::round (area.getRight() - left.total));
    const auto centred = layoutValueWithUnit ("12.5", "dB", area, juce::Justification::centred, 13.0f, 11.0f);
    EXPECT_FLOAT_EQ (centred.valueX, std::round (area.getCentreX() - left.total / 2.0f));

    const auto font = regularFont (13.0f);
    // 28 is the vertical centre of the area, 20 + 16 / 2.
    EXPECT_FLOAT_EQ (left.baseline, std::round (28.0f + font.getAscent() / 2.0f - font.getDescent() / 4.0f));

    juce::Image image (juce::Image::ARGB, 240, 60, true);
    juce::Graphics g (image);
    EXPECT_FLOAT_EQ (drawValueWithUnit (g, "12.5", "dB", area, juce::Justification::left, juce::Colours::white,
                                        juce::Colours::grey, 13.0f, 11.0f),
                     left.total);
}

// At scale 1.5 the text is 13 * 1.5 = 19.5 high and the bar 20 * 1.5 = 30 by 2 * 1.5 = 3. The
// area's centre x is 40, so the bar starts at 25. Its bottom is 36.5, so the bar's centre is at 44
// and its top at 42.5.
TEST (VeskTextDrawing, AWordAtOneAndAHalfHasItsBarBelow)
{
    const juce::Rectangle<float> area (10.0f, 20.5f, 60.0f, 16.0f);
    const auto layout = layoutWord (area, 1.5f);
    EXPECT_FLOAT_EQ (layout.fontHeight, 19.5f);
    EXPECT_EQ (layout.bar, juce::Rectangle<float> (25.0f, 42.5f, 30.0f, 3.0f)); // centred 7.5 below the area
    EXPECT_EQ (layout.textArea, juce::Rectangle<int> (10, 20, 60, 16));         // 20.5 rounds to even

    juce::Image image (juce::Image::RGB, 100, 60, true);
    {
        // The scope ends the drawing before the pixels are read.
        juce::Graphics g (image);
        drawWord (g, "Poly", area, true, false, 1.5f);
    }
    // The bar covers columns 25 to 54, and rows 43 and 44 fully. Rows 42 and 45 are half covered
    // and would show a blend, so the probes avoid them.
    EXPECT_EQ (image.getPixelAt (26, 44), juce::Colour (0xffe8402c));
    EXPECT_EQ (image.getPixelAt (54, 43), juce::Colour (0xffe8402c));
    EXPECT_NE (image.getPixelAt (56, 44), juce::Colour (0xffe8402c));

    juce::Image unselected (juce::Image::RGB, 100, 60, true);
    {
        juce::Graphics g (unselected);
        drawWord (g, "Poly", area, false, true, 1.5f);
    }
    // The same spot lies in the middle of the bar when the word is selected.
    EXPECT_NE (unselected.getPixelAt (40, 44), juce::Colour (0xffe8402c));
}
} // namespace vesk::ui::type
