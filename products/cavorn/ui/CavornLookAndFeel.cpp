/*
 * Draws the product's rotary knobs and slider labels on top of the shared glass look. A slider's
 * utility property selects between the compact knob drawn here and the base class's knob with an
 * added hover ring. Knobs at rest go through a kept picture, while hovered, focused or disabled
 * ones are drawn directly because their look depends on more than the picture's key. Pointer state
 * is read from the desktop's mouse sources at paint time, so it is current for each repaint.
 */
#include "CavornLookAndFeel.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/OptionalTransparencyLayer.h"

#include <cmath>

namespace cavorn::ui
{
namespace
{
// Some pointer rests on the component (or, with children, inside it) and is a
// mouse or a dragging touch.
bool pointerOver (const juce::Component& c, bool includeChildren)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* under = source.getComponentUnderMouse();
        if (under == nullptr)
            continue;
        const bool over = under == &c || (includeChildren && c.isParentOf (under));
        if (over && (source.isDragging() || !source.isTouch()))
            return true;
    }
    return false;
}

bool buttonHeldOver (const juce::Component& c)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* under = source.getComponentUnderMouse();
        // isDragging is true while a button is down, even before the pointer moves, so a plain
        // press already counts.
        if (under != nullptr && source.isDragging() && (under == &c || c.isParentOf (under)))
            return true;
    }
    return false;
}

void strokeIfDrawn (juce::Graphics& g, const juce::Path& p, float thickness)
{
    if (!p.isEmpty())
        g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

// A slider without the property counts as a main knob.
bool isUtilityKnob (const juce::Component& slider)
{
    return (bool)slider.getProperties().getWithDefault (CavornLookAndFeel::utilityProperty, false);
}

CavornLookAndFeel::CavornLookAndFeel() = default;
CavornLookAndFeel::~CavornLookAndFeel() = default;

// Centres the largest circle that fits after a 2 pixel margin on each side. A 60 by 60 box at the
// origin gives diameter 56, centre 30, track radius 27 and body size 40 (56 * 0.72 = 40.32). A 20
// by 20 box would give a body of 12, so the floor of 16 applies.
CavornLookAndFeel::UtilityGeometry CavornLookAndFeel::utilityGeometry (int x, int y, int width, int height) noexcept
{
    const float w = (float)std::max (width - 4, 0);
    const float h = (float)std::max (height - 4, 0);
    UtilityGeometry geo;
    geo.diameter = std::min (w, h);
    geo.cx = (float)x + 2.0f + w / 2.0f;
    geo.cy = (float)y + 2.0f + h / 2.0f;
    geo.radius = geo.diameter / 2.0f - 1.0f;
    geo.bodySize = std::max (16, (int)std::nearbyint (geo.diameter * 0.72f));
    return geo;
}

void CavornLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                          float start, float end, juce::Slider& slider)
{
    if (isUtilityKnob (slider))
    {
        // The kept picture's key holds box, position, angles, accent colours and style, but not
        // dimming or the focus and hover ring. A knob showing one of those must bypass it, or the
        // ring could be stored and shown again at rest.
        if (slider.isEnabled() && !slider.hasKeyboardFocus (true) && !pointerOver (slider, false))
            drawKeptKnob (g, { x, y, width, height }, pos, start, end, 1,
                          [&] (juce::Graphics& kg)
                          { drawUtilityKnob (kg, x, y, width, height, pos, start, end, slider); });
        else
            drawUtilityKnob (g, x, y, width, height, pos, start, end, slider);
        return;
    }

    const bool hovered = slider.isEnabled() && pointerOver (slider, true);
    if (slider.isEnabled() && !hovered && !slider.hasKeyboardFocus (true) && !slider.isMouseOverOrDragging())
    {
        drawKeptKnob (g, { x, y, width, height }, pos, start, end, 0,
                      [&] (juce::Graphics& kg)
                      { GlassLookAndFeel::drawRotarySlider (kg, x, y, width, height, pos, start, end, slider); });
        return;
    }

    if (hovered)
    {
        const float w = (float)std::max (width - 12, 0);
        const float h = (float)std::max (height - 12, 0);
        const float d = std::min (w, h);
        // The ring is 5 pixels smaller than the knob area and shares its centre: a 112 pixel
        // square box gives d = 100, e = 95 and left = x + 8.5. It is drawn first, so the base knob
        // lies over it.
        const float e = d - 5.0f;
        const float left = (float)x + 6.0f + (w - d) / 2.0f + d / 2.0f - e / 2.0f;
        const float top = (float)y + 6.0f + (h - d) / 2.0f + d / 2.0f - e / 2.0f;
        g.setColour (accent.withAlpha ((juce::uint8)0x0a));
        g.drawEllipse (left, top, e, e, 6.3f);
    }

    GlassLookAndFeel::drawRotarySlider (g, x, y, width, height, pos, start, end, slider);
}

