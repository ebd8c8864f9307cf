/*
 * Paints a group of child components into one picture and redraws that picture at changing alpha
 * and offset, so that a moving entrance need not repaint the components on each frame. engage puts
 * a SilentImage in place of each component's cached image; draw renders the picture again, whole
 * or in part, when something changed, and release gives the components back their own painting.
 * The free functions place an image at a fraction of a pixel by blending neighbouring rows into a
 * scratch image, which is then drawn at a whole pixel. setComponents has to come before engage.
 */
#include "shared/ui/editor/RevealLayer.h"

#include "shared/ui/LayerBlend.h"
#include "shared/ui/OpaqueImageCopy.h"

#include <algorithm>
#include <cmath>

namespace vantor4::glass
{
namespace
{
// Stands in for a component's painting while its layer is engaged: paints
// nothing and tells the layer when the component asks to be repainted.
struct SilentImage : juce::CachedComponentImage
{
    SilentImage (RevealLayer& l, juce::Component& c) : layer (l), component (c) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // Areas are handed over in the parent's coordinates, the ones the layer's own area uses.
        // Returning true lets JUCE carry the repaint on to the parent.
        layer.markStale (component.getBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        // The area arrives relative to the component, so it is shifted by its position and then
        // cut to its bounds.
        layer.markStale ((area + component.getPosition()).getIntersection (component.getBounds()));
        return true;
    }
    void releaseResources() override {}

