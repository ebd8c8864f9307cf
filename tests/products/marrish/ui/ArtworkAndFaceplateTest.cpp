/*
 * Checks the embedded pictures and the painting code against the geometry they share. The artwork
 * tests look resources up by name, decode them and measure where their opaque pixels sit; the
 * faceplate tests compare ticks, angles and label boxes with hand-worked numbers, then paint the
 * plate twice into memory and compare pixels. A picture redrawn off centre or a changed scale rule
 * fails here instead of showing as a misplaced dial.
 */
#include "products/marrish/ui/FaceplatePainting.h"
#include "products/marrish/ui/MarrishArt.h"
#include "shared/ui/hw/FaceplatePainters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace marrish::ui;

namespace
{
juce::Image faceplate (int w, int h)
{
    // The software image type keeps the pixels in plain memory on every platform, and the image
    // starts out cleared, so two paints begin from the same state.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paintFaceplate (g, w, h);
    return image;
}

// The centre of the opaque pixels of an image.
juce::Point<float> opaqueCentre (const juce::Image& image, int alphaAbove = 200)
{
    // A plain mean of the pixel indices above the alpha limit, so soft shadows and faint edges do
    // not pull on it. Indices count from the left edge: a fully opaque row of 256 gives 127.5, not
    // 128. An image without such pixels gives (0, 0), far from the centres expected below.
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaAbove)
            {
                sx += x;
                sy += y;
                ++n;
            }
    return n > 0 ? juce::Point<float> ((float)(sx / n), (float)(sy / n)) : juce::Point<float>();
}
} // namespace

TEST (MarrishArtwork, EveryFrameAndImageIsEmbeddedInMarrishsOwnSet)
{
    struct Strip
    {
        const char* format;
        int frames;
        int width;
    };
    // The loop runs one past the last frame on purpose: hero frames 000 to 090 must exist and 091
    // must not, so a strip with too many frames fails as well.
    for (const auto& strip : { Strip{ "knob_hero_%03d_png", 91, 256 }, Strip{ "knob_small_%03d_png", 61, 128 } })
        for (int n = 0; n <= strip.frames; ++n)
        {
            int size = 0;
            const auto name = juce::String::formatted (strip.format, n);
            const char* data = marrish::art::getNamedResource (name.toRawUTF8(), size);
            if (n == strip.frames)
            {
                EXPECT_EQ (data, nullptr) << name;
                continue;
            }
            ASSERT_NE (data, nullptr) << name;
            EXPECT_EQ (juce::ImageFileFormat::loadFrom (data, (size_t)size).getWidth(), strip.width) << name;
        }
    for (const char* name :
         { "toggle_up_png", "toggle_down_png", "button_presets_up_png", "button_presets_down_png", "button_solo_up_png",
           "button_solo_down_png", "button_solo_lit_png", "jewel_lit_png", "jewel_off_png" })
        EXPECT_TRUE (marrish::art::namedImage (name).isValid()) << name;
    int size = 0;
    EXPECT_EQ (marrish::art::getNamedResource ("coal_000_png", size), nullptr)
        << "the saturator's ember ring is not ours";
}

// The framework's cache drops an image nothing else holds; the art's own
// images stay decoded, so a paint after a quiet while decodes nothing.
TEST (MarrishArtwork, NamedImagesStayDecodedWhenTheFrameworksCacheLetsGo)
{
    for (const char* name : { "toggle_up_png", "button_solo_lit_png", "jewel_off_png" })
    {
        // A raw pointer holds no reference, so the test itself does not keep the image alive
        // through the release below.
        const auto* pixels = marrish::art::namedImage (name).getPixelData();
        ASSERT_NE (pixels, nullptr) << name;
        juce::ImageCache::releaseUnusedImages();
        int size = 0;
        const auto* data = marrish::art::getNamedResource (name, size);
        // The framework's cache files an image decoded from memory under the address of its data.
        // This lookup has to come before namedImage is called again, since that call could put a
        // dropped image back.
        EXPECT_TRUE (juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int)data).isValid()) << name;
        EXPECT_EQ (marrish::art::namedImage (name).getPixelData(), pixels) << name;
    }
}

TEST (MarrishArtwork, ThePicturesSitWhereTheDrawingRulesExpectThem)
{
    // Knob caps about (0.5, 0.48524) of the image, jewel lamps about the centre.
    const auto knob = marrish::art::heroFrame (45);
    ASSERT_TRUE (knob.isValid());
    const auto kc = opaqueCentre (knob);
    EXPECT_NEAR (kc.x, 128.0f, 3.0f);
    // Frame 45 is the middle of 0 to 90. The expected height is 0.48524 * 256 = 124.2, a little
    // above the image's centre.
    EXPECT_NEAR (kc.y, 0.48524f * 256.0f, 4.0f);

    const auto jewel = marrish::art::namedImage ("jewel_off_png");
    const auto jc = opaqueCentre (jewel);
    EXPECT_NEAR (jc.x, 0.5f * (float)jewel.getWidth(), 2.0f);
    EXPECT_NEAR (jc.y, 0.5f * (float)jewel.getHeight(), 2.0f);

    // Plates: the wide one is 780 wide about x = 390, the narrow 360 about x = 180.
    EXPECT_EQ (marrish::art::namedImage ("button_presets_up_png").getWidth(), 780);
    EXPECT_EQ (marrish::art::namedImage ("button_solo_up_png").getWidth(), 360);
    const auto plateCentre = opaqueCentre (marrish::art::namedImage ("button_solo_up_png"));
    EXPECT_NEAR (plateCentre.x, 180.0f, 3.0f);
    EXPECT_NEAR (plateCentre.y, 82.0f, 4.0f);

    const auto lever = marrish::art::namedImage ("toggle_up_png");
    EXPECT_NEAR (opaqueCentre (lever).x, 0.5f * (float)lever.getWidth(), 2.0f);
}

