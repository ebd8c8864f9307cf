#include "EditorFixture.h"
#include "contour/ContourTestFixture.h"

#include <cstring>
#include <functional>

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
// The largest difference of any channel between two pictures of one size.
int worstDifference (const juce::Image& a, const juce::Image& b)
{
    EXPECT_EQ (a.getBounds(), b.getBounds());
    int worst = 0;
    const juce::Image::BitmapData p (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData q (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < std::min (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < std::min (a.getWidth(), b.getWidth()); ++x)
        {
            const auto c = p.getPixelColour (x, y), d = q.getPixelColour (x, y);
            worst = std::max ({ worst, std::abs (c.getRed() - d.getRed()), std::abs (c.getGreen() - d.getGreen()),
                                std::abs (c.getBlue() - d.getBlue()), std::abs (c.getAlpha() - d.getAlpha()) });
        }
    return worst;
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

            const int worst = worstDifference (composed, layered);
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

// Painted again unchanged, the kept plot (the bare rows above the light, the
// composed ones below) is the picture composed the first time.
TEST_F (EditorFixture, AnUnchangedPlotPaintedAgainIsThePictureComposed)
{
    for (const int firstLit : { 0, 90, LightField::lightRows })
    {
        editor->setSize (1650, 1110);
        settle (*editor);
        auto& v = lightField();
        fillLight (v);
        v.firstLitRow = firstLit; // rows above it are read as empty
        {
            juce::Image::BitmapData data (v.lightImage, juce::Image::BitmapData::readWrite);
            for (int y = 0; y < firstLit; ++y)
                for (int x = 0; x < LightField::numColumns; ++x)
                    reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y))->setARGB (0, 0, 0, 0);
        }

        const auto first = paintedInto (*editor, juce::Image::ARGB);
        const int composed = v.plateRowsComposed;
        const auto again = paintedInto (*editor, juce::Image::ARGB);
        EXPECT_EQ (v.plateRowsComposed, composed);
        EXPECT_EQ (worstDifference (first, again), 0) << firstLit;
    }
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

// A settled axis label is drawn once into a picture and blended in from it:
// the window looks as with each label drawn anew, at each size and display
// scale, and while the labels fade in; a paint with nothing changed draws no
// label again.
TEST_F (EditorFixture, KeptAxisLabelsLookAsDrawnAnew)
{
    struct Case
    {
        juce::Point<int> size;
        float displayScale, textAlpha;
    };
    for (const auto& c : { Case{ { 1100, 740 }, 1.0f, 1.0f }, Case{ { 1650, 1110 }, 1.0f, 1.0f },
                           Case{ { 1100, 740 }, 2.0f, 1.0f }, Case{ { 1100, 740 }, 1.0f, 0.5f } })
    {
        editor->setSize (c.size.x, c.size.y);
        settle (*editor);
        auto& v = lightField();
        fillLight (v);
        v.revealText = c.textAlpha;

        const auto kept = editor->createComponentSnapshot (editor->getLocalBounds(), true, c.displayScale);
        const int drawn = v.axisLabelsDrawn;
        const auto again = editor->createComponentSnapshot (editor->getLocalBounds(), true, c.displayScale);
        EXPECT_EQ (v.axisLabelsDrawn, drawn) << "an unchanged label was drawn again";
        EXPECT_EQ (worstDifference (kept, again), 0);

        v.keepAxisLabels = false;
        const auto anew = editor->createComponentSnapshot (editor->getLocalBounds(), true, c.displayScale);
        v.keepAxisLabels = true;
        EXPECT_LE (worstDifference (kept, anew), 2)
            << c.size.x << " x " << c.size.y << " at " << c.displayScale << ", labels at " << c.textAlpha;
    }
}

// Kept axis labels are blended straight into the window's image at a scale
// of 1: the renderer's own pixels, at both limits, in a window image of
// either format, whole and through clips that cut into the labels; at other
// scales the renderer draws them.
TEST_F (EditorFixture, KeptAxisLabelsBlendedStraightInAreTheRenderersPixels)
{
    for (const auto size : { juce::Point<int> (1100, 740), juce::Point<int> (1650, 1110) })
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            editor->setSize (size.x, size.y);
            settle (*editor);
            auto& v = lightField();
            fillLight (v);
            juce::Random random (size.x + (int)format);
            for (auto& level : v.smoothedLevels)
                level = 0.3f + 0.6f * random.nextFloat();
            snapshot (*editor); // the labels' pictures made

            const auto paint = [&] (bool direct, int clipped, float scale)
            {
                v.blendAxisLabelsDirectly = direct;
                juce::Image image (format, juce::roundToInt ((float)editor->getWidth() * scale),
                                   juce::roundToInt ((float)editor->getHeight() * scale), true,
                                   juce::SoftwareImageType());
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                if (clipped > 0)
                {
                    // Through the labels' middles, and a rectangle ending within each.
                    juce::RectangleList<int> parts;
                    for (const auto& label : v.axisLabels)
                    {
                        const auto a = editor->getLocalArea (&v, label.area);
                        parts.add (a.withTrimmedTop (a.getHeight() / 2).withTrimmedLeft (3));
                        if (clipped == 2)
                            parts.add (a.withWidth (a.getWidth() / 2 + 1).withHeight (a.getHeight() / 2 - 1));
                    }
                    g.reduceClipRegion (parts);
                }
                editor->paintEntireComponent (g, true);
                v.blendAxisLabelsDirectly = true;
                return image;
            };
            for (const float scale : { 1.0f, 1.5f, 2.0f })
                for (const int clipped : { 0, 1, 2 })
                {
                    const int blends = v.axisLabelBlends;
                    const auto direct = paint (true, clipped, scale);
                    if (scale == 1.0f)
                        EXPECT_EQ (v.axisLabelBlends - blends, 4) << "the labels were not blended straight in";
                    else
                        EXPECT_EQ (v.axisLabelBlends, blends);
                    EXPECT_EQ (worstDifference (direct, paint (false, clipped, scale)), 0)
                        << size.x << " x " << size.y << (format == juce::Image::ARGB ? " ARGB" : " RGB") << " at "
                        << scale
                        << (clipped == 1   ? ", clipped"
                            : clipped == 2 ? ", clipped to two per label"
                                           : "");
                }
        }
}

// The silhouette's rows wholly under its line are filled straight into the
// window's image: the renderer's own pixels, at both limits, in a window
// image of either format, whole or through clips that cut those rows and
// end within the renderer's strips.
TEST_F (EditorFixture, TheSilhouettesCoveredRowsAreTheRenderersPixels)
{
    for (const auto size : { juce::Point<int> (1100, 740), juce::Point<int> (1650, 1110) })
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            editor->setSize (size.x, size.y);
            settle (*editor);
            auto& v = lightField();
            v.silhouetteFill = cavorn::ui::LightField::SilhouetteFill::strips; // the fill these rows are part of
            fillLight (v);
            juce::Random random (size.x + (int)format);
            for (auto& level : v.smoothedLevels)
                level = 0.3f + 0.6f * random.nextFloat();

            const auto paint = [&] (bool direct, int clipped)
            {
                v.fillCoveredRowsDirectly = direct;
                juce::Image image (format, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
                juce::Graphics g (image);
                const auto plot = editor->getLocalArea (&v, v.plotArea.toNearestInt());
                if (clipped == 1)
                    g.reduceClipRegion (plot.withTrimmedTop (plot.getHeight() - 70).withX (90).withWidth (611));
                else if (clipped == 2)
                {
                    juce::RectangleList<int> parts (plot.withTrimmedTop (plot.getHeight() - 70).withWidth (300));
                    parts.add (plot.withTrimmedTop (plot.getHeight() - 20).withX (420).withWidth (203));
                    parts.add (plot.withTrimmedTop (plot.getHeight() - 90).withX (700).withWidth (100));
                    g.reduceClipRegion (parts);
                }
                editor->paintEntireComponent (g, true);
                v.fillCoveredRowsDirectly = true;
                return image;
            };
            for (const int clipped : { 0, 1, 2 })
            {
                const int fills = v.coveredRowFills;
                const auto direct = paint (true, clipped);
                EXPECT_GT (v.coveredRowFills, fills) << "the covered rows were not filled directly";
                EXPECT_EQ (worstDifference (direct, paint (false, clipped)), 0)
                    << size.x << " x " << size.y << (format == juce::Image::ARGB ? " ARGB" : " RGB")
                    << (clipped == 1   ? ", clipped"
                        : clipped == 2 ? ", clipped to three rectangles"
                                       : "");
            }
        }
}

// The side strip's light is blended straight into the window's image: the
// renderer's stretch of the light's last two columns, pixel for pixel, at
// both limits, in a window image of either format, whole and through clips
// that start within the strip, before it, or meet within it (the meters'
// repaints beside the view's). Where a clip's rectangle ends at the strip's
// left edge the renderer draws it.
TEST_F (EditorFixture, TheSideStripsLightIsTheRenderersStretch)
{
    struct Case
    {
        const char* what;
        std::function<juce::RectangleList<int> (juce::Rectangle<int> strip)> clip;
        bool direct;
    };
    const Case cases[] = {
        { "whole",
          [] (juce::Rectangle<int>) {
              return juce::RectangleList<int> ({ 0, 0, 4000, 4000 });
          },
          true },
        { "from within",
          [] (juce::Rectangle<int> s)
          { return juce::RectangleList<int> (s.withTrimmedLeft (37).withTrimmedTop (120)); },
          true },
        { "from before",
          [] (juce::Rectangle<int> s)
          { return juce::RectangleList<int> (s.withX (0).withWidth (s.getX() + 10).withTrimmedTop (300)); },
          true },
        { "meeting within",
          [] (juce::Rectangle<int> s)
          {
              juce::RectangleList<int> parts (s.withWidth (20).withTrimmedTop (100));
              parts.add (s.withTrimmedLeft (20).withWidth (31).withTrimmedTop (150));
              parts.add (s.withTrimmedLeft (51).withTrimmedTop (40).withTrimmedBottom (60));
              return parts;
          },
          true },
        { "meeting at its left edge",
          [] (juce::Rectangle<int> s)
          {
              juce::RectangleList<int> parts (s.withWidth (20).withTrimmedTop (100));
              parts.add (s.withX (0).withWidth (s.getX()).withTrimmedTop (300));
              return parts;
          },
          false },
    };
    for (const auto size : { juce::Point<int> (1100, 740), juce::Point<int> (1650, 1110) })
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            editor->setSize (size.x, size.y);
            settle (*editor);
            auto& v = lightField();
            fillLight (v);
            const auto strip = editor->getLocalArea (&v, v.stripArea());

            const auto paint = [&] (bool direct, const Case& c)
            {
                v.blendStripDirectly = direct;
                juce::Image image (format, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
                juce::Graphics g (image);
                g.reduceClipRegion (c.clip (strip));
                editor->paintEntireComponent (g, true);
                v.blendStripDirectly = true;
                return image;
            };
            for (const auto& c : cases)
            {
                const int blends = v.stripBlends;
                const auto direct = paint (true, c);
                EXPECT_EQ (v.stripBlends - blends, c.direct ? 1 : 0) << c.what;
                EXPECT_EQ (worstDifference (direct, paint (false, c)), 0)
                    << size.x << " x " << size.y << (format == juce::Image::ARGB ? " ARGB, " : " RGB, ") << c.what;
            }
        }
}

// The decay and mix boxes are drawn only where a paint's clip reaches their
// rows: a paint of the rows below or above any height leaves the pixels of a
// whole paint, in the plain and the held look (its glow reaches further), and
// some such paints draw neither box.
TEST_F (EditorFixture, AClipAwayFromTheValueBoxesSkipsThemAndLeavesAWholePaintsPixels)
{
    for (const auto size : { juce::Point<int> (1100, 740), juce::Point<int> (1650, 1110) })
        for (const bool held : { false, true })
        {
            editor->setSize (size.x, size.y);
            settle (*editor);
            auto& v = lightField();
            fillLight (v);
            v.freezeAmount = held ? 1.0f : 0.0f;
            const auto whole = paintedInto (*editor, juce::Image::RGB);
            const auto plot = editor->getLocalArea (&v, v.plotArea.toNearestInt());

            int wrong = 0, skipped = 0;
            for (int edge = plot.getY(); edge < plot.getY() + (int)(0.2f * (float)size.y); edge += 2)
                for (const auto& rows : { juce::Rectangle<int> (0, edge, editor->getWidth(), plot.getBottom() - edge),
                                          juce::Rectangle<int> (0, 0, editor->getWidth(), edge) })
                {
                    auto image = whole.createCopy();
                    image.clear (rows);
                    const int drawn = v.valueBoxesDrawn;
                    {
                        juce::Graphics g (image);
                        g.reduceClipRegion (rows);
                        editor->paintEntireComponent (g, true);
                    }
                    skipped += v.valueBoxesDrawn - drawn < 2 ? 1 : 0;
                    wrong += worstDifference (image, whole) != 0 ? 1 : 0;
                }
            EXPECT_EQ (wrong, 0) << size.x << " x " << size.y << (held ? ", held" : "");
            EXPECT_GT (skipped, 0) << "no paint skipped a box";
        }
}

// The contour's stroke outlines are kept between paints: the window looks as
// with them built anew, after a node moves, at another display scale and at
// another size; a paint with nothing changed builds none.
TEST_F (EditorFixture, KeptContourStrokesLookAsBuiltAnew)
{
    settle (*editor);
    auto& v = lightField();
    fillLight (v);
    const auto compare = [&] (const char* what, float displayScale)
    {
        const auto kept = editor->createComponentSnapshot (editor->getLocalBounds(), true, displayScale);
        const int built = v.contourStrokesBuilt;
        editor->createComponentSnapshot (editor->getLocalBounds(), true, displayScale);
        EXPECT_EQ (v.contourStrokesBuilt, built) << what << ": an unchanged contour was stroked again";
        v.keepContourStrokes = false;
        const auto anew = editor->createComponentSnapshot (editor->getLocalBounds(), true, displayScale);
        v.keepContourStrokes = true;
        EXPECT_EQ (worstDifference (kept, anew), 0) << what;
    };
    compare ("settled", 1.0f);
    v.stepBand (2, 3, false);
    compare ("a node moved", 1.0f);
    compare ("at twice the scale", 2.0f);
    editor->setSize (1650, 1110);
    settle (*editor);
    fillLight (v);
    compare ("larger", 1.0f);
}

// Rows of the light with no byte above 1 blend to nothing at the light's
// opacities: the view composes and repaints only from the first row of more
// (less the filter's margin), and the picture is the one composed from them
// all, at both limits.
TEST_F (EditorFixture, LightRowsOfNoByteAbove1AreLeftBare)
{
    for (const auto size : { juce::Point<int> (1100, 740), juce::Point<int> (1650, 1110) })
    {
        editor->setSize (size.x, size.y);
        settle (*editor);
        auto& v = lightField();
        fillLight (v);
        std::fill (v.smoothedLevels.begin(), v.smoothedLevels.end(), 0.0f);
        v.silhouetteMoved();
        constexpr int faint = 60, dim = 64; // rows of bytes up to 1, then of 2
        juce::Random random (5);
        {
            juce::Image::BitmapData data (v.lightImage, juce::Image::BitmapData::readWrite);
            for (int y = 0; y < dim; ++y)
                for (int x = 0; x < LightField::numColumns; ++x)
                {
                    const auto byte = [&] { return (juce::uint8) (y < faint ? random.nextInt (2) : 2); };
                    const auto a = byte();
                    reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y))
                        ->setARGB (a, std::min (a, byte()), std::min (a, byte()), std::min (a, byte()));
                }
        }
        ++v.lightVersion;

        const float y = v.plotArea.getY(), h = v.plotArea.getHeight();
        const auto topOf = [&] (int row)
        { return (int)std::floor (y + (float)(row - 3) * h / (float)LightField::lightRows) - 1; };
        EXPECT_EQ (v.movingTop(), topOf (faint));
        const auto bare = paintedInto (*editor, juce::Image::ARGB);

        v.leaveFaintRowsBare = false;
        ++v.lightVersion;
        EXPECT_EQ (v.movingTop(), std::max (0, topOf (0)));
        const auto composed = paintedInto (*editor, juce::Image::ARGB);
        v.leaveFaintRowsBare = true;
        EXPECT_EQ (worstDifference (bare, composed), 0) << size.x << " x " << size.y;
    }
}

