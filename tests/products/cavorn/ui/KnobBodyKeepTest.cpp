#include "shared/ui/KnobBodyKeep.h"
#include "products/cavorn/ui/CavornLookAndFeel.h"
#include "tests/shared/ui/hw/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
juce::Image backdrop (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xffc08060), (float)w,
                                             (float)h, false));
    g.fillAll();
    return image;
}

// Pixels whose channels differ by more than `tolerance`.
int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            n += std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance ||
                         std::abs (p.getBlue() - q.getBlue()) > tolerance
                     ? 1
                     : 0;
        }
    return n;
}
} // namespace

// A kept body looks as the renderer draws it directly, at every sub-pixel
// phase, the first time and when copied from the keep (below full opacity
// within a step of rounding).
TEST (CavornKnobBodyKeep, KeptBodiesLookAsDrawnDirectly)
{
    cavorn::ui::CavornLookAndFeel lf;
    const auto body = lf.knobImage (41, 1.0f);
    const float w = (float)body.getWidth(), h = (float)body.getHeight();
    vantor4::glass::KnobBodyKeep keep;

    struct Case
    {
        float x, y, opacity;
    };
    for (const auto& c : { Case{ 10.0f, 12.0f, 1.0f }, Case{ 10.5f, 12.25f, 1.0f }, Case{ 13.73f, 9.1f, 1.0f },
                           Case{ 7.99f, 14.02f, 1.0f }, Case{ 11.31f, 10.6f, 0.45f } })
    {
        const juce::Rectangle<float> area (c.x, c.y, w, h);
        auto direct = backdrop (90, 90);
        {
            juce::Graphics g (direct);
            g.setOpacity (c.opacity);
            g.drawImage (body, area, juce::RectanglePlacement::stretchToFit);
        }
        for (int pass = 0; pass < 2; ++pass)
        {
            auto kept = backdrop (90, 90);
            {
                juce::Graphics g (kept);
                g.setOpacity (c.opacity);
                keep.draw (g, body, area);
            }
            EXPECT_EQ (differingPixels (direct, kept, c.opacity < 1.0f ? 1 : 0), 0)
                << "at " << c.x << ", " << c.y << " pass " << pass;
        }
    }
}

// A second paint of an unchanged knob resamples no body, nor does a new value.
TEST (CavornKnobBodyKeep, SecondPaintOfAnUnchangedKnobResamplesNothing)
{
    cavorn::ui::CavornLookAndFeel lf;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lf);
    knob.setBounds (0, 0, 77, 75);
    knob.setValue (0.3 * knob.getMaximum());

    const auto paint = [&]
    {
        auto image = backdrop (90, 90);
        juce::Graphics g (image);
        knob.paintEntireComponent (g, false);
        return image;
    };

    const int before = lf.knobBodyKeep().resampleCount();
    const auto first = paint();
    const int afterFirst = lf.knobBodyKeep().resampleCount();
    EXPECT_GT (afterFirst, before);
    const auto second = paint();
    EXPECT_EQ (lf.knobBodyKeep().resampleCount(), afterFirst);
    EXPECT_EQ (differingPixels (first, second), 0);

    knob.setValue (0.8 * knob.getMaximum());
    paint();
    EXPECT_EQ (lf.knobBodyKeep().resampleCount(), afterFirst) << "the body does not move with the value";

    knob.setLookAndFeel (nullptr);
}

