/*
 * Paints the whole face into an image, saves it as a PNG and measures how much of chosen areas
 * differs from the plain chassis colour. One test installs the controls and sets notes, glow and
 * meter by hand, at two widths; the other leaves the slots empty so that the parts paint their own
 * pictures. The thresholds show that something was painted in an area, not that it looks right.
 */
#include "products/vesk/ui/frame/KeyGlow.h"
#include "tests/products/vesk/ui/strip/StripFixture.h"

// The strip painted as a window shows it, at the 1280 design width and at
// 1920, with the controls installed and with the slots' own pictures, into
// vesk-strip-snapshots/ beside the test.

namespace vesk::ui::strip_test
{
namespace strip_snapshots
{
juce::Image paintFace (juce::Component& face)
{
    // Gives messages already queued 30 ms to be handled before the picture is taken.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    return face.createComponentSnapshot (face.getLocalBounds(), true, 1.0f);
}

void save (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("vesk-strip-snapshots");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // A FileOutputStream appends to an existing file, so without this a new picture would land
    // behind the old one's bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// Share of sampled pixels in the rectangle that differ from the plain chassis.
float paintedShare (const juce::Image& image, juce::Rectangle<int> r)
{
    // Samples every second pixel each way, so 80 x 80 gives 1600. Keep the rectangle inside the
    // image: pixels outside read as transparent and would count as painted.
    int painted = 0, total = 0;
    for (int y = r.getY(); y < r.getBottom(); y += 2)
        for (int x = r.getX(); x < r.getRight(); x += 2)
        {
            ++total;
            painted += image.getPixelAt (x, y) != juce::Colour (0xff141519) ? 1 : 0;
        }
    return total > 0 ? (float)painted / (float)total : 0.0f;
}
} // namespace strip_snapshots

using namespace strip_snapshots;

TEST_F (StripFixture, PaintedAtBothWidths)
{
    strip.controls.install();
    set ("voiceMode", 1.0f);
    set ("polyGlide", 1.0f);
    set ("glideTime", 0.25f);
    set ("macro1", 0.6f);
    strip.controls.refreshCaptions();
    strip.keyBed.marker = frame::KeyBed::Marker{ 120.0f, "Low Keep 120 Hz" };
    processor->keyboardState.noteOn (1, 64, 1.0f);
    // A held E4 and a voice half-way through a glide from C4 to G4, as a frame tick leaves them.
    auto& glow = strip.keyBed.glow;
    glow.introMs = 400.0f;
    // Runs before the levels are written by hand, as a later advance could change them.
    frame::advanceKeyGlow (glow, nullptr, processor->keyboardState, 0.0f);
    // Levels are indexed from the lowest key, note 36, so note 64 is entry 28.
    glow.level[64 - 36] = 0.6f;
    glow.level[60 - 36] = glow.level[67 - 36] = 0.3f;
    // 63.5 is half-way between 60 and 67, the glide's two ends; 64.0 is the held note.
    glow.glidePoints = { { 63.5f, 0.6f }, { 64.0f, 0.6f } };
    glow.compositeDirty = true;
    for (int i = 0; i < 10; ++i)
        strip.outCheek.feedMeter (-9.0f, 16.7f);

    for (const int width : { 1280, 1920 })
    {
        // Keeps the design's proportions: 1920 wide gives 1290 high.
        face.setSize (width, juce::roundToInt ((float)width * 860.0f / 1280.0f));
        strip.layOut (face);
        const auto image = paintFace (face);
        save (image, "strip-" + juce::String (width));
        const float s = (float)width / 1280.0f;
        const auto at = [s] (juce::Rectangle<int> r) { return layout::toLocal (r, juce::Point<int>(), s); };
        EXPECT_GT (paintedShare (image, at ({ 136, 732, 1008, 112 })), 0.5f) << "keys at " << width;
        EXPECT_GT (paintedShare (image, at ({ 684, 592, 80, 80 })), 0.1f) << "macro 1 at " << width;
        EXPECT_GT (paintedShare (image, at ({ 1230, 740, 10, 88 })), 0.5f) << "meter at " << width;
        // Thin glyphs cover little of their box: at 1280 it gives 52 x 8 = 416 samples, and 9
        // painted ones are enough.
        EXPECT_GT (paintedShare (image, at ({ 24, 758, 104, 16 })), 0.02f) << "range text at " << width;
    }
    processor->keyboardState.noteOff (1, 64, 0.0f);
}

TEST_F (StripFixture, EmptySlotPicturesPainted)
{
    set ("voiceMode", 2.0f);
    set ("polyGlide", 1.0f);
    set ("monoClean", 1.0f);
    // install() is not called here, so the sill and row must fetch the new values themselves
    // before painting.
    strip.sill.refresh();
    strip.macroRow.refresh();
    const auto image = paintFace (face);
    save (image, "strip-empty-slots-1280");
    // These rectangles are in design units and used unscaled, so they fit only a face 1280 wide.
    EXPECT_GT (paintedShare (image, { 856, 504, 144, 32 }), 0.5f) << "Chord Glide picture";
    EXPECT_GT (paintedShare (image, { 648, 526, 192, 16 }), 0.1f) << "voice-mode track";
    EXPECT_GT (paintedShare (image, { 684, 592, 80, 80 }), 0.3f) << "macro knob picture";
    EXPECT_GT (paintedShare (image, { 1160, 748, 48, 48 }), 0.3f) << "Out knob picture";
}
} // namespace vesk::ui::strip_test
