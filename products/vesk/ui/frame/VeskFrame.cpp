/*
 * Places the face's parts by scaling design rectangles to the frame's width, and paints the
 * background behind them from one kept image. paintChassis() first brings that image up to date,
 * then copies its opaque rows, blends a part of it or draws it scaled, as the target allows.
 * layoutPlate() reads the public pointers and flags, so it has to run again after they change.
 * keyBehind() tells whether the pixels beneath a component come from that image alone, and its
 * answer carries the rebuild count so that it changes with the image.
 */
#include "products/vesk/ui/frame/VeskFrame.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/art/ArtStore.h"
#include "products/vesk/ui/library/LibraryView.h"
#include "shared/ui/SoftwareRendererState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vesk::ui::frame
{
namespace veskframe
{
// The tolerance keeps rounding noise in the pixel scale from forcing a new render.
bool nearlyEqualScale (float a, float b)
{
    return juce::approximatelyEqual (a, b);
}

// g.fillAll (colour) for an opaque colour into an ARGB target: the renderer
// fills the clip bounds, placed on whole device pixels, by setting each pixel
// of them within its clip rectangles. False (nothing drawn) for other targets.
bool setAllOpaque (juce::Graphics& g, juce::Colour colour)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region = vantor4::glass::rectangleClipOf (state);
    // A null region has to stand for a null state too, since only region is tested before state is
    // read.
    if (region == nullptr || !colour.isOpaque() || !state->image.isValid() ||
        state->image.getFormat() != juce::Image::ARGB || state->transform.isRotated)
        return false;
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    // Rows are written below as 32-bit values, so a pixel must take exactly four bytes.
    if (target.pixelStride != 4)
        return false;
    const auto bounds = g.getClipBounds();
    // The clip bounds are in the context's own coordinates, the clip rectangles in device pixels;
    // both must be in device pixels before they are intersected.
    const auto area = state->transform.isOnlyTranslated ? state->transform.translated (bounds)
                                                        : state->transform.transformed (bounds);
    const auto pixel = colour.getPixelARGB().getNativeARGB();
    for (const auto& r : region->clip)
    {
        // Cutting to the image's bounds keeps the raw row writes inside its memory.
        const auto part = r.getIntersection (area).getIntersection (state->image.getBounds());
        for (int y = part.getY(); y < part.getBottom(); ++y)
        {
            auto* row = reinterpret_cast<juce::uint32*> (target.getPixelPointer (part.getX(), y));
            std::fill (row, row + part.getWidth(), pixel);
        }
    }
    return true;
}

// g.drawImageAt of the cache's `area` (at its own place) into an RGB target at
// full opacity, moved by whole pixels and clipped to rectangles: an opaque
// pixel blended into RGB leaves just its colour bytes, so rows whose part is
// all opaque are copied. False (nothing drawn) unless every row's is.
bool copyOpaqueIntoRgb (juce::Graphics& g, const juce::Image& cache, const vantor4::glass::KeptOpaquePicture& kept,
                        juce::Rectangle<int> area)
{
    auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    const auto* region = vantor4::glass::rectangleClipOf (state);
    // Each test guards the byte copy: the formats fix the pixel layout, a pure translation maps
    // pixel to pixel, full alpha makes a blend equal a copy, and the kept picture must describe
    // this very cache because its opaque runs decide what may be copied.
    if (region == nullptr || !state->image.isValid() || state->image.getFormat() != juce::Image::RGB ||
        cache.getFormat() != juce::Image::ARGB || !state->transform.isOnlyTranslated ||
        state->fillType.colour.getAlpha() != 0xff || kept.picture().getPixelData() != cache.getPixelData())
        return false;
    // Device position minus offset gives the cache position: with an offset of 5, target column 25
    // reads cache column 20.
    const auto offset = state->transform.offset;
    const auto reach = (area.getIntersection (cache.getBounds()) + offset).getIntersection (state->image.getBounds());
    // Checks every row before the first write, so a false return leaves the target untouched and
    // the caller can blend the whole part instead.
    for (const auto& r : region->clip)
        if (const auto part = r.getIntersection (reach); !part.isEmpty())
            for (int y = part.getY(); y < part.getBottom(); ++y)
                if (!kept.opaqueRun (y - offset.y).contains ({ part.getX() - offset.x, part.getRight() - offset.x }))
                    return false;

    const juce::Image::BitmapData from (cache, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    // The copy loop steps 4 bytes in the source and 3 in the target; other layouts go back to the
    // caller.
    if (from.pixelStride != 4 || target.pixelStride != 3)
        return false;
    for (const auto& r : region->clip)
        if (const auto part = r.getIntersection (reach); !part.isEmpty())
            for (int y = part.getY(); y < part.getBottom(); ++y)
            {
                const auto* s = from.getPixelPointer (part.getX() - offset.x, y - offset.y);
                auto* d = target.getPixelPointer (part.getX(), y);
                for (int i = 0; i < part.getWidth(); ++i, s += 4, d += 3)
                    std::memcpy (d, s, 3); // PixelARGB's and PixelRGB's colour bytes lie in the same order
            }
    return true;
}
} // namespace veskframe

// Children added later lie in front, so the header is topmost of these. keyBehind() depends on
// this order too, as earlier siblings count as lying beneath.
VeskFrame::VeskFrame (VeskAudioProcessor& processor, VeskKeyboard& keyboard, TuningTag& tuningTag)
    : header (tuningTag), rail (processor), sill (processor), macroRow (processor), keyBed (keyboard),
      octaveCheek (keyboard), outCheek (processor)
{
    setName ("Vesk");
    // Promises JUCE that the frame covers its whole area, so nothing behind it is painted; the
    // chassis has to fill the bounds.
    setOpaque (true);
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{ &sill, &macroRow, &keyBed, &octaveCheek, &outCheek, &rail, &header })
        addAndMakeVisible (child);
}

