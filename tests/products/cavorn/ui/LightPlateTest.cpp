#include "EditorFixture.h"
#include "contour/ContourTestFixture.h"

namespace
{
using cavorn::ui::LightField;

void settle (CavornReverbAudioProcessorEditor& e)
{
    for (int i = 0; i < 60; ++i)
    {
        e.onFrame();
        juce::Thread::sleep (20);
    }
}

// A light with every row lit, in premultiplied colours of every opacity.
void fillLight (LightField& v)
{
    contourtest::fillLightAtRandom (v, 11);
    v.firstLitRow = 0;
    ++v.lightVersion;
}

juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// The window painted whole into an image of the given format, as a window's image.
juce::Image paintedInto (juce::Component& c, juce::Image::PixelFormat format)
{
    juce::Image image (format, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}
} // namespace

// The settled window composes its plot (backdrop, light, grid) itself: the
// picture is the one the renderer blends layer by layer, at both limits, in
// a window image of either format; kept in that format, the plot is copied
// into it.
TEST_F (EditorFixture, TheComposedPlotIsTheLayeredPicture)
{
    for (const auto size : { juce::Point<int> (1100, 740), juce::Point<int> (1650, 1110) })
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            editor->setSize (size.x, size.y);
            settle (*editor);
            auto& v = lightField();
            fillLight (v);

            const int composedBefore = v.plateRowsComposed, copiesBefore = v.plateCopies;
            const auto composed = paintedInto (*editor, format);
            ASSERT_GT (v.plateRowsComposed, composedBefore) << "the plot was not composed";
            EXPECT_GT (v.plateCopies, copiesBefore) << "the plot was blended, not copied";

            const auto hook = v.paintBackdrop;
            v.paintBackdrop = nullptr;
            v.setOpaque (false);
            const auto layered = paintedInto (*editor, format);
            v.paintBackdrop = hook;
            v.setOpaque (true);

            ASSERT_EQ (composed.getBounds(), layered.getBounds());
            int worst = 0;
            const juce::Image::BitmapData a (composed, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b (layered, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < composed.getHeight(); ++y)
                for (int x = 0; x < composed.getWidth(); ++x)
                {
                    const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
                    worst =
                        std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                    std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
                }
            EXPECT_LE (worst, 1) << size.x << " x " << size.y << (format == juce::Image::ARGB ? " ARGB" : " RGB");
        }
}

// Composed rows are kept: a paint with nothing changed composes none, a step
// of the light and a change of its opacity compose them again.
TEST_F (EditorFixture, APaintOfAnUnchangedLightComposesNothing)
{
    editor->setSize (1650, 1110);
    settle (*editor);
    auto& v = lightField();
    fillLight (v);

    snapshot (*editor);
    const int composed = v.plateRowsComposed;
    snapshot (*editor);
    EXPECT_EQ (v.plateRowsComposed, composed);

    v.scrollLight();
    snapshot (*editor);
    EXPECT_GT (v.plateRowsComposed, composed);

    const int scrolled = v.plateRowsComposed;
    v.duckDepth = 0.5f;
    snapshot (*editor);
    EXPECT_GT (v.plateRowsComposed, scrolled);
}

// An empty light stays empty as it scrolls (silence, or after a tail died
// away): the kept plot is copied as it is.
TEST_F (EditorFixture, AnEmptyLightScrolledComposesNothing)
{
    settle (*editor);
    auto& v = lightField();
    ASSERT_EQ (v.firstLitRow, LightField::lightRows);

    snapshot (*editor);
    const int composed = v.plateRowsComposed;
    EXPECT_FALSE (v.scrollLight());
    snapshot (*editor);
    EXPECT_EQ (v.plateRowsComposed, composed);
}
