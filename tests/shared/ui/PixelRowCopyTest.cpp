/*
 * Checks that PixelRowCopy copies exact byte spans between unevenly aligned buffers, for a total
 * of zero and for one of kStreamingBytes. Each case compares the whole destination, so writes
 * outside the span show up as well as wrong bytes inside it.
 */
#include "shared/ui/PixelRowCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Streamed or not, a copy writes the source's bytes over exactly the span
// asked for, whatever the alignment of either end and the length.
TEST (PixelRowCopy, WritesTheSourceBytesOverTheSpanOnly)
{
    struct Case
    {
        size_t destOffset, srcOffset, bytes;
    };
    const Case cases[] = {
        { 0, 0, 4 },     { 3, 1, 255 },    { 12, 8, 256 },        { 60, 4, 257 },   { 64, 0, 4096 },
        { 4, 36, 4093 }, { 63, 63, 7080 }, { 1, 2, 64 * 4 + 63 }, { 28, 12, 6960 }, { 32, 0, 64 * 5 }
    };
    for (const size_t total : { size_t (0), vantor4::glass::PixelRowCopy::kStreamingBytes })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "total " << total << ", dest +" << c.destOffset << ", src +"
                                             << c.srcOffset << ", " << c.bytes << " bytes");
            // The destination starts as 0xa5 and extends 128 bytes past the span, so an overrun
            // leaves a mark.
            std::vector<std::uint8_t> src (c.srcOffset + c.bytes + 64), dest (c.destOffset + c.bytes + 128, 0xa5);
            // Steps of 7 modulo 256 repeat only after 256 bytes, so a slightly shifted copy
            // differs.
            for (size_t i = 0; i < src.size(); ++i)
                src[i] = (std::uint8_t) (i * 7 + 3);
            {
                const vantor4::glass::PixelRowCopy copy (total);
                copy.copy (dest.data() + c.destOffset, src.data() + c.srcOffset, c.bytes);
            }
            for (size_t i = 0; i < dest.size(); ++i)
            {
                const bool inside = i >= c.destOffset && i < c.destOffset + c.bytes;
                // With offsets 3 and 1, dest[3] must equal src[1], which is 10.
                const auto expected = inside ? src[i - c.destOffset + c.srcOffset] : (std::uint8_t)0xa5;
                ASSERT_EQ (dest[i], expected) << "byte " << i;
            }
        }
}
