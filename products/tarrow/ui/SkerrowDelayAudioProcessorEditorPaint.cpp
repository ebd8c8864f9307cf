/*
 * Paints the editor's fixed background and the floating bar. The window's paint takes its geometry
 * from layout and its fade from reveal, drawing the header first and the lower strip after it. The
 * bar renders shadow and body once into an image of physical pixels and reuses it until its size
 * or scale changes. At scale 1 a wide bar gets its shadow from two exactly drawn ends with one
 * column repeated between them; otherwise the whole shadow is drawn.
 */
#include "products/tarrow/ui/SkerrowDelayAudioProcessorEditor.h"

#include "products/tarrow/ui/RevealBuffer.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/PathShadow.h"
#include "shared/ui/editor/BackdropPainters.h"
#include "shared/ui/editor/BrandMark.h"

#include <algorithm>

namespace
{
const juce::Colour windowColour (0xff050608), panelColour (0xff0b0d11), dimText (0xff79818c), rule (0xff272c35);

// Only the upper end is capped, so factor must not be negative. 0.55 gives 140, and anything above
// 1 gives 255.
juce::uint8 alphaOf (float factor)
{
    return (juce::uint8)juce::jmin (255, juce::roundToInt (255.0f * factor));
}
} // namespace

void SkerrowDelayAudioProcessorEditor::paint (juce::Graphics& g)
{
    // itemOffset returns a shift and writes the opacity through its second argument. The lower
    // strip's shift is dropped, so the strip fades in place while the header also moves.
    float headerOpacity = 1.0f, lowerOpacity = 1.0f;
    const float headerOffset = reveal.itemOffset (0, headerOpacity);
    reveal.itemOffset (2, lowerOpacity);
    const int W = getWidth();

    g.fillAll (windowColour);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, headerOffset));
        g.setColour (panelColour.brighter (0.02f).withAlpha (alphaOf (headerOpacity)));
        g.fillRect (layout.header);

        const auto& mark = vantor4::glass::brandMarkImage();
        if (mark.isValid())
        {
            // The mark is at most 22 high and centred on the control row, which starts at y = 9:
            // with a control height of 30 the box begins at 9 + 4 = 13.
            const float h = (float)juce::jmin (layout.controlHeight, 22);
            const juce::Rectangle<float> box (14.0f, 9.0f + ((float)layout.controlHeight - h) / 2.0f, h * 3.4375f, h);
            const float scale =
                juce::jmin (box.getWidth() / (float)mark.getWidth(), box.getHeight() / (float)mark.getHeight());
            const float iw = mark.getWidth() * scale, ih = mark.getHeight() * scale;
            g.setOpacity (headerOpacity);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (mark, { box.getX(), box.getCentreY() - ih / 2.0f, iw, ih });
        }

        g.setColour (dimText.withAlpha (alphaOf (headerOpacity)));
        g.setFont (vantor4::glass::makeKernedFont (layout.titleFontHeight, layout.titleKerning, true));
        g.drawText ("TARROW", layout.title, juce::Justification::centredLeft, false);
    }

    // Drawn after the header's saved state is restored, so this line fades with the header but
    // does not move with it.
    g.setColour (rule.withAlpha (alphaOf (headerOpacity)));
    g.fillRect (0, layout.header.getBottom(), W, 1);

    g.setColour (panelColour.brighter (0.02f).withAlpha (alphaOf (lowerOpacity)));
    g.fillRect (layout.strip);
    g.setColour (rule.withAlpha (alphaOf (lowerOpacity)));
    g.fillRect (0, layout.strip.getY(), W, 1);

    static constexpr const char* titles[] = { "GROOVE", "DUCK", "MIX", "OUT" };
    const auto sectionFont = vantor4::glass::makeKernedFont (8.5f, 0.18f, true);
    g.setFont (sectionFont);
    // titles is indexed by section, so layout.sections must not hold more than four.
    for (size_t i = 0; i < layout.sections.size(); ++i)
    {
        const auto r = layout.sections[i].toFloat();
        if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
            continue;
        const float titleWidth = sectionFont.getStringWidthFloat (titles[i]);
        g.setColour (dimText.withAlpha (alphaOf (lowerOpacity * 0.95f)));
        g.drawText (
            titles[i],
            juce::Rectangle<float> (r.getX() + 2.0f, r.getY(), juce::jmax (r.getWidth() - 2.0f, 0.0f), r.getHeight()),
            juce::Justification::centredLeft, true);
        // The rule fills what the title leaves free: a section at x = 100, 120 wide, with a 40
        // wide title gets a rule from 150 to 216. Where the title takes all the room there is
        // none.
        const float from = r.getX() + 2.0f + titleWidth + 8.0f, to = r.getRight() - 4.0f;
        if (to > from)
        {
            g.setColour (rule.withAlpha (alphaOf (lowerOpacity * 0.55f)));
            g.fillRect (from, r.getY() + r.getHeight() / 2.0f + 0.5f, to - from, 1.0f);
        }
    }
    g.setColour (rule.withAlpha (alphaOf (lowerOpacity * 0.5f)));
    // A position of 0 or less means no separator. The lines start 12 below the strip's top and end
    // 8 above its bottom.
    for (const int x : layout.separators)
        if (x > 0)
            g.fillRect (x, layout.strip.getY() + 12, 1, layout.strip.getHeight() - 20);
}

SkerrowDelayAudioProcessorEditor::FloatingBar::FloatingBar()
{
    // Clicks pass through the bar itself but still reach its child components.
    setInterceptsMouseClicks (false, true);
    setCachedComponentImage (new skerrowui::RevealBuffer (*this));
}

