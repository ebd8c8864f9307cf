/*
 * Turns embedded PNG layers and JSON geometry into images ready to paint. A request for a knob
 * face or an arc light rounds its inputs, looks for a finished image under a key made from them,
 * and on a miss pulls layers through image(), which decodes, resamples and caches in its turn. The
 * finishing work is done on raw premultiplied ARGB pixels, where coloured light is added rather
 * than painted over. All state hangs off one Art object without locks, and geometry and the
 * resource index load themselves on first use, so callers need no set-up call.
 */
#include "products/gendle/ui/SkinArt.h"
#include "shared/ui/ResampledImageDraw.h"
#include "shared/ui/editor/BrandMark.h"

#include "GendleSkinData.h"

#include <cmath>

namespace gendskin
{
namespace
{
// The live instance, or null before first use and after its destruction. Art's destructor resets
// it, so it never dangles.
Art* current = nullptr;

constexpr float kDegreesPerRadian = 57.295776f;

// The size check runs before the insertion, so the new entry is never the one thrown away. A
// juce::Image is a counted handle, so images already handed out outlive a clear.
template <typename Map, typename Value>
void insertBounded (Map& cache, size_t limit, const juce::String& key, Value value)
{
    // Emptied whole rather than evicted: the art never changes, so a rebuild is only a repaint's cost.
    if (cache.size() > limit)
        cache.clear();
    cache[key] = std::move (value);
}

// The pixel loops below cast to juce::PixelARGB, so layers must reach them in that format. A null
// image passes through untouched.
juce::Image toArgb (const juce::Image& image)
{
    if (!image.isValid() || image.getFormat() == juce::Image::ARGB)
        return image;
    return image.convertedToFormat (juce::Image::ARGB);
}

// Image::rescaled at high quality with the kit's resampler: the same pixels.
juce::Image rescaledImage (const juce::Image& source, int width, int height)
{
    if (source.getWidth() == width && source.getHeight() == height)
        return source;
    // Keeps the source's format, and starts out cleared only if that format has an alpha channel.
    juce::Image result (source.getFormat(), width, height, source.hasAlphaChannel(), juce::SoftwareImageType());
    juce::Graphics g (result);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    vantor4::glass::drawImageResampled (g, source,
                                        juce::AffineTransform::scale ((float)width / (float)source.getWidth(),
                                                                      (float)height / (float)source.getHeight()));
    return result;
}

// Accepts exactly a two-element array. Anything else, a missing key included, yields the fallback,
// which lets parseGeometry chain its defaults.
juce::Point<float> readPoint (const juce::var& value, juce::Point<float> fallback)
{
    if (auto* array = value.getArray(); array != nullptr && array->size() == 2)
        return { (float)(double)(*array)[0], (float)(double)(*array)[1] };
    return fallback;
}

float readNumber (const juce::var& object, const char* key)
{
    // Only true numbers count: a missing key, a string or a bool reads as 0.
    const auto v = object.getProperty (key, juce::var());
    return v.isDouble() || v.isInt() || v.isInt64() ? (float)(double)v : 0.0f;
}

} // namespace

Geometry parseGeometry (const juce::var& object)
{
    Geometry g;
    // Set before the type check, so a record without usable contents is still valid but has a
    // frame width of 0. knobImage and arcImage therefore test the width as well as this flag
    // before dividing by it.
    g.valid = true;
    if (!object.isObject())
        return g;

    const auto frame = readPoint (object.getProperty ("frame", {}), {});
    g.frameWidth = frame.x;
    g.frameHeight = frame.y;
    // The defaults cascade: without "centre" the middle of the frame is used, and without
    // "capCentre" the cap turns about that centre. A frame of 120 x 100 alone gives 60, 50 for
    // both.
    const auto centre = readPoint (object.getProperty ("centre", {}), frame * 0.5f);
    g.centreX = centre.x;
    g.centreY = centre.y;
    const auto cap = readPoint (object.getProperty ("capCentre", {}), centre);
    g.capCentreX = cap.x;
    g.capCentreY = cap.y;
    g.px = readNumber (object, "px");
    g.skirtR = readNumber (object, "skirtR");
    g.w = readNumber (object, "w");
    g.h = readNumber (object, "h");
    g.tilt = readNumber (object, "tilt");
    const auto light = object.getProperty ("pointerIsLight", false);
    // Requires a real JSON bool, so a 1 or a "true" string leaves the flag off.
    g.pointerIsLight = light.isBool() && (bool)light;
    // Presence flags: only the key's existence counts.
    auto* dynamic = object.getDynamicObject();
    g.core = dynamic->hasProperty ("core");
    g.spill = dynamic->hasProperty ("spill");
    g.lightc = dynamic->hasProperty ("lightc");
    return g;
}

namespace
{
juce::String sizeKey (const juce::String& layer, int width, int height)
{
    // For example "r2/knob_small_body/64x64". tintedImage appends its colour to the same key.
    return juce::String (Art::look) + "/" + layer + "/" + juce::String (width) + "x" + juce::String (height);
}
} // namespace

float arcWeight (float angle, float start, float end) noexcept
{
    // The nearer end decides. On an end the weight is 0.5, and it reaches 1 at 0.375 degrees
    // inside and 0 at 0.375 outside. With ends at -10 and 10, an angle of 9.7 gives 0.3 / 0.75 +
    // 0.5 = 0.9. An arc narrower than 0.75 degrees never reaches full weight.
    return juce::jlimit (0.0f, 1.0f, std::min (end - angle, angle - start) / 0.75f + 0.5f);
}

int roundEven (double v) noexcept
{
    // Ties go to even under the default floating-point rounding mode, which nearbyint follows: 2.5
    // gives 2 and 3.5 gives 4.
    return (int)std::nearbyint (v);
}

juce::Colour quantise (juce::Colour c) noexcept
{
    // Colours differing only in the low three bits share cache entries: 203 and 200 both become
    // 200. White becomes 248, so a tint is never quite full strength.
    return juce::Colour ((juce::uint8) (c.getRed() & 0xf8), (juce::uint8) (c.getGreen() & 0xf8),
                         (juce::uint8) (c.getBlue() & 0xf8), (juce::uint8)255);
}

Art& Art::instance()
{
    // Created on first use and deleted by JUCE at shutdown through DeletedAtShutdown, so callers
    // must not delete it.
    if (current == nullptr)
        current = new Art();
    return *current;
}

Art::~Art()
{
    // Lets a later instance() build a new object instead of returning a deleted one.
    if (current == this)
        current = nullptr;
}

std::optional<Art::Resource> Art::findResource (const juce::String& fileName)
{
    // The index is built once, from original file names, because the generated resource names are
    // mangled identifiers. Entries point at the embedded bytes and own nothing.
    if (!resourcesIndexed)
    {
        resourcesIndexed = true;
        for (int i = 0; i < GendleSkinData::namedResourceListSize; ++i)
        {
            const char* name = GendleSkinData::namedResourceList[i];
            int size = 0;
            if (const char* data = GendleSkinData::getNamedResource (name, size))
                resources[juce::String (GendleSkinData::getNamedResourceOriginalFilename (name))] = { data, size };
        }
    }
    const auto found = resources.find (fileName);
    if (found == resources.end())
        return std::nullopt;
    return found->second;
}

void Art::loadGeometry()
{
    // Both files are read if present. The second overwrites assets of the same name from the first
    // and leaves the others in place.
    for (const auto* suffix : { ".json", "_review.json" })
    {
        const auto resource = findResource (juce::String (look) + suffix);
        if (!resource.has_value())
            continue;
        const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (resource->data, resource->size));
        auto* assets = parsed.isObject() ? parsed.getProperty ("assets", {}).getDynamicObject() : nullptr;
        if (assets == nullptr)
            continue;
        for (const auto& property : assets->getProperties())
            geometries[property.name.toString()] = parseGeometry (property.value);
    }
}

