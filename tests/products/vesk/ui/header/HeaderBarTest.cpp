/*
 * Header parts are laid out at several window widths and checked by their bounds, their click
 * behaviour and the pixels they paint. HeaderFixture's layOut scales the header from a design 1280
 * wide and 48 high, and tests that need bounds or pixels call it first. Mouse handlers and paint
 * methods are mostly called directly, so no real pointer is involved; the rocker's triggered
 * clicks are the exception and need the message loop. Pixel tests use width 2560, where the scale
 * is exactly 2.
 */
#include "products/vesk/ui/frame/HeaderBar.h"
#include "products/vesk/ui/frame/TuningTag.h"
#include "products/vesk/ui/frame/UpdateChip.h"
#include "products/vesk/ui/type/Faces.h"
#include "shared/ui/editor/BrandMark.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

// The header's layout at both ends of the window's widths, the logo's fit,
// the title's click and underline, the rocker and the keys' colours.

namespace vesk::ui::frame
{
namespace header_bar_test
{
// The tuning tag is declared before the header, which takes it by reference and holds it as a
// child, so the tag is constructed first and outlives the header.
struct HeaderFixture : controls_test::ControlsFixture
{
    TuningTag tag{ *processor };
    HeaderBar header{ tag };

    // Both heights come from the width: 1920 gives a header 72 high, 2560 one of 96. The face is
    // resized before the header is placed in it.
    void layOut (int width)
    {
        face.setSize (width, juce::roundToInt ((float)width * 860.0f / 1280.0f));
        face.addAndMakeVisible (header);
        header.setBounds (0, 0, width, juce::roundToInt ((float)width * 48.0f / 1280.0f));
    }
};

// Paints a key in a chosen state without simulating the mouse. The image starts out fully
// transparent, so a pixel with alpha above 0 is one the key has drawn. It takes the key's current
// size, so the header has to be laid out beforehand.
template <typename Key> juce::Image paintKey (Key& key, bool over, bool down)
{
    juce::Image image (juce::Image::ARGB, key.getWidth(), key.getHeight(), true);
    juce::Graphics g (image);
    key.paintButton (g, over, down);
    return image;
}
} // namespace header_bar_test

using namespace header_bar_test;
using VeskHeaderBar = header_bar_test::HeaderFixture;

TEST_F (VeskHeaderBar, PlacesItsPartsFromTheFaceAtBothEnds)
{
    struct Case
    {
        int width;
        juce::Rectangle<int> rocker, previous, next, title, save, tag, library, options;
        juce::Point<float> previousCentre, nextCentre;
    };
    // The bounds of previous and next are relative to the rocker, the others to the header. The
    // second row is the first times 1.5 with edges rounded, not sizes: the tag's top 17 * 1.5 =
    // 25.5 becomes 26 and its bottom 31 * 1.5 = 46.5 becomes 46, hence a height of 20 and not 21.
    // Likewise the title runs from 13.5, rounded to 14, to 63, which makes it 49 high.
    const Case cases[] = {
        { 1280,
          { 228, 6, 24, 36 },
          { 0, 0, 12, 36 },
          { 12, 0, 12, 36 },
          { 264, 9, 312, 33 },
          { 928, 8, 64, 32 },
          { 680, 17, 200, 14 },
          { 1000, 8, 96, 32 },
          { 1224, 8, 32, 32 },
          { 6, 18 },
          { 18, 18 } },
        { 1920,
          { 342, 9, 36, 54 },
          { 0, 0, 18, 54 },
          { 18, 0, 18, 54 },
          { 396, 14, 468, 49 },
          { 1392, 12, 96, 48 },
          { 1020, 26, 300, 20 },
          { 1500, 12, 144, 48 },
          { 1836, 12, 48, 48 },
          { 9, 27 },
          { 27, 27 } },
    };
    for (const auto& c : cases)
    {
        layOut (c.width);
        EXPECT_EQ (header.rocker.getBounds(), c.rocker) << c.width;
        EXPECT_EQ (header.rocker.previous.getBounds(), c.previous) << c.width;
        EXPECT_EQ (header.rocker.next.getBounds(), c.next) << c.width;
        EXPECT_EQ (header.rocker.previous.getCentre(), c.previousCentre) << c.width;
        // The next glyph's centre is kept relative to its own bounds.
        EXPECT_EQ (header.rocker.next.getCentre() + c.next.getPosition().toFloat(), c.nextCentre) << c.width;
        EXPECT_EQ (header.title.getBounds(), c.title) << c.width;
        EXPECT_EQ (header.saveKey.getBounds(), c.save) << c.width;
        EXPECT_EQ (tag.getBounds(), c.tag) << c.width;
        EXPECT_EQ (header.libraryKey.getBounds(), c.library) << c.width;
        EXPECT_EQ (header.optionsKey.getBounds(), c.options) << c.width;
        EXPECT_FLOAT_EQ (header.optionsKey.getScale(), (float)c.width / 1280.0f);
    }
}

TEST_F (VeskHeaderBar, NamesChildOrderAndTooltips)
{
    EXPECT_EQ (header.getName(), "Header");
    juce::StringArray order;
    for (auto* child : header.getChildren())
        if (child->isVisible())
            order.add (child->getName());
    EXPECT_EQ (order.joinIntoString ("|"), "Previous or next sound|Preset|Save||Library|Options");
    // The index counts hidden children too, so this pins the tag's place between the save and
    // library keys independently of the joined names above.
    EXPECT_EQ (header.getIndexOfChildComponent (&tag), 3);
    EXPECT_EQ (header.saveKey.getTooltip(), "Save\nOpens the Library on the save row; name and tag the sound there.");
    EXPECT_EQ (header.libraryKey.getTooltip(),
               "Library\nBrowse, play and save sounds. The keys keep playing while it is open; Esc closes it.");
    EXPECT_EQ (header.optionsKey.getTooltip(),
               "Options\nTooltips, keyboard shortcuts, tuning, Anneal from audio and Check for updates.");
    EXPECT_EQ (header.rocker.getTooltip(), "Previous / next sound\nAlso [ and ].");
    EXPECT_EQ (header.rocker.previous.getTooltip(), "Previous sound\nAlso [.");
    EXPECT_EQ (header.rocker.next.getTooltip(), "Next sound\nAlso ].");
    EXPECT_EQ (header.title.getTooltip(), "Preset\nClick to open the Library.");
    EXPECT_FALSE (header.saveKey.getWantsKeyboardFocus());
}

TEST_F (VeskHeaderBar, TheLogoIsTheBrandMarkFittedByItsHeight)
{
    const auto& mark = vantor4::glass::brandMarkImage();
    ASSERT_TRUE (mark.isValid());
    EXPECT_EQ (mark.getWidth(), 394);
    EXPECT_EQ (mark.getHeight(), 96);
    layOut (1280);
    const auto box = header.logoBounds (394, 96);
    EXPECT_FLOAT_EQ (box.getX(), 24.0f);
    EXPECT_FLOAT_EQ (box.getY(), 14.0f);
    // The box is 20 high, so the 394 by 96 mark is scaled by 20 / 96 to 394 * 20 / 96, about 82.1
    // wide, which stays below the width limit of 96.
    EXPECT_NEAR (box.getWidth(), 82.1f, 0.05f);
    EXPECT_FLOAT_EQ (box.getHeight(), 20.0f);
    // A wide, flat picture is limited by the width and centred vertically.
    const auto flat = header.logoBounds (960, 96);
    EXPECT_FLOAT_EQ (flat.getWidth(), 96.0f);
    EXPECT_FLOAT_EQ (flat.getY(), 14.0f + (20.0f - 9.6f) / 2.0f);
}

TEST_F (VeskHeaderBar, TheTitleOpensTheLibraryOnlyOnAReleaseInside)
{
    layOut (1280);
    int clicks = 0;
    header.title.onClick = [&] { ++clicks; };
    // The title is 312 by 33 at this width. So x = 320 lies past its right edge, and y = 33 is the
    // first row below it, since the last one inside is 32.
    const juce::Point<float> inside (20.0f, 10.0f), outside (320.0f, 10.0f), below (20.0f, 33.0f);
    header.title.mouseUp (controls_test::release (header.title, inside, outside));
    header.title.mouseUp (controls_test::release (header.title, inside, below));
    EXPECT_EQ (clicks, 0);
    header.title.mouseUp (controls_test::release (header.title, inside, inside));
    EXPECT_EQ (clicks, 1);

    // A release inside with no callback set must be harmless; an empty std::function would throw
    // if it were called.
    header.title.onClick = nullptr;
    header.title.mouseUp (controls_test::release (header.title, inside, inside));

    // 168 characters are far wider than the title, so the underline must stop at the title's width
    // of 312 instead of following the text.
    header.title.name = juce::String::repeatedString ("Very long sound name ", 8);
    header.title.mouseEnter (controls_test::press (header.title, inside));
    EXPECT_TRUE (header.title.hovered);
    EXPECT_EQ (header.title.underlineBounds(), juce::Rectangle<int> (0, 18, 312, 1));
    header.title.mouseExit (controls_test::press (header.title, outside));
    EXPECT_FALSE (header.title.hovered);
}

TEST_F (VeskHeaderBar, TheRockerAsksForTheNeighbouringSound)
{
    layOut (1280);
    header.rocker.previous.onClick(); // no callback installed: nothing happens
    juce::Array<int> steps;
    header.rocker.onStepRequest = [&] (int d) { steps.add (d); };
    // triggerClick only posts a message, so the clicks arrive while the loop below runs; without
    // it the list would still be empty. The order is kept: -1 for previous, then 1 for next.
    header.rocker.previous.triggerClick();
    header.rocker.next.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (steps, juce::Array<int> ({ -1, 1 }));
    // The rocker itself takes no clicks and leaves them to its two glyphs. The flags start
    // reversed so that the call has to set them.
    bool self = true, children = false;
    header.rocker.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST_F (VeskHeaderBar, OptionsDrawsThreeDotsInTheStateColours)
{
    layOut (2560); // scale 2: each dot covers whole pixels
    auto& key = header.optionsKey;
    // The middle dot is at the key's horizontal centre, its neighbours 10 pixels to either side,
    // which is 5 at design scale.
    const int cx = key.getWidth() / 2, yc = HeaderKey::dotCentreY (2.0f);
    struct Case
    {
        bool over, down;
        juce::uint32 colour;
    };
    // Pressed wins over hovered: the last case has both flags set and expects the pressed colour.
    for (const auto& c :
         { Case{ false, false, 0xffc4cad3 }, Case{ true, false, 0xfff2f5f8 }, Case{ true, true, 0xffe8402c } })
    {
        const auto image = paintKey (key, c.over, c.down);
        for (const int dx : { -10, 0, 10 })
            EXPECT_EQ (image.getPixelAt (cx + dx, yc).getARGB(), c.colour) << dx;
        // Nothing but the dots: no text.
        int inked = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        // Three dots, each within a square of 6 by 6 pixels, can ink at most 108 pixels; text
        // drawn in addition would exceed that.
        EXPECT_LE (inked, 3 * 6 * 6);
    }

    // The dots sit on the middle of the lower-case letters of the keys' text line.
    const auto image = paintKey (key, false, false);
    int top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    const auto font = type::regularFont (26.0f);
    const float f = font.getHeight(), a = font.getAscent() / (font.getAscent() + font.getDescent());
    // Rebuilds the baseline of the keys' text at scale 2: a line box 32 high starting at y = 18,
    // the font's height centred in it, and the ascent's share of that height added to reach the
    // baseline.
    const float baseline = (32.0f - f) / 2.0f + 18.0f + a * f;
    juce::GlyphArrangement x;
    x.addLineOfText (font, "x", 0.0f, baseline);
    juce::Path ink;
    x.createPath (ink);
    // Row y covers y to y + 1, so the middle of the inked rows is (top + bottom + 1) / 2. It is
    // compared with the middle of the outline of an "x", to within one pixel.
    EXPECT_NEAR ((float)(top + bottom + 1) / 2.0f, ink.getBounds().getCentreY(), 1.0f);
    header.libraryKey.lit = true;
    EXPECT_EQ (HeaderKey::colourFor (false, false, true).getARGB(), 0xffe8402cu);
    // The third flag works differently in the two classes. On a HeaderKey it gives the pressed
    // colour, on a ChromeGlyph it dims by one step: the idle glyph gets darker than normal, and
    // the hovered one falls back to the normal idle colour.
    EXPECT_EQ (ChromeGlyph::colourFor (false, false, true).getARGB(), 0xff5a616cu);
    EXPECT_EQ (ChromeGlyph::colourFor (true, false, true).getARGB(), 0xff828a96u);
    EXPECT_EQ (ChromeGlyph::colourFor (false, true, false).getARGB(), 0xffe8402cu);
    EXPECT_EQ (ChromeGlyph::colourFor (true, false, false).getARGB(), 0xfff2f5f8u);
    EXPECT_EQ (ChromeGlyph::colourFor (false, false, false).getARGB(), 0xff828a96u);
}

TEST_F (VeskHeaderBar, TheGlyphsInkIsCentredOnItsPoint)
{
    layOut (2560);
    auto& glyph = header.rocker.next;
    const auto image = paintKey (glyph, false, false);
    // Grows to the smallest rectangle around the drawn pixels, so what is measured is the visible
    // shape and not the glyph's bounds.
    juce::Rectangle<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    ASSERT_FALSE (ink.isEmpty());
    // The glyph's centre is relative to its own bounds, as are the image's pixels, so the two
    // compare without an offset. The tolerance of 1.5 pixels is 0.75 at design scale.
    EXPECT_NEAR (ink.toFloat().getCentreX(), glyph.getCentre().x, 1.5f);
    EXPECT_NEAR (ink.toFloat().getCentreY(), glyph.getCentre().y, 1.5f);
}
} // namespace vesk::ui::frame