VeskFrame::~VeskFrame()
{
    // Members are destroyed in reverse order of declaration, so without this chassisCache would
    // still hold its image when chassisMemory is destroyed.
    chassisCache = {};
}

void VeskFrame::resized()
{
    // Only the width sets the scale: a frame 1920 wide on the 1280 design gives 1.5, whatever its
    // height.
    scale = (float)getWidth() / (float)layout::kDesignWidth;
    const auto& face = layout::face();
    const juce::Point<int> origin;
    header.setBounds (layout::toLocal (face.header, origin, scale));
    rail.setBounds (layout::toLocal (face.rail, origin, scale));
    sill.setBounds (layout::toLocal (face.sill, origin, scale));
    macroRow.setBounds (layout::toLocal (face.macroRow, origin, scale));
    // Design pixels as well: the bed leaves 136 free on both sides of the 1280 width and ends at
    // 860, the design's lower edge.
    keyBed.setBounds (layout::toLocal ({ 136, 720, 1008, 140 }, origin, scale));
    octaveCheek.setBounds (layout::toLocal (face.octaveCheek, origin, scale));
    outCheek.setBounds (layout::toLocal (face.outCheek, origin, scale));
    // Comes last because it uses the new scale.
    layoutPlate();
}

// Without a current page the window takes its tall shape and the sill and macro row show, unless
// the library is open.
void VeskFrame::layoutPlate()
{
    const auto& face = layout::face();
    const bool shortWindow = currentPage != nullptr && currentPage->wantsShortWindow();
    const bool fills = currentPage != nullptr && currentPage->fillsPlate();
    const juce::Point<int> origin;

    if (windowSlot != nullptr)
    {
        windowSlot->setVisible (!fills && !libraryOpen);
        windowSlot->setBounds (layout::toLocal (shortWindow ? face.windowShort : face.windowTall, origin, scale));
    }
    sill.setVisible (!fills && !libraryOpen);
    macroRow.setVisible (!fills && !libraryOpen);
    // Only bounds are set for the library and the page; showing or hiding them is left to their
    // owner.
    if (libraryView != nullptr)
        libraryView->setBounds (layout::toLocal (face.plate, origin, scale));
    if (currentPage != nullptr)
        currentPage->setBounds (layout::toLocal (currentPage->glassBounds (face), origin, scale));
}

