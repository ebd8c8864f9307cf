#include "products/cavorn/ui/LightField.h"

#include "shared/ui/SoftwareRendererState.h"

#include <cmath>
#include <tuple>

// The side strip's light, the light's last two columns stretched across the
// strip, blended into the window's image as the renderer's transformed image
// fill blends it: the same source positions, sums and blends, without its
// edge tables.
namespace cavorn::ui
{
namespace
{
// The renderer's stepping of source positions along a span (1/256 pixel).
struct Steps
{
    int n = 0, numSteps = 1, step = 0, modulo = 0, remainder = 0;
    Steps (int n1, int n2, int steps, int offset) noexcept : numSteps (steps)
    {
        step = (n2 - n1) / numSteps;
        remainder = modulo = (n2 - n1) % numSteps;
        n = n1 + offset;
        if (modulo <= 0)
        {
            modulo += numSteps;
            remainder += numSteps;
            --step;
        }
        modulo -= numSteps;
    }
    void next() noexcept
    {
        modulo += remainder;
        n += step;
        if (modulo > 0)
        {
            modulo -= numSteps;
            ++n;
        }
    }
};

// Blends a span of the two light columns into a row of the target as the
// renderer's transformed image fill does at medium quality: `columns` holds
// each column's two rows already weighed (times 256, memory order).
template <typename Pixel>
void blendSpan (juce::uint8* row, int stride, int x, int count, const juce::AffineTransform& inverse, float sy,
                const unsigned (&columns)[2][4], unsigned level, bool full)
{
    float x1 = (float)x + 0.5f, y1 = sy, x2 = x1 + (float)count, y2 = sy;
    inverse.transformPoints (x1, y1, x2, y2);
    Steps steps ((int)(x1 * 256.0f), (int)(x2 * 256.0f), count, -128);
    for (int i = 0; i < count; ++i, steps.next())
    {
        const int lo = steps.n >> 8;
        const unsigned sub = lo < 0 || lo >= 1 ? 0u : (unsigned)(steps.n & 255);
        const auto& a = columns[lo < 1 ? 0 : 1];
        const auto& b = columns[lo < 0 ? 0 : 1];
        juce::PixelARGB p;
        auto* bytes = reinterpret_cast<juce::uint8*> (&p);
        for (int k = 0; k < 4; ++k)
            bytes[k] = (juce::uint8) ((a[k] * (256u - sub) + b[k] * sub + 32768u) >> 16);
        auto* dest = reinterpret_cast<Pixel*> (row + (x + i) * stride);
        if (full)
            dest->blend (p);
        else
            dest->blend (p, level);
    }
}
} // namespace

juce::Rectangle<int> LightField::stripArea() const noexcept
{
    return { (int)(plotArea.getX() + plotArea.getWidth()), (int)plotArea.getY(), sideReserve,
             (int)plotArea.getHeight() };
}

bool LightField::blendStrip (juce::Graphics& g, const juce::AffineTransform& placed)
{
    // In a window image clipped to rectangles, only moved by whole pixels.
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region =
        state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
    if (!blendStripDirectly || region == nullptr || !state->transform.isOnlyTranslated || !state->image.isValid() ||
        !(state->image.getFormat() == juce::Image::ARGB || state->image.getFormat() == juce::Image::RGB) ||
        state->interpolationQuality == juce::Graphics::lowResamplingQuality || !state->fillType.isColour())
        return false;
    const auto t = state->transform.getTransformWith (placed);
    // The strip lies on whole pixels: the renderer covers it wholly.
    float left = 0.0f, top = 0.0f, right = 2.0f, bottom = (float)lightRows;
    t.transformPoints (left, top, right, bottom);
    const auto onPixel = [] (float v) { return std::abs (v * 256.0f - 256.0f * std::round (v)) < 0.25f; };
    const auto nearOne = [] (float v) { return std::abs (v - 1.0f) < 0.002f; }; // the renderer blits those
    if (!onPixel (left) || !onPixel (top) || !onPixel (right) || !onPixel (bottom) || t.mat01 != 0.0f ||
        t.mat10 != 0.0f || (nearOne (t.mat00) && nearOne (t.mat11)))
        return false;
    const auto box = juce::Rectangle<int>::leftTopRightBottom ((int)std::round (left), (int)std::round (top),
                                                               (int)std::round (right), (int)std::round (bottom))
                         .getIntersection (state->image.getBounds());

    // A clip rectangle ending where the strip begins leaves the renderer's
    // first pixels of the rows beside it other than reproduced here.
    for (const auto& r : region->clip)
        if (r.getRight() == box.getX() && r.getY() < box.getBottom() && box.getY() < r.getBottom())
            return false;

    const auto inverse = t.inverted();
    const int alpha = state->fillType.colour.getAlpha();
    const unsigned pixelLevel = (unsigned)alpha + 1, lineLevel = (255u * pixelLevel) >> 8;
    const juce::Image::BitmapData source (lightImage, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    const bool argb = state->image.getFormat() == juce::Image::ARGB;
    const int limit = region->clip.getBounds().getRight();
    for (const auto& r : region->clip)
    {
        const auto part = r.getIntersection (box);
        for (int y = part.getY(); y < part.getBottom(); ++y)
        {
            // The row's source rows and weight, edges held, each column weighed down once.
            float sx = (float)part.getX() + 0.5f, sy = (float)y + 0.5f;
            inverse.transformPoint (sx, sy);
            const int hiY = (int)(sy * 256.0f) - 128, loY = hiY >> 8;
            const bool inside = loY >= 0 && loY < lightRows - 1;
            const int upperRow = juce::jlimit (0, lightRows - 1, loY), lowerRow = inside ? loY + 1 : upperRow;
            const unsigned wy = inside ? (unsigned)(hiY & 255) : 0u;
            unsigned columns[2][4];
            for (int c = 0; c < 2; ++c)
            {
                const auto* u = source.getPixelPointer (numColumns - 2 + c, upperRow);
                const auto* d = source.getPixelPointer (numColumns - 2 + c, lowerRow);
                for (int k = 0; k < 4; ++k)
                    columns[c][k] = u[k] * (256u - wy) + d[k] * wy;
            }
            // The span's first pixel on its own, then the rest, as the renderer
            // fills a clip rectangle's run; the image's edge table ends a level
            // short of the clip's right, so a run there leaves its last pixel
            // at that level.
            auto* row = target.getLinePointer (y);
            const float rowY = (float)y + 0.5f;
            const bool shortEnd = part.getRight() >= limit;
            const int first = shortEnd && part.getWidth() == 1 ? 0 : 1;
            const int middle = part.getWidth() - first - (shortEnd ? 1 : 0);
            for (const auto& [x, n, level, full] :
                 { std::tuple (part.getX(), first, pixelLevel, false),
                   std::tuple (part.getX() + first, middle, lineLevel, lineLevel >= 0xfe),
                   std::tuple (part.getRight() - 1, shortEnd ? 1 : 0, (254u * pixelLevel) >> 8, false) })
            {
                if (n <= 0)
                    continue;
                if (argb)
                    blendSpan<juce::PixelARGB> (row, target.pixelStride, x, n, inverse, rowY, columns, level, full);
                else
                    blendSpan<juce::PixelRGB> (row, target.pixelStride, x, n, inverse, rowY, columns, level, full);
            }
        }
    }
    ++stripBlends;
    return true;
}

} // namespace cavorn::ui
