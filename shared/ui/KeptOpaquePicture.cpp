/*
 * Draws an unscaled picture by copying each row's widest opaque run and blending what is left on
 * either side. setPicture scans the rows once and drops the copies of the picture before; drawAt
 * then makes a copy in the target's format when one is first needed, and drawRows splits each
 * clipped row by the scanned ranges. The ranges are in picture columns and rows, so target
 * positions are shifted by the picture's place before they are used. drawAt returns false without
 * drawing where these direct copies can't stand in for the renderer, and the caller has to draw
 * another way.
 */
#include "shared/ui/KeptOpaquePicture.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/PixelRowCopy.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vantor4::glass
{
namespace
{
#if defined(__SSE2__)
// Bit i set where pixel i of the eight at `pixels` is opaque, and where it has
// anything in it.
inline void maskEight (const juce::PixelARGB* pixels, int& opaque, int& lit) noexcept
{
    const __m128i rgb = _mm_set1_epi32 (0x00ffffff), ones = _mm_set1_epi32 (-1), zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (pixels));
    const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (pixels + 4));
    const auto bits = [] (__m128i v) { return _mm_movemask_ps (_mm_castsi128_ps (v)); };
    // Filling the colour bits leaves all ones only where alpha is 0xff: 0xff123456 becomes
    // 0xffffffff, but 0xfe123456 becomes 0xfeffffff and fails the comparison.
    opaque = bits (_mm_cmpeq_epi32 (_mm_or_si128 (a, rgb), ones)) |
             (bits (_mm_cmpeq_epi32 (_mm_or_si128 (b, rgb), ones)) << 4);
    lit = 0xff & ~(bits (_mm_cmpeq_epi32 (a, zero)) | (bits (_mm_cmpeq_epi32 (b, zero)) << 4));
}
#endif

// Scans one row for its widest opaque run and the stretch from its first to its last non-empty
// pixel.
KeptOpaquePicture::Row rowOf (const juce::Image::BitmapData& data, int y)
{
    KeptOpaquePicture::Row row;
    // Without an alpha channel the whole row counts as opaque, so drawing it is a single copy.
    if (data.pixelFormat != juce::Image::ARGB)
    {
        row.opaque = row.lit = { 0, data.width };
        return row;
    }
    const auto* pixels = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
    // start is where the open opaque run began, -1 while there is none; first and last bound the
    // lit pixels.
    int start = -1, first = -1, last = -1;
    const auto pixel = [&] (int x)
    {
        // x equal to the width counts as not opaque without reading the pixel, which closes a run
        // that reaches the row's end.
        const bool opaque = x < data.width && pixels[x].getAlpha() == 0xff;
        if (x < data.width && pixels[x].getNativeARGB() != 0)
        {
            first = first < 0 ? x : first;
            last = x;
        }
        if (opaque && start < 0)
            start = x;
        else if (!opaque && start >= 0)
        {
            // Of runs equally long the leftmost stays, as a later one has to be longer to replace
            // it.
            if (x - start > row.opaque.getLength())
                row.opaque = { start, x };
            start = -1;
        }
    };
    int x = 0;
#if defined(__SSE2__)
    // Eight at a time where they only go on an opaque run or a stretch with no
    // opaque pixel; one by one where a run starts or ends among them.
    for (; x + 8 <= data.width; x += 8)
    {
        int opaque = 0, lit = 0;
        maskEight (pixels + x, opaque, lit);
        // The open run already set first when it began, so only last moves on.
        if (opaque == 0xff && start >= 0)
            last = x + 7;
        else if (opaque == 0 && start < 0)
        {
            // Counting zeros is undefined for 0, hence the test. For lit = 00101100 in binary, ctz
            // gives 2 and clz gives 26, so the lit pixels run from x + 2 to x + 31 - 26 = x + 5.
            if (lit != 0)
            {
                first = first < 0 ? x + __builtin_ctz ((unsigned)lit) : first;
                last = x + 31 - __builtin_clz ((unsigned)lit);
            }
        }
        else
            for (int i = 0; i < 8; ++i)
                pixel (x + i);
    }
#endif
    // Goes one step past the last pixel on purpose, so that a run still open is closed and
    // measured.
    for (; x <= data.width; ++x)
        pixel (x);
    row.lit = first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
    return row;
}

// JUCE's blend of an image at full opacity: each pixel blended on its own.
template <typename Dest> void blendSpan (Dest* dest, const juce::PixelARGB* src, int count)
{
    // An all-zero pixel would leave the target as it is, so the blend is skipped.
    for (int i = 0; i < count; ++i)
        if (src[i].getNativeARGB() != 0)
            dest[i].blend (src[i]);
}

// ARGB onto ARGB goes a row at a time through the shared blend in LayerBlend.
template <> void blendSpan (juce::PixelARGB* dest, const juce::PixelARGB* src, int count)
{
    blendArgbRow (reinterpret_cast<juce::uint8*> (dest), reinterpret_cast<const juce::uint8*> (src), count);
}

