// The key bed with key artwork: a cached picture of the keys at physical
// resolution, and the lit composite rebuilt only when the light changed.

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/art/ArtLight.h"
#include "products/vesk/ui/art/LightTables.h"
#include "products/vesk/ui/frame/KeyBed.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/type/Faces.h"
#include "shared/ui/OpaqueImageCopy.h"

#include <cmath>

namespace vesk::ui::frame
{
namespace key_bed_art
{
// Key levels and the swell must exceed this before their glow is added, which spares the work for
// light too faint to matter.
constexpr float kLit = 0.002f;

juce::String stateSuffix (bool down)
{
    return down ? "_down" : "_up";
}

juce::Rectangle<int> toPixels (juce::Rectangle<float> r, float p)
{
    // Key pictures and their glows both go through this rounding, so they land on the same pixels.
    return (r * p).toNearestInt();
}

// The rows of an image whose every pixel is opaque, merged.
juce::RectangleList<int> opaqueRows (const juce::Image& image)
{
    juce::RectangleList<int> rows;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
    {
        // One pixel that is not fully opaque rules out the whole row, and the scan of that row
        // stops there.
        bool opaque = true;
        for (int x = 0; x < data.width && opaque; ++x)
            opaque = data.getPixelColour (x, y).getAlpha() == 0xff;
        if (opaque)
            rows.addWithoutMerging ({ 0, y, data.width, 1 });
    }
    // Joins neighbouring rows: 3, 4 and 5 become one rectangle three pixels high.
    rows.consolidate();
    return rows;
}
} // namespace key_bed_art

bool hasKeyArt()
{
    // The two pictures stand for the whole set. A missing store counts as no artwork.
    auto* store = art::Store::getInstance();
    return store != nullptr && store->hasArt ("key_white_cf_up") && store->hasArt ("key_black_up");
}

juce::String whiteKeyShape (int note)
{
    // Must come before the switch: 96 is a C and would otherwise get "cf".
    if (note == KeyBed::lastNote)
        return "topc";
    // The second modulo brings negative notes into 0..11, so -1 becomes 11. Black notes would fall
    // into the default case, so callers test isBlack() first.
    switch (((note % 12) + 12) % 12)
    {
    case 0:
    case 5:
        return "cf";
    case 4:
    case 11:
        return "eb";
    default:
        return "dga";
    }
}

void addLightToRect (juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, float strength)
{
    if (!image.isValid())
        return;
    // getPixelPointer() does not check its coordinates, so the area is clipped before the loops.
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return;
    const auto& tables = art::lightTables();
    const auto& lin = tables.toLinear;
    // The light is the same for the whole area, so it is converted to linear once and only added
    // per pixel.
    const float kr = lin[colour.getRed()] * strength;
    const float kg = lin[colour.getGreen()] * strength;
    const float kb = lin[colour.getBlue()] * strength;
    const auto format = image.getFormat();

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            auto* p = data.getPixelPointer (x, y);
            const auto lift = [&] (juce::uint8 c, float k) { return tables.encode (lin[c] + k); };
            if (format == juce::Image::ARGB)
            {
                // PixelARGB holds premultiplied colour. The stored values are lit as they are and
                // the alpha set to 255, so a translucent pixel ends up as if it lay over black.
                auto* px = reinterpret_cast<juce::PixelARGB*> (p);
                px->setARGB (255, lift (px->getRed(), kr), lift (px->getGreen(), kg), lift (px->getBlue(), kb));
            }
            else if (format == juce::Image::RGB)
            {
                auto* px = reinterpret_cast<juce::PixelRGB*> (p);
                px->setARGB (255, lift (px->getRed(), kr), lift (px->getGreen(), kg), lift (px->getBlue(), kb));
            }
            else
                *p = 255;
        }
}

void KeyBed::drawKeyArt (juce::Graphics& g, int note, const juce::String& name, float p)
{
    auto* store = art::Store::getInstance();
    // The area is already in physical pixels, so `g` must have no scale transform of its own.
    const auto area = key_bed_art::toPixels (keyRect (note), p);
    if (store == nullptr || area.isEmpty())
        return;
    const auto image = store->rendered (name, area.getWidth(), area.getHeight(), p);
    if (image.isValid())
        g.drawImageAt (image, area.getX(), area.getY());
}

