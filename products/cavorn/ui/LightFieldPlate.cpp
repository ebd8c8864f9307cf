#include "products/cavorn/ui/LightField.h"

#include "products/cavorn/ui/PlateRows.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/SoftwareRendererState.h"

#include <cmath>
#include <cstring>
#include <optional>

// The plot composed over the editor's background: one pass of our own over
// each row (PlateRows) instead of the renderer copying the background, then
// blending the stretched light and the grid over it.
namespace cavorn::ui
{
juce::Rectangle<int> LightField::plateArea() const noexcept
{
    return plotArea.toNearestInt();
}

int LightField::litTop() const noexcept
{
    // Rows of no byte above 1 add nothing: the light is drawn at opacities
    // below 0xfe (at most 0.85 of the 1.15 of a held tail), where such a
    // byte, however it is stretched, blends to nothing. Only what lies below
    // the first row of more, with a margin for the filter's reach, holds light.
    int first = firstLitRow;
    if (leaveFaintRowsBare && first < lightRows)
    {
        const juce::Image::BitmapData data (lightImage, juce::Image::BitmapData::readOnly);
        const auto above1 = [&data] (int row)
        {
            const auto* bytes = data.getLinePointer (row);
            for (int i = 0; i + 8 <= 4 * numColumns; i += 8)
            {
                juce::uint64 word;
                std::memcpy (&word, bytes + i, sizeof (word));
                if ((word & 0xfefefefefefefefeull) != 0)
                    return true;
            }
            return false;
        };
        while (first < lightRows && !above1 (first))
            ++first;
    }
    const float y = plotArea.getY(), h = plotArea.getHeight();
    return juce::jmax (0, (int)std::floor (y + (float)(first - 3) * h / (float)lightRows) - 1);
}

bool LightField::paintUnder (juce::Graphics& g, float c)
{
    if (!paintBackdrop)
        return false;
    const auto backdrop = paintBackdrop (g);
    if (!backdrop.image.isValid())
        return false;
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (plateArea());
        const auto part = g.getClipBounds();
        if (!part.isEmpty())
            vantor4::glass::drawOpaqueImageAt (g, backdrop.image.getClippedImage (part + backdrop.viewOrigin),
                                               part.getX(), part.getY());
    }
    return paintPlate (g, backdrop, c);
}