    RevealLayer& layer;
    juce::Component& component;
};

// Row r of the result is w0 * row r + w1 * row r - 1 of the source (zero
// beyond it), premultiplied, with w0 + w1 <= 256.
void blendRows (const juce::Image& image, juce::Image& out, int w0, int w1)
{
    const int w = image.getWidth(), h = image.getHeight();
    const size_t n = (size_t)w * 4;
    const juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dst (out, juce::Image::BitmapData::writeOnly);
    const bool direct = src.pixelFormat == juce::Image::ARGB && src.pixelStride == 4;
    const bool rgb = src.pixelFormat == juce::Image::RGB && src.pixelStride == 3;
    // Two conversion buffers, because the row above and the row below are needed together:
    // neighbouring rows differ in y & 1, so converting row y leaves row y - 1 intact.
    std::vector<juce::uint8> zero (n, 0), converted[2] = { zero, zero };

    // One source row as premultiplied B, G, R, A bytes (the pixel layout of ARGB).
    const auto row = [&] (int y) -> const juce::uint8*
    {
        if (y < 0 || y >= h)
            return zero.data();
        const auto* p = src.getLinePointer (y);
        if (direct)
            return p;
        auto* q = converted[y & 1].data();
        for (int x = 0; x < w; ++x, q += 4)
        {
            if (rgb)
            {
                const auto* c = p + 3 * x;
                q[0] = c[0];
                q[1] = c[1];
                q[2] = c[2];
                q[3] = 255;
                continue;
            }
            // getPixelARGB gives premultiplied channels, which is what lets the blend below treat
            // all four bytes alike.
            const auto c = src.getPixelColour (x, y).getPixelARGB();
            q[0] = c.getBlue();
            q[1] = c.getGreen();
            q[2] = c.getRed();
            q[3] = c.getAlpha();
        }
        return converted[y & 1].data();
    };

    const auto* above = row (-1);
    // Runs one row past the source, since a picture moved down by part of a pixel reaches into one
    // more row; out must therefore be h + 1 rows high.
    for (int y = 0; y <= h; ++y)
    {
        const auto* below = row (y);
        auto* d = dst.getLinePointer (y);
        // Adding 128 rounds to nearest. With w0 = 192 and w1 = 64, bytes 200 below and 100 above
        // give (38400 + 6400 + 128) >> 8 = 175. As the weights add up to 256 at most, the result
        // cannot exceed 255.
        for (size_t i = 0; i < n; ++i)
            d[i] = (juce::uint8) (((unsigned)below[i] * (unsigned)w0 + (unsigned)above[i] * (unsigned)w1 + 128u) >> 8);
        above = below;
    }
}
} // namespace

void drawImageMovedDown (juce::Graphics& g, const juce::Image& image, juce::Point<float> topLeft, float alpha,
                         juce::Image& scratch, ImageBlit blit)
{
    // The caller's blit goes first; when there is none, or it returns false, the layer is drawn
    // the ordinary way.
    const auto drawAt = [&] (const juce::Image& picture, int x, int y)
    {
        if (blit == nullptr || !blit (g, picture, x, y))
            drawLayerAt (g, picture, x, y);
    };
    if (!image.isValid() || alpha <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    const float x = std::round (topLeft.x);
    const float top = std::floor (topLeft.y);
    // f is the fraction in 1/256 px. Rounding down with floor keeps it positive above the origin
    // too: y = 3.25 gives row 3 and f = 64, y = -0.25 gives row -1 and f = 192.
    const int f = juce::roundToInt ((topLeft.y - top) * 256.0f);
    // The row blend can only shift vertically, so a position off the pixel grid in x goes through
    // JUCE's resampling.
    if (std::abs (topLeft.x - x) > 1.0f / 256.0f)
    {
        g.setOpacity (alpha);
        g.drawImageTransformed (image, juce::AffineTransform::translation (topLeft));
        return;
    }
    // A whole-pixel translation left a little below a pixel by the caller's
    // undone transforms would be resampled: lift it into the blit's margin.
    g.addTransform (juce::AffineTransform::translation (1.0f / 64.0f, 1.0f / 64.0f));
    // Whole-pixel positions need no blend. A fraction can round up to 256: y = 3.999 gives row 3
    // and f = 256, so the image is drawn at row 4.
    if (f == 0 || f == 256)
    {
        g.setOpacity (alpha);
        drawAt (image, (int)x, (int)top + f / 256);
        return;
    }

    // The alpha goes into the row weights, which is why the opacity is 1 when the scratch image is
    // drawn. For alpha 0.5 and f = 64, a is 128, w1 is 32 and w0 is 96. Taking w0 as the rest
    // keeps the sum at exactly a.
    const int a = juce::jlimit (0, 256, juce::roundToInt (alpha * 256.0f));
    const int w1 = (f * a + 128) >> 8;
    // The scratch image is kept between calls and made anew only when its format or size no longer
    // fits. It is not cleared, because blendRows writes every row.
    if (!scratch.isValid() || scratch.getFormat() != juce::Image::ARGB || scratch.getWidth() != image.getWidth() ||
        scratch.getHeight() != image.getHeight() + 1)
        scratch =
            juce::Image (juce::Image::ARGB, image.getWidth(), image.getHeight() + 1, false, juce::SoftwareImageType());
    blendRows (image, scratch, a - w1, w1);
    g.setOpacity (1.0f);
    drawAt (scratch, (int)x, (int)top);
}

namespace
{
// Only a pure vertical move can be replaced by the row blend; scaling, rotation or a sideways
// shift makes the callers resample.
bool movesOnlyDown (const juce::Component& component)
{
    const auto t = component.getTransform();
    return t.isOnlyTranslation() && t.getTranslationX() == 0.0f;
}

// Undoes the component's move down and the pixel scale; returns the move
// still to be made, in device pixels.
float undoMove (juce::Graphics& g, const juce::Component& component, float scale)
{
    // The renderer keeps a move of less than 1/32 px in a whole-pixel context
    // as none at all (and any other exactly): undone only when kept.
    float dy = component.getTransform().getTranslationY();
    // The mask leaves out whole pixels and looks at the fraction. 8.02 gives 2053, masked 0, so
    // the 8 px stay in the context and 0 is returned; 8.25 gives 2112, masked 64, so the move is
    // undone and returned.
    if (((int)(dy * 256.0f) & 0xf8) == 0)
        dy = 0.0f;
    // The move is undone in the component's units, before the scale is. That is why the returned
    // distance is multiplied by scale.
    g.addTransform (juce::AffineTransform::translation (0.0f, -dy));
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    return dy * scale;
}

// Row r of the result is the fill, with w0 * row r + w1 * row r - 1 of the
// opaque RGB or ARGB source over it (a row beyond the source adds nothing),
// w0 + w1 <= 256. The result has the source's format.
void blendRowsOver (const juce::Image& image, juce::Image& out, int w0, int w1, juce::Colour fill)
{
    const int w = image.getWidth(), h = image.getHeight();
    const juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dst (out, juce::Image::BitmapData::writeOnly);
    // The byte count per pixel comes from the source and serves for the result too, so both images
    // need the same format and pixel stride.
    const auto stride = (size_t)src.pixelStride;
    const size_t n = (size_t)w * stride;
    std::vector<juce::uint8> colour (n);
    for (size_t i = 0; i < n; i += stride)
    {
        colour[i] = fill.getBlue();
        colour[i + 1] = fill.getGreen();
        colour[i + 2] = fill.getRed();
        if (stride == 4)
            colour[i + 3] = 0xff;
    }
    for (int y = 0; y <= h; ++y)
    {
        // The fill takes whatever weight the rows leave. With w0 = 96 and w1 = 32 it gets 128 in
        // the middle, 160 in the first row and 224 in the last. A sum above 256 would make the
        // unsigned c wrap.
        const unsigned a = y < h ? (unsigned)w0 : 0u, b = y > 0 ? (unsigned)w1 : 0u, c = 256u - a - b;
        // Outside the source the pointer only has to be readable, since that row's weight is 0;
        // the fill row serves for it.
        const auto* below = y < h ? src.getLinePointer (y) : colour.data();
        const auto* above = y > 0 ? src.getLinePointer (y - 1) : colour.data();
        const auto* under = colour.data();
        auto* d = dst.getLinePointer (y);
        for (size_t i = 0; i < n; ++i)
            d[i] = (juce::uint8) ((below[i] * a + above[i] * b + under[i] * c + 128u) >> 8);
    }
}
} // namespace

void drawImageOfMovedComponent (juce::Graphics& g, const juce::Component& component, const juce::Image& image,
                                juce::Point<float> position, float scale, float alpha, juce::Image& scratch,
                                ImageBlit blit)
{
    juce::Graphics::ScopedSaveState saved (g);
    if (!movesOnlyDown (component))
    {
        g.setOpacity (alpha);
        // The image is in device pixels, so it is scaled down to the component's units before
        // being placed.
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (position));
        return;
    }
    const float dy = undoMove (g, component, scale);
    drawImageMovedDown (g, image, { position.x * scale, position.y * scale + dy }, alpha, scratch, blit);
}

void drawOpaqueImageOfMovedComponent (juce::Graphics& g, const juce::Component& component, const juce::Image& image,
                                      float scale, float alpha, juce::Colour fill, juce::Image& scratch)
{
    juce::Graphics::ScopedSaveState saved (g);
    const auto format = image.getFormat();
    // The row blend handles just these two formats; other cases paint the fill first and let JUCE
    // resample the image over it.
    if (!movesOnlyDown (component) || (format != juce::Image::RGB && format != juce::Image::ARGB))
    {
        g.fillAll (fill);
        g.setOpacity (alpha);
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
        return;
    }
    const float dy = undoMove (g, component, scale);
    const float top = std::floor (dy);
    const int f = juce::roundToInt ((dy - top) * 256.0f);
    const int a = juce::jlimit (0, 256, juce::roundToInt (alpha * 256.0f));
    // Whole-pixel moves need no case of their own here: f = 0 gives w1 = 0, and f = 256 gives w1 =
    // a, which puts the source exactly one row lower.
    const int w1 = (f * a + 128) >> 8;
    if (!scratch.isValid() || scratch.getFormat() != format || scratch.getWidth() != image.getWidth() ||
        scratch.getHeight() != image.getHeight() + 1)
        scratch = juce::Image (format, image.getWidth(), image.getHeight() + 1, false, juce::SoftwareImageType());
    blendRowsOver (image, scratch, a - w1, w1, fill);
    g.addTransform (juce::AffineTransform::translation (1.0f / 64.0f, 1.0f / 64.0f));
    // Alpha is already mixed with the fill, so the scratch image is opaque and goes out at full
    // opacity.
    g.setOpacity (1.0f);
    drawOpaqueImageAt (g, scratch, 0, (int)top);
}

RevealLayer::RevealLayer() = default;

RevealLayer::~RevealLayer()
{
    // The SilentImages hold a reference to this layer, so they must be gone from the components
    // before it dies.
    release();
}

void RevealLayer::setComponents (juce::Component& newOwner, std::vector<juce::Component*> components)
{
    // Comes before the list is replaced: the old entries hold what is needed to give the former
    // components back their painting.
    release();
    owner = &newOwner;
    entries.clear();
    for (auto* c : components)
        if (c != nullptr)
            entries.push_back ({ c, false, false });
}

void RevealLayer::engage()
{
    if (engaged)
        return;
    engaged = true;
    // Forces the first draw to render the whole picture.
    stale = true;
    for (auto& e : entries)
    {
        auto* c = e.component.getComponent();
        if (c == nullptr)
            continue;
        // A picture the component keeps is JUCE's buffer (setBufferedToImage).
        e.wasBuffered = c->getCachedComponentImage() != nullptr;
        e.taken = true;
        // The component takes ownership and drops the image it had, so wasBuffered has to be noted
        // before this.
        c->setCachedComponentImage (new SilentImage (*this, *c));
    }
}

void RevealLayer::follow (RevealLayer* layers, size_t count, bool running)
{
    // Can be called on every frame: engage and release return at once when the layer is already in
    // the wanted state.
    for (size_t i = 0; i < count; ++i)
    {
        if (running)
            layers[i].engage();
        else
            layers[i].release();
    }
}

bool RevealLayer::holds (const juce::Component& c)
{
    return dynamic_cast<const SilentImage*> (c.getCachedComponentImage()) != nullptr;
}

void RevealLayer::release()
{
    if (!engaged)
        return;
    engaged = false;
    for (auto& e : entries)
    {
        if (auto* c = e.component.getComponent(); c != nullptr && e.taken)
        {
            // The SilentImage has to go first, because setBufferedToImage makes a new buffer only
            // where no cached image is set.
            c->setCachedComponentImage (nullptr);
            if (e.wasBuffered)
                c->setBufferedToImage (true);
        }
        e.taken = false;
    }
    picture = {};
    scratch = {};
    shown.clear();
}

std::vector<RevealLayer::Shown> RevealLayer::whatIsShown() const
{
    // One element per entry, deleted components included, so that index i means the same component
    // here and in entries.
    std::vector<Shown> now;
    now.reserve (entries.size());
    for (const auto& e : entries)
    {
        const auto* c = e.component.getComponent();
        now.push_back (
            { c != nullptr && e.taken && c->isVisible(), c != nullptr ? c->getBounds() : juce::Rectangle<int>() });
    }
    return now;
}

void RevealLayer::render (float scale)
{
    painted.clear();
    area = {};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto* c = entries[i].component.getComponent();
        // A visible mark implies a living component only while shown is fresh, so shown must be
        // updated right before render, as draw does.
        if (shown[i].visible && !c->getBounds().isEmpty())
        {
            painted.push_back (c);
            area = area.isEmpty() ? c->getBounds() : area.getUnion (c->getBounds());
        }
    }
    // JUCE paints children in index order, back to front; sorting the same way keeps overlaps
    // right whatever order setComponents was given.
    std::sort (painted.begin(), painted.end(),
               [this] (juce::Component* a, juce::Component* b)
               { return owner->getIndexOfChildComponent (a) < owner->getIndexOfChildComponent (b); });

