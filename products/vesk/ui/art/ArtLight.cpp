/*
 * Brightens software images by adding light as linear values instead of summing stored bytes: a
 * channel is looked up in the shared tables, summed as a float and encoded back. There are two
 * routes. addGlow takes a sprite already sized by a Store and adds its three channels;
 * linearCoverage, boxBlur and addLight share one row-major float layout, so a mask can become
 * weights, be softened and then be added in a colour. The last two functions only draw through
 * juce::Graphics.
 */
#include "products/vesk/ui/art/ArtLight.h"

namespace vesk::ui::art
{
namespace art_light
{
// A pixel's colour as BitmapData::getPixelColour reads it (unpremultiplied).
inline juce::PixelARGB colourOf (const juce::PixelARGB& p) noexcept
{
    // ARGB pixels are stored premultiplied while the sums need the plain colour: red 64 stored at
    // alpha 128 comes back as about 127.
    return p.getUnpremultiplied();
}

// RGB has no alpha of its own, so 255 stands in; both overloads then return one type and
// addGlowRows needs no case per format.
inline juce::PixelARGB colourOf (const juce::PixelRGB& p) noexcept
{
    return juce::PixelARGB (255, p.getRed(), p.getGreen(), p.getBlue());
}

// The k values are the tint's linear channels already multiplied by the intensity, worked out once
// per call. The tables are held by reference and must outlive the Tint.
struct Tint
{
    const LightTables& tables;
    float kr, kg, kb;
};

// The glow's rows over pointers for one pair of formats: the same sums and
// stores as the colour-by-colour loop below, without its per-pixel dispatch.
template <typename Light, typename Target>
void addGlowRows (const juce::Image::BitmapData& from, const juce::Image::BitmapData& to, int dx, int dy,
                  const Tint& tint)
{
    const auto& lin = tint.tables.toLinear;
    for (int y = 0; y < to.height; ++y)
    {
        // `to` already begins at the clipped corner while `from` is the whole sprite, so only the
        // source is offset. Each pointer steps by its own bitmap's stride, as the two formats may
        // differ in bytes per pixel.
        const auto* s = from.getPixelPointer (dx, y + dy);
        auto* t = to.getLinePointer (y);
        for (int x = 0; x < to.width; ++x, s += from.pixelStride, t += to.pixelStride)
        {
            const auto light = colourOf (*reinterpret_cast<const Light*> (s));
            // Black adds no light. Skipping it leaves the target's bytes exactly as they were
            // instead of sending them through the tables and back.
            if ((light.getRed() | light.getGreen() | light.getBlue()) == 0)
                continue;
            auto& pixel = *reinterpret_cast<Target*> (t);
            const auto under = colourOf (pixel);
            const juce::Colour lit (tint.tables.encode (lin[under.getRed()] + tint.kr * lin[light.getRed()]),
                                    tint.tables.encode (lin[under.getGreen()] + tint.kg * lin[light.getGreen()]),
                                    tint.tables.encode (lin[under.getBlue()] + tint.kb * lin[light.getBlue()]),
                                    under.getAlpha());
            // getPixelARGB premultiplies by the target's own alpha again, so a fully clear pixel
            // stays clear however strong the light is.
            pixel.set (lit.getPixelARGB());
        }
    }
}

template <typename Light>
bool addGlowRowsTo (const juce::Image::BitmapData& from, const juce::Image::BitmapData& to, int dx, int dy,
                    const Tint& tint)
{
    if (to.pixelFormat == juce::Image::ARGB)
        addGlowRows<Light, juce::PixelARGB> (from, to, dx, dy, tint);
    else if (to.pixelFormat == juce::Image::RGB)
        addGlowRows<Light, juce::PixelRGB> (from, to, dx, dy, tint);
    else
        return false;
    return true;
}

// Settles the sprite's format, then addGlowRowsTo the target's, giving four possible loops. False
// means that no pixel was written, so the caller can still run its own loop without adding the
// light twice.
bool addGlowRowsFrom (const juce::Image::BitmapData& from, const juce::Image::BitmapData& to, int dx, int dy,
                      const Tint& tint)
{
    if (from.pixelFormat == juce::Image::ARGB)
        return addGlowRowsTo<juce::PixelARGB> (from, to, dx, dy, tint);
    if (from.pixelFormat == juce::Image::RGB)
        return addGlowRowsTo<juce::PixelRGB> (from, to, dx, dy, tint);
    return false;
}
} // namespace art_light

bool addGlow (Store& store, juce::Image& target, const juce::String& sprite, juce::Rectangle<int> area,
              float pixelScale, juce::Colour colour, float intensity)
{
    // Fetched ahead of the other checks because the return value tells whether the sprite could be
    // had: zero intensity or an area wholly off the target still gives true. An area less than one
    // pixel wide or high gives false.
    const auto light = store.rendered (sprite, area.getWidth(), area.getHeight(), pixelScale);
    if (!light.isValid())
        return false;
    if (!target.isValid() || intensity <= 0.0f)
        return true;

    const auto clipped = area.getIntersection (target.getBounds());
    if (clipped.isEmpty())
        return true;

    const auto& tables = lightTables();
    const auto& lin = tables.toLinear;
    // The intensity scales linear light, not the byte, so 0.5 halves the light added. The colour's
    // alpha plays no part.
    const float kr = lin[colour.getRed()] * intensity;
    const float kg = lin[colour.getGreen()] * intensity;
    const float kb = lin[colour.getBlue()] * intensity;

    const juce::Image::BitmapData from (light, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (target, clipped.getX(), clipped.getY(), clipped.getWidth(), clipped.getHeight(),
                                juce::Image::BitmapData::readWrite);
    // The sprite covers the whole area; a clipped area starts inside it.
    const int dx = clipped.getX() - area.getX();
    // With the area's top at -5 and the clip's at 0, dy is 5: target row 0 takes sprite row 5.
    const int dy = clipped.getY() - area.getY();
    if (art_light::addGlowRowsFrom (from, to, dx, dy, { tables, kr, kg, kb }))
        return true;
    // Reached when either image is neither ARGB nor RGB, for instance a single-channel target.
    for (int y = 0; y < clipped.getHeight(); ++y)
        for (int x = 0; x < clipped.getWidth(); ++x)
        {
            const auto s = from.getPixelColour (x + dx, y + dy);
            if ((s.getRed() | s.getGreen() | s.getBlue()) == 0)
                continue;
            const auto t = to.getPixelColour (x, y);
            to.setPixelColour (x, y,
                               juce::Colour (tables.encode (lin[t.getRed()] + kr * lin[s.getRed()]),
                                             tables.encode (lin[t.getGreen()] + kg * lin[s.getGreen()]),
                                             tables.encode (lin[t.getBlue()] + kb * lin[s.getBlue()]), t.getAlpha()));
        }
    return true;
}

bool addGlow (juce::Image& target, const juce::String& sprite, juce::Rectangle<int> area, float pixelScale,
              juce::Colour colour, float intensity)
{
    // The process's store is null while it is still being created; that counts as a missing
    // sprite.
    auto* store = Store::getInstance();
    return store != nullptr && addGlow (*store, target, sprite, area, pixelScale, colour, intensity);
}

std::vector<float> linearCoverage (const juce::Image& image)
{
    std::vector<float> values;
    if (!image.isValid())
        return values;

    const auto& lin = lightTables().toLinear;
    const int w = image.getWidth();
    const int h = image.getHeight();
    values.resize ((size_t)w * (size_t)h);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // ARGB's green is read as stored, premultiplied, so transparency lowers the weight:
            // white at alpha 128 gives lin[128], not lin[255].
            const auto* p = data.getPixelPointer (x, y);
            juce::uint8 byte = 0;
            if (image.getFormat() == juce::Image::ARGB)
                byte = reinterpret_cast<const juce::PixelARGB*> (p)->getGreen();
            else if (image.getFormat() == juce::Image::RGB)
                byte = reinterpret_cast<const juce::PixelRGB*> (p)->getGreen();
            else
                byte = *p;
            values[(size_t)y * (size_t)w + (size_t)x] = lin[byte];
        }
    return values;
}

void boxBlur (std::vector<float>& values, int width, int height, int radius)
{
    if (radius < 1 || width < 1 || height < 1 || values.size() < (size_t)width * (size_t)height)
        return;

    std::vector<float> scratch (values.size());
    const float norm = 1.0f / (float)(2 * radius + 1);
    // One running-sum pass over `count` values `stride` apart.
    const auto pass = [radius, norm] (const float* in, float* out, int count, int stride)
    {
        // Indexes past either end are clamped to the end value, so the window always holds 2 *
        // radius + 1 terms and `norm` fits everywhere.
        const auto at = [in, count, stride] (int i)
        { return in[(size_t)juce::jlimit (0, count - 1, i) * (size_t)stride]; };
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i)
            sum += at (i);
        for (int i = 0; i < count; ++i)
        {
            out[(size_t)i * (size_t)stride] = sum * norm;
            // Slides the window one step, so the cost per value does not grow with the radius.
            // Radius 1 over 3, 0, 0 gives sums 6, 3, 0 and results 2, 1, 0. The leaving value is
            // read after its own output was written, so `in` and `out` must be different buffers.
            sum += at (i + radius + 1) - at (i - radius);
        }
    };