// A clip reaching higher beside the plot than within it (the meters over the
// strip repaint rows the light does not) composes only the rows it holds
// within the plot, and paints them as a whole paint does.
TEST_F (EditorFixture, RowsTheClipHoldsOnlyBesideThePlotAreNotComposed)
{
    settle (*editor);
    auto& v = lightField();
    fillLight (v);
    const auto whole = paintedInto (*editor, juce::Image::ARGB);

    const auto at = v.getPosition();
    const auto plot = v.plateArea() + at;
    juce::RectangleList<int> clip (plot.withTop (plot.getY() + 200).withHeight (60));
    clip.add ((v.stripArea() + at).withTop (plot.getY() + 40).withBottom (plot.getY() + 260));
    ++v.lightVersion; // the same picture, composed anew
    const int composed = v.plateRowsComposed;
    juce::Image part (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (part);
        g.reduceClipRegion (clip);
        editor->paintEntireComponent (g, true);
    }
    EXPECT_EQ (v.plateRowsComposed - composed, 60);

    int wrong = 0;
    const juce::Image::BitmapData p (whole, juce::Image::BitmapData::readOnly),
        q (part, juce::Image::BitmapData::readOnly);
    for (const auto& r : clip)
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                wrong += p.getPixelColour (x, y) != q.getPixelColour (x, y) ? 1 : 0;
    EXPECT_EQ (wrong, 0);
}

