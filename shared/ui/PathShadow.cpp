#include "shared/ui/PathShadow.h"

#include <cstring>
#include <vector>

namespace vantor4::glass
{
namespace
{
// One pass of JUCE's blur over `num` (> 2) contiguous values: each the
// rounded mean of itself and its neighbours, zero beyond the ends.
void blurTriplets (juce::uint8* d, int num) noexcept
{
    juce::uint32 last = d[0];
    d[0] = (juce::uint8) ((d[0] + d[1] + 1) / 3);
    for (int i = 1; i < num - 1; ++i)
    {
        const juce::uint32 here = d[i];
        d[i] = (juce::uint8) ((last + here + d[i + 1] + 1) / 3);
        last = here;
    }
    d[num - 1] = (juce::uint8) ((last + d[num - 1] + 1) / 3);
}

// Blurs `count` lines of `length` values, line i starting at data + i * step
// and its values `stride` apart, `repetitions` passes each; a line equal to
// the one before takes that one's result.
void blurLines (juce::uint8* data, int count, int length, int step, int stride, int repetitions)
{
    std::vector<juce::uint8> line ((size_t)length), previous ((size_t)length), result ((size_t)length);
    bool havePrevious = false;
    for (int i = 0; i < count; ++i)
    {
        auto* first = data + (size_t)i * (size_t)step;
        for (int k = 0; k < length; ++k)
            line[(size_t)k] = first[(size_t)k * (size_t)stride];
        if (!havePrevious || line != previous)
        {
            previous = line;
            result = line;
            for (int r = 0; r < repetitions; ++r)
                blurTriplets (result.data(), length);
            havePrevious = true;
        }
        for (int k = 0; k < length; ++k)
            first[(size_t)k * (size_t)stride] = result[(size_t)k];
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
        const int repetitions = 2 * shadow.radius;
        blurLines (bm.data, bm.height, bm.width, bm.lineStride, bm.pixelStride, repetitions);
        blurLines (bm.data, bm.width, bm.height, bm.pixelStride, bm.lineStride, repetitions);
    }
    g.setColour (shadow.colour);
    g.drawImageAt (mask, area.getX(), area.getY(), true);
}
} // namespace vantor4::glass