    // Each repeat goes across into `scratch` and down back into `values`, so the result ends in
    // the caller's vector. The second repeat turns the flat box into a softer, tent-like falloff.
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        for (int y = 0; y < height; ++y)
            pass (values.data() + (size_t)y * (size_t)width, scratch.data() + (size_t)y * (size_t)width, width, 1);
        for (int x = 0; x < width; ++x)
            pass (scratch.data() + x, values.data() + x, height, width);
    }
}

void addLight (juce::Image& target, juce::Point<int> origin, const std::vector<float>& values, int width, int height,
               juce::Colour colour, float intensity)
{
    // A field shorter than width * height is refused because the loop would read past its end; a
    // longer one is accepted and its tail ignored.
    if (!target.isValid() || values.empty() || intensity <= 0.0f || width < 1 || height < 1 ||
        values.size() < (size_t)width * (size_t)height)
        return;
    if (target.getFormat() != juce::Image::RGB && target.getFormat() != juce::Image::ARGB)
        return;

    const auto area = juce::Rectangle<int> (origin.x, origin.y, width, height).getIntersection (target.getBounds());
    if (area.isEmpty())
        return;

    const auto& tables = lightTables();
    const auto& lin = tables.toLinear;
    const float kr = lin[colour.getRed()] * intensity;
    const float kg = lin[colour.getGreen()] * intensity;
    const float kb = lin[colour.getBlue()] * intensity;
    const bool argb = target.getFormat() == juce::Image::ARGB;

    juce::Image::BitmapData data (target, juce::Image::BitmapData::readWrite);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // The field is indexed from its own corner, not the clipped one: with origin.x at -3,
            // target column 0 reads field column 3.
            const float a = values[(size_t)(y - origin.y) * (size_t)width + (size_t)(x - origin.x)];
            if (a <= 0.00001f)
                continue;
            auto* p = data.getPixelPointer (x, y);
            // `a` is already linear, so only the target's byte goes through the table before the
            // sum is encoded.
            const auto lift = [&] (juce::uint8 b, float k) { return tables.encode (a * k + lin[b]); };
            if (argb)
            {
                auto* px = reinterpret_cast<juce::PixelARGB*> (p);
                px->setARGB (px->getAlpha(), lift (px->getRed(), kr), lift (px->getGreen(), kg),
                             lift (px->getBlue(), kb));
            }
            else
            {
                auto* px = reinterpret_cast<juce::PixelRGB*> (p);
                px->setARGB (255, lift (px->getRed(), kr), lift (px->getGreen(), kg), lift (px->getBlue(), kb));
            }
        }
}

void fillRounded (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float cornerRadius)
{
    // The colour is left set on the graphics context afterwards.
    g.setColour (colour);
    if (cornerRadius > 0.0f)
        g.fillRoundedRectangle (area, cornerRadius);
    else
        g.fillRect (area);
}

void drawAtScale (juce::Graphics& g, const juce::Image& image, juce::Point<float> position, float scale)
{
    if (!image.isValid() || g.isClipEmpty())
        return;
    juce::Graphics::ScopedSaveState state (g);
    // Images are drawn with the context's current opacity, so one left by earlier drawing would
    // fade the picture; the saved state puts it back on return.
    g.setOpacity (1.0f);
    // Scaling comes before the move, so `position` stays in logical units: a 200-pixel image at
    // scale 2 covers 100 units from there. The scale must not be 0.
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (position.x, position.y));
}
} // namespace vesk::ui::art