void VeskFrame::paint (juce::Graphics& g)
{
    paintChassis (g);
}

void VeskFrame::paintChassis (juce::Graphics& g)
{
    // Below one pixel per point the cache is still rendered at full size, and the context's
    // transform shrinks it.
    const float pixelScale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    updateChassisCache (pixelScale);
    if (chassisCache.isNull() || g.getClipBounds().isEmpty())
        return;
    // Image drawing takes its alpha from the current fill, and copyOpaqueIntoRgb() refuses less
    // than full alpha, so this must precede both.
    g.setOpacity (1.0f);
    if (cachePixelScale == 1.0f)
    {
        // A picture in another format and much smaller than the chassis (a
        // control's) blends its part straight from the cache, as a copy of the
        // whole in its format would give it.
        const auto area = g.getClipBounds().getIntersection (chassisCache.getBounds());
        const auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
        // The part must be smaller than a quarter of the cache. For a 1280 x 860 cache of
        // 1,100,800 pixels that means fewer than 275,200; a 104 x 22 chip has 2,288. The 64-bit
        // products cannot overflow at such sizes.
        if (state != nullptr && state->transform.isOnlyTranslated && state->image.isValid() &&
            state->image.getFormat() != chassisCache.getFormat() &&
            4 * (juce::int64)area.getWidth() * area.getHeight() <
                (juce::int64)chassisCache.getWidth() * chassisCache.getHeight())
        {
            if (!area.isEmpty() && !veskframe::copyOpaqueIntoRgb (g, chassisCache, chassisKept, area))
                g.drawImageAt (chassisCache.getClippedImage (area), area.getX(), area.getY());
            return;
        }
        // At one pixel per point its opaque runs are copied rather than blended.
        if (chassisKept.drawAt (g, 0, 0))
            return;
    }
    // Undoes the cache's pixel scale: an image rendered at 2 is drawn at 0.5 to fill the frame's
    // own units.
    g.drawImageTransformed (chassisCache, juce::AffineTransform::scale (1.0f / cachePixelScale));
}

// Zero means that no key can be given. Otherwise the upper 32 bits hold the rebuild count, bits 16
// to 31 x and the low 16 bits y: rebuild 2 at (136, 720) gives 2 << 32 | 136 << 16 | 720. A valid
// cache has a count of at least 1, so a real key isn't mistaken for zero.
juce::uint64 VeskFrame::keyBehind (const juce::Component& component) const
{
    if (chassisCache.isNull() || cachePixelScale != 1.0f || cacheWidth != getWidth() || cacheHeight != getHeight())
        return 0;
    const auto area = getLocalArea (&component, component.getLocalBounds());
    // Being inside the frame rules out negative coordinates, and the 0x10000 limit keeps x and y
    // from running into each other's bits.
    if (!getLocalBounds().contains (area) || area.getX() >= 0x10000 || area.getY() >= 0x10000)
        return 0;

    // Whatever the component's parents and earlier siblings draw would lie beneath it too.
    for (const auto* c = &component; c != this; c = c->getParentComponent())
    {
        const auto* parent = c->getParentComponent();
        const bool paintsNothing =
            parent == windowSlot || (parent == currentPage && currentPage != nullptr && currentPage->paintsNothing());
        // A null parent means the component isn't inside this frame. The test is needed on its own
        // because a null windowSlot would equal a null parent above.
        if (parent == nullptr || (parent != this && !paintsNothing))
            return 0;
        const auto within = parent->getLocalArea (this, area);
        // Children paint in list order, so the ones before c lie beneath it; the walk stops at c
        // because later ones lie above.
        for (const auto* sibling : parent->getChildren())
        {
            if (sibling == c)
                break;
            if (sibling->isVisible() && sibling->getBounds().intersects (within))
                return 0;
        }
    }
    for (int y = area.getY(); y < area.getBottom(); ++y)
        if (!chassisKept.opaqueRun (y).contains ({ area.getX(), area.getRight() }))
            return 0;
    return (juce::uint64) (juce::uint32)rebuilds << 32 | (juce::uint64) (juce::uint32)area.getX() << 16 |
           (juce::uint64) (juce::uint32)area.getY();
}