bool LightField::paintPlate (juce::Graphics& g, const Backdrop& b, float c)
{
    const auto& backdrop = b.image;
    const auto area = plateArea();
    const auto clip = g.getClipBounds().getIntersection (area);
    if (clip.isEmpty())
        return true;

    // Composed where the plate can be, else drawn as the owner would.
    const auto inBackdrop = area + b.viewOrigin;
    const bool gridIn = gridImage.isValid() && gridScale == 1.0f && gridImage.getBounds().contains (area) &&
                        juce::Image::BitmapData (gridImage, juce::Image::BitmapData::readOnly).pixelStride == 4;
    const int backdropStride = juce::Image::BitmapData (backdrop, juce::Image::BitmapData::readOnly).pixelStride;
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || !backdrop.getBounds().contains (inBackdrop) ||
        !((backdrop.getFormat() == juce::Image::RGB && backdropStride == 3) ||
          (backdrop.getFormat() == juce::Image::ARGB && backdropStride == 4)) ||
        (gridImage.isValid() && !gridIn))
    {
        vantor4::glass::drawOpaqueImageAt (g, backdrop.getClippedImage (clip + b.viewOrigin), clip.getX(), clip.getY());
        return false;
    }
    // Kept in the window image's format, the plot is copied into it rather than blended.
    const auto format =
        vantor4::glass::softwareTargetFormat (g) == juce::Image::ARGB ? juce::Image::ARGB : juce::Image::RGB;

    const int W = area.getWidth(), H = area.getHeight();
    const bool lit = !reducedEffects && firstLitRow < lightRows;
    // The opacities as the renderer takes them from the colour, and the
    // factors it blends a whole row with.
    const auto opacity = [] (float o) { return (int)juce::Colours::black.withAlpha (o).getAlpha(); };
    const auto factor = [] (int a) { return a < 0xfe ? (unsigned)a : 256u; };
    const int alpha = opacity (juce::jmin (0.85f * c, 1.0f));
    const int top = lit ? litTop() : H;
    const int gridAlpha = gridIn ? opacity (revealText) : -1;

    const juce::Image::BitmapData back (backdrop, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData gridData (gridIn ? gridImage : backdrop, juce::Image::BitmapData::readOnly);
    const auto gridRow = [&] (int y)
    { return gridIn ? reinterpret_cast<const juce::uint32*> (gridData.getLinePointer (y)) : nullptr; };

    // The backdrop's plot as whole pixels, and as RGB rows with the grid over
    // it for the rows the light leaves out: made once per backdrop and grid.
    if (plate.image.getWidth() != W || plate.image.getHeight() != H || plate.image.getFormat() != format ||
        plate.backdrop != backdrop || plate.origin != b.viewOrigin || plate.grid != gridImage ||
        plate.gridAlpha != gridAlpha)
    {
        plate.image = {};
        plate.bare = {};
        plate.image = keepImageMemory ? plate.imageMemory.image (format, W, H)
                                      : juce::Image (format, W, H, false, juce::SoftwareImageType());
        plate.bare = keepImageMemory ? plate.bareMemory.image (format, W, H)
                                     : juce::Image (format, W, H, false, juce::SoftwareImageType());
        plate.under.resize ((size_t)(W * H));
        plate.mixed.resize ((size_t)W);
        const int groups = W / 8;
        plate.gridHeld.assign (gridIn ? (size_t)(groups * H) : 0, 0);
        plate.gridPacked.clear();
        plate.gridPackedAt.assign ((size_t)H, 0);
        juce::Image::BitmapData bare (plate.bare, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < H; ++y)
        {
            const auto* line = back.getPixelPointer (inBackdrop.getX(), inBackdrop.getY() + y);
            auto* under = plate.under.data() + (size_t)(y * W);
            for (int i = 0; i < W; ++i)
                under[i] = backdropStride == 4
                               ? reinterpret_cast<const juce::PixelARGB*> (line + 4 * i)->getNativeARGB()
                               : reinterpret_cast<const juce::PixelRGB*> (line + 3 * i)->getNativeARGB();
            plotrows::composeUnlitRow (under, gridRow (y), factor (gridAlpha), plate.mixed.data(),
                                       bare.getLinePointer (y), bare.pixelStride, W);
            if (gridIn)
            {
                const size_t at = plate.gridPacked.size();
                plate.gridPacked.resize (at + (size_t)W);
                plate.gridPacked.resize (
                    at + (size_t)plotrows::markGridGroups (gridRow (y), plate.gridHeld.data() + (size_t)(y * groups),
                                                           plate.gridPacked.data() + at, W));
                plate.gridPackedAt[(size_t)y] = at;
            }
        }
        plate.backdrop = backdrop;
        plate.origin = b.viewOrigin;
        plate.grid = gridImage;
        plate.gridAlpha = gridAlpha;
        plate.rows = {};
    }
    if (plate.version != lightVersion || plate.alpha != alpha || plate.litTop != top)
    {
        plate.version = lightVersion;
        plate.alpha = alpha;
        plate.litTop = top;
        plate.rows = {};
    }

    // Only rows the clip holds within the plot: its bounds can take in rows
    // it holds only beside the plot (where the meters repaint over the strip).
    int first = clip.getY(), last = clip.getBottom();
    const auto holds = [&g, &clip] (int y)
    { return g.clipRegionIntersects (juce::Rectangle<int> (clip.getX(), y, clip.getWidth(), 1)); };
    while (first < last && !holds (first))
        ++first;
    while (last > first && !holds (last - 1))
        --last;
    if (first >= last)
        return true;
    const juce::Range<int> needed (first, last);
    if (!plate.rows.contains (needed))
    {
        // Each row goes into the target as it is composed, while at hand,
        // as drawOpaqueImageAt would copy it after.
        auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
        const auto* region =
            state != nullptr ? dynamic_cast<const vantor4::glass::SoftwareRectangleClip*> (state->clip.get()) : nullptr;
        const bool direct = region != nullptr && state->transform.isOnlyTranslated &&
                            state->fillType.colour.getAlpha() == 0xff && state->image.isValid() &&
                            state->image.getFormat() == format;
        std::optional<juce::Image::BitmapData> target;
        if (direct)
            target.emplace (state->image, juce::Image::BitmapData::readWrite);
        const auto at = direct ? area.getPosition() + state->transform.offset : juce::Point<int>();
        const auto reach = direct ? (clip + state->transform.offset).getIntersection (state->image.getBounds())
                                  : juce::Rectangle<int>();
        const auto copyRow = [&] (int y, const juce::uint8* row)
        {
            const int ty = at.y + y;
            for (const auto& r : region->clip)
            {
                const auto part = r.getIntersection (reach);
                if (ty < part.getY() || ty >= part.getBottom() || part.getWidth() <= 0)
                    continue;
                std::memcpy (target->getPixelPointer (part.getX(), ty),
                             row + (part.getX() - at.x) * target->pixelStride,
                             (size_t)(part.getWidth() * target->pixelStride));
            }
        };

        const juce::Image::BitmapData source (lightImage, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData bare (plate.bare, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (plate.image, juce::Image::BitmapData::writeOnly);
        prepareStretch (W);
        stretchedRowOf[0] = stretchedRowOf[1] = -1; // the light may have changed since

        const bool copying = direct && target->pixelStride == out.pixelStride;
        // Where one of the clip's rectangles holds a whole row, the row is
        // written into the target as it is composed: copyRow would copy it all.
        const auto wholeRowIn = [&] (int y) -> juce::uint8*
        {
            const juce::Rectangle<int> row (at.x, at.y + y, W, 1);
            if (!writeWholeRowsDirectly || !reach.contains (row))
                return nullptr;
            for (const auto& r : region->clip)
                if (r.contains (row))
                    return target->getPixelPointer (row.getX(), row.getY());
            return nullptr;
        };
        // Rows above the light are the bare plot's own: only composed rows go into the image.
        for (int y = needed.getStart(); y < needed.getEnd(); ++y)
        {
            if (y < top)
            {
                if (copying)
                    copyRow (y, bare.getLinePointer (y));
                continue;
            }
            auto* dest = out.getLinePointer (y);
            const auto row = stretchedLightRow (source, y, H);
            auto* whole = copying ? wholeRowIn (y) : nullptr;
            plotrows::composeRow (row.upper, row.lower, row.weight, factor (alpha),
                                  plate.under.data() + (size_t)(y * W), gridRow (y), factor (gridAlpha),
                                  plate.mixed.data(), dest, out.pixelStride, W,
                                  gridIn ? plate.gridHeld.data() + (size_t)(y * (W / 8)) : nullptr,
                                  gridIn ? plate.gridPacked.data() + plate.gridPackedAt[(size_t)y] : nullptr, whole);
            if (copying && whole == nullptr)
                copyRow (y, dest);
            plateRowsWrittenWhole += whole != nullptr ? 1 : 0;
        }
        plateRowsComposed += needed.getLength();
        const bool touching = !plate.rows.isEmpty() && needed.getStart() <= plate.rows.getEnd() &&
                              plate.rows.getStart() <= needed.getEnd();
        plate.rows = touching ? plate.rows.getUnionWith (needed) : needed;
        if (copying)
        {
            ++plateCopies;
            return true;
        }
    }

    // The bare rows above the light, the composed ones from there down.
    const auto local = clip - area.getPosition();
    const auto bareRows = local.withBottom (juce::jlimit (local.getY(), local.getBottom(), top));
    const auto litRows = local.withTop (bareRows.getBottom());
    bool copied = true;
    for (const auto& [image, rows] : { std::pair (&plate.bare, bareRows), std::pair (&plate.image, litRows) })
        if (!rows.isEmpty())
            copied = vantor4::glass::drawOpaqueImageAt (g, image->getClippedImage (rows), rows.getX() + area.getX(),
                                                        rows.getY() + area.getY()) &&
                     copied;
    if (copied)
        ++plateCopies;
    return true;
}
} // namespace cavorn::ui
