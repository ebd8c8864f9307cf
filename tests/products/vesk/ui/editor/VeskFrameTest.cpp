#include "products/vesk/ui/frame/VeskFrame.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/frame/TuningTag.h"
#include "products/vesk/ui/frame/VeskKeyboard.h"
#include "products/vesk/ui/library/LibraryView.h"
#include "tests/support/PixelCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using vesk::ui::frame::VeskFrame;

namespace vesk_frame_test
{
struct FakeWindow : vesk::ui::frame::WindowSlot
{
    void setPage (int, bool) override {}
    bool advance (float) override { return false; }
    void repaintGlass() override {}
    void setLibraryOpen (bool) override {}
    void settle() override {}
};

struct FakePage : vesk::ui::frame::PagePlate
{
    bool fills = false, shortWindow = false, empty = false;
    bool fillsPlate() const override { return fills; }
    bool paintsNothing() const override { return empty; }
    bool wantsShortWindow() const override { return shortWindow; }
};

struct FrameFixture : ::testing::Test
{
    VeskAudioProcessor processor;
    vesk::ui::VeskKeyboard keyboard{ processor.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };
    vesk::ui::TuningTag tuningTag{ processor };
    VeskFrame frame{ processor, keyboard, tuningTag };
    FakeWindow window;
    FakePage page;

    void SetUp() override
    {
        frame.addAndMakeVisible (window);
        frame.addChildComponent (page);
        frame.windowSlot = &window;
        frame.setSize (1280, 860);
    }
};
} // namespace vesk_frame_test

using namespace vesk_frame_test;

// The cache is rendered at the display's physical resolution once per size
// and pixel scale, and only blitted otherwise.
TEST_F (FrameFixture, ChassisCacheFollowsSizeAndPixelScaleOnly)
{
    juce::Image canvas (juce::Image::ARGB, 1280, 860, true);
    {
        juce::Graphics g (canvas);
        frame.paintEntireComponent (g, false);
    }
    EXPECT_EQ (frame.chassisImage().getBounds(), juce::Rectangle<int> (0, 0, 1280, 860));
    EXPECT_EQ (frame.chassisRebuilds(), 1);
    // The paint is the cache, blitted whole and opaque.
    for (const auto at : { juce::Point<int> (400, 300), juce::Point<int> (5, 855), juce::Point<int> (1270, 40) })
    {
        EXPECT_EQ (canvas.getPixelAt (at.x, at.y).getARGB(), frame.chassisImage().getPixelAt (at.x, at.y).getARGB());
        EXPECT_EQ (canvas.getPixelAt (at.x, at.y).getAlpha(), 255);
    }

    frame.updateChassisCache (1.0f);
    frame.repaint();
    EXPECT_EQ (frame.chassisRebuilds(), 1);

    frame.setSize (1600, 1075);
    frame.updateChassisCache (1.5f);
    EXPECT_EQ (frame.chassisImage().getBounds(), juce::Rectangle<int> (0, 0, 2400, 1613));
    EXPECT_EQ (frame.chassisRebuilds(), 2);
    frame.updateChassisCache (1.5f);
    EXPECT_EQ (frame.chassisRebuilds(), 2);

    frame.setSize (1280, 860);
    frame.updateChassisCache (1.5f);
    EXPECT_EQ (frame.chassisRebuilds(), 3);
    frame.updateChassisCache (1.0f);
    EXPECT_EQ (frame.chassisRebuilds(), 4);
}

// Painted into either window format, also behind a child (moved and clipped)
// and after a resize, the chassis is the current cache's pixels exactly, and
// nothing outside the clip is touched.
TEST_F (FrameFixture, ChassisPaintsTheCurrentCacheIntoEitherFormat)
{
    const auto matchesCache = [this] (juce::Image::PixelFormat format, juce::Rectangle<int> area)
    {
        const juce::Colour marker (0xff123456);
        juce::Image canvas (format, area.getWidth() + 20, area.getHeight() + 20, false);
        canvas.clear (canvas.getBounds(), marker);
        {
            juce::Graphics g (canvas);
            g.setOrigin (juce::Point<int> (10, 10) - area.getPosition());
            g.reduceClipRegion (area);
            frame.paintChassis (g);
        }
        const auto cache = frame.chassisImage().convertedToFormat (format);
        int wrong = 0;
        for (int y = 0; y < canvas.getHeight(); ++y)
            for (int x = 0; x < canvas.getWidth(); ++x)
            {
                const auto at = juce::Point<int> (x, y) - juce::Point<int> (10, 10) + area.getPosition();
                const auto expected = area.contains (at) ? cache.getPixelAt (at.x, at.y) : marker;
                wrong += canvas.getPixelAt (x, y).getARGB() != expected.getARGB() ? 1 : 0;
            }
        return wrong;
    };
    for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (const auto size : { juce::Point<int> (1280, 860), juce::Point<int> (1920, 1290) })
        {
            frame.setSize (size.x, size.y);
            for (const auto area : { frame.getLocalBounds(), juce::Rectangle<int> (333, 47, 500, 301) })
                EXPECT_EQ (matchesCache (format, area), 0) << size.x << " wide, format " << (int)format;
        }
}