// `part` is in target pixels and must lie within both the picture and the target; `at` is where
// the picture's corner falls in the target.
template <typename Dest>
void drawRows (const juce::Image::BitmapData& target, const juce::Image::BitmapData& from,
               const juce::Image::BitmapData& kept, const std::vector<KeptOpaquePicture::Row>& rows,
               juce::Rectangle<int> part, juce::Point<int> at, const PixelRowCopy& copier)
{
    const bool blends = from.pixelFormat == juce::Image::ARGB;
    for (int y = part.getY(); y < part.getBottom(); ++y)
    {
        const int sy = y - at.y;
        const auto& row = rows[(size_t)sy];
        const juce::Range<int> span (part.getX() - at.x, part.getRight() - at.x);
        const auto copied = span.getIntersectionWith (row.opaque);
        // Points at picture column 0, which may lie left of the part or even of the target, so it
        // is only used with columns inside span.
        auto* line = reinterpret_cast<Dest*> (target.getLinePointer (y)) + at.x;
        if (!copied.isEmpty())
            copier.copy (line + copied.getStart(), kept.getPixelPointer (copied.getStart(), sy),
                         (size_t)(copied.getLength() * target.pixelStride));
        // A picture without alpha has fully opaque rows, so the copy has covered the span.
        if (!blends)
            continue;
        const auto* src = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (sy));
        // The lit pixels left and right of the copy. With span 10 to 50, opaque 20 to 60 and lit 5
        // to 70, columns 20 to 50 are copied, 10 to 20 blended before them and nothing after. With
        // no copy, `before` takes the whole lit span.
        const auto before = span.getIntersectionWith (row.lit).getIntersectionWith (
            { span.getStart(), copied.isEmpty() ? span.getEnd() : copied.getStart() });
        const auto after =
            copied.isEmpty()
                ? juce::Range<int>()
                : span.getIntersectionWith (row.lit).getIntersectionWith ({ copied.getEnd(), span.getEnd() });
        for (const auto& r : { before, after })
            if (!r.isEmpty())
                blendSpan (line + r.getStart(), src + r.getStart(), r.getLength());
    }
}
} // namespace

void KeptOpaquePicture::setPicture (const juce::Image& image)
{
    // Compares the pixel data's identity, not its contents: an image repainted in place keeps its
    // old rows and copies, so a changed picture has to arrive as a new image.
    if (image.getPixelData() == source.getPixelData())
        return;
    source = image;
    copies[0] = copies[1] = {};
    rows.clear();
    // Leaves rows empty, which makes drawAt refuse the picture.
    if (!image.isValid() || image.getFormat() == juce::Image::SingleChannel)
        return;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    rows.reserve ((size_t)data.height);
    for (int y = 0; y < data.height; ++y)
        rows.push_back (rowOf (data, y));
}

// A row outside the picture gives an empty range.
juce::Range<int> KeptOpaquePicture::opaqueRun (int row) const
{
    return row >= 0 && row < (int)rows.size() ? rows[(size_t)row].opaque : juce::Range<int>();
}

bool KeptOpaquePicture::drawAt (juce::Graphics& g, int x, int y)
{
    auto* state = softwareRendererState (g.getInternalContext(), true);
    const auto* region = rectangleClipOf (state);
    // The fill's alpha carries the context's opacity, and copied pixels could not be faded by it.
    if (region == nullptr || rows.empty() || !state->image.isValid() || !state->transform.isOnlyTranslated ||
        state->fillType.colour.getAlpha() != 0xff)
        return false;
    const auto format = state->image.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB)
        return false;

    // A window and a child's kept picture may alternate formats: each keeps its own copy.
    lastCopy = format == juce::Image::ARGB ? 1 : 0;
    auto& copy = copies[lastCopy];
    if (copy.isNull())
    {
        // In the same format this shares the source's pixels; only another format costs a
        // conversion.
        copy = source.getFormat() == format ? source : source.convertedToFormat (format);
        ++copiesCount;
    }
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData kept (copy, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    const auto at = juce::Point<int> (x, y) + state->transform.offset;
    // Cut to the target's bounds, so that each part stays inside both images and the row pointers
    // stay valid.
    const auto area = source.getBounds().withPosition (at).getIntersection (state->image.getBounds());
    size_t total = 0; // pixels in reach: a whole window's picture streams
    for (const auto& r : region->clip)
    {
        const auto part = r.getIntersection (area);
        total += (size_t)part.getWidth() * (size_t)part.getHeight();
    }
    // One copier serves the whole draw and is given the bytes of all parts together, since a
    // single row says nothing about the size of the job.
    const PixelRowCopy copier (total * (size_t)target.pixelStride);
    for (const auto& r : region->clip)
        if (const auto part = r.getIntersection (area); !part.isEmpty())
        {
            if (format == juce::Image::ARGB)
                drawRows<juce::PixelARGB> (target, from, kept, rows, part, at, copier);
            else
                drawRows<juce::PixelRGB> (target, from, kept, rows, part, at, copier);
        }
    return true;
}
} // namespace vantor4::glass