SkerrowDelayAudioProcessorEditor::FloatingBar::~FloatingBar() = default;

void SkerrowDelayAudioProcessorEditor::FloatingBar::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = juce::roundToInt ((float)getWidth() * scale), h = juce::roundToInt ((float)getHeight() * scale);
    if (w <= 0 || h <= 0)
        return;
    // Size and scale are the whole cache key, so anything else that changes the bar's look must
    // also reset face. A 400 x 48 bar at scale 1.5 keeps a 600 x 72 image.
    if (face.getWidth() != w || face.getHeight() != h || faceScale != scale)
    {
        face = juce::Image (juce::Image::ARGB, w, h, true);
        faceScale = scale;
        juce::Graphics fg (face);
        if (scale != 1.0f)
            fg.addTransform (juce::AffineTransform::scale (scale));
        // paintShadowByEnds returns false before it has drawn anything, so paintFace then starts
        // on a clear image and the shadow is not laid down twice.
        if (scale == 1.0f && paintShadowByEnds (face))
            paintBody (fg);
        else
            paintFace (fg);
    }
    if (scale == 1.0f)
        vantor4::glass::drawLayerAt (g, face, 0, 0); // drawImageAt's pixels, blended by rows where it can be
    else
        g.drawImageTransformed (face, juce::AffineTransform::scale (1.0f / scale));
}

namespace
{
juce::Path barOutline (const juce::Component& bar)
{
    // The half-pixel inset keeps the 1 px outline stroke inside the component's bounds.
    const float c = (float)juce::jmax (bar.getWidth() - 1, 0), d = (float)juce::jmax (bar.getHeight() - 1, 0);
    juce::Path path;
    path.addRoundedRectangle (0.5f, 0.5f, c, d, 16.0f);
    return path;
}

// The radius of 22 here and the corner of 16 in barOutline are repeated as numbers in
// paintShadowByEnds; change them together.
const juce::DropShadow barShadow (juce::Colours::black.withAlpha ((juce::uint8)140), 22, { 0, 8 });
} // namespace

void SkerrowDelayAudioProcessorEditor::FloatingBar::paintFace (juce::Graphics& g) const
{
    paintShadow (g);
    paintBody (g);
}

void SkerrowDelayAudioProcessorEditor::FloatingBar::paintShadow (juce::Graphics& g) const
{
    vantor4::glass::drawShadowForPath (g, barShadow, barOutline (*this));
}

bool SkerrowDelayAudioProcessorEditor::FloatingBar::paintShadowByEnds (juce::Image& face) const
{
    // Each column of the shadow's mask blurs from the columns within twice
    // its radius, and its mask reaches its radius past the clip: drawn through
    // a clip of `end` columns at each end, the columns within `kept` of each
    // end come out exact. Between the corners' reach every column is the same
    // one (the straight edges), copied from the last exact one.
    constexpr int kept = 16 + 1 + 4 * 22, end = kept + 2 * 22;
    // With kept = 105 and end = 149, the bar must be at least 298 wide, so the two clips cannot
    // overlap and blend the shadow twice. The image must match the component pixel for pixel, and
    // the row copy below needs 32-bit ARGB pixels.
    const int w = face.getWidth(), h = face.getHeight();
    if (w < 2 * end || w != getWidth() || h != getHeight() || face.getFormat() != juce::Image::ARGB)
        return false;
    for (const int x : { 0, w - end })
    {
        juce::Graphics g (face);
        g.reduceClipRegion (x, 0, end, h);
        // The body's opaque fill replaces the shadow two pixels in from its
        // rim and corners.
        g.excludeClipRegion ({ 18, 2, w - 36, h - 4 });
        if (h > 36)
            g.excludeClipRegion ({ 2, 18, w - 4, h - 36 });
        paintShadow (g);
    }
    const juce::Image::BitmapData data (face, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < h; ++y)
    {
        auto* row = reinterpret_cast<juce::uint32*> (data.getLinePointer (y));
        // For a width of 400, columns 105 to 294 take the value of column 104, and the outer 105
        // at each end stay as drawn.
        std::fill (row + kept, row + w - kept, row[kept - 1]);
    }
    return true;
}

void SkerrowDelayAudioProcessorEditor::FloatingBar::paintBody (juce::Graphics& g) const
{
    const float c = (float)juce::jmax (getWidth() - 1, 0), d = (float)juce::jmax (getHeight() - 1, 0);
    const auto path = barOutline (*this);
    g.setColour (juce::Colour (0xff14161c));
    g.fillPath (path);
    {
        juce::Graphics::ScopedSaveState state (g);
        // Keeps the grain and edge lines inside the rounded corners. The outline is stroked after
        // this state is restored, or its outer half would be cut off.
        g.reduceClipRegion (path);
        vantor4::glass::paintGrain (g, { 0.5f, 0.5f, c, d }, 0.008f);
        const float x0 = 11.7f, x1 = c + 0.5f - 11.2f;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)20));
        g.drawLine (x0, 1.8f, x1, 1.8f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)8));
        g.drawLine (x0, 2.8f, x1, 2.8f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)46));
        g.drawLine (x0, d - 1.0f, x1, d - 1.0f, 1.0f);
    }
    g.setColour (juce::Colour (0xff272c35).withAlpha ((juce::uint8)230));
    g.strokePath (path, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colour (0xff272c35).withAlpha ((juce::uint8)178));
    // The middle divider: a bar 401 wide and 48 high has it at x = 200.5, from y = 14.5 to 33.5.
    g.drawLine (c / 2.0f + 0.5f, 14.5f, c / 2.0f + 0.5f, d + 0.5f - 14.0f, 1.0f);
}