void KeyBed::buildBase (int width, int height, float p)
{
    // A software image keeps its pixels in ordinary memory, where opaqueRows() and the light
    // passes can reach them. It is created cleared, so whatever the painting below does not cover
    // stays transparent.
    glow.baseImage = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The background is painted in points and needs the scale transform; the keys below are
        // placed in pixels and need none. Hence two Graphics objects, the first confined to its
        // block.
        juce::Graphics g (glow.baseImage);
        g.addTransform (juce::AffineTransform::scale (p));
        chassis::paintBehind (g, *this);
    }
    juce::Graphics g (glow.baseImage);
    // Black keys are left for the composite, since the white keys' glow has to go under them. A
    // white key's up or down picture is therefore fixed here, and a change of it shows only after
    // `baseDirty` is set.
    for (int note = firstNote; note <= lastNote; ++note)
        if (!VeskKeyboard::isBlack (note))
            drawKeyArt (g, note,
                        "key_white_" + whiteKeyShape (note) +
                            key_bed_art::stateSuffix (glow.down[(size_t)(note - firstNote)]),
                        p);
    // Taken once the background and the white keys are in place. The composite only adds to this
    // picture, so the rows stay opaque there.
    glow.opaqueBase = key_bed_art::opaqueRows (glow.baseImage);
    glow.cachedScale = p;
    glow.baseDirty = false;
    glow.compositeDirty = true;
    ++baseBuildCount;
}

void KeyBed::buildComposite (float p)
{
    using namespace key_bed_art;
    auto* store = art::Store::getInstance();
    // Images share their pixels when assigned, so a real copy is needed: light added to the base
    // itself would pile up with each rebuild. The order after this is white glow, black keys,
    // black glow, lip light, marker, each lying over the one before.
    glow.compositeImage = glow.baseImage.createCopy();
    ++compositeBuildCount;
    if (store == nullptr)
        return;
    const auto accent = juce::Colour (palette::accent);
    auto& image = glow.compositeImage;

    for (int note = firstNote; note <= lastNote; ++note)
    {
        const auto i = (size_t)(note - firstNote);
        // At a level of 0.5 a white key's glow has a strength of 1.3; the black keys' factor
        // further down makes it 4.
        if (!VeskKeyboard::isBlack (note) && glow.level[i] > kLit)
            art::addGlow (*store, image, "key_glow_white_" + whiteKeyShape (note) + stateSuffix (glow.down[i]),
                          toPixels (keyRect (note), p), p, accent, glow.level[i] * 2.6f);
    }
    {
        // The block ends this Graphics before the next pass writes to the pixels directly.
        juce::Graphics g (image);
        for (int note = firstNote; note <= lastNote; ++note)
            if (VeskKeyboard::isBlack (note))
                drawKeyArt (g, note, "key_black" + stateSuffix (glow.down[(size_t)(note - firstNote)]), p);
    }
    for (int note = firstNote; note <= lastNote; ++note)
    {
        const auto i = (size_t)(note - firstNote);
        if (VeskKeyboard::isBlack (note) && glow.level[i] > kLit)
            art::addGlow (*store, image, "key_glow_black" + stateSuffix (glow.down[i]), toPixels (keyRect (note), p), p,
                          accent, glow.level[i] * 8.0f);
    }

    const float s = scale();
    const auto lip = lipBounds().toFloat();
    if (store->hasArt ("mouth_tile_lit"))
    {
        const auto tile = [&] (float note, float strength)
        {
            // 64 x 48 design units around the note: at s = 1 and a note at x = 400 the tile covers
            // 368 to 432, starting 14 above the lip.
            const juce::Rectangle<float> r (noteX (note) - 32.0f * s, lip.getY() - 14.0f * s, 64.0f * s, 48.0f * s);
            art::addGlow (*store, image, "mouth_tile_lit", toPixels (r, p), p, accent, strength);
        };
        for (const auto& point : glow.glidePoints)
            tile (point.note, point.level);
        // The swell lights the lip at each note of the keyboard, on top of the glide points' own
        // tiles.
        if (glow.swell > kLit)
            for (int note = firstNote; note <= lastNote; ++note)
                tile ((float)note, glow.swell);
    }

    if (marker.has_value())
    {
        // The marker's light is part of the cached picture, so a moved or removed marker needs
        // `compositeDirty` as well as a repaint.
        const float m = noteOfFrequency (marker->frequency);
        // Past this limit paintOverChildren() draws the end strip and the arrow instead.
        if (m <= (float)lastNote + 0.5f)
        {
            const auto colour = juce::Colour (palette::ice);
            // Rounded just as in paintOverChildren(), so the light line and its label share one x.
            const float x = (float)juce::roundToInt (noteX (m));
            addLightToRect (image, toPixels ({ x, lip.getY(), juce::jmax (1.0f, s), lip.getHeight() }, p), colour,
                            0.85f);
            const auto keys = keysBounds().toFloat();
            // A faint wash over the keys to the left of the marker. With the marker at or before
            // the first edge there is nothing to cover.
            if (x > keys.getX())
                addLightToRect (image, toPixels (keys.withRight (x), p), colour, 0.015f);
        }
    }
}