// The chassis is kept in the format of the window it is painted into, made
// once per format and picture: painting again reuses it, a new size remakes it.
TEST_F (FrameFixture, ChassisCopyIsKeptPerTargetFormatAndReused)
{
    const auto paintInto = [this] (juce::Image::PixelFormat format)
    {
        juce::Image canvas (format, frame.getWidth(), frame.getHeight(), false);
        juce::Graphics g (canvas);
        frame.paintChassis (g);
    };
    paintInto (juce::Image::RGB);
    EXPECT_EQ (frame.keptChassis().keptCopy().getFormat(), juce::Image::RGB);
    EXPECT_EQ (frame.keptChassis().picture().getPixelData(), frame.chassisImage().getPixelData());
    const int copies = frame.keptChassis().copiesMade();
    paintInto (juce::Image::RGB);
    paintInto (juce::Image::RGB);
    EXPECT_EQ (frame.keptChassis().copiesMade(), copies);
    paintInto (juce::Image::ARGB);
    EXPECT_EQ (frame.keptChassis().keptCopy().getFormat(), juce::Image::ARGB);
    EXPECT_EQ (frame.keptChassis().copiesMade(), copies + 1);

    frame.setSize (1920, 1290);
    paintInto (juce::Image::ARGB);
    EXPECT_EQ (frame.keptChassis().picture().getPixelData(), frame.chassisImage().getPixelData());
    EXPECT_EQ (frame.keptChassis().keptCopy().getWidth(), 1920);
    EXPECT_EQ (frame.keptChassis().copiesMade(), copies + 2);
}

// A control's picture in the other format than the chassis (RGB behind an
// ARGB cache) gets the pixels a converted copy of the whole would give it,
// and no such copy is made for it; a window-sized paint still makes one.
TEST_F (FrameFixture, SmallPictureInTheOtherFormatDrawsWithoutAConvertedCopy)
{
    for (const auto size : { juce::Point<int> (1280, 860), juce::Point<int> (1920, 1290) })
    {
        frame.setSize (size.x, size.y);
        juce::Image window (juce::Image::ARGB, size.x, size.y, false);
        {
            juce::Graphics g (window);
            frame.paintChassis (g);
        }
        const int copies = frame.keptChassis().copiesMade();
        const auto converted = frame.chassisImage().convertedToFormat (juce::Image::RGB);
        for (const auto area : { juce::Rectangle<int> (136, 720, 60, 60), juce::Rectangle<int> (333, 47, 500, 301),
                                 juce::Rectangle<int> (size.x - 41, size.y - 17, 41, 17) })
        {
            SCOPED_TRACE (juce::String (size.x) + " wide, " + area.toString());
            juce::Image picture (juce::Image::RGB, area.getWidth() + 2, area.getHeight() + 2, false);
            picture.clear (picture.getBounds(), juce::Colour (0xff123456));
            {
                juce::Graphics g (picture);
                g.setOrigin (juce::Point<int> (1, 1) - area.getPosition());
                g.reduceClipRegion (area);
                frame.paintChassis (g);
            }
            EXPECT_EQ (frame.keptChassis().copiesMade(), copies);
            int wrong = 0;
            for (int y = 0; y < picture.getHeight(); ++y)
                for (int x = 0; x < picture.getWidth(); ++x)
                {
                    const auto at = juce::Point<int> (x - 1, y - 1) + area.getPosition();
                    const auto expected =
                        area.contains (at) ? converted.getPixelAt (at.x, at.y) : juce::Colour (0xff123456);
                    wrong += picture.getPixelAt (x, y) != expected ? 1 : 0;
                }
            EXPECT_EQ (wrong, 0);
        }
        juce::Image whole (juce::Image::RGB, size.x, size.y, false);
        {
            juce::Graphics g (whole);
            frame.paintChassis (g);
        }
        EXPECT_EQ (frame.keptChassis().copiesMade(), copies + 1);
    }
}