// Utility knobs copy their body and track from a face kept per size: the
// pixels drawn part by part within a step of rounding, one face per size
// whatever the value or place, none shared with the kit's knobs.
TEST (CavornKnobFaces, UtilityKnobsCopyAKeptFaceOfTheirPixels)
{
    cavorn::ui::CavornLookAndFeel lf;
    juce::Slider utility (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    utility.getProperties().set (cavorn::ui::CavornLookAndFeel::utilityProperty, true);
    juce::Slider kit (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);

    const auto draw = [&] (juce::Slider& s, juce::Rectangle<int> box, float pos, bool kept)
    {
        lf.knobFaces().setKept (kept);
        auto image = backdrop (90, 90);
        juce::Graphics g (image);
        lf.drawRotarySlider (g, box.getX(), box.getY(), box.getWidth(), box.getHeight(), pos, -2.4f, 2.4f, s);
        lf.knobFaces().setKept (true);
        return image;
    };
    struct Case
    {
        juce::Rectangle<int> box;
        float pos;
        int faces;
    };
    for (const auto& c : { Case{ { 10, 10, 41, 40 }, 0.3f, 1 }, Case{ { 23, 17, 41, 40 }, 0.9f, 1 },
                           Case{ { 4, 6, 52, 57 }, 0.0f, 2 } })
    {
        const auto drawn = draw (utility, c.box, c.pos, false);
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_LE (talvane::test::largestDifference (drawn, draw (utility, c.box, c.pos, true)), 2)
                << c.box.toString() << " pass " << pass;
        EXPECT_EQ (lf.knobFaces().renderCount(), c.faces) << c.box.toString();
    }
    draw (kit, { 10, 10, 41, 40 }, 0.3f, true);
    EXPECT_EQ (lf.knobFaces().renderCount(), 3) << "the kit's knob of the same size has a face of its own";
}

// A knob painted again unchanged over the same pixels (with no ring or glow
// on it) copies what it left there: the pixels it draws with nothing kept.
// Another value, accent, place or background is drawn anew.
TEST (CavornKnobPixels, AKnobPaintedAgainOverTheSamePixelsCopiesWhatItLeft)
{
    cavorn::ui::CavornLookAndFeel lf;
    juce::Slider kit (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider utility (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    utility.getProperties().set (cavorn::ui::CavornLookAndFeel::utilityProperty, true);

    // Drawn as a slider's paint draws it, clipped to the slider's bounds.
    const auto draw = [&] (juce::Slider& s, juce::Rectangle<int> box, float pos, juce::Colour under, bool kept)
    {
        lf.knobPixels().setKept (kept);
        auto image = backdrop (140, 140);
        juce::Graphics g (image);
        g.setColour (under.withAlpha (0.5f));
        g.fillRect (30, 30, 60, 60);
        g.reduceClipRegion (box.expanded (3));
        lf.drawRotarySlider (g, box.getX(), box.getY(), box.getWidth(), box.getHeight(), pos, -2.4f, 2.4f, s);
        lf.knobPixels().setKept (true);
        return image;
    };
    struct Case
    {
        juce::Slider* slider;
        juce::Rectangle<int> box;
        float pos;
        juce::uint32 accent, under;
        int draws;
    };
    const Case cases[] = {
        { &kit, { 10, 10, 90, 90 }, 0.3f, 0xffff4a2b, 0xff000000, 1 },
        { &kit, { 10, 10, 90, 90 }, 0.7f, 0xffff4a2b, 0xff000000, 2 },
        { &kit, { 10, 10, 90, 90 }, 0.7f, 0xff3a8cff, 0xff000000, 3 },
        { &kit, { 10, 10, 90, 90 }, 0.7f, 0xff3a8cff, 0xffffffff, 4 },
        { &kit, { 23, 17, 90, 90 }, 0.7f, 0xff3a8cff, 0xffffffff, 5 },
        { &utility, { 23, 17, 90, 90 }, 0.7f, 0xff3a8cff, 0xffffffff, 6 },
        { &utility, { 10, 10, 41, 40 }, 0.0f, 0xff3a8cff, 0xffffffff, 7 },
    };
    for (const auto& c : cases)
    {
        const auto accent = juce::Colour (c.accent);
        lf.setAccent (accent, accent.brighter (0.4f));
        const auto drawn = draw (*c.slider, c.box, c.pos, juce::Colour (c.under), false);
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_EQ (differingPixels (drawn, draw (*c.slider, c.box, c.pos, juce::Colour (c.under), true)), 0)
                << c.box.toString() << " at " << c.pos << " pass " << pass;
        EXPECT_EQ (lf.knobPixels().drawCount(), c.draws) << c.box.toString() << " at " << c.pos;
        EXPECT_EQ (lf.knobPixels().copyCount(), c.draws) << c.box.toString() << " at " << c.pos;
    }
}
