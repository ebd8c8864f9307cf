/*
 * Compares decodeImageData with JUCE's own image loader on in-memory files, then checks that it
 * turns away broken PNGs. The files come from two encoders: JUCE's writers through written, and
 * libpng through writePng for kinds described by a Spec. Both feed expectSameAsJuce, which decodes
 * the same bytes twice and demands equal validity, format, size and pixel bytes. The damage test
 * asks decodeImageData alone and expects an invalid image.
 */
#include "shared/ui/hw/PngDecode.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <vector>

namespace png_decode_test
{
// A PNG written by libpng itself, so the kinds JUCE's writer never makes
// (grey, palette, 16-bit, interlaced, transparency chunks) can be read back.
struct Spec
{
    const char* what;
    int colourType;
    int bitDepth;
    bool interlaced;
    bool transparentColour;
};

// libpng hands over the file piece by piece; the io pointer is the block given to
// png_set_write_fn, so appending in call order builds the whole PNG.
void appendToBlock (png_structp png, png_bytep data, png_size_t length)
{
    static_cast<juce::MemoryBlock*> (png_get_io_ptr (png))->append (data, length);
}

// Passed explicitly because a null flush callback can make libpng fall back to one that treats the
// io pointer as a FILE.
void flushNothing (png_structp) {}

juce::MemoryBlock writePng (const Spec& spec, int width, int height)
{
    juce::MemoryBlock block;
    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct (png);
    png_set_write_fn (png, &block, appendToBlock, flushNothing);
    png_set_IHDR (png, info, (png_uint_32)width, (png_uint_32)height, spec.bitDepth, spec.colourType,
                  spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                  PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (spec.colourType == PNG_COLOR_TYPE_PALETTE)
    {
        // Sixteen entries match the % 16 applied to the pixels below, so no index points past the
        // palette. The last entry is 240, 120, 75.
        for (int i = 0; i < 16; ++i)
            palette.push_back ({ (png_byte)(i * 16), (png_byte)(255 - i * 9), (png_byte)(i * 5) });
        png_set_PLTE (png, info, palette.data(), (int)palette.size());
    }
    if (spec.transparentColour)
    {
        // Makes RGB pixels of exactly 3, 3, 3 transparent.
        png_color_16 colour{};
        colour.red = colour.green = colour.blue = colour.gray = 3;
        png_set_tRNS (png, info, nullptr, 0, &colour);
    }
    png_write_info (png, info);

    // Known once the header is set. A 16-bit RGBA row of 37 pixels takes 37 * 4 * 2 = 296 bytes;
    // the one-byte case relies on a depth of 8, since smaller depths are packed.
    const int channels = png_get_channels (png, info);
    const int bytesPerSample = spec.bitDepth == 16 ? 2 : 1;
    const size_t rowBytes = (size_t)width * (size_t)channels * (size_t)bytesPerSample;
    std::vector<std::vector<png_byte>> rows ((size_t)height, std::vector<png_byte> (rowBytes));
    for (int y = 0; y < height; ++y)
        for (size_t i = 0; i < rowBytes; ++i)
        {
            // Repeatable and varied across rows and channels: y = 1, i = 5 gives 37 + 55 + 60 =
            // 152, or palette index 8.
            const auto value = (png_byte)((y * 37 + (int)i * 11 + (int)(i % 4) * 60) & 0xff);
            rows[(size_t)y][i] = spec.colourType == PNG_COLOR_TYPE_PALETTE ? (png_byte)(value % 16) : value;
        }
    // Plants the transparent colour in the first three pixels of every other row, so the tRNS
    // chunk really affects some pixels.
    if (spec.transparentColour)
        for (int y = 0; y < height; y += 2)
            std::fill (rows[(size_t)y].begin(), rows[(size_t)y].begin() + 3 * channels, (png_byte)3);
    // These point into rows, which must stay unchanged until the image is written. png_write_image
    // makes the interlace passes itself.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back (row.data());
    png_write_image (png, pointers.data());
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return block;
}

// What JUCE's own readers make of the data, pixel for pixel.
void expectSameAsJuce (const juce::MemoryBlock& data, const char* what)
{
    SCOPED_TRACE (what);
    const auto expected = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
    const auto decoded = talvane::hw::decodeImageData (data.getData(), data.getSize());
    // Both readers refusing the data counts as agreement, which is how the junk case passes. The
    // asserts stop here before pixels of unlike images are compared.
    ASSERT_EQ (decoded.isValid(), expected.isValid());
    if (!expected.isValid())
        return;
    ASSERT_EQ (decoded.getFormat(), expected.getFormat());
    ASSERT_EQ (decoded.getBounds(), expected.getBounds());
    EXPECT_EQ ((bool)decoded.getProperties()->getWithDefault ("originalImageHadAlpha", false),
               (bool)expected.getProperties()->getWithDefault ("originalImageHadAlpha", false));
    const juce::Image::BitmapData a (decoded, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (expected, juce::Image::BitmapData::readOnly);
    // Counts rows so that a bad decode gives one failure, and compares only the pixel bytes,
    // leaving out padding at the row's end.
    int differing = 0;
    for (int y = 0; y < expected.getHeight(); ++y)
        if (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t)(expected.getWidth() * b.pixelStride)) !=
            0)
            ++differing;
    EXPECT_EQ (differing, 0) << "rows differ";
}

// Every alpha against every colour level, so each premultiplied value is checked.
juce::Image everyAlpha()
{
    // The width of 256 gives each alpha its own column. Down the rows red climbs from 3 to 255 in
    // steps of 4 while green falls from 255 to 3.
    juce::Image image (juce::Image::ARGB, 256, 64, false, juce::SoftwareImageType());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y,
                              juce::Colour::fromRGBA ((juce::uint8) (y * 4 + 3), (juce::uint8) (255 - y * 4),
                                                      (juce::uint8) ((x * 7) & 0xff), (juce::uint8)x));
    return image;
}