const Geometry& Art::geometry (const juce::String& asset)
{
    // An empty map stands for "not loaded yet". An unknown asset gets defaultGeometry, whose valid
    // flag is false, so the image builders return null for it. The reference points into this
    // object and lasts as long as it does.
    if (geometries.empty())
        loadGeometry();
    const auto found = geometries.find (asset);
    return found != geometries.end() ? found->second : defaultGeometry;
}

juce::Image Art::loadImage (const juce::String& layer, int density)
{
    const auto fileName = juce::String (look) + "_" + layer + "@" + juce::String (density) + "x.png";
    if (const auto found = decoded.find (fileName); found != decoded.end())
        return found->second;

    juce::Image image;
    if (const auto resource = findResource (fileName))
        image = toArgb (vantor4::glass::decodeEmbeddedImage (resource->data, (size_t)resource->size));
    // A failed lookup is stored too, as a null image, so a layer that does not exist is searched
    // for only once.
    decoded[fileName] = image;
    return image;
}

juce::Image Art::image (const juce::String& layer, int width, int height)
{
    // The clamp also ends the halving loop below: with a width and height of 0 its condition would
    // hold for ever.
    width = std::max (1, width);
    height = std::max (1, height);
    const auto key = sizeKey (layer, width, height);
    if (const auto found = sized.find (key); found != sized.end())
        return found->second;

    const auto one = loadImage (layer, 1);
    const auto two = loadImage (layer, 2);
    juce::Image result;
    // An exact match at either density is used as it stands, with no resampling. The result then
    // shares its pixels with the decoded cache, so callers must copy it before writing, as
    // tintedImage does.
    if (one.isValid() && one.getWidth() == width && one.getHeight() == height)
        result = one;
    else if (two.isValid() && two.getWidth() == width && two.getHeight() == height)
        result = two;
    else if (auto source = two.isValid() ? two : one; source.isValid())
    {
        // Halving first keeps the high-quality resampler's input small.
        while (source.getWidth() >= 2 * width && source.getHeight() >= 2 * height)
            source = rescaledImage (source, source.getWidth() / 2, source.getHeight() / 2);
        // Halving a 400 pixel source for a 90 pixel target goes 400, 200, 100 and stops, since 100
        // is less than 180. This last step then takes 100 to 90.
        result = toArgb (rescaledImage (source, width, height));
    }

    insertBounded (sized, sizedCacheLimit, key, result);
    return result;
}