// Composed rows that one of the clip's rectangles holds whole go into the
// window's image as they are made: the same bytes as those copied after, in
// either format, for the whole window and for a clip that holds some rows
// whole and others only in part.
TEST_F (EditorFixture, ComposedRowsWrittenAsTheyAreMadeAreTheRowsCopied)
{
    for (const auto size : { juce::Point<int> (1100, 740), juce::Point<int> (1650, 1110) })
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
            for (const bool partly : { false, true })
            {
                editor->setSize (size.x, size.y);
                settle (*editor);
                auto& v = lightField();
                fillLight (v);
                const auto at = v.getPosition();
                const auto plot = v.plateArea() + at;
                juce::RectangleList<int> clip (editor->getLocalBounds());
                if (partly)
                {
                    clip = plot.withTop (plot.getY() + 150).withHeight (40);
                    clip.add (plot.withTop (plot.getY() + 190).withHeight (30).withTrimmedLeft (plot.getWidth() / 2));
                }
                const auto painted = [&] (bool direct)
                {
                    v.writeWholeRowsDirectly = direct;
                    ++v.lightVersion; // the same picture, composed anew
                    juce::Image image (format, editor->getWidth(), editor->getHeight(), true,
                                       juce::SoftwareImageType());
                    juce::Graphics g (image);
                    g.reduceClipRegion (clip);
                    editor->paintEntireComponent (g, true);
                    return image;
                };
                const int written = v.plateRowsWrittenWhole;
                const auto direct = painted (true);
                // The rows held whole only (all the composed ones in the whole window).
                if (partly)
                    EXPECT_EQ (v.plateRowsWrittenWhole - written, 40);
                else
                    EXPECT_GT (v.plateRowsWrittenWhole - written, 0);
                const int writtenBefore = v.plateRowsWrittenWhole;
                const auto copied = painted (false);
                v.writeWholeRowsDirectly = true;
                EXPECT_EQ (v.plateRowsWrittenWhole, writtenBefore);

                const juce::Image::BitmapData p (direct, juce::Image::BitmapData::readOnly),
                    q (copied, juce::Image::BitmapData::readOnly);
                int wrong = 0;
                for (int y = 0; y < direct.getHeight(); ++y)
                    wrong += std::memcmp (p.getLinePointer (y), q.getLinePointer (y),
                                          (size_t)(direct.getWidth() * p.pixelStride)) != 0
                                 ? 1
                                 : 0;
                EXPECT_EQ (wrong, 0) << size.x << " x " << size.y << (format == juce::Image::ARGB ? " ARGB" : " RGB")
                                     << (partly ? ", clipped" : "");
            }
}
