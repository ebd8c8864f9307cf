#include "products/trennic/ui/CorlaAudioProcessorEditor.h"
#include "products/trennic/ui/Palette.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/RadialGradientFill.h"
#include "shared/ui/editor/BackdropPainters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The window fill, the cached content background under the transparent analyser and graph, and the
// staggered opening reveal driven by display frames.
using namespace corla::ui;

namespace
{
juce::Colour glowColour()
{
    const auto a = palette::accent;
    const auto bright = a.withBrightness (juce::jmin (1.0f, a.getBrightness() * 1.55f));
    const auto lift = [] (juce::uint8 c) { return (juce::uint8) (255 - (255 - c) * 5 / 7); };
    const juce::Colour lightened (lift (a.getRed()), lift (a.getGreen()), lift (a.getBlue()), a.getAlpha());
    return bright.interpolatedWith (lightened, 0.4f);
}

constexpr float backdropWash = 0.025f;

// The base with the backdrop's wash over it, as a whole pixel of `format` shows it.
juce::Colour washedBase (juce::Image::PixelFormat format)
{
    return vantor4::glass::washedColour (palette::bg, palette::accent.withAlpha (backdropWash), format);
}

// Every pixel of the image set to an opaque colour, as a fill over all of it
// sets each: one row worked out, the others copied from it.
void storeOpaqueColour (juce::Image& image, juce::Colour colour)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    const auto pixel = colour.getPixelARGB();
    if (data.pixelFormat == juce::Image::ARGB)
    {
        for (int y = 0; y < data.height; ++y)
            std::fill_n (reinterpret_cast<juce::uint32*> (data.getLinePointer (y)), data.width, pixel.getNativeARGB());
        return;
    }
    auto* row = reinterpret_cast<juce::PixelRGB*> (data.getLinePointer (0));
    for (int x = 0; x < data.width; ++x)
        row[x].set (pixel);
    for (int y = 1; y < data.height; ++y)
        std::memcpy (data.getLinePointer (y), row, (size_t)(data.width * data.pixelStride));
}
} // namespace

void CorlaAudioProcessorEditor::renderBackground (const juce::Rectangle<int>& content, float d,
                                                  juce::Image::PixelFormat targetFormat)
{
    const float w = (float)content.getWidth(), h = (float)content.getHeight();
    // At a whole pixel scale the background covers every pixel of the image:
    // kept opaque in the window's format, it is copied rather than blended on
    // each frame.
    const bool whole = d * w == std::ceil (d * w) && d * h == std::ceil (d * h);
    const auto format = !whole                              ? juce::Image::ARGB
                        : targetFormat == juce::Image::ARGB ? targetFormat
                                                            : juce::Image::RGB;
    // The last cache let go first, so that its memory is taken again (grown in
    // place) rather than new pages faulted in.
    backgroundCache = {};
    auto image =
        backgroundMemory.image (format, juce::jmax (1, (int)std::ceil (d * w)), juce::jmax (1, (int)std::ceil (d * h)));
    // Covered whole, the base is stored straight into the rows (with the wash,
    // as paintBackground fills it there) and its fill left out.
    const auto base = washedBase (format);
    const bool stored = whole && base.isOpaque();
    if (stored)
        storeOpaqueColour (image, base);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (d));
        paintBackground (g, w, h, kitRadialFill, false, stored);
    }

    backgroundCache = image;
    cacheOpaque = whole;
    cacheContent = content;
    cachePixelScale = d;
    cacheRange = graph.getRangeDb();
}

void CorlaAudioProcessorEditor::kitRadialFill (juce::Graphics& g, juce::Rectangle<float> area)
{
    vantor4::glass::fillRadialRect (g, area);
}

void CorlaAudioProcessorEditor::paintBackground (juce::Graphics& g, float w, float h, RadialFill glowFill,
                                                 bool washApart, bool baseStored) const
{
    const juce::Rectangle<float> area (0.0f, 0.0f, w, h);

    vantor4::glass::BackdropStyle style;
    style.wash = backdropWash;
    style.glow = 0.0f;
    style.floorGlow = 0.045f;
    style.floorHueShift = -0.06f;
    style.bottomGlow = 0.085f;
    style.glowX = 0.55f;
    style.glowY = 0.45f;
    style.coreGlow = 0.11f;
    // Where every pixel is covered whole, the base is filled already washed:
    // one pass over the picture fewer.
    const auto format = vantor4::glass::softwareTargetFormat (g);
    const float d = g.getInternalContext().getPhysicalPixelScaleFactor();
    const bool whole = d * w == std::ceil (d * w) && d * h == std::ceil (d * h);
    if (!washApart && whole && format != juce::Image::UnknownFormat)
    {
        g.setColour (washedBase (format));
        style.wash = 0.0f;
        if (!baseStored)
            g.fillRect (area);
    }
    else
    {
        g.setColour (palette::bg);
        g.fillRect (area);
    }
    vantor4::glass::paintBackdrop (g, area, palette::accent, style, 1.0f);

    const auto G = glowColour();
    const juce::Point<float> centre (0.55f * w, 0.45f * h);
    const float radius = 0.44f * juce::jmax (w, h);
    juce::ColourGradient glow (G.withAlpha ((juce::uint8)38), centre, G.withAlpha ((juce::uint8)0),
                               centre.translated (0.0f, radius), true);
    glow.addColour (0.18, G.withAlpha ((juce::uint8)24));
    glow.addColour (0.4, G.withAlpha ((juce::uint8)12));
    glow.addColour (0.64, G.withAlpha ((juce::uint8)4));
    glow.addColour (0.8, G.withAlpha ((juce::uint8)0));
    g.setGradientFill (glow);
    // Past 0.8 of its radius (and a few pixels of rounding) the glow is
    // wholly transparent and leaves the pixels beneath as they are.
    const float reach = 0.8f * radius + 4.0f;
    const auto lit = juce::Rectangle<float> (centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach);
    glowFill (g, area.getIntersection (lit.getSmallestIntegerContainer().toFloat()));

    graph.drawGrid (g, area);

    juce::ColourGradient edge (palette::accent.withAlpha (0.0f), 0.0f, 0.0f, palette::accent.withAlpha (0.0f), w, 0.0f,
                               false);
    for (const auto& [at, alpha] :
         { std::pair{ 0.1, 0.11f }, { 0.3, 0.22f }, { 0.5, 0.27f }, { 0.7, 0.22f }, { 0.9, 0.11f } })
        edge.addColour (at, palette::accent.withAlpha (alpha));
    g.setGradientFill (edge);
    g.fillRect (0.0f, 0.0f, w, 1.0f);

    vantor4::glass::paintVignette (g, area, 0.15f);
    vantor4::glass::paintGrain (g, area, 0.008f);
}

void CorlaAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto content = computeLayout().content;
    const float d = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    const auto targetFormat = vantor4::glass::softwareTargetFormat (g);
    const bool cached =
        backgroundCache.isValid() && cacheContent == content && juce::approximatelyEqual (cachePixelScale, d) &&
        juce::approximatelyEqual (cacheRange, graph.getRangeDb()) &&
        (!cacheOpaque || targetFormat == juce::Image::UnknownFormat || backgroundCache.getFormat() == targetFormat);
    const bool hasContent = content.getWidth() >= 1 && content.getHeight() >= 1;
    // Built before the window's fill, so a new size's first paint leaves the
    // fill out under it too.
    if (!cached && hasContent)
        renderBackground (content, d, targetFormat);
    {
        // An opaque background drawn whole hides the fill under it.
        juce::Graphics::ScopedSaveState saved (g);
        if (reveal.state == vantor4::glass::Reveal::shown && hasContent && backgroundCache.isValid() && cacheOpaque &&
            cacheContent == content && juce::approximatelyEqual (cachePixelScale, d))
            g.excludeClipRegion (content);
        g.fillAll (palette::bgDeep);
    }
    if (!hasContent)
    {
        backgroundCache = {};
        return;
    }

    float opacity = 1.0f;
    if (reveal.state == vantor4::glass::Reveal::hidden)
        return;
    if (reveal.state != vantor4::glass::Reveal::shown)
    {
        opacity = reveal.progress(); // the background starts after 30 % of the run
        if (opacity <= 0.0f)
            return;
    }
    g.setOpacity (opacity);
    if (d == 1.0f)
    {
        // Only the part in the clip: JUCE builds an image's edge table as
        // large as the image, and a frame repaints a few strips of it.
        const auto part = g.getClipBounds().getIntersection (content);
        if (!part.isEmpty())
            vantor4::glass::drawOpaqueImageAt (g, backgroundCache.getClippedImage (part - content.getPosition()),
                                               part.getX(), part.getY());
    }
    else
        g.drawImageTransformed (backgroundCache, juce::AffineTransform::scale (1.0f / d).translated (
                                                     (float)content.getX(), (float)content.getY()));
    g.setOpacity (1.0f);
}

void CorlaAudioProcessorEditor::advanceReveal (double seconds)
{
    if (reveal.state == vantor4::glass::Reveal::shown)
        return;
    auto* peer = getPeer();
    if (!isShowing() || peer == nullptr || peer->isMinimised())
    {
        lastFrameTime = -1.0;
        return;
    }
    const double dt = lastFrameTime < 0.0 ? 16.666666 : juce::jlimit (0.0, 50.0, (seconds - lastFrameTime) * 1000.0);
    lastFrameTime = seconds;
    reveal.advance ((float)dt);
    applyReveal();
}

void CorlaAudioProcessorEditor::applyReveal()
{
    const bool settled = reveal.state == vantor4::glass::Reveal::shown;
    auto offsetOf = [this] (int group, float& progress) { return reveal.itemOffset (group, progress); };

    float p0 = 1.0f, p1 = 1.0f, p2 = 1.0f;
    const float o0 = offsetOf (0, p0), o1 = offsetOf (1, p1), o2 = offsetOf (2, p2);
    auto translate = [] (juce::Component& c, float o)
    { c.setTransform (o == 0.0f ? juce::AffineTransform() : juce::AffineTransform::translation (0.0f, o)); };
    translate (toolbar, o0);
    translate (analyser, o1);
    translate (graph, o1);
    translate (controlBar, o2);
    toolbar.setBufferedToImage (!settled);
    controlBar.setBufferedToImage (!settled);
    toolbar.setAlpha (p0);
    controlBar.setAlpha (p2);
    analyser.setOpacity (juce::jlimit (0.0f, 1.0f, p1));
    graph.setOpacity (juce::jlimit (0.0f, 1.0f, p1));
    repaint (computeLayout().content);
}
