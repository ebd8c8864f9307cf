/*
 * Draws a path's drop shadow through a single-channel mask: the path is filled into the mask, the
 * mask is blurred, and the result is painted in the shadow's colour. The blur copies pixels into
 * 16-bit scratch buffers, averages them pass by pass and writes them back, finishing the rows
 * before the columns start. Both stages share the object's two buffers and overwrite them, so one
 * object must not blur on two threads at once.
 */
#include "products/cavorn/ui/PathShadow.h"

#include <algorithm>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace cavorn::ui
{
namespace
{
// (a + b + c + 1) / 3 for sums up to 766, as (s * 21846) >> 16.
constexpr juce::uint16 third (unsigned s) noexcept
{
    // The caller adds the 1 for rounding. For values 1, 1, 0 the sum with it is 3, and 3 * 21846 =
    // 65538 shifts down to 1.
    return (juce::uint16) ((s * 21846u) >> 16);
}
static_assert (third (766) == 255 && third (765) == 255 && third (764) == 254 && third (2) == 0 && third (3) == 1);

// One pass over `lanes` lines of `count` values each, lying `step` apart
// along a line and side by side across lines (a row is one line of step 1;
// a block of columns is many lines, step apart): each value becomes the
// rounded third of itself and its two neighbours, an end's of itself and its
// one neighbour.
void pass (const juce::uint16* from, juce::uint16* to, int count, int step, int lanes) noexcept
{
    const auto ends = [&] (int lane)
    {
        const auto* f = from + lane;
        auto* t = to + lane;
        // The sum of two is still divided by three, as if zero lay beyond the end, so edges fade:
        // 255 and 255 give 511, which becomes 170.
        t[0] = third ((unsigned)f[0] + f[step] + 1);
        const int last = (count - 1) * step;
        t[last] = third ((unsigned)f[last - step] + f[last] + 1);
    };
    // The two buffers must not overlap, since every value is computed from neighbours as they were
    // before the pass.
    for (int lane = 0; lane < lanes; ++lane)
        ends (lane);

    // The middle values.
    if (step == 1)
    {
        // This branch does one line only, so step 1 must come with one lane. A column block one
        // pixel wide meets that too.
        int i = 1;
#if defined(__SSE2__)
        const __m128i one = _mm_set1_epi16 (1), k = _mm_set1_epi16 ((short)21846);
        // The load at i + 1 reads up to i + 8, which this bound keeps at or before the last value.
        for (; i + 8 <= count - 1; i += 8)
        {
            const __m128i a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + i - 1));
            const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + i));
            const __m128i c = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + i + 1));
            const __m128i s = _mm_add_epi16 (_mm_add_epi16 (a, b), _mm_add_epi16 (c, one));
            // The high half of the 16-bit product is the same shift by 16 as in third(); sums of
            // at most 766 cannot overflow a lane.
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (to + i), _mm_mulhi_epu16 (s, k));
        }
#endif
        for (; i < count - 1; ++i)
            to[i] = third ((unsigned)from[i - 1] + from[i] + from[i + 1] + 1);
        return;
    }
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi16 (1), k = _mm_set1_epi16 ((short)21846);
    for (int y = 1; y < count - 1; ++y)
    {
        const int row = y * step;
        int x = 0;
        for (; x + 8 <= lanes; x += 8)
        {
            const __m128i a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + row - step + x));
            const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + row + x));
            const __m128i c = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + row + step + x));
            const __m128i s = _mm_add_epi16 (_mm_add_epi16 (a, b), _mm_add_epi16 (c, one));
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (to + row + x), _mm_mulhi_epu16 (s, k));
        }
        for (; x < lanes; ++x)
            to[row + x] = third ((unsigned)from[row - step + x] + from[row + x] + from[row + step + x] + 1);
    }
#else
    for (int y = 1; y < count - 1; ++y)
        for (int x = 0; x < lanes; ++x)
            to[y * step + x] =
                third ((unsigned)from[(y - 1) * step + x] + from[y * step + x] + from[(y + 1) * step + x] + 1);
#endif
}
} // namespace

void PathShadow::blur (juce::Image::BitmapData& mask, int passes)
{
    const int W = mask.width, H = mask.height;
    // Three or more pixels each way give both ends a neighbour and a middle between them. Rows are
    // copied as consecutive bytes, hence the stride of 1.
    if (W <= 2 || H <= 2 || passes <= 0 || mask.pixelStride != 1)
        return;

    // Each row, all its passes at once.
    front.resize ((size_t)W);
    back.resize ((size_t)W);
    for (int y = 0; y < H; ++y)
    {
        auto* line = mask.getLinePointer (y);
        std::copy (line, line + W, front.data());
        for (int p = 0; p < passes; ++p)
        {
            pass (front.data(), back.data(), W, 1, 1);
            // The newest values are thus in front after any number of passes, odd or even.
            std::swap (front, back);
        }
        for (int x = 0; x < W; ++x)
            line[x] = (juce::uint8)front[(size_t)x];
    }

    // Then blocks of columns side by side, down all the rows.
    constexpr int blockWidth = 64;
    front.resize ((size_t)(blockWidth * H));
    back.resize (front.size());
    for (int x0 = 0; x0 < W; x0 += blockWidth)
    {
        // A width of 150 gives blocks of 64, 64 and 22 columns.
        const int lanes = std::min (blockWidth, W - x0);
        // Rows are packed `lanes` apart, not blockWidth, so the step passed below equals the lane
        // count.
        for (int y = 0; y < H; ++y)
            std::copy (mask.getLinePointer (y) + x0, mask.getLinePointer (y) + x0 + lanes,
                       front.data() + (size_t)(y * lanes));
        for (int p = 0; p < passes; ++p)
        {
            pass (front.data(), back.data(), H, lanes, lanes);
            std::swap (front, back);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < lanes; ++x)
                mask.getLinePointer (y)[x0 + x] = (juce::uint8)front[(size_t)(y * lanes + x)];
    }
}

void PathShadow::draw (juce::Graphics& g, const juce::DropShadow& shadow, const juce::Path& path)
{
    // drawForPath's area, mask and blend.
    const auto area = (path.getBounds().getSmallestIntegerContainer() + shadow.offset)
                          .expanded (shadow.radius + 1)
                          .getIntersection (g.getClipBounds().expanded (shadow.radius + 1));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        // Moves the path into mask coordinates. With bounds starting at (10, 10), offset (0, 2)
        // and radius 4, an unclipped area starts at (5, 7), so the path lands at (5, 5).
        mg.fillPath (path, juce::AffineTransform::translation ((float)(shadow.offset.x - area.getX()),
                                                               (float)(shadow.offset.y - area.getY())));
    }
    {
        // The inner scope ends the pixel access before the mask is drawn.
        juce::Image::BitmapData data (mask, juce::Image::BitmapData::readWrite);
        blur (data, 2 * shadow.radius);
    }
    g.setColour (shadow.colour);
    // The final true fills the mask's alpha with the current colour, which stays set on g
    // afterwards.
    g.drawImageAt (mask, area.getX(), area.getY(), true);
}
} // namespace cavorn::ui
