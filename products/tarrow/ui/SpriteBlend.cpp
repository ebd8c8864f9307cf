#include "products/tarrow/ui/SpriteBlend.h"

#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skerrowui
{
namespace
{
// PixelARGB::blend (src, extra) on packed words; extra 256 is the plain blend.
inline juce::uint32 blendWord (juce::uint32 d, juce::uint32 s, juce::uint32 extra) noexcept
{
    juce::uint32 rb = ((s & 0x00ff00ffu) * extra >> 8) & 0x00ff00ffu;
    juce::uint32 ag = (((s >> 8) & 0x00ff00ffu) * extra >> 8) & 0x00ff00ffu;
    const juce::uint32 alpha = 0x100 - (ag >> 16);
    rb += ((d & 0x00ff00ffu) * alpha >> 8) & 0x00ff00ffu;
    ag += (((d >> 8) & 0x00ff00ffu) * alpha >> 8) & 0x00ff00ffu;
    rb = (rb | (0x01000100u - ((rb >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    ag = (ag | (0x01000100u - ((ag >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    return rb | (ag << 8);
}

void blendRow (juce::uint8* __restrict dest, const juce::uint8* __restrict src, int n, juce::uint32 extra) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel in 16 bits: the products fit
    // (255 * 256) and packing saturates as the clamp does.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16 (0x100);
    const __m128i e = _mm_set1_epi16 ((short)extra);
    const auto half = [&] (__m128i s, __m128i d)
    {
        s = _mm_srli_epi16 (_mm_mullo_epi16 (s, e), 8);
        const __m128i alpha = _mm_sub_epi16 (full, _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (s, 0xff), 0xff));
        return _mm_add_epi16 (s, _mm_srli_epi16 (_mm_mullo_epi16 (d, alpha), 8));
    };
    for (; i + 4 <= n; i += 4)
    {
        const __m128i s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + 4 * i));
        const __m128i d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (dest + 4 * i));
        const __m128i low = half (_mm_unpacklo_epi8 (s, zero), _mm_unpacklo_epi8 (d, zero));
        const __m128i high = half (_mm_unpackhi_epi8 (s, zero), _mm_unpackhi_epi8 (d, zero));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (dest + 4 * i), _mm_packus_epi16 (low, high));
    }
#endif
    for (; i < n; ++i)
    {
        juce::uint32 d, s;
        std::memcpy (&d, dest + 4 * i, 4);
        std::memcpy (&s, src + 4 * i, 4);
        d = blendWord (d, s, extra);
        std::memcpy (dest + 4 * i, &d, 4);
    }
}

struct Run
{
    int from, to;
};
constexpr size_t maxRuns = 32;
} // namespace

bool drawSpriteAt (juce::Graphics& g, const juce::Image& image, int x, int y)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    if (region == nullptr || !image.isValid() || image.getFormat() != juce::Image::ARGB ||
        !state->transform.isOnlyTranslated || !state->image.isValid() ||
        state->image.getFormat() != juce::Image::ARGB || region->clip.getNumRectangles() > (int)maxRuns)
    {
        g.drawImageAt (image, x, y);
        return false;
    }
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    if (source.pixelStride != 4 || target.pixelStride != 4)
    {
        g.drawImageAt (image, x, y);
        return false;
    }

    // The renderer's edge table gives each run's first pixel the extra alpha
    // (colour alpha + 1) and the rest of the run (255 * extra) >> 8, which
    // from 254 up is the plain blend.
    const juce::uint32 extra = (juce::uint32)state->fillType.colour.getAlpha() + 1;
    const juce::uint32 inner = (255 * extra) >> 8;
    const juce::uint32 rest = inner < 0xfe ? inner : 0x100;

    const auto at = juce::Point<int> (x, y) + state->transform.offset;
    const auto area = juce::Rectangle<int> (at.x, at.y, image.getWidth(), image.getHeight())
                          .getIntersection (state->image.getBounds())
                          .getIntersection (region->clip.getBounds());
    std::array<Run, maxRuns> runs;
    for (int row = area.getY(); row < area.getBottom(); ++row)
    {
        // The clip's spans on this row, abutting ones joined as the edge table joins them.
        size_t n = 0;
        for (const auto& r : region->clip)
            if (row >= r.getY() && row < r.getBottom())
            {
                const int from = juce::jmax (r.getX(), area.getX()), to = juce::jmin (r.getRight(), area.getRight());
                if (from < to)
                    runs[n++] = { from, to };
            }
        std::sort (runs.begin(), runs.begin() + (std::ptrdiff_t)n,
                   [] (const Run& a, const Run& b) { return a.from < b.from; });
        size_t joined = 0;
        for (size_t i = 0; i < n; ++i)
        {
            if (joined > 0 && runs[joined - 1].to >= runs[i].from)
                runs[joined - 1].to = juce::jmax (runs[joined - 1].to, runs[i].to);
            else
                runs[joined++] = runs[i];
        }
        for (size_t i = 0; i < joined; ++i)
        {
            auto* d = target.getPixelPointer (runs[i].from, row);
            const auto* s = source.getPixelPointer (runs[i].from - at.x, row - at.y);
            blendRow (d, s, 1, extra);
            blendRow (d + 4, s + 4, runs[i].to - runs[i].from - 1, rest);
        }
    }
    return true;
}
} // namespace skerrowui