juce::Image Art::tintedImage (const juce::String& layer, int width, int height, juce::Colour tint)
{
    const auto q = quantise (tint);
    const auto key = sizeKey (layer, width, height) + "/" + q.toString();
    if (const auto found = tinted.find (key); found != tinted.end())
        return found->second;

    juce::Image result;
    if (const auto source = image (layer, width, height); source.isValid())
    {
        // The copy keeps the tint out of the cached layer, whose pixels other callers share.
        result = source.createCopy();
        juce::Image::BitmapData pixels (result, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < result.getHeight(); ++y)
            for (int x = 0; x < result.getWidth(); ++x)
            {
                const auto c = pixels.getPixelColour (x, y); // unpremultiplied
                // Integer multiply, rounded down: a channel of 200 under a tint of 248 gives 49600
                // / 255 = 194. Alpha is kept, so the layer's shape does not change.
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) (c.getRed() * q.getRed() / 255),
                                                     (juce::uint8) (c.getGreen() * q.getGreen() / 255),
                                                     (juce::uint8) (c.getBlue() * q.getBlue() / 255), c.getAlpha()));
            }
    }
    insertBounded (tinted, tintedCacheLimit, key, result);
    return result;
}

juce::String Art::knobKey (const juce::String& asset, int size, float angle, float light, juce::Colour colour,
                           float glow)
{
    // The angle goes in as tenths of a degree and the light as one of 17 steps: 1 radian becomes
    // 573, and a light of 0.3 becomes step 5. knobImage repeats this rounding for drawing, so the
    // two must change together, or a cached face would no longer match its key.
    const int a10 = roundEven ((double)(angle * kDegreesPerRadian * 10.0f));
    const float l = juce::jlimit (0.0f, 1.0f, std::round (light * 16.0f) / 16.0f);
    return asset + "/" + juce::String (size) + "/" + juce::String (a10) + "/" + juce::String (roundEven (l * 16.0f)) +
           "/" + quantise (colour).toString() + juce::String (glow, 2);
}