juce::MemoryBlock written (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

TEST (PngDecode, ArtworkDecodesToTheSamePixelsAsTheFrameworksReader)
{
    juce::PNGImageFormat png;
    expectSameAsJuce (written (png, everyAlpha()), "RGBA, every alpha");
    expectSameAsJuce (written (png, everyAlpha().convertedToFormat (juce::Image::RGB)), "RGB");
}

TEST (PngDecode, OtherKindsReadAsTheFrameworkReadsThem)
{
    const Spec kinds[] = {
        { "grey", PNG_COLOR_TYPE_GRAY, 8, false, false },
        { "grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false },
        { "palette", PNG_COLOR_TYPE_PALETTE, 8, false, false },
        { "16-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false },
        { "interlaced RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false },
        { "RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true },
    };
    // Neither 37 nor 23 is a multiple of 8, so the interlaced case also covers incomplete Adam7
    // tiles at the edges.
    for (const auto& kind : kinds)
        expectSameAsJuce (writePng (kind, 37, 23), kind.what);

    // JPEG loses detail when written, but both readers get the same bytes, so exact equality is
    // still expected.
    juce::JPEGImageFormat jpeg;
    expectSameAsJuce (written (jpeg, everyAlpha().convertedToFormat (juce::Image::RGB)), "JPEG");
    expectSameAsJuce (juce::MemoryBlock ("not an image at all", 19), "junk");
    EXPECT_FALSE (talvane::hw::decodeImageData (nullptr, 0).isValid());
}

// The framework's reader crashes on these (its libpng error handler returns).
TEST (PngDecode, DamagedOrCutOffPngsGiveNoImage)
{
    juce::PNGImageFormat png;
    const auto good = written (png, everyAlpha());
    // Adam7 spreads each pass over the whole picture, so half a file can hold a coarse version of
    // it; that too must give no image.
    const Spec interlaced{ "interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false };
    const auto goodInterlaced = writePng (interlaced, 64, 64);
    auto damaged = good;
    // XOR with a non-zero value guarantees that each of the 64 bytes changes.
    for (size_t i = good.getSize() / 3; i < good.getSize() / 3 + 64; ++i)
        damaged[i] = (char)(damaged[i] ^ 0x5a);
    // Leaves the letters PNG and all later data intact, so only the signature check can refuse it.
    auto badSignature = good;
    badSignature[5] = 'x';

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "cut off in the image data", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "cut off interlaced", juce::MemoryBlock (goodInterlaced.getData(), goodInterlaced.getSize() / 2) },
        { "damaged image data", damaged },
        { "signature only", juce::MemoryBlock (good.getData(), 8) },
        { "wrong signature", badSignature },
    };
    for (const auto& [what, data] : cases)
        EXPECT_FALSE (talvane::hw::decodeImageData (data.getData(), data.getSize()).isValid()) << what;
}
} // namespace png_decode_test
