/*
 * Paints the whole gallery into a memory image and judges the pixels by loose counts, so small
 * changes of look pass but an empty or flat frame fails.
 */
#include "GalleryComponent.h"

#include "shared/ui/Palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

TEST (KitGallery, RendersOffscreenAndIsNotBlank)
{
    talvane::gallery::GalleryComponent gallery;
    ASSERT_GT (gallery.getWidth(), 0);

    juce::Image image (juce::Image::ARGB, gallery.getWidth(), gallery.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        gallery.paintEntireComponent (g, true);
    }

    // Set TALVANE_GALLERY_PNG to keep the frame for a look by eye.
    if (const char* path = std::getenv ("TALVANE_GALLERY_PNG"))
    {
        juce::File file (path);
        // `FileOutputStream` appends to an existing file, so an old frame has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    std::set<juce::uint32> colours;
    int notBackground = 0;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
        {
            const auto c = image.getPixelAt (x, y).getARGB();
            colours.insert (c);
            notBackground += c != vantor4::glass::palette::window.getARGB() ? 1 : 0;
        }
    EXPECT_GT (colours.size(), 200u);
    // Only every second pixel each way is sampled, a quarter of the image, so an eighth of the
    // full area means more than half of the samples.
    EXPECT_GT (notBackground, image.getWidth() * image.getHeight() / 8);

    // The accent shows up (lit buttons, value arcs, selector thumbs).
    int accentLike = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // The look's default accent, 255, 74, 43, lies within these limits.
            accentLike += (c.getRed() > 200 && c.getGreen() < 140 && c.getBlue() < 120) ? 1 : 0;
        }
    EXPECT_GT (accentLike, 500);
}