juce::Image Art::knobImage (const juce::String& asset, int size, float angle, float light, juce::Colour colour,
                            float glow)
{
    const auto& g = geometry (asset);
    if (!g.valid || g.frameWidth <= 0.0f || size < 1)
        return {};

    // The rounded values, not the raw arguments, drive the drawing below, so a face does not
    // depend on which of several nearby requests built it first. Glow is the exception: the key
    // holds it to two decimals, but it is applied as given.
    const int a10 = roundEven ((double)(angle * kDegreesPerRadian * 10.0f));
    const float l = juce::jlimit (0.0f, 1.0f, std::round (light * 16.0f) / 16.0f);
    const auto q = quantise (colour);
    const auto key = knobKey (asset, size, angle, light, colour, glow);
    if (const auto found = knobCache.find (key); found != knobCache.end())
        return found->second;

    // Only the body is required. The pointer, light and "_env" layers are each skipped when
    // absent.
    const auto body = image (asset + "_body", size, size);
    if (!body.isValid())
        return {};

    // The pointer turns on a disc seen at the tilt angle.
    const float s = (float)size / g.frameWidth;
    const float capX = g.capCentreX * s, capY = g.capCentreY * s;
    const float c = std::cos (g.tilt * 0.017453292f);
    // Moves the cap centre to the origin, stretches y so the foreshortened disc becomes a circle,
    // rotates, then squashes and moves back. At a tilt of 60 degrees c is 0.5, so y is doubled
    // before the turn and halved after it. Rotating without the stretch would swing the pointer
    // off its ellipse. The angle is a10 tenths of a degree, hence the division by 1800.
    const auto turn = juce::AffineTransform::translation (-capX, -capY)
                          .scaled (1.0f, 1.0f / c)
                          .rotated ((float)a10 * 3.1415927f / 1800.0f)
                          .scaled (1.0f, c)
                          .translated (capX, capY);

    juce::Image face (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Image lightLayer;
    {
        juce::Graphics fg (face);
        fg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        fg.drawImageAt (body, 0, 0);
        if (l > 0.0f)
            if (const auto dark = image (asset + "_ptr_dark", size, size); dark.isValid())
                vantor4::glass::drawImageResampled (fg, dark, turn);
        // The idle pointer fades out over the dark one as the light rises: at a light of 0.5 the
        // dark pointer is drawn in full and the idle one over it at half opacity.
        if (l < 1.0f)
            if (const auto idle = image (asset + "_ptr_idle", size, size); idle.isValid())
            {
                fg.setOpacity (1.0f - l);
                vantor4::glass::drawImageResampled (fg, idle, turn);
                fg.setOpacity (1.0f);
            }
        if (l > 0.0f)
            if (const auto lit = image (asset + "_light", size, size); lit.isValid())
            {
                // The lit pointer is turned on a layer of its own because it is added to the face,
                // not painted over it, and addTinted needs it already in place pixel for pixel.
                lightLayer = juce::Image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
                juce::Graphics lg (lightLayer);
                lg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                vantor4::glass::drawImageResampled (lg, lit, turn);
            }
    }
    // The scope above has closed its Graphics contexts by now, so drawing is finished before
    // addTinted touches the raw pixels.
    if (lightLayer.isValid())
        addTinted (face, lightLayer, q, l * glow);
    // Added at a fixed strength whatever the light, and without the turn, so it stays still while
    // the pointer moves.
    if (const auto env = image (asset + "_env", size, size); env.isValid())
        addTinted (face, env, q, 0.12f);

    insertBounded (knobCache, knobCacheLimit, key, face);
    return face;
}

// Gives each pixel's angle in degrees about the dial centre: 0 at twelve o'clock, positive
// clockwise, 90 to the right, jumping between 180 and -180 at the bottom. The caller must have
// checked that size and frame width are positive.
const std::vector<float>& Art::angleMap (const juce::String& asset, const Geometry& g, int size)
{
    const auto key = asset + "/" + juce::String (size);
    if (const auto found = angleCache.find (key); found != angleCache.end())
        return found->second;

    std::vector<float> map ((size_t)size * (size_t)size);
    const float k = (float)size / g.frameWidth;
    const float c = std::cos (g.tilt * 0.017453292f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Measured from the pixel's middle, with the centre scaled from frame pixels to this
            // size.
            const float dx = (float)x + 0.5f - g.centreX * k;
            const float dy = (float)y + 0.5f - g.centreY * k;
            // Dividing by c undoes the tilt, so equal steps of angle match equal turns of the
            // knob.
            map[(size_t)(y * size + x)] = std::atan2 (dx, -dy / c) * kDegreesPerRadian;
        }
    if (angleCache.size() > angleCacheLimit)
        angleCache.clear();
    // Map entries do not move on later insertions, so the reference holds until a clear. arcImage
    // is done with it before it could ask for another map.
    return angleCache[key] = std::move (map);
}

juce::Image Art::arcImage (const juce::String& asset, const juce::String& suffix, int size, float fromAngle,
                           float toAngle, juce::Colour colour, float amount)
{
    const auto& g = geometry (asset);
    if (!g.valid || g.frameWidth <= 0.0f || size < 1)
        return {};

    // Ends are rounded to quarter degrees, and the arc is drawn from the rounded values so that it
    // agrees with its key.
    const int qFrom = roundEven ((double)(fromAngle * kDegreesPerRadian * 4.0f));
    const int qTo = roundEven ((double)(toAngle * kDegreesPerRadian * 4.0f));
    const auto q = quantise (colour);
    const auto key = asset + "/" + juce::String (size) + "/" + juce::String (qFrom) + "/" + juce::String (qTo) + "/" +
                     q.toString() + juce::String (amount, 2) + suffix;
    if (const auto found = arcCache.find (key); found != arcCache.end())
        return found->second;

    const auto source = image (asset + suffix, size, size);
    if (!source.isValid())
        return {};

    const auto& map = angleMap (asset, g, size);
    // The knob's travel 216..504 degrees maps onto -144..144 about twelve o'clock.
    const float start = (float)qFrom / 4.0f - 360.0f;
    // An end at 504 degrees is stored as 2016, and 2016 / 4 - 360 = 144, which is in angleMap's
    // range.
    const float end = (float)qTo / 4.0f - 360.0f;

    juce::Image arc (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (arc, juce::Image::BitmapData::writeOnly);
        const float channels[] = { q.getFloatRed(), q.getFloatGreen(), q.getFloatBlue() };
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const auto* s = reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (x, y));
                // Skipped pixels stay transparent because the arc image was created cleared.
                if (s->getAlpha() == 0)
                    continue;
                const float w = arcWeight (map[(size_t)(y * size + x)], start, end);
                if (w <= 0.0f)
                    continue;
                const juce::uint8 src[] = { s->getRed(), s->getGreen(), s->getBlue() };
                juce::uint8 rgb[3];
                // The source channels are already premultiplied, so scaling them is enough. A
                // source of 200 with a channel of 0.5, an amount of 1 and a weight of 0.5 gives
                // 50. Amounts above 1 are capped at 255.
                for (int i = 0; i < 3; ++i)
                    rgb[i] = (juce::uint8)std::min (255, roundEven ((double)(src[i] * channels[i] * amount * w)));
                auto* d = reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y));
                // Alpha is the brightest channel, the smallest value that keeps the premultiplied
                // pixel valid. Dim light is therefore mostly transparent.
                d->setARGB (std::max ({ rgb[0], rgb[1], rgb[2] }), rgb[0], rgb[1], rgb[2]);
            }
    }

    insertBounded (arcCache, arcCacheLimit, key, arc);
    return arc;
}