void CavornLookAndFeel::drawKeptKnob (juce::Graphics& g, juce::Rectangle<int> box, float pos, float start, float end,
                                      int style, const std::function<void (juce::Graphics&)>& drawKnob)
{
    // Kept only while the faces are (off: every part drawn anew).
    if (!faceKeep.isKept())
    {
        drawKnob (g);
        return;
    }
    // The style number keeps a utility knob (1) and a main knob (0) with otherwise equal keys from
    // sharing a picture.
    knobKeep.draw (g, { box, pos, start, end, accent.getARGB(), accentLight.getARGB(), style }, drawKnob);
}

void CavornLookAndFeel::drawUtilityKnob (juce::Graphics& g, int x, int y, int width, int height, float pos, float start,
                                         float end, juce::Slider& slider)
{
    juce::Graphics::ScopedSaveState save (g);

    const bool dimmed = !slider.isEnabled();
    if (dimmed)
        g.beginTransparencyLayer (0.38f);
    // Declared after save, so it is destroyed first, while the saved graphics state is still in
    // force. The layer fades the knob as a whole, so overlapping parts do not show through one
    // another.
    const vantor4::glass::OptionalTransparencyLayer layer (&g, dimmed);

    const auto geo = utilityGeometry (x, y, width, height);
    const float cx = geo.cx, cy = geo.cy, r = geo.radius, d = geo.diameter;
    const int s = geo.bodySize;
    const float k = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    // The body and track: from a kept face where one lands on whole pixels.
    const auto bodyAndTrack = [&] (juce::Graphics& fg, const juce::Image& body, float fx, float fy)
    {
        if (body.isValid())
        {
            // Image pixels are divided by the scale to get drawing units, so an 80 pixel image at
            // scale 2 covers 40.
            const float bw = (float)body.getWidth() / k;
            const float bh = (float)body.getHeight() / k;
            drawKnobBodyImage (fg, body, { fx - bw / 2.0f, fy - bh / 2.0f, bw, bh });
        }
        juce::Path track;
        track.addCentredArc (fx, fy, r, r, 0.0f, start, end, true);
        fg.setColour (juce::Colour (utilityTrack));
        strokeIfDrawn (fg, track, 1.3f);
    };
    if (!g.getClipBounds().isEmpty())
    {
        const juce::Image body = knobImage (s, k);
        // The face is laid out from the origin, not from x and y, so its picture does not depend
        // on where the knob sits.
        const auto local = utilityGeometry (0, 0, width, height);
        const auto bodyArea = juce::Rectangle<float> ((float)body.getWidth(), (float)body.getHeight())
                                  .withCentre ({ local.cx, local.cy });
        // The body image can be larger than the knob's box, so the area is widened to hold both
        // and its edge is not cut off.
        const auto reach = juce::Rectangle<int> (0, 0, width, height).getUnion (bodyArea.getSmallestIntegerContainer());
        const bool kept =
            k == 1.0f && faceKeep.draw (g, { x, y, width, height }, { width, height, start, end, 1 }, body, reach,
                                        [&] (juce::Graphics& fg) { bodyAndTrack (fg, body, local.cx, local.cy); });
        if (!kept)
            bodyAndTrack (g, body, cx, cy);
    }

    // Maps the slider position to an angle clockwise from twelve o'clock, which is why the pointer
    // below uses sin for x and minus cos for y. From -2 to 2, position 0.75 gives 1.
    const float a = start + pos * (end - start);
    if (drawsValueArc (pos))
    {
        juce::Path value;
        value.addCentredArc (cx, cy, r, r, 0.0f, start, a, true);
        g.setColour (accent.withAlpha ((juce::uint8)0x29));
        strokeIfDrawn (g, value, 4.0f);
        g.setColour (accent);
        strokeIfDrawn (g, value, 1.8f);
    }

    const float q = (float)s * 0.5f;
    g.setColour (juce::Colour (ink));
    g.drawLine (cx + std::sin (a) * q * 0.45f, cy - std::cos (a) * q * 0.45f, cx + std::sin (a) * q * 0.84f,
                cy - std::cos (a) * q * 0.84f, 1.5f);

    float ringAlpha = 0.0f;
    // Focus is tested first, so a knob that is both focused and hovered gets the stronger ring.
    if (slider.hasKeyboardFocus (true))
        ringAlpha = 0.65f;
    else if (pointerOver (slider, false))
        ringAlpha = 0.25f;

    if (ringAlpha > 0.0f)
    {
        g.setColour (juce::Colour (ink).withAlpha (ringAlpha));
        g.drawEllipse (cx - (d + 1.0f) / 2.0f, cy - (d + 1.0f) / 2.0f, d + 1.0f, d + 1.0f, 1.0f);
    }
}

void CavornLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A slider's value text is a child label of the slider. For a label with another parent the
    // cast gives null, and the base class draws it.
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    if (slider != nullptr && label.isEnabled() && slider->isEnabled() && !label.isBeingEdited() &&
        buttonHeldOver (*slider))
    {
        g.setColour (juce::Colour (draggedLabel));
        g.setFont (vantor4::glass::makeFont (13.5f, true));
        g.drawFittedText (label.getText(), juce::Rectangle<int> (0, 0, label.getWidth(), label.getHeight()),
                          label.getJustificationType(), 1);
        return;
    }

    GlassLookAndFeel::drawLabel (g, label);
}
} // namespace cavorn::ui
