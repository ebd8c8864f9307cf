/*
 * Composes a picture of the synthesizer's face at two widths and writes each one as a PNG.
 * Positions are given for a face 1280 units wide and multiplied by one scale factor. Ordinary
 * painting alternates with light added straight to the image's pixels, so each Graphics lives in
 * its own block and is gone before light is added. The automatic checks are few: the main pieces
 * must draw, and a corner pixel must not be black.
 */
#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/art/ArtLight.h"
#include "products/vesk/ui/art/ArtStore.h"
#include "tests/host/PluginHost.h"

#include <gtest/gtest.h>

// The generated artwork drawn the way the face draws it (chassis, knobs with
// their ring and lens light, keys with glow, switches, slot, heat meter) at
// two window widths, saved as PNGs under vesk-art-snapshots/ in the test's
// working folder for people to look at.

namespace vesk::test
{
namespace snapshot_test
{
juce::File artFolder()
{
    return talvane::test::bundleFromBinaryFolder (juce::File (TALVANE_VST3_BINARY_DIR))
        .getChildFile ("Contents/Resources/ui");
}

// A knob in its groove at `value`: ring light to the value, lens at `lens`.
void drawKnob (ui::art::Store& store, juce::Image& image, float s, const juce::String& knob, int grooveWidth,
               juce::Rectangle<float> groove, float value, float lens)
{
    const auto grooveName = "groove_" + juce::String (grooveWidth);
    // Rounded outwards to whole pixels, because the ring mask below is rendered at this exact size
    // and must line up with the groove drawn here.
    const auto art = ui::art::artBounds (store, grooveName, groove * s).getSmallestIntegerContainer();
    {
        juce::Graphics g (image);
        ui::art::drawImage (store, g, grooveName, art.toFloat());
    }

    // The ring: the ring mask lit from the start of the sweep to the value.
    const auto ring = store.rendered (grooveName + "_ring", art.getWidth(), art.getHeight(), 1.0f);
    // One value per pixel, stored row by row, so pixel (x, y) sits at y * width + x.
    auto coverage = ui::art::linearCoverage (ring);
    // The sweep covers 270 degrees, from -135 to 135 with 0 at the top. A value of 0.72 ends at
    // 0.72 * 270 - 135 = 59.4 degrees.
    const float end = value * 270.0f - 135.0f;
    for (int y = 0; y < art.getHeight(); ++y)
        for (int x = 0; x < art.getWidth(); ++x)
        {
            // Passing x before y, with y pointing up, makes the angle 0 at the top and growing
            // clockwise. The added halves measure from the pixel's centre.
            const float angle = juce::radiansToDegrees (std::atan2 ((float)x + 0.5f - (float)art.getWidth() / 2.0f,
                                                                    (float)art.getHeight() / 2.0f - (float)y - 0.5f));
            // Only the part past the value is cleared; how the ring looks before that is left to
            // the mask.
            if (angle > end)
                coverage[(size_t)(y * art.getWidth() + x)] = 0.0f;
        }
    ui::art::addLight (image, art.getPosition(), coverage, art.getWidth(), art.getHeight(), juce::Colour (0xffe8402c),
                       1.0f);

    // Filled in by frameRect and used again for both lens layers, so knob and lens show the same
    // frame.
    int frame = 0;
    // reduced() takes 11 percent off each side, leaving 78 percent of the groove: 112.32 units of
    // 144.
    const auto knobRect = groove.reduced (groove.getWidth() * 0.11f) * s;
    const auto r = ui::art::frameRect (store, knob, value, knobRect.getCentre(), knobRect.getWidth(), frame);
    {
        juce::Graphics g (image);
        ui::art::drawImage (store, g, ui::art::frameName (knob, frame), r);
    }
    const auto area = r.getSmallestIntegerContainer();
    // The idle and lit layers share the light between them: a lens of 0.25 adds the idle one at
    // 0.75 and the lit one at 0.25.
    ui::art::addGlow (store, image, ui::art::frameName (knob + "_lensidle", frame), area, 1.0f, juce::Colours::white,
                      1.0f - lens);
    ui::art::addGlow (store, image, ui::art::frameName (knob + "_lens", frame), area, 1.0f, juce::Colours::white, lens);
}

juce::Image face (ui::art::Store& store, int width)
{
    // At 1920 the scale is 1.5, which makes the image 1290 pixels high.
    const float s = (float)width / 1280.0f;
    // The image starts cleared to black, which is what lets the corner pixel show whether the
    // chassis was drawn. The software type keeps the pixels in ordinary memory.
    juce::Image image (juce::Image::RGB, width, juce::roundToInt (860.0f * s), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // Later images cover earlier ones, so the chassis comes first and the lens reflection goes
        // on after the lens.
        EXPECT_TRUE (ui::art::drawImage (store, g, "chassis_static", image.getBounds().toFloat()));
        const juce::Rectangle<float> lens (64.0f, 144.0f, 528.0f, 528.0f);
        EXPECT_TRUE (ui::art::drawImage (store, g, "lens_static", lens * s));
        EXPECT_TRUE (ui::art::drawImage (store, g, "lens_reflect", lens * s));
        EXPECT_TRUE (
            ui::art::drawThreeSlice (store, g, "heat_housing_{part}", juce::Rectangle<float> (675, 405, 490, 42) * s));
        EXPECT_TRUE (
            ui::art::drawThreeSlice (store, g, "switch32_{part}_up", juce::Rectangle<float> (850, 498, 156, 44) * s));
        EXPECT_TRUE (ui::art::drawThreeSlice (store, g, "switch28_{part}_down",
                                              juce::Rectangle<float> (1010, 500, 124, 40) * s));
        EXPECT_TRUE (ui::art::drawThreeSlice (store, g, "slot_{part}", juce::Rectangle<float> (645, 523, 198, 22) * s));
        ui::art::drawImage (store, g, "thumb_14x22", juce::Rectangle<float> (737, 523, 14, 22) * s);
        ui::art::drawImage (store, g, "mouth_rail_dark", juce::Rectangle<float> (136, 722, 1008, 8) * s);
        for (int key = 0; key < 36; ++key)
        {
            // White key shapes by position in the octave, starting at C. Key 8 gives 8 % 7 = 1,
            // the D shape; key 35 is the single C above the five octaves and has its own shape.
            const char* shapes[] = { "cf", "dga", "eb", "cf", "dga", "dga", "eb" };
            const auto shape = key == 35 ? juce::String ("topc") : juce::String (shapes[key % 7]);
            ui::art::drawImage (store, g, "key_white_" + shape + (key == 9 ? "_down" : "_up"),
                                juce::Rectangle<float> (136.0f + 28.0f * (float)key, 732.0f, 28.0f, 112.0f) * s);
        }
    }
    ui::art::addGlow (store, image, "switch32_slit_lit_up",
                      (juce::Rectangle<float> (850, 498, 20, 44) * s).getSmallestIntegerContainer(), 1.0f,
                      juce::Colour (0xffe8402c), 0.7f);
    ui::art::addGlow (
        store, image, "key_glow_white_dga_down",
        (juce::Rectangle<float> (136.0f + 28.0f * 9.0f, 732.0f, 28.0f, 112.0f) * s).getSmallestIntegerContainer(), 1.0f,
        juce::Colour (0xffe8402c), 1.5f);
    // Centred over key 9: that key starts at 388 and is 28 wide, so its middle is 402, and the 64
    // wide tile starts at 370.
    ui::art::addGlow (store, image, "mouth_tile_lit",
                      (juce::Rectangle<float> (136.0f + 28.0f * 9.0f - 18.0f, 708.0f, 64.0f, 48.0f) * s)
                          .getSmallestIntegerContainer(),
                      1.0f, juce::Colour (0xffe8402c), 0.8f);
    {
        // The black keys are painted after the glows so that they cover the light instead of being
        // tinted by it.
        juce::Graphics g (image);
        // The white keys with a black key to their right; 2 and 6, which are E and B, have none.
        const int blacks[] = { 0, 1, 3, 4, 5 };
        for (int octave = 0; octave < 5; ++octave)
            for (const int b : blacks)
            {
                // Centres a 16 wide key on the border between two white keys. The first starts at
                // 136 + 28 - 8 = 156 and so straddles 164.
                const float x = 136.0f + 28.0f * (float)(octave * 7 + b + 1) - 8.0f;
                ui::art::drawImage (store, g, "key_black_up", juce::Rectangle<float> (x, 732.0f, 16.0f, 68.0f) * s);
            }
    }

    // The four knobs differ in value and lens light, including a lens fully lit and one fully
    // idle.
    drawKnob (store, image, s, "knob_hero", 144, { 688.0f, 200.0f, 144.0f, 144.0f }, 0.72f, 1.0f);
    drawKnob (store, image, s, "knob_macro", 96, { 880.0f, 220.0f, 96.0f, 96.0f }, 0.3f, 0.25f);
    drawKnob (store, image, s, "knob_secondary", 72, { 1010.0f, 232.0f, 72.0f, 72.0f }, 0.5f, 0.85f);
    drawKnob (store, image, s, "knob_small", 54, { 1140.0f, 504.0f, 54.0f, 54.0f }, 0.1f, 0.0f);
    return image;
}
} // namespace snapshot_test

TEST (VeskArtworkSnapshots, TheFaceDrawnFromTheGeneratedArt)
{
    ui::art::Store store (snapshot_test::artFolder());
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("vesk-art-snapshots");
    folder.createDirectory();
    for (const int width : { 1280, 1920 })
    {
        const auto image = snapshot_test::face (store, width);
        // The chassis covers everything; the hero knob's ring is lit in the accent.
        EXPECT_NE (image.getPixelAt (5, 5), juce::Colours::black);
        juce::FileOutputStream out (folder.getChildFile ("face-" + juce::String (width) + ".png"));
        // A FileOutputStream opens an existing file at its end, so without the rewind and truncate
        // a second run would append to the old picture.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
} // namespace vesk::test