void addTinted (juce::Image& destination, const juce::Image& source, juce::Colour colour, float amount)
{
    // The source may be larger, in which case its top left part is used, but a smaller one would
    // be read past its edge. Both images must be ARGB, which is not checked here. The destination
    // is changed in place, so it must not share pixels with a cached layer.
    if (!destination.isValid() || !source.isValid() || source.getWidth() < destination.getWidth() ||
        source.getHeight() < destination.getHeight())
        return;

    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (destination, juce::Image::BitmapData::readWrite);
    const float channels[] = { colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue() };
    for (int y = 0; y < destination.getHeight(); ++y)
        for (int x = 0; x < destination.getWidth(); ++x)
        {
            const auto* s = reinterpret_cast<const juce::PixelARGB*> (in.getPixelPointer (x, y));
            if (s->getAlpha() == 0)
                continue;
            auto* d = reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y));
            const juce::uint8 src[] = { s->getRed(), s->getGreen(), s->getBlue() };
            const juce::uint8 dst[] = { d->getRed(), d->getGreen(), d->getBlue() };
            juce::uint8 rgb[3];
            // Adds light and saturates: a destination of 200 with a source of 100, a channel of
            // 0.5 and an amount of 0.5 becomes 225, while 240 stops at 255.
            for (int i = 0; i < 3; ++i)
                rgb[i] = (juce::uint8)std::min (255, dst[i] + roundEven ((double)(channels[i] * amount * src[i])));
            // Alpha rises only where the added light exceeds it, so opaque areas stay opaque and a
            // glow can spill onto transparent ones.
            d->setARGB (std::max ({ d->getAlpha(), rgb[0], rgb[1], rgb[2] }), rgb[0], rgb[1], rgb[2]);
        }
}
} // namespace gendskin
