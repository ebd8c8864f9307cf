#include "shared/ui/hw/PngDecode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace talvane::hw
{
namespace
{
struct MemoryReader
{
    const png_byte* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

void readFromMemory (png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*> (png_get_io_ptr (png));
    if (length > reader->size - reader->position)
        png_error (png, "truncated");
    std::memcpy (out, reader->data + reader->position, length);
    reader->position += length;
}

void failDecode (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void ignoreWarning (png_structp, png_const_charp) {}

struct Header
{
    png_uint_32 width = 0, height = 0;
    bool alpha = false;
    bool interlaced = false;
};

// Reads the header and asks libpng for the transforms JUCE's reader asks
// for, so every kind comes out as 8-bit RGBA rows. False on an error. Holds
// no object with a destructor: libpng's errors jump out of it.
bool readHeader (png_structp png, png_infop info, Header& header)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;
    png_read_info (png, info);
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR (png, info, &header.width, &header.height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (bitDepth == 16)
        png_set_strip_16 (png);
    if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8)
        png_set_expand (png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);

    png_bytep transAlpha = nullptr;
    png_color_16p transColour = nullptr;
    int transCount = 0;
    png_get_tRNS (png, info, &transAlpha, &transCount, &transColour);
    if (png_get_valid (png, info, PNG_INFO_tRNS) != 0)
        png_set_expand (png);
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);

    header.alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transCount != 0;
    header.interlaced = interlace != PNG_INTERLACE_NONE;
    return header.width > 0 && header.height > 0 && header.width < 32768 && header.height < 32768;
}

// One decoded RGBA row into an image line, converted as JUCE's reader converts it.
void convertRow (const png_byte* src, juce::uint8* dest, png_uint_32 width, bool alpha, int pixelStride)
{
    if (alpha)
    {
        for (png_uint_32 i = 0; i < width; ++i, src += 4, dest += pixelStride)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (dest);
            pixel->setARGB (src[3], src[0], src[1], src[2]);
            pixel->premultiply();
        }
    }
    else
    {
        for (png_uint_32 i = 0; i < width; ++i, src += 4, dest += pixelStride)
            reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0, src[0], src[1], src[2]);
    }
}

// Reads every row into the image's lines: one row at a time, or all of them
// through `buffer` (height rows of `rowBytes`) when interlaced. False on an
// error. Holds no object with a destructor: errors jump out.
bool readRows (png_structp png, png_infop info, const Header& header, png_bytep buffer, size_t rowBytes,
               png_bytepp rows, juce::uint8* lines, int lineStride, int pixelStride)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;
    if (header.interlaced)
    {
        png_read_image (png, rows);
        for (png_uint_32 y = 0; y < header.height; ++y)
            convertRow (buffer + (size_t)y * rowBytes, lines + (size_t)y * (size_t)lineStride, header.width,
                        header.alpha, pixelStride);
    }
    else
    {
        for (png_uint_32 y = 0; y < header.height; ++y)
        {
            png_read_row (png, buffer, nullptr);
            convertRow (buffer, lines + (size_t)y * (size_t)lineStride, header.width, header.alpha, pixelStride);
        }
    }
    png_read_end (png, info);
    return true;
}

juce::Image decodePng (const png_byte* data, size_t size)
{
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, failDecode, ignoreWarning);
    if (png == nullptr)
        return {};
    png_infop info = png_create_info_struct (png);
    if (info == nullptr)
    {
        png_destroy_read_struct (&png, nullptr, nullptr);
        return {};
    }

    MemoryReader reader{ data, size, 0 };
    png_set_read_fn (png, &reader, readFromMemory);
#ifdef PNG_IGNORE_ADLER32
    // Each chunk's CRC already catches damaged data; the stream's own checksum
    // would take another pass over every decoded byte.
    png_set_option (png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif

    juce::Image image;
    Header header;
    if (readHeader (png, info, header))
    {
        juce::Image decoded (header.alpha ? juce::Image::ARGB : juce::Image::RGB, (int)header.width, (int)header.height,
                             false, juce::SoftwareImageType());
        decoded.getProperties()->set ("originalImageHadAlpha", decoded.hasAlphaChannel());
        // Four bytes a pixel after the transforms; twice that leaves room to spare.
        const size_t rowBytes = (size_t)header.width * 8u;
        std::vector<png_byte> buffer (header.interlaced ? rowBytes * header.height : rowBytes);
        std::vector<png_bytep> rows;
        if (header.interlaced)
            for (png_uint_32 y = 0; y < header.height; ++y)
                rows.push_back (buffer.data() + (size_t)y * rowBytes);
        bool done = false;
        {
            const juce::Image::BitmapData lines (decoded, juce::Image::BitmapData::writeOnly);
            done = readRows (png, info, header, buffer.data(), rowBytes, rows.data(), lines.data, lines.lineStride,
                             lines.pixelStride);
        }
        if (done)
            image = decoded;
    }
    png_destroy_read_struct (&png, &info, nullptr);
    return image;
}
} // namespace

juce::Image decodeImageData (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    // What JUCE's reader takes for a PNG ("?PNG") is read here: its own reader
    // does not survive libpng's errors (damaged or cut-off files crash it).
    const auto* bytes = static_cast<const png_byte*> (data);
    if (size >= 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
        return decodePng (bytes, size);
    return juce::ImageFileFormat::loadFrom (data, size);
}
} // namespace talvane::hw
