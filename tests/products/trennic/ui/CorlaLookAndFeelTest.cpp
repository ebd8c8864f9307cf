/*
 * Renders controls into images in memory and judges the look and feel by their pixels, after a
 * check of its colour ids and defaults. The knob and button tests pick a style through component
 * properties and then take a snapshot. The corner test calls the drawing method directly, once per
 * renderer type, and compares the two results.
 */
#include "products/trennic/ui/CorlaLookAndFeel.h"
#include "products/trennic/ui/Palette.h"

#include <gtest/gtest.h>

using namespace corla::ui;

namespace
{
// The parent is not part of the snapshot, so pixels the component leaves unpainted stay
// transparent. Scale 1.0 gives one pixel per unit, which the row and column numbers below rely on.
juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

int brightestAlpha (const juce::Image& image)
{
    int best = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            best = std::max (best, (int)image.getPixelAt (x, y).getAlpha());
    return best;
}
} // namespace

TEST (TrennicLookAndFeel, PaletteColourIds)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaLookAndFeel lf;
    // The alpha byte 0x29 is 41 of 255, so the highlight is a tint of about 16 %.
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0x29ff4a2b));
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedTextColourId), palette::text);
    EXPECT_EQ (lf.findColour (juce::ComboBox::outlineColourId), palette::edge);
    EXPECT_EQ (lf.findColour (juce::TextButton::buttonOnColourId), palette::accent);
    EXPECT_EQ (lf.accentLight, palette::accentBright);
    EXPECT_FLOAT_EQ (lf.scale, 1.0f);
}

TEST (TrennicLookAndFeel, CompactKnobsAndPlateButtons)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaLookAndFeel lf;
    juce::Component parent;
    parent.setLookAndFeel (&lf);
    parent.setSize (200, 100);

    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.getProperties().set ("trennicCompact", true);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.7);
    knob.setBounds (0, 0, 80, 80);
    parent.addAndMakeVisible (knob);

    // A disabled knob (or one under a disabled parent) is drawn at 38 % opacity, in both compact styles.
    for (bool ring : { false, true })
    {
        knob.getProperties().set ("trennicRangeRing", ring);
        knob.setEnabled (true);
        const int lit = brightestAlpha (render (knob));
        knob.setEnabled (false);
        const int dim = brightestAlpha (render (knob));
        // An opaque lit pixel gives 255 * 0.38 = 96.9, so a dim alpha from 94 to 99 passes.
        EXPECT_NEAR (dim, lit * 0.38, 3.0) << "ring " << ring;
    }

    // A compact "gain" knob at its middle shows no value arc; the accent appears once it moves.
    knob.setEnabled (true);
    // The loop above ends with the ring style on, so it is switched back first.
    knob.getProperties().set ("trennicRangeRing", false);
    knob.setName ("gain");
    knob.setValue (0.5);
    const auto accentPixels = [&]
    {
        const auto image = render (knob);
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Counts red, nearly solid pixels; greys fail because their green equals their
                // red, and faint edges fail on alpha.
                n += c.getRed() > 180 && c.getGreen() < 120 && c.getAlpha() > 150 ? 1 : 0;
            }
        return n;
    };
    EXPECT_EQ (accentPixels(), 0);
    knob.setValue (0.8);
    EXPECT_GT (accentPixels(), 10);

    // A plate button that is on shows only its accent underline.
    juce::TextButton plate ("");
    plate.getProperties().set ("trennicPlate", true);
    plate.setClickingTogglesState (true);
    plate.setToggleState (true, juce::dontSendNotification);
    plate.setBounds (0, 0, 60, 20);
    parent.addAndMakeVisible (plate);
    const auto image = render (plate);
    // Column 30 is the middle of the 60 wide plate; of its 20 rows only row 18, one above the
    // last, may hold paint.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ (image.getPixelAt (30, y).getAlpha() > 0, y == 18) << y;

    parent.setLookAndFeel (nullptr);
}

// The window's corner, kept as a picture of its strokes where it paints into
// JUCE's own renderer, blends the pixels the strokes fill (a renderer of
// another type draws them), over a backdrop of every shade.
TEST (TrennicLookAndFeel, CornerResizerBlendsThePixelsItsStrokesFill)
{
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaLookAndFeel lf;
    // Inherits the constructors and the drawing unchanged, so only its type differs from JUCE's
    // renderer.
    struct OtherRenderer : juce::LowLevelGraphicsSoftwareRenderer
    {
        using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
    };
    juce::Random random (5);
    // The last case repeats the first after a change of size and state, so a picture wrongly kept
    // from another case would show up as differing pixels.
    for (const auto& [size, over] : { std::pair{ 18, false }, { 18, true }, { 24, false }, { 18, false } })
    {
        SCOPED_TRACE (juce::String (size) + (over ? " over" : ""));
        // The 6 extra pixels with the origin at (3, 3) leave a margin of 3 on each side, so paint
        // outside the corner's bounds is compared too.
        juce::Image backdrop (juce::Image::ARGB, size + 6, size + 6, false, juce::SoftwareImageType());
        for (int y = 0; y < backdrop.getHeight(); ++y)
            for (int x = 0; x < backdrop.getWidth(); ++x)
                backdrop.setPixelAt (x, y, juce::Colour ((juce::uint32)random.nextInt() | 0xff000000u));
        // A plain juce::Image copy would share its pixels with the backdrop, hence createCopy.
        auto kept = backdrop.createCopy(), drawn = backdrop.createCopy();
        {
            juce::Graphics g (kept);
            g.setOrigin ({ 3, 3 });
            lf.drawCornerResizer (g, size, size, over, false);
        }
        {
            OtherRenderer renderer (drawn);
            juce::Graphics g (renderer);
            g.setOrigin ({ 3, 3 });
            lf.drawCornerResizer (g, size, size, over, false);
        }
        int differing = 0, drawnOn = 0;
        for (int y = 0; y < backdrop.getHeight(); ++y)
            for (int x = 0; x < backdrop.getWidth(); ++x)
            {
                differing += kept.getPixelAt (x, y) != drawn.getPixelAt (x, y) ? 1 : 0;
                drawnOn += drawn.getPixelAt (x, y) != backdrop.getPixelAt (x, y) ? 1 : 0;
            }
        // Without this, two drawings that left the backdrop untouched would match and pass.
        EXPECT_GT (drawnOn, 20);
        EXPECT_EQ (differing, 0);
    }
}
