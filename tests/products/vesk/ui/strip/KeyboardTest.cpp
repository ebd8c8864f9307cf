/*
 * Drives the on-screen keyboard through the strip fixture and checks its key geometry, its octave
 * limits, its painting and the path of a click into an audio block. Tests that press a key first
 * put the face on the desktop, then aim at a point worked out from the key's rectangle and look
 * for the note in the processor's shared keyboard state. Painting tests call paint on images of
 * their own and compare sample counts, bytes or digests, so the last two depend on exact pixels.
 */
#include "tests/products/vesk/ui/strip/StripFixture.h"
#include "tests/support/PaintUnderClip.h"
#include "tests/support/PictureDigest.h"
#include "tests/support/PixelCount.h"

#include <cmath>

// The on-screen keyboard: geometry, octave shifting, vector keys and playing.

namespace vesk::ui::strip_test
{
namespace keyboard_test
{
// The keyboard finds the key under the mouse only in a window on the screen.
struct OnDesktop
{
    // Keeps only a reference, so the component must outlive this guard.
    explicit OnDesktop (juce::Component& c) : component (c)
    {
        component.setVisible (true);
        component.addToDesktop (0);
    }
    // Runs on the early return of a failed ASSERT too, so the face leaves the desktop before the
    // fixture destroys it.
    ~OnDesktop() { component.removeFromDesktop(); }
    juce::Component& component;
};
} // namespace keyboard_test

using keyboard_test::OnDesktop;

TEST_F (StripFixture, KeyboardFillsTheBedWithThirtySixWhiteKeys)
{
    auto& k = strip.keyboard;
    // Five octaves of 7 white keys plus the top C make 36, and 36 x 28 = 1008. The figures below
    // hold only at this width, hence the ASSERT.
    ASSERT_EQ (k.getWidth(), 1008);
    EXPECT_FLOAT_EQ (k.getKeyWidth(), 28.0f);
    EXPECT_EQ (k.getRangeStart(), 36);
    EXPECT_EQ (k.getRangeEnd(), 96);
    EXPECT_FLOAT_EQ (k.getRectangleForKey (96).getRight(), 1008.0f);
    EXPECT_EQ (k.getName(), "keyboard");

    // C#2 is centred on the boundary of C2 and D2.
    const auto black = k.getRectangleForKey (37);
    const float boundary = k.getRectangleForKey (36).getRight();
    EXPECT_FLOAT_EQ (k.getRectangleForKey (38).getX(), boundary);
    EXPECT_NEAR (black.getCentreX(), boundary, 1.0e-4f);
    EXPECT_NEAR (black.getWidth(), 16.0f, 1.0e-4f); // 28 x 4/7
    // 112 x 17 / 28 = 68, so the lowest 44 pixels of a white key have no black key over them.
    EXPECT_NEAR (black.getHeight(), 112.0f * 17.0f / 28.0f, 0.5f);
}

TEST_F (StripFixture, OctaveShiftsStayWithinThreeToSix)
{
    auto& k = strip.keyboard;
    int calls = 0;
    k.onOctaveChanged = [&] { ++calls; };
    // Octave 5 starts at note 5 x 12 = 60, which the range text calls C4: the printed number is
    // one less than the key-map octave.
    EXPECT_EQ (k.getKeyMapOctave(), 5);
    EXPECT_EQ (k.rangeText(), juce::String (juce::CharPointer_UTF8 ("C4\xe2\x80\x93"
                                                                    "E5")));

    k.shiftOctave (1);
    EXPECT_EQ (k.getKeyMapOctave(), 6);
    EXPECT_EQ (calls, 1);
    // Already at 6, so the shift is refused and the callback must stay silent.
    k.shiftOctave (1);
    EXPECT_EQ (k.getKeyMapOctave(), 6);
    EXPECT_EQ (calls, 1);

    // From 6, three of the five steps take effect (5, 4, 3) and two are refused, so the count goes
    // from 1 to 1 + 3 = 4.
    for (int i = 0; i < 5; ++i)
        k.shiftOctave (-1);
    EXPECT_EQ (k.getKeyMapOctave(), 3);
    EXPECT_EQ (calls, 4);
    EXPECT_EQ (k.rangeText(), juce::String (juce::CharPointer_UTF8 ("C2\xe2\x80\x93"
                                                                    "E3")));
}

TEST_F (StripFixture, NotesHeldAcrossAShiftAreReleased)
{
    const OnDesktop shown (face);
    auto& k = strip.keyboard;
    const auto key = k.getRectangleForKey (64);
    // Ten pixels above the bottom edge lies below the black keys, so the press can only land on
    // the white key 64.
    const juce::Point<float> at (key.getCentreX(), key.getBottom() - 10.0f);
    k.mouseDown (talvane::test::mouseEvent (k, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    // Without this ASSERT the check after the shift would also pass if the press had never sounded
    // a note.
    ASSERT_TRUE (processor->keyboardState.isNoteOn (1, 64));
    // The mouse button is still down here, so it is the shift from 5 to 6 that must release the
    // note.
    k.shiftOctave (1);
    EXPECT_FALSE (processor->keyboardState.isNoteOn (1, 64));

    // A shift past the end releases nothing.
    k.mouseDown (talvane::test::mouseEvent (k, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    ASSERT_TRUE (processor->keyboardState.isNoteOn (1, 64));
    // The first shift left the octave at 6, so this one changes nothing and the held note has to
    // survive it.
    k.shiftOctave (1);
    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, 64));
    k.mouseUp (talvane::test::mouseEvent (k, at, {}));
}

TEST_F (StripFixture, WithoutVectorKeysTheKeyboardPaintsNothing)
{
    auto& k = strip.keyboard;
    const auto paintedPixels = [&]
    {
        // Cleared to transparent on creation, so a pixel with alpha above zero can only come from
        // paint.
        juce::Image image (juce::Image::ARGB, k.getWidth(), k.getHeight(), true);
        juce::Graphics g (image);
        k.paint (g);
        int n = 0;
        // Every fourth pixel each way is enough: a row of 1008 gives 252 samples, so passing 1000
        // takes at least four sampled rows.
        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return n;
    };
    k.vectorKeys = false;
    EXPECT_EQ (paintedPixels(), 0);
    k.vectorKeys = true;
    EXPECT_GT (paintedPixels(), 1000);
}

// The first paint at a new window size comes under a clip of several
// rectangles; the next whole paint copies what it kept, pixel for pixel.
TEST_F (StripFixture, VectorKeysKeptUnderASplitClipAreCopiedByTheNextWholePaint)
{
    auto& k = strip.keyboard;
    k.vectorKeys = true;
    const juce::Point<int> origin (13, 7);
    // The margins leave room for the offset (13 + 1008 = 1021 of 1038 across). The image starts
    // uninitialised, so the clear below is what makes its bytes comparable.
    juce::Image beneath (juce::Image::RGB, k.getWidth() + 30, k.getHeight() + 20, false);
    beneath.clear (beneath.getBounds(), juce::Colour (0xff141519));
    const auto paintUnder = [&] (VeskKeyboard& keyboard, const juce::RectangleList<int>& clip)
    { return talvane::test::paintUnderClip (keyboard, beneath, origin, clip); };
    juce::RectangleList<int> split;
    // Two abutting rectangles cover the whole image. They must stay unmerged, as a single
    // rectangle would no longer be the split clip under test.
    split.addWithoutMerging ({ 0, 0, 400, beneath.getHeight() });
    split.addWithoutMerging ({ 400, 0, beneath.getWidth() - 400, beneath.getHeight() });
    const juce::RectangleList<int> whole (beneath.getBounds());

    paintUnder (k, split);
    // Read after the first paint, so an unchanged count below proves that the whole paint drew no
    // keys again.
    const int draws = k.keptVectorKeys().drawsMade();
    const auto copied = paintUnder (k, whole);
    EXPECT_EQ (k.keptVectorKeys().drawsMade(), draws);
    EXPECT_EQ (k.keptVectorKeys().copiesMade(), 1);

    // A keyboard in the same place that never kept anything draws it afresh.
    VeskKeyboard fresh (processor->keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard);
    // Same parent, bounds and keyboard state, so only the kept picture can differ. It is added
    // hidden, and as a local it leaves the parent before the strip is destroyed.
    k.getParentComponent()->addChildComponent (fresh);
    fresh.setBounds (k.getBounds());
    const auto drawn = paintUnder (fresh, whole);
    EXPECT_EQ (fresh.keptVectorKeys().copiesMade(), 0);
    EXPECT_TRUE (talvane::test::sameBytes (copied, drawn));
}

// The vector keys, some held down, at window sizes, in either format and at a
// fractional pixel scale, byte for byte as JUCE's own gradient fills drew
// them: digests taken from that drawing.
TEST (VeskVectorKeys, KeysHaveTheGradientFillsPixels)
{
    struct Case
    {
        int width, height;
        juce::Image::PixelFormat format;
        float pixelScale;
        juce::uint64 digest;
    };
    // Widths 1008, 1260 and 1512 give whole white keys of 28, 35 and 42 pixels, while 1131 / 36 is
    // about 31.4, which puts key edges between pixels.
    const Case cases[] = { { 1008, 140, juce::Image::RGB, 1.0f, 12313522273044543888ull },
                           { 1260, 175, juce::Image::ARGB, 1.0f, 1692850052891406354ull },
                           { 1512, 210, juce::Image::RGB, 1.0f, 79136001626137344ull },
                           { 1131, 157, juce::Image::RGB, 1.0f, 459076657045715122ull },
                           { 1008, 140, juce::Image::ARGB, 1.5f, 12888607723875586231ull },
                           { 1260, 175, juce::Image::RGB, 1.25f, 15313419419104370594ull } };
    juce::MidiKeyboardState state;
    // Covers white keys (48, 72) and black ones (49, 63, 90), with 48 and 49 held side by side.
    for (const int note : { 48, 49, 63, 72, 90 })
        state.noteOn (1, note, 1.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " format " +
                      juce::String ((int)c.format) + " at " + juce::String (c.pixelScale));
        VeskKeyboard keys (state, juce::MidiKeyboardComponent::horizontalKeyboard);
        keys.setSize (c.width, c.height);
        // Nine spare units leave a border around the keys on all sides, and rounding up keeps a
        // partial last pixel: 1017 x 1.5 = 1525.5 becomes 1526.
        juce::Image picture (c.format, (int)std::ceil ((float)(c.width + 9) * c.pixelScale),
                             (int)std::ceil ((float)(c.height + 9) * c.pixelScale), false);
        picture.clear (picture.getBounds(), juce::Colour (0xff141519));
        {
            // The inner scope ends the Graphics, and with it the drawing, before the digest reads
            // the picture.
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (c.pixelScale));
            // Set after the scale, so the offset is scaled as well: at 1.5 the keys start at (7.5,
            // 4.5), off the pixel grid.
            g.setOrigin ({ 5, 3 });
            g.reduceClipRegion (keys.getLocalBounds());
            keys.paint (g);
        }
        EXPECT_EQ (talvane::test::digestOf (picture), c.digest);
    }
}

TEST_F (StripFixture, AClickOnAKeyPlaysTheNextBlock)
{
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    processor->processBlock (buffer, midi);
    // A baseline: without silence here, the level measured after the click would prove nothing.
    ASSERT_LT (buffer.getMagnitude (0, 512), 1.0e-6f) << "silent before the click";
    const OnDesktop shown (face);

    auto& k = strip.keyboard;
    const auto key = k.getRectangleForKey (60);
    const juce::Point<float> at (key.getCentreX(), key.getBottom() - 10.0f);
    k.mouseDown (talvane::test::mouseEvent (k, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_TRUE (processor->keyboardState.isNoteOn (1, 60));

    // Cleared again so that the level below belongs to the block after the click.
    buffer.clear();
    processor->processBlock (buffer, midi);
    EXPECT_GT (buffer.getMagnitude (0, 512), 1.0e-4f);
    k.mouseUp (talvane::test::mouseEvent (k, at, {}));
    EXPECT_FALSE (processor->keyboardState.isNoteOn (1, 60));
    processor->releaseResources();
}
} // namespace vesk::ui::strip_test