// A child of the glass window is keyed to the chassis behind it: the same key
// while the cache and its place stay, none where anything else lies beneath.
TEST_F (FrameFixture, KeyBehindNamesTheChassisUnderTheGlassOnly)
{
    frame.layoutPlate();
    juce::Component lens, cover, loose;
    window.addAndMakeVisible (lens);
    lens.setBounds (40, 40, 528, 528);
    frame.addAndMakeVisible (loose);
    loose.setBounds (lens.getBounds() + window.getPosition());
    const auto paint = [this]
    {
        juce::Image canvas (juce::Image::RGB, frame.getWidth(), frame.getHeight(), false);
        juce::Graphics g (canvas);
        frame.paintEntireComponent (g, false);
    };
    paint();
    const auto key = frame.keyBehind (lens);
    EXPECT_NE (key, 0u);
    paint();
    EXPECT_EQ (frame.keyBehind (lens), key);
    EXPECT_EQ (frame.keyBehind (loose), 0u) << "the window beneath it";

    lens.setTopLeftPosition (41, 40);
    EXPECT_NE (frame.keyBehind (lens), key);
    lens.setTopLeftPosition (40, 40);

    frame.addAndMakeVisible (cover, 0); // beneath the window, across the lens
    cover.setBounds (window.getBounds().reduced (100));
    EXPECT_EQ (frame.keyBehind (lens), 0u);
    cover.setVisible (false);
    EXPECT_EQ (frame.keyBehind (lens), key);

    frame.setSize (1920, 1290);
    paint();
    EXPECT_NE (frame.keyBehind (lens), 0u);
    EXPECT_NE (frame.keyBehind (lens), key);

    // In a page filling the plate (as Play): only one that paints nothing of its own.
    frame.currentPage = &page;
    page.fills = true;
    page.setVisible (true);
    frame.layoutPlate();
    page.addAndMakeVisible (lens);
    EXPECT_EQ (frame.keyBehind (lens), 0u);
    page.empty = true;
    EXPECT_NE (frame.keyBehind (lens), 0u);
}

// The glass window is tall and shown by default, short for a page that
// wants it, hidden for a page that fills the plate or under the library.
TEST_F (FrameFixture, LayoutPlatePlacesAndShowsTheOccupants)
{
    frame.layoutPlate();
    EXPECT_TRUE (window.isVisible()); // no page yet: tall and shown
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (24, 104, 608, 608));

    frame.currentPage = &page;
    page.shortWindow = true;
    frame.layoutPlate();
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (24, 504, 608, 208));
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (640, 96, 624, 396));

    EXPECT_TRUE (frame.sill.isVisible() && frame.macroRow.isVisible());

    page.fills = true; // the Play page
    frame.layoutPlate();
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (frame.sill.isVisible() || frame.macroRow.isVisible());
    page.fills = false;
    frame.libraryOpen = true;
    frame.layoutPlate();
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (frame.sill.isVisible() || frame.macroRow.isVisible());
    frame.libraryOpen = false;
    page.shortWindow = false;
    frame.layoutPlate();
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (frame.sill.isVisible() && frame.macroRow.isVisible());

    vesk::ui::library::LibraryView library (processor);
    frame.libraryView = &library;
    frame.setSize (1600, 1075); // scale 1.25
    // The fixed parts at their rows.
    EXPECT_EQ (frame.header.getBounds(), juce::Rectangle<int> (0, 0, 1600, 60));
    EXPECT_EQ (frame.rail.getBounds(), juce::Rectangle<int> (0, 60, 1600, 60));
    EXPECT_EQ (frame.sill.getBounds(), juce::Rectangle<int> (800, 610, 770, 95));
    EXPECT_EQ (frame.macroRow.getBounds(), juce::Rectangle<int> (810, 702, 760, 188));
    EXPECT_EQ (frame.keyBed.getBounds(), juce::Rectangle<int> (170, 900, 1260, 175));
    EXPECT_EQ (frame.octaveCheek.getBounds(), juce::Rectangle<int> (0, 900, 170, 175));
    EXPECT_EQ (frame.outCheek.getBounds(), juce::Rectangle<int> (1430, 900, 170, 175));
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (30, 130, 760, 760));
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (800, 120, 780, 495));
    EXPECT_EQ (library.getBounds(), juce::Rectangle<int> (0, 120, 1600, 780));
    frame.libraryView = nullptr;
}

// Taken through sizes and pixel scales (its memory kept from one to the next),
// the chassis cache (its plain fill set straight into the pixels) has every
// byte of the chassis drawn through the renderer into a new image.
TEST_F (FrameFixture, ChassisCacheThroughSizesHasTheBytesOfAFreshOne)
{
    struct Step
    {
        int width, height;
        float pixelScale;
    };
    const Step steps[] = { { 1280, 860, 1.0f },  { 1920, 1290, 1.0f }, { 1600, 1075, 1.5f },
                           { 1000, 672, 1.25f }, { 1280, 860, 1.0f },  { 1920, 1290, 1.0f } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.width) + "x" + juce::String (s.height) + " at " + juce::String (s.pixelScale));
        frame.setSize (s.width, s.height);
        frame.updateChassisCache (s.pixelScale);

        juce::Image expected (juce::Image::ARGB, (int)std::ceil ((double)s.width * s.pixelScale),
                              (int)std::ceil ((double)s.height * s.pixelScale), true);
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (s.pixelScale));
            frame.drawChassis (g);
        }
        const auto& kept = frame.chassisImage();
        ASSERT_EQ (kept.getBounds(), expected.getBounds());
        ASSERT_EQ (kept.getFormat(), expected.getFormat());
        EXPECT_TRUE (talvane::test::sameBytes (kept, expected));
    }
}