void VeskFrame::updateChassisCache (float p)
{
    if (chassisCache.isValid() && cacheWidth == getWidth() && cacheHeight == getHeight() &&
        veskframe::nearlyEqualScale (cachePixelScale, p))
        return;

    // Set before drawing, because drawChassis() takes its size from these fields and not from the
    // component.
    cacheWidth = getWidth();
    cacheHeight = getHeight();
    cachePixelScale = p;
    // Rounding up covers a partly filled last pixel: 1025 points at 1.25 are 1281.25, so 1282
    // pixels. The minimum of 1 keeps an empty frame from asking for an empty image.
    const int w = std::max (1, (int)std::ceil ((double)cacheWidth * p));
    const int h = std::max (1, (int)std::ceil ((double)cacheHeight * p));
    // Both references to the old image are dropped before chassisMemory is asked for the next one,
    // so the frame no longer shares its pixels.
    chassisCache = {};
    chassisKept.setPicture ({});
    auto image = chassisMemory.image (juce::Image::ARGB, w, h);
    {
        // The inner scope ends the Graphics before the image is handed on, so drawing is finished
        // by then.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (p));
        drawChassis (g, true);
    }
    chassisCache = image;
    chassisKept.setPicture (image);
    // Makes keys that keyBehind() gave for the old image differ from new ones.
    ++rebuilds;
}

void VeskFrame::drawChassis (juce::Graphics& g)
{
    drawChassis (g, false);
}

// The artwork, when it can be drawn, is the whole chassis; otherwise a plain fill and rules stand
// in for it.
void VeskFrame::drawChassis (juce::Graphics& g, bool setPixels)
{
    const auto w = (float)cacheWidth, h = (float)cacheHeight;
    if (art::drawImage (g, "chassis_static", { 0.0f, 0.0f, w, h }))
        return;

    const auto& face = layout::face();
    const float s = w / (float)layout::kDesignWidth;
    // Falls back to fillAll() when direct writing is not asked for or setAllOpaque() has drawn
    // nothing.
    if (!setPixels || !veskframe::setAllOpaque (g, juce::Colour (palette::chassis)))
        g.fillAll (juce::Colour (palette::chassis));
    chassis::drawRule (g, s, w, face.header.getBottom());
    chassis::drawRule (g, s, w, face.railRuleY + 1);
    chassis::drawRule (g, s, w, face.strip.getY());

    auto* store = art::Store::getInstance();
    // If the store has the artwork but it was not drawn above, the fill and the three rules are
    // all that is painted; the panel rule is left out.
    if (store != nullptr && store->hasArt ("chassis_static"))
        return;
    const int x = juce::roundToInt ((float)face.panelRule.getX() * scale);
    const int y = juce::roundToInt ((float)face.panelRule.getY() * scale);
    // Subtracting the rounded left edge from the rounded right edge puts both ends on whole units,
    // which rounding the width by itself would not ensure.
    const int width = std::max (1, juce::roundToInt ((float)face.panelRule.getRight() * scale) - x);
    // The dark line never gets thinner than one unit; at scale 1.5 it is 1.5 thick, and the light
    // line starts right under it.
    const float thick = std::max (1.0f, scale);
    g.setColour (juce::Colour (palette::pitch));
    g.fillRect ((float)x, (float)y, (float)width, thick);
    g.setColour (juce::Colour (palette::ruleLight));
    g.fillRect ((float)x, (float)y + thick, (float)width, 1.0f);
}
} // namespace vesk::ui::frame
