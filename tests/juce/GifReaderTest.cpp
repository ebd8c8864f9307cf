// JUCE's GIF reader as the module library compiles it. Its faults are reads
// outside its own buffer, which only the sanitized build (scripts/test.sh
// --sanitize) reports; the plain build checks the decoded pixels.

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace
{
// LZW codes (value, width in bits) packed least significant bit first.
std::vector<juce::uint8> packCodes (std::initializer_list<std::pair<int, int>> codes)
{
    std::vector<juce::uint8> bytes;
    int bit = 0;
    for (const auto& [value, width] : codes)
        for (int b = 0; b < width; ++b, ++bit)
        {
            if (bit % 8 == 0)
                bytes.push_back (0);
            if ((value >> b) & 1)
                bytes.back() |= (juce::uint8) (1 << (bit % 8));
        }
    return bytes;
}

const juce::Colour palette[] = { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff),
                                 juce::Colour (0xffffffff) };

// A 4 x 1 GIF showing the four palette entries in order, its image data
// split into the given sub-block lengths. `dataKept` cuts the file after that
// many data bytes (with their block headers); -1 keeps it whole.
juce::MemoryBlock fourPixelGif (const std::vector<int>& blockLengths, int dataKept = -1)
{
    juce::MemoryOutputStream out;
    out.write ("GIF89a", 6);
    const juce::uint8 screen[] = { 4, 0, 1, 0, 0x81, 0, 0 }; // 4 x 1, a global table of 4 colours
    out.write (screen, sizeof (screen));
    for (const auto& c : palette)
    {
        out.writeByte ((char)c.getRed());
        out.writeByte ((char)c.getGreen());
        out.writeByte ((char)c.getBlue());
    }
    const juce::uint8 descriptor[] = { ',', 0, 0, 0, 0, 4, 0, 1, 0, 0 };
    out.write (descriptor, sizeof (descriptor));
    out.writeByte (2); // minimum code size: clear is 4, end is 5

    // The code width grows to 4 bits once the table reaches 8 entries.
    const auto data = packCodes ({ { 4, 3 }, { 0, 3 }, { 1, 3 }, { 2, 3 }, { 3, 4 }, { 5, 4 } });
    size_t next = 0;
    for (int length : blockLengths)
    {
        out.writeByte ((char)length);
        for (int i = 0; i < length; ++i, ++next)
        {
            if (dataKept >= 0 && (int)next == dataKept)
                return out.getMemoryBlock();
            out.writeByte ((char)data.at (next));
        }
    }
    EXPECT_EQ (next, data.size());
    out.writeByte (0);
    out.writeByte (';');
    return out.getMemoryBlock();
}

juce::Image decode (const juce::MemoryBlock& file)
{
    juce::MemoryInputStream in (file, false);
    juce::GIFImageFormat gif;
    return gif.decodeImage (in);
}
} // namespace

TEST (GifReader, DecodesEveryPixelWhateverTheBlockSplit)
{
    for (const auto& blocks : { std::vector<int>{ 3 }, std::vector<int>{ 1, 2 }, std::vector<int>{ 1, 1, 1 } })
    {
        const auto image = decode (fourPixelGif (blocks));
        ASSERT_TRUE (image.isValid()) << blocks.size() << " blocks";
        ASSERT_EQ (image.getWidth(), 4);
        ASSERT_EQ (image.getHeight(), 1);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (image.getPixelAt (x, 0), palette[x]) << blocks.size() << " blocks, pixel " << x;
    }
}

TEST (GifReader, AFileCutShortInsideItsDataEndsTheImage)
{
    // The first block is read whole, the second is cut after its first byte:
    // the codes of the first two pixels are there, the rest is not.
    const auto image = decode (fourPixelGif ({ 1, 2 }, 2));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getPixelAt (0, 0), palette[0]);
    EXPECT_EQ (image.getPixelAt (1, 0), palette[1]);
}
