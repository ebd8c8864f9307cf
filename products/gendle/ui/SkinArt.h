#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <optional>
#include <vector>

// The compressor's control artwork: the embedded look "r2" (a JSON geometry
// description and PNG layers at two densities), decoded and resampled on
// demand, composed into knob faces and dial arc lights, and cached. Message
// thread only: every caller is a paint routine.
namespace gendskin
{
// One asset of the look, in frame pixels (the density-1 grid).
struct Geometry
{
    bool valid = false;
    float frameWidth = 0.0f, frameHeight = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    float capCentreX = 0.0f, capCentreY = 0.0f;
    float px = 0.0f, skirtR = 0.0f, w = 0.0f, h = 0.0f, tilt = 0.0f;
    bool pointerIsLight = false, core = false, spill = false, lightc = false;
};

class Art : public juce::DeletedAtShutdown
{
public:
    static constexpr const char* look = "r2";

    struct Resource
    {
        const char* data = nullptr;
        int size = 0;
    };

    // Entries at which a cache is emptied wholesale before its next insertion.
    static constexpr size_t knobCacheLimit = 96, arcCacheLimit = 96, angleCacheLimit = 16;
    static constexpr size_t sizedCacheLimit = 400, tintedCacheLimit = 200;

    static Art& instance();
    ~Art() override;

    const Geometry& geometry (const juce::String& asset);
    std::optional<Resource> findResource (const juce::String& fileName);

    // A layer file ("knob_small_ptr_idle") at density 1 or 2, ARGB, or null.
    juce::Image loadImage (const juce::String& layer, int density);
    // The layer at exactly width x height pixels, or null.
    juce::Image image (const juce::String& layer, int width, int height);
    // The layer at that size with each pixel's colour multiplied by the tint.
    juce::Image tintedImage (const juce::String& layer, int width, int height, juce::Colour tint);

    // A composed square knob face, or null when the asset or its body is missing.
    juce::Image knobImage (const juce::String& asset, int size, float angle, float light, juce::Colour colour,
                           float glow);
    // The layer asset + suffix lit between two angles (radians), or null.
    juce::Image arcImage (const juce::String& asset, const juce::String& suffix, int size, float fromAngle,
                          float toAngle, juce::Colour colour, float amount);

    size_t knobCacheSize() const noexcept { return knobCache.size(); }
    bool isKnobCached (const juce::String& key) const { return knobCache.count (key) != 0; }

    // The cache key of a knob face: nearby requests share one.
    static juce::String knobKey (const juce::String& asset, int size, float angle, float light, juce::Colour colour,
                                 float glow);

private:
    Art() = default;
    void loadGeometry();
    const std::vector<float>& angleMap (const juce::String& asset, const Geometry& g, int size);

    std::map<juce::String, juce::Image> knobCache, arcCache;
    std::map<juce::String, std::vector<float>> angleCache;
    std::map<juce::String, Resource> resources;
    bool resourcesIndexed = false;
    std::map<juce::String, juce::Image> decoded, sized, tinted;
    std::map<juce::String, Geometry> geometries;
    Geometry defaultGeometry;

    JUCE_DECLARE_NON_COPYABLE (Art)
};

// Adds the source, tinted by the colour times amount, into the destination.
void addTinted (juce::Image& destination, const juce::Image& source, juce::Colour colour, float amount);

// Draws one layer of an asset: position in logical coordinates, anchor and
// pivot in frame pixels, scale in logical pixels per frame pixel, tint with
// alpha 0 for none, rotation in radians.
void drawLayer (juce::Graphics& g, const juce::String& layer, const Geometry& geometry, juce::Point<float> position,
                juce::Point<float> anchor, float scale, juce::Colour tint, float opacity, float rotation,
                juce::Point<float> pivot);
// drawLayer about the centre, repeated for amounts above 1.
void drawLayerRepeated (juce::Graphics& g, const juce::String& layer, const Geometry& geometry,
                        juce::Point<float> position, float scale, juce::Colour tint, float amount);
void drawButton (juce::Graphics& g, juce::Point<float> centre, float size, bool on, bool hover, bool enabled);
void drawWindow (juce::Graphics& g, juce::Rectangle<float> area);

// One asset record from its JSON object (valid even when the value is not an object).
Geometry parseGeometry (const juce::var& object);
// The light weight of a pixel at an angle between two arc ends (degrees): a
// soft edge 0.75 degrees wide centred on each end.
float arcWeight (float angle, float start, float end) noexcept;

// Nearest integer, ties to even (a float is widened first).
int roundEven (double v) noexcept;
// Colour with every channel masked to its top five bits, opaque.
juce::Colour quantise (juce::Colour c) noexcept;
} // namespace gendskin
