#include "EditorFixture.h"

#include "tests/host/WindowCapture.h"
#include "tests/support/RecordingRenderers.h"

#include <cstring>
#include <set>

namespace
{
// Distinct colours in a coarse sample: a blank or single-colour picture has one.
int distinctColours (const juce::Image& image)
{
    std::set<juce::uint32> seen;
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            seen.insert (image.getPixelAt (x, y).getARGB());
    return (int)seen.size();
}
} // namespace

TEST_F (EditorFixture, SnapshotsAtTheLimitsAndPerSpace)
{
    // Let the reveal run its course (frames are paced by real time here).
    for (int i = 0; i < 40; ++i)
    {
        frame();
        juce::Thread::sleep (20);
    }
    ASSERT_FLOAT_EQ (lightField().revealLight, 1.0f); // the whole reveal has run

    struct Shot
    {
        int space, w, h;
        const char* name;
    };
    const Shot shots[] = {
        { 0, 1100, 740, "cavorn-hall-1100.png" },
        { 7, 1100, 740, "cavorn-cavorn-1100.png" },
        { 6, 922, 620, "cavorn-nonlin-922.png" },
        { 2, 1650, 1110, "cavorn-plate-1650.png" },
    };
    for (const auto& shot : shots)
    {
        set ("space", (float)shot.space);
        editor->setSize (shot.w, shot.h);
        for (int i = 0; i < 25; ++i)
        {
            frame();
            juce::Thread::sleep (15);
        }
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getWidth(), shot.w);
        EXPECT_GT (distinctColours (image), 50) << shot.name;
        // Beside the host and standalone tests' pictures: $CAVORN_SNAPSHOT_DIR, else a temporary folder.
        talvane::test::writePng (image, talvane::test::snapshotFolder ("CAVORN_SNAPSHOT_DIR").getChildFile (shot.name));
    }
}

TEST_F (EditorFixture, TheKeptBackdropFollowsASpaceChange)
{
    const auto settle = [] (CavornReverbAudioProcessorEditor& e)
    {
        for (int i = 0; i < 60; ++i)
        {
            e.onFrame();
            juce::Thread::sleep (20);
        }
    };
    // The window's own picture, without its controls.
    const auto backdrop = [] (CavornReverbAudioProcessorEditor& e)
    {
        juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), true);
        juce::Graphics g (image);
        e.paint (g);
        return image;
    };

    settle (*editor);
    const auto hall = backdrop (*editor);
    set ("space", 7);
    settle (*editor);
    const auto kept = backdrop (*editor);

    CavornReverbAudioProcessor otherProcessor;
    auto& space = *otherProcessor.apvts.getParameter ("space");
    space.setValueNotifyingHost (space.convertTo0to1 (7.0f));
    CavornReverbAudioProcessorEditor fresh (otherProcessor);
    fresh.setVisible (true);
    fresh.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    settle (fresh);
    const auto expected = backdrop (fresh);

    ASSERT_EQ (kept.getBounds(), expected.getBounds());
    int differing = 0, fromHall = 0;
    for (int y = 0; y < kept.getHeight(); y += 3)
        for (int x = 0; x < kept.getWidth(); x += 3)
        {
            differing += kept.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            fromHall += hall.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        }
    EXPECT_GT (fromHall, 1000); // the two spaces look different
    EXPECT_EQ (differing, 0);
}

using talvane::test::ImageRecordingRenderer;

// JUCE builds an image's edge table as large as the image whatever the clip:
// a repaint of part of the settled window blits only that part of the kept
// backdrop, with the pixels of a whole paint.
TEST_F (EditorFixture, APartialRepaintBlitsOnlyItsPartOfTheBackdrop)
{
    for (int i = 0; i < 60; ++i)
    {
        editor->onFrame();
        juce::Thread::sleep (20);
    }
    const auto paintWithin = [this] (juce::Rectangle<int> clip, std::vector<juce::Rectangle<int>>* drawn)
    {
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        ImageRecordingRenderer renderer (image);
        {
            juce::Graphics g (renderer);
            g.reduceClipRegion (clip);
            editor->paint (g);
        }
        if (drawn != nullptr)
            *drawn = renderer.drawn;
        return image;
    };
    const auto whole = paintWithin (editor->getLocalBounds(), nullptr);
    const juce::Rectangle<int> part (300, 200, 120, 90);
    std::vector<juce::Rectangle<int>> drawn;
    const auto partly = paintWithin (part, &drawn);

    ASSERT_FALSE (drawn.empty());
    EXPECT_EQ (drawn.front().getHeight(), part.getHeight()); // the backdrop, first
    for (int y = part.getY(); y < part.getBottom(); ++y)
        for (int x = part.getX(); x < part.getRight(); ++x)
            ASSERT_EQ (whole.getPixelAt (x, y), partly.getPixelAt (x, y)) << x << ", " << y;
}