    picture = {};
    pictureScale = scale;
    stale = false;
    dirty = {};
    if (area.isEmpty())
        return;

    ++renders;
    // Rounded up so that a partly covered edge pixel keeps its place: 101 units at scale 1.5 need
    // 152 pixels.
    picture = juce::Image (juce::Image::ARGB, (int)std::ceil ((float)area.getWidth() * scale),
                           (int)std::ceil ((float)area.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (picture);
    paintComponents (g, area);
}

// A component that repaints on its own (a sliding highlight) draws again only
// its own part, with what lies under and over it there.
void RevealLayer::renderPart (juce::Rectangle<int> part)
{
    part = part.getIntersection (area);
    dirty = {};
    if (part.isEmpty() || !picture.isValid())
        return;

    ++renders;
    // Rounded outwards to whole pixels: from 3 to 10 units at scale 1.5 is 4.5 to 15, so pixels 4
    // to 15 are redone.
    const auto pixels = ((part - area.getPosition()).toFloat() * pictureScale)
                            .getSmallestIntegerContainer()
                            .getIntersection (picture.getBounds());
    picture.clear (pixels);
    juce::Graphics g (picture);
    // Painting is held to the pixels just cleared; outside them, translucent content would be laid
    // over itself a second time.
    g.reduceClipRegion (pixels);
    paintComponents (g, part);
}

void RevealLayer::paintComponents (juce::Graphics& g, juce::Rectangle<int> part)
{
    // Moves the group's top left corner to pixel 0, 0 first and scales afterwards, so the picture
    // holds the area alone.
    g.addTransform (
        juce::AffineTransform::translation ((float)-area.getX(), (float)-area.getY()).scaled (pictureScale));
    const Quiet quietWhilePainting (*this);
    for (auto* c : painted)
    {
        if (!c->getBounds().intersects (part))
            continue;
        juce::Graphics::ScopedSaveState state (g);
        // Only the position is applied, not the component's transform, so the picture shows the
        // components at rest.
        g.setOrigin (c->getPosition());
        g.reduceClipRegion (c->getLocalBounds());
        const float a = restingAlpha != nullptr ? restingAlpha (*c) : 1.0f;
        // A transparency layer fades the component and its children as one, so overlapping parts
        // do not show through each other.
        if (a < 1.0f)
            g.beginTransparencyLayer (a);
        // Called directly, this goes past the cached image, so the SilentImage does not swallow
        // the painting. The true makes JUCE ignore the component's own alpha; restingAlpha stands
        // for it.
        c->paintEntireComponent (g, true);
        if (a < 1.0f)
            g.endTransparencyLayer();
    }
}

void RevealLayer::draw (juce::Graphics& g, float alpha, float offset)
{
    if (!engaged || owner == nullptr || alpha <= 0.0f)
        return;

    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    auto now = whatIsShown();
    // A change of visibility, bounds or scale can alter the picture's size, so it is rendered
    // whole; a mere repaint request redraws only the dirty part. After release shown is empty, so
    // it no longer matches a group with entries.
    if (stale || now != shown || std::abs (scale - pictureScale) > 1.0e-4f)
    {
        shown = std::move (now);
        render (scale);
    }
    else if (!dirty.isEmpty())
    {
        renderPart (dirty);
    }
    if (!picture.isValid())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    // From here on one unit is one device pixel, which the row blend needs; position and offset
    // are scaled up to match.
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    drawImageMovedDown (g, picture, { (float)area.getX() * scale, ((float)area.getY() + offset) * scale }, alpha,
                        scratch, blit);
}
} // namespace vantor4::glass