TEST (MarrishFaceplate, DialScalesAndCaptions)
{
    const auto ticks = makeScaleTicks (21, 5);
    ASSERT_EQ (ticks.size(), 21u);
    EXPECT_TRUE (ticks[0].major);
    EXPECT_FALSE (ticks[1].major);
    EXPECT_TRUE (ticks[20].major);
    EXPECT_NEAR (dialAngle (0.0f), -2.356f, 1.0e-6f) << "0 % points 135 degrees left of up";
    EXPECT_NEAR (dialAngle (1.0f), 2.356f, 1.0e-6f);

    const auto detect = detectTicks();
    ASSERT_EQ (detect.size(), 11u);
    int majors = 0;
    for (const auto& t : detect)
        majors += t.major ? 1 : 0;
    EXPECT_EQ (majors, 4);
    // The scale is logarithmic: 350 is 3.5 times 100 and the range spans a factor of 5, which puts
    // this tick at about 0.778 of the travel. On a linear scale from 100 to 500 it would be at
    // 0.625.
    EXPECT_NEAR (detect[7].position, std::log (3.5f) / std::log (5.0f), 1.0e-6f); // 350 Hz
    EXPECT_EQ (detectLabels().size(), 3u) << "350 is labelled by its own pass";
    EXPECT_EQ (overrideLabels().back().text, "120");

    // "350" at radius 66 sits further out than "200" at 60.
    const juce::Point<float> centre (570, 536);
    const auto at350 = dialLabelBox (1.0f, centre, dialAngle (detect[7].position), 66, 10).getCentre();
    const auto at200 = dialLabelBox (1.0f, centre, dialAngle (detect[4].position), 60, 10).getCentre();
    // The radii differ by 6, so a margin of 4 tolerates small shifts in where the boxes land.
    EXPECT_GT (at350.getDistanceFrom (centre), at200.getDistanceFrom (centre) + 4.0f);
    // Labels follow the scaled centre: at 1.5 the "100" of BLEND sits 1.5 times as far out.
    const auto scaled = dialLabelBox (1.5f, { 200, 430 }, dialAngle (1.0f), 106, 12).getCentre();
    // dialLabelBox takes the centre and radius in unscaled units: (200, 430) becomes (300, 645)
    // and the radius 106 becomes 159.
    EXPECT_NEAR (scaled.getDistanceFrom ({ 300, 645 }), 1.5f * 106.0f, 2.0f);

    // The title line is centred on x = 580.
    EXPECT_FLOAT_EQ (captionBox (1.0f, 330, 612, 500, 11).getCentreX(), 580.0f);
    // Position and width both scale: 180 * 1.5 = 270 and 110 * 1.5 = 165. The first argument after
    // the scale is the left edge, as 330 + 500 / 2 = 580 above shows.
    EXPECT_EQ (captionBox (1.5f, 110, 522, 180, 15).getWidth(), 270.0f);
    EXPECT_EQ (captionBox (1.5f, 110, 522, 180, 15).getX(), 165.0f);
}

TEST (MarrishFaceplate, ScrewSeedsFollowTheScaledCentresAndPaintingIsRepeatable)
{
    // Both seeds fit three times x plus y: 156 + 34 = 190 and 234 + 51 = 285. The seed comes from
    // the scaled centre, so one screw has a different slot angle at each scale, and plates painted
    // at two scales do not match there.
    EXPECT_EQ (screwSeed ({ 52.0f, 34.0f }), 190u);
    EXPECT_EQ (screwSeed ({ 78.0f, 51.0f }), 285u); // the same screw at 1.5
    EXPECT_NE (talvane::hw::screwSlotAngle (190), talvane::hw::screwSlotAngle (285));

    const auto a = faceplate (580, 320), b = faceplate (580, 320);
    int differing = 0, colours = 0;
    std::set<juce::uint32> seen;
    for (int y = 0; y < 320; y += 3)
        for (int x = 0; x < 580; x += 3)
        {
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
            seen.insert (a.getPixelAt (x, y).getARGB());
        }
    colours = (int)seen.size();
    // Any randomness not tied to a fixed seed would show as differing pixels. A blank plate would
    // be repeatable too, which is why the colours are counted.
    EXPECT_EQ (differing, 0);
    EXPECT_GT (colours, 100);
}