// Each reveal frame moves the window's groups by fractions of a pixel: every
// image is copied by rows (each group's controls from one picture, drawn
// once), none resampled.
TEST_F (EditorFixture, TheRevealResamplesNoImageAndDrawsEachGroupOnce)
{
    double now = 1.0;
    editor->frameClock = [&now] { return now; };
    const int movingFrames = talvane::test::expectNoImageResampledWhileMoving (
        *editor, 40,
        [&]
        {
            now += 1.0 / 60.0;
            frame();
        },
        [&] { return editor->getReveal().state != vantor4::glass::Reveal::shown; });
    EXPECT_GT (movingFrames, 25);
    for (int group = 0; group < CavornReverbAudioProcessorEditor::numRevealGroups; ++group)
    {
        EXPECT_EQ (editor->getRevealLayer (group).pictureRenders(), 1) << group;
        EXPECT_FALSE (editor->getRevealLayer (group).isEngaged()) << group;
    }
}

// A reveal frame painted into a window image mixes its backdrop from the
// kept pictures: the picture is the one blending the background over the
// fill at the reveal's opacity gives (another renderer type blends it so),
// to within the rounding of the blend, in either format.
TEST_F (EditorFixture, ARevealFramesBackdropIsTheFadedBackground)
{
    double now = 1.0;
    editor->frameClock = [&now] { return now; };
    for (int i = 0; i < 60 && editor->getReveal().progress() < 0.4f; ++i)
    {
        now += 1.0 / 60.0;
        frame();
    }
    const float p = editor->getReveal().progress();
    ASSERT_GT (p, 0.0f);
    ASSERT_LT (p, 0.9f);
    // The silhouette filled alike in both, as the other renderer type fills it.
    lightField().silhouetteFill = cavorn::ui::LightField::SilhouetteFill::strips;
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {

        juce::Image mixed (format, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        const int before = editor->revealBackdropsMixed;
        {
            juce::Graphics g (mixed);
            editor->paintEntireComponent (g, true);
        }
        EXPECT_GT (editor->revealBackdropsMixed, before);

        juce::Image blended (format, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        talvane::test::ImageRecordingRenderer renderer (blended);
        {
            juce::Graphics g (renderer);
            editor->paintEntireComponent (g, true);
        }

        int worst = 0;
        const juce::Image::BitmapData a (mixed, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (blended, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < mixed.getHeight(); ++y)
            for (int x = 0; x < mixed.getWidth(); ++x)
            {
                const auto s = a.getPixelColour (x, y), t = b.getPixelColour (x, y);
                worst = std::max ({ worst, std::abs (s.getRed() - t.getRed()), std::abs (s.getGreen() - t.getGreen()),
                                    std::abs (s.getBlue() - t.getBlue()), std::abs (s.getAlpha() - t.getAlpha()) });
            }
        EXPECT_LE (worst, 2) << "at progress " << p;
    }
}

// A reveal frame's backdrop mixed straight into the window's image, through
// a clip of several rectangles, in either format, is the picture mixed into
// a picture of its own and copied.
TEST_F (EditorFixture, ARevealFramesBackdropMixedIntoTheWindowIsTheOneCopied)
{
    double now = 1.0;
    editor->frameClock = [&now] { return now; };
    for (int i = 0; i < 60 && editor->getReveal().progress() < 0.4f; ++i)
    {
        now += 1.0 / 60.0;
        frame();
    }
    ASSERT_GT (editor->getReveal().progress(), 0.0f);
    ASSERT_LT (editor->getReveal().progress(), 0.9f);
    juce::RectangleList<int> clip (editor->getLocalBounds().reduced (30, 40));
    clip.subtract (juce::Rectangle<int> (200, 0, 57, editor->getHeight()));
    clip.add (juce::Rectangle<int> (0, 0, 90, 25));
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        juce::Image images[2];
        for (const bool into : { true, false })
        {
            auto& image = images[into ? 0 : 1];
            image = juce::Image (format, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
            editor->mixRevealIntoWindow = into;
            const int before = editor->revealBackdropsMixed;
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            editor->paintEntireComponent (g, true);
            EXPECT_GT (editor->revealBackdropsMixed, before);
        }
        editor->mixRevealIntoWindow = true;
        const juce::Image::BitmapData a (images[0], juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (images[1], juce::Image::BitmapData::readOnly);
        int differing = 0;
        for (int y = 0; y < editor->getHeight(); ++y)
            differing += std::memcmp (a.getLinePointer (y), b.getLinePointer (y),
                                      (size_t)(editor->getWidth() * a.pixelStride)) != 0;
        EXPECT_EQ (differing, 0) << (format == juce::Image::ARGB ? "ARGB" : "RGB");
    }
}