void KeyBed::paintWithArt (juce::Graphics& g)
{
    const float p = obj::pixelScaleOf (g);
    const float s = scale();
    // Rounded up so that a partly covered last pixel has room: 101 points at 1.5 need 152 pixels.
    // At least 1, because an image cannot be empty.
    const int width = juce::jmax (1, (int)std::ceil ((float)getWidth() * p));
    const int height = juce::jmax (1, (int)std::ceil ((float)getHeight() * p));

    // The scale is compared as well as the size, since two close scales can round to the same
    // number of pixels.
    const bool baseFits = glow.baseImage.isValid() && glow.baseImage.getWidth() == width &&
                          glow.baseImage.getHeight() == height && obj::sameScale (glow.cachedScale, p);
    // The base comes first: building it marks the composite dirty, and the composite starts as a
    // copy of it.
    if (!baseFits || glow.baseDirty)
        buildBase (width, height, p);
    if (!glow.compositeImage.isValid() || glow.compositeImage.getWidth() != width ||
        glow.compositeImage.getHeight() != height)
        glow.compositeDirty = true;
    if (glow.compositeDirty)
    {
        glow.compositeDirty = false;
        buildComposite (p);
    }
    // At one pixel per point the opaque parts are copied into an ARGB target.
    if (p == 1.0f)
    {
        const juce::Graphics::ScopedSaveState state (g);
        // Images are drawn with the context's current opacity, so it is set to full here and
        // restored by the saved state.
        g.setOpacity (1.0f);
        vantor4::glass::drawImageCopyingOpaqueParts (g, glow.compositeImage, glow.opaqueBase);
    }
    else
        art::drawAtScale (g, glow.compositeImage, {}, p);

    // Octave labels on C2 … C6.
    g.setFont (type::regularFont (11.0f * s));
    g.setColour (juce::Colour (0xccc4cad3));
    // 36 / 12 - 1 gives C2 and 84 gives C6. Labels and bracket are drawn afresh on each paint, so
    // an octave change needs no rebuilt picture.
    for (int note = 36; note <= 84; note += 12)
    {
        const auto key = keyRect (note);
        g.drawText ("C" + juce::String (note / 12 - 1),
                    juce::Rectangle<float> (key.getX(), key.getBottom() - 24.0f * s, key.getWidth(), 13.0f * s),
                    juce::Justification::centred, false);
    }

    // The computer keys' bracket under the keys.
    const int base = 12 * keyboard.getKeyMapOctave();
    // keyEdgeX() clamps, so with octave 7 the bracket runs from 84 to the right edge of 96. Both
    // ends are pulled in by one scaled unit.
    const float left = keyEdgeX (base, false) + s;
    const float right = keyEdgeX (base + 16, true) - s;
    const float thickness = (float)juce::jmax (1, juce::roundToInt (s));
    const float y = (float)juce::roundToInt ((float)footBounds().getY() + 4.0f * s);
    g.setColour (juce::Colour (0xbfc4cad3));
    g.fillRect (left, y, right - left, thickness);
    // The end ticks rise 3 units from the bar. The right one starts a thickness earlier, so its
    // outer side is flush with the bar's end.
    g.fillRect (left, y - 3.0f * s, thickness, 3.0f * s);
    g.fillRect (right - thickness, y - 3.0f * s, thickness, 3.0f * s);
}
} // namespace vesk::ui::frame
