#include "products/brisund/ui/KeptPaint.h"
#include "products/brisund/ui/BlendedBuffer.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

using namespace mbcui;

using talvane::test::differingPixels;

namespace
{
// A translucent glass-like chip whose look follows a value it repaints for.
struct Chip : juce::Component
{
    float level = 0.3f;
    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::orange.withAlpha (0.2f + level));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.5f), 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.drawEllipse (4.3f, 3.7f, 20.0f, 11.0f, 1.3f);
    }
    void setLevel (float l)
    {
        level = l;
        repaint();
    }
};

// A panel with a gradient beneath the chip.
struct Panel : juce::Component
{
    juce::Colour tint = juce::Colours::steelblue;
    Chip chip;
    Panel()
    {
        addAndMakeVisible (chip);
        chip.setBounds (13, 9, 41, 23);
        setSize (70, 44);
    }
    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (tint, 0.0f, 0.0f, juce::Colours::black, 0.0f, 44.0f, false));
        g.fillAll();
    }
};

// The panel painted into a new image, or within `clip` over a copy of `over`.
juce::Image paintOf (Panel& panel, juce::Image::PixelFormat format, juce::Rectangle<int> clip = {},
                     const juce::Image& over = {})
{
    juce::Image image (format, panel.getWidth(), panel.getHeight(), true, juce::SoftwareImageType());
    if (over.isValid())
        image = over.createCopy();
    juce::Graphics g (image);
    if (!clip.isEmpty())
        g.reduceClipRegion (clip);
    panel.paintEntireComponent (g, false);
    return image;
}

} // namespace

// A kept paint is copied only while the chip asked for no repaint, keeps its
// alpha and is drawn over the pixels it was kept over; every paint, copied or
// drawn, has the pixels of the chip drawn as usual.
TEST (KeptPaint, CopiesOnlyOverThePixelsItWasKeptOverAndForTheStateItWasKeptIn)
{
    struct Case
    {
        const char* change;
        std::function<void (Panel&)> apply;
        bool copied;
    };
    const Case cases[] = {
        { "nothing", [] (Panel&) {}, true },
        { "the pixels beneath", [] (Panel& p) { p.tint = juce::Colours::darkred; }, false },
        { "the chip's look, repainted", [] (Panel& p) { p.chip.setLevel (0.7f); }, false },
        { "the chip's alpha", [] (Panel& p) { p.chip.setAlpha (0.5f); }, false },
        { "the chip's size", [] (Panel& p) { p.chip.setSize (37, 23); }, false },
        { "the chip's enablement", [] (Panel& p) { p.chip.setEnabled (false); }, false },
    };
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            Panel panel;
            auto* kept = new KeptPaint (panel.chip);
            panel.chip.setCachedComponentImage (kept);
            (void)paintOf (panel, format);
            ASSERT_EQ (kept->drawnPaints(), 1);
            c.apply (panel);
            const auto shown = paintOf (panel, format);
            EXPECT_EQ (kept->copiedPaints(), c.copied ? 1 : 0) << c.change;

            panel.chip.setCachedComponentImage (nullptr);
            EXPECT_EQ (differingPixels (shown, paintOf (panel, format)), 0) << c.change << ", format " << (int)format;
        }
}

// A paint of part of the chip neither keeps nor copies (JUCE draws a shape
// cut by the clip a little differently along the cut).
TEST (KeptPaint, APaintOfPartOfTheChipIsDrawnAsUsual)
{
    Panel panel;
    auto* kept = new KeptPaint (panel.chip);
    panel.chip.setCachedComponentImage (kept);
    const juce::Rectangle<int> part (20, 0, 16, 30);

    (void)paintOf (panel, juce::Image::ARGB, part);
    (void)paintOf (panel, juce::Image::ARGB, part);
    EXPECT_EQ (kept->copiedPaints(), 0);

    // Kept, then drawn within the clip over what it was kept over.
    panel.chip.setVisible (false);
    const auto beneath = paintOf (panel, juce::Image::ARGB);
    panel.chip.setVisible (true);
    (void)paintOf (panel, juce::Image::ARGB);
    const auto shown = paintOf (panel, juce::Image::ARGB, part, beneath);
    EXPECT_EQ (kept->copiedPaints(), 0);
    EXPECT_EQ (kept->drawnPaints(), 4);
    panel.chip.setCachedComponentImage (nullptr);
    EXPECT_EQ (differingPixels (shown, paintOf (panel, juce::Image::ARGB, part, beneath)), 0);
}

// The blended buffer gives the pixels of JUCE's own buffer at each step:
// painted whole, after the chip repaints part of itself (only that part
// drawn again), and at half opacity.
TEST (BlendedBuffer, GivesThePixelsOfJucesBufferAtEachStep)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        Panel blended, juces;
        auto* buffer = new BlendedBuffer (blended.chip);
        blended.chip.setCachedComponentImage (buffer);
        juces.chip.setBufferedToImage (true);
        const std::function<void (Panel&)> steps[] = {
            [] (Panel&) {},
            [] (Panel& p)
            {
                p.chip.level = 0.6f;
                p.chip.repaint (0, 0, 20, 23);
            },
            [] (Panel& p) { p.chip.setAlpha (0.5f); },
        };
        int step = 0;
        for (const auto& apply : steps)
        {
            apply (blended);
            apply (juces);
            EXPECT_EQ (differingPixels (paintOf (blended, format), paintOf (juces, format)), 0)
                << "step " << step << ", format " << (int)format;
            ++step;
        }
        EXPECT_EQ (buffer->pictureRenders(), 3); // whole, the repainted part, whole again for the alpha
    }
}
