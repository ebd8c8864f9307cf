#include "shared/ui/PathShadow.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vantor4::glass
{
namespace
{
bool levelled (const juce::uint8* d, int i) noexcept
{
    return d[i - 1] == d[i] && d[i] == d[i + 1];
}

// `passes` passes of JUCE's blur (each value the rounded mean of itself and
// its neighbours, zero beyond the ends) over d[1..n], with d[0] and d[n + 1]
// zero; `spare` holds a copy of d[0..n + 1]. A value level with both
// neighbours keeps it, so pass k changes only values within k - 1 of one that
// starts unlevelled: each cluster of those is blurred over its own widening
// span, clusters apart by more than twice the passes never reaching each
// other. Passes go from one copy to the other, so the loop vectorises.
void blurPadded (juce::uint8* d, juce::uint8* spare, int n, int passes) noexcept
{
    const int apart = 2 * passes + 2;
    int i = 1;
    while (i <= n)
    {
        while (i <= n && levelled (d, i))
            ++i;
        if (i > n)
            break;
        const int first = i;
        int last = i;
        // Scanned on values no pass has reached yet: the spans end short of `i`.
        for (++i; i <= n && i - last <= apart; ++i)
            if (!levelled (d, i))
                last = i;
        for (int k = 0; k < passes; ++k)
        {
            const int from = std::max (1, first - k), to = std::min (n, last + k);
            const juce::uint8* __restrict src = (k % 2 == 0) ? d : spare;
            juce::uint8* __restrict dst = (k % 2 == 0) ? spare : d;
            for (int p = from; p <= to; ++p)
                dst[p] = (juce::uint8) (((unsigned)src[p - 1] + src[p] + src[p + 1] + 1) / 3);
        }
        if (passes % 2 != 0)
        {
            const int from = std::max (1, first - passes + 1), to = std::min (n, last + passes - 1);
            std::memcpy (d + from, spare + from, (size_t)(to - from + 1));
        }
    }
}

// Rows first, as JUCE does: a row equal to the one before takes its result.
void blurRows (juce::uint8* data, int width, int height, int lineStride, int passes)
{
    std::vector<juce::uint8> original ((size_t)width), line ((size_t)width + 2, 0), spare ((size_t)width + 2, 0);
    for (int y = 0; y < height; ++y)
    {
        auto* row = data + (size_t)y * (size_t)lineStride;
        if (y == 0 || std::memcmp (row, original.data(), (size_t)width) != 0)
        {
            std::memcpy (original.data(), row, (size_t)width);
            std::memcpy (line.data() + 1, row, (size_t)width);
            std::memcpy (spare.data() + 1, row, (size_t)width);
            blurPadded (line.data(), spare.data(), width, passes);
        }
        std::memcpy (row, line.data() + 1, (size_t)width);
    }
}

// Then columns: each run of equal neighbouring columns is blurred once, the
// runs' first columns gathered into lines of their own.
void blurColumns (juce::uint8* data, int width, int height, int lineStride, int passes)
{
    std::vector<juce::uint8> differs ((size_t)width, 0);
    for (int y = 0; y < height; ++y)
    {
        const auto* row = data + (size_t)y * (size_t)lineStride;
        for (int x = 1; x < width; ++x)
            differs[(size_t)x] |= (juce::uint8) (row[x] ^ row[x - 1]);
    }
    std::vector<int> starts;
    for (int x = 0; x < width; ++x)
        if (x == 0 || differs[(size_t)x] != 0)
            starts.push_back (x);
    starts.push_back (width);

    const int runs = (int)starts.size() - 1;
    const size_t length = (size_t)height + 2;
    std::vector<juce::uint8> lines ((size_t)runs * length, 0);
    for (int y = 0; y < height; ++y)
    {
        const auto* row = data + (size_t)y * (size_t)lineStride;
        for (int r = 0; r < runs; ++r)
            lines[(size_t)r * length + (size_t)y + 1] = row[starts[(size_t)r]];
    }
    std::vector<juce::uint8> spare (length);
    for (int r = 0; r < runs; ++r)
    {
        auto* line = lines.data() + (size_t)r * length;
        std::memcpy (spare.data(), line, length);
        blurPadded (line, spare.data(), height, passes);
    }
    for (int y = 0; y < height; ++y)
    {
        auto* row = data + (size_t)y * (size_t)lineStride;
        for (int r = 0; r < runs; ++r)
            std::memset (row + starts[(size_t)r], lines[(size_t)r * length + (size_t)y + 1],
                         (size_t)(starts[(size_t)r + 1] - starts[(size_t)r]));
    }
}
} // namespace

void drawShadowForPath (juce::Graphics& g, const juce::DropShadow& shadow, const juce::Path& path)
{
    // The area, mask and passes of DropShadow::drawForPath.
    const auto area = (path.getBounds().getSmallestIntegerContainer() + shadow.offset)
                          .expanded (shadow.radius + 1)
                          .getIntersection (g.getClipBounds().expanded (shadow.radius + 1));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        mg.fillPath (path, juce::AffineTransform::translation ((float)(shadow.offset.x - area.getX()),
                                                               (float)(shadow.offset.y - area.getY())));
    }
    {
        const juce::Image::BitmapData bm (mask, juce::Image::BitmapData::readWrite);
        jassert (bm.pixelStride == 1);
        const int passes = 2 * shadow.radius;
        blurRows (bm.data, bm.width, bm.height, bm.lineStride, passes);
        blurColumns (bm.data, bm.width, bm.height, bm.lineStride, passes);
    }
    g.setColour (shadow.colour);
    g.drawImageAt (mask, area.getX(), area.getY(), true);
}
} // namespace vantor4::glass
