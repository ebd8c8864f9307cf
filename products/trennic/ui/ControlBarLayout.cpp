/*
 * Lays out the plate's controls for the equaliser or the dynamics page, paints the plate behind
 * them and turns presses on it into a drag. Positions are written in unscaled plate units and
 * multiplied by scale, so layOut has to run again after a change of scale, page or band. Painting
 * keeps a picture of the plate and redraws it only when size, scale or page differ, while
 * coveredArea splits it into parts to copy and parts to blend. A drag does not move the plate
 * here: it only hands a wanted position to onDragTo.
 */
#include "products/trennic/ui/ControlBar.h"
#include "products/trennic/ui/Palette.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/OpaqueImageCopy.h"

// The plate's layout per page, its painting, the plate drag and the checks the editor asks before moving it.
namespace corla::ui
{
using vantor4::glass::makeFont;

namespace
{
// Each of the four numbers is rounded on its own, so a right or bottom edge can land a pixel away
// from where the scaled sum would fall. At scale 1.5, x 65 and w 33 become 98 and 50, which ends
// at 148, though 98 units scale to 147.
juce::Rectangle<int> scaled (float s, int x, int y, int w, int h)
{
    return { juce::roundToInt ((float)x * s), juce::roundToInt ((float)y * s), juce::roundToInt ((float)w * s),
             juce::roundToInt ((float)h * s) };
}
} // namespace

// Centres a square slider of the given size in a column, with the caption 13 units above it. The
// value sits at y 104 whatever top is, so values line up under knobs of different sizes. Column 88
// of width 72 with size 66 puts the slider at 91 and the value from 86 to 162.
void ControlBar::placeKnob (Knob& k, int x, int width, int top, int size, bool visible)
{
    k.caption.setVisible (visible);
    k.slider.setVisible (visible);
    k.value.setVisible (visible);
    k.caption.setJustificationType (juce::Justification::centred);
    k.caption.setBounds (scaled (scale, x, top - 13, width, 12));
    // The half unit is kept until after scaling: width 73 and size 66 leave 3.5 on each side, so x
    // 20 gives 23.5, which is exactly 47 at scale 2.
    const float left = (float)x + (float)(width - size) / 2.0f;
    k.slider.setBounds (juce::roundToInt (left * scale), juce::roundToInt ((float)top * scale),
                        juce::roundToInt ((float)size * scale), juce::roundToInt ((float)size * scale));
    k.slider.setColour (juce::Slider::rotarySliderFillColourId, bandAccent());
    k.value.setJustificationType (juce::Justification::centred);
    k.value.setBounds (scaled (scale, x - 2, 104, width + 4, 22));
}

void ControlBar::enableKnob (Knob& k, bool enabled)
{
    k.slider.setEnabled (enabled);
    k.value.setEnabled (enabled);
    k.caption.setEnabled (enabled);
}

void ControlBar::resized()
{
    layOut();
}

// Runs from general to special: later lines overwrite bounds, visibility and enablement that
// placeKnob and the loop have set, so the order of the steps matters. It may be run at any time,
// since every pass starts again from the ordinary knob layout.
void ControlBar::layOut()
{
    const float s = scale;
    const bool eq = !dynamicsPage;
    bandLabel.setText ("BAND " + juce::String (activeBandsBefore() + 1), juce::dontSendNotification);
    bandLabel.setFont (makeFont (10.0f * s, true));
    bandLabel.setBounds (scaled (s, 12, 7, 49, 16));
    onButton.setBounds (scaled (s, 65, 6, 33, 18));
    // These two buttons change rows with the page: bottom row on the equaliser page, header on the
    // dynamics page, where the lower knobs need the room.
    soloButton.setBounds (eq ? scaled (s, 15, 90, 50, 20) : scaled (s, 251, 6, 44, 18));
    dynButton.setBounds (eq ? scaled (s, 335, 90, 76, 20) : scaled (s, 103, 6, 76, 18));
    closeButton.setBounds (scaled (s, 393, 5, 18, 18));
    dynamicsTab.setBounds (scaled (s, 358, 6, 29, 18));
    eqTab.setBounds (scaled (s, 331, 6, 24, 18));
    if (dynamicsTab.getButtonText() != "DYN")
        dynamicsTab.setButtonText ("DYN");
    // Set without notification, so that showing the current page on the tabs does not run their
    // listeners as a click would.
    eqTab.setToggleState (!dynamicsPage, juce::dontSendNotification);
    dynamicsTab.setToggleState (dynamicsPage, juce::dontSendNotification);

    // A negative band means that none is selected. Knobs and selectors are then hidden, while the
    // header is still placed.
    const bool shown = band >= 0;
    placeKnob (knobs[freqKnob], 88, 72, 37, 66, shown && eq);
    placeKnob (knobs[gainKnob], 167, 82, 25, 80, shown && eq);
    // The gain knob starts higher than its neighbours, at 25, so placeKnob leaves its caption at
    // 12 to 24. This moves it to 10 to 21, and has to come after placeKnob.
    knobs[gainKnob].caption.setBounds (scaled (s, 167, 10, 82, 11));
    placeKnob (knobs[widthKnob], 256, 72, 37, 66, shown && eq);

    shapeSelector->setBounds (scaled (s, 12, 38, 61, 44));
    channelSelector->setBounds (scaled (s, 342, 38, 62, 44));
    shapeSelector->setVisible (shown && eq);
    channelSelector->setVisible (shown && eq);

    // Four columns 101 units apart, at x 20, 121, 222 and 323, the last ending at 396. The knob
    // indices from thresholdKnob on must stay consecutive for this.
    for (int n = 0; n < 4; ++n)
    {
        auto& k = knobs[(size_t)(thresholdKnob + n)];
        // Ring mode is cleared on every pass and set again below only if it applies. A property
        // left on would keep the slider's hitTest answering for the ring alone after a page
        // change.
        k.slider.getProperties().set ("trennicRangeRing", false);
        k.slider.setTooltip (k.value.getTooltip());
        placeKnob (k, 20 + 101 * n, 73, 37, 66, shown && !eq);
        enableKnob (k, dynamicsOn);
    }
    if (!shown)
        return;

    // Asked only after the early return above, so bandHasGain is not called from here without a
    // selected band.
    const bool hasGain = bandHasGain();
    enableKnob (knobs[gainKnob], hasGain);
    if (!eq)
    {
        // Narrows what the loop above allowed: with dynamics on, a band without gain still has
        // these knobs disabled.
        for (int i = thresholdKnob; i <= releaseKnob; ++i)
            enableKnob (knobs[(size_t)i], dynamicsOn && hasGain);
        return;
    }
    // With dynamics off the ring stays hidden, as the loop above left it.
    if (!dynamicsOn)
        return;

    // On the equaliser page the range slider becomes a ring around the gain knob. Its 90 unit
    // square at 163, 20 and the knob's 80 unit square at 168, 25 share the centre 208, 65, so
    // moving one means moving the other. The ring's hitTest leaves the middle to the gain knob.
    auto& ring = knobs[rangeKnob];
    ring.slider.getProperties().set ("trennicRangeRing", true);
    ring.slider.setBounds (scaled (s, 163, 20, 90, 90));
    ring.slider.setVisible (hasGain);
    ring.slider.setEnabled (hasGain);
    ring.slider.setTooltip ("Dynamic range ring. Drag or wheel to set the permitted boost or cut; Shift is fine. Click "
                            "the range value below DYN for exact entry.");
    // The value leaves its usual place for the spot under the DYN button. Without gain it stays
    // visible but disabled, while the ring itself is hidden.
    ring.value.setBounds (scaled (s, 335, 108, 78, 18));
    ring.value.setVisible (true);
    ring.value.setEnabled (hasGain);
    ring.caption.setVisible (false);
}

// The floor of 0.05 is applied before the comparison, so zero or negative scales count as the same
// small one and repeating them does no work. The labels and selectors hold their own copy of the
// scale, which must be updated along with this one.
void ControlBar::setUiScale (float s)
{
    const float next = juce::jmax (s, 0.05f);
    if (juce::approximatelyEqual (next, scale))
        return;
    scale = next;
    for (auto& k : knobs)
    {
        k.value.setFont (makeFont (14.0f * scale, true));
        k.value.scale = scale;
        k.caption.setFont (makeFont (10.0f * scale, false).withExtraKerningFactor (0.06f));
    }
    shapeSelector->scale = scale;
    channelSelector->scale = scale;
    // Called directly because a new scale need not bring a new size, and without one JUCE would
    // not call it.
    resized();
    repaint();
}

void ControlBar::paint (juce::Graphics& g)
{
    // At one pixel per unit the plate is kept as a picture: its opaque middle
    // copied, the chamfered rim around it blended.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || getWidth() < 1 || getHeight() < 1)
    {
        // The picture is made at one pixel per unit, so at other pixel scales it would have to be
        // resampled. The plate is drawn directly instead.
        paintPlate (g);
        return;
    }
    // Size, scale and page are the only changing inputs of paintPlate. Anything further that it
    // comes to read must be compared here too, or a stale picture will be shown.
    if (plate.getBounds() != getLocalBounds() || plateScale != scale || plateDynamicsPage != dynamicsPage)
    {
        plate = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        plateScale = scale;
        plateDynamicsPage = dynamicsPage;
        juce::Graphics pg (plate);
        paintPlate (pg);
        ++plateRenders;
    }
    // The opaque parts are copied; the rest (the corners and the rim along
    // the edges) blended only where the clip reaches it, so a repaint of a
    // few rows of the rim does not take an edge table of the whole plate.
    const auto opaque = coveredArea();
    const auto clip = g.getClipBounds();
    for (const auto& part : opaque)
        if (const auto reached = part.getIntersection (clip); !reached.isEmpty())
            vantor4::glass::drawOpaqueImageAt (g, plate.getClippedImage (reached), reached.getX(), reached.getY());
    juce::RectangleList<int> rim (getLocalBounds().getIntersection (clip));
    rim.subtract (opaque);
    // The clip bounds are only the box around the clip region, so rim parts that lie in the box
    // but outside the region itself are dropped here.
    juce::RectangleList<int> shown;
    for (const auto& part : rim)
        if (g.clipRegionIntersects (part))
            shown.add (part);
    if (!shown.isEmpty())
        vantor4::glass::blendLayerAt (g, plate, 0, 0, shown);
}

// Draws the plate as a rectangle with cut corners, its outline 0.75 in from the edges. The jmax
// keeps the right and bottom sides from crossing the left and top ones: at width 1, R equals L.
// The local path named plate hides the member picture of that name.
void ControlBar::paintPlate (juce::Graphics& g) const
{
    const float w = (float)getWidth(), h = (float)getHeight(), c = 7.0f * scale;
    const float L = 0.75f, T = 0.75f, R = juce::jmax (0.0f, w - 1.5f) + 0.75f, B = juce::jmax (0.0f, h - 1.5f) + 0.75f;
    juce::Path plate;
    plate.startNewSubPath (L + c, T);
    plate.lineTo (R - c, T);
    plate.lineTo (R, T + c);
    plate.lineTo (R, B - c);
    plate.lineTo (R - c, B);
    plate.lineTo (L + c, B);
    plate.lineTo (L, B - c);
    plate.lineTo (L, T + c);
    plate.closeSubPath();

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff353534), 0.75f, juce::Colour (0xff242628), B));
    g.fillPath (plate);
    g.setColour (juce::Colour (0x73878782));
    g.strokePath (plate, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (juce::Colour (0x40a8a8a0));
    g.drawLine (L + c, 1.75f, R - c, 1.75f, 0.7f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x4c));
    g.drawLine (L + c, B - 1.0f, R - c, B - 1.0f, 1.0f);

    const float gx0 = (float)juce::roundToInt (196.0f * scale), gx1 = (float)juce::roundToInt (220.0f * scale);
    g.setColour (palette::textDim.withAlpha ((juce::uint8)199));
    g.drawLine (gx0, (float)juce::roundToInt (5.0f * scale), gx1, (float)juce::roundToInt (5.0f * scale), 1.0f);
    g.setColour (palette::textDim.withAlpha ((juce::uint8)115));
    g.drawLine (gx0, (float)juce::roundToInt (8.0f * scale), gx1, (float)juce::roundToInt (8.0f * scale), 1.0f);

    // The dividers belong to the equaliser layout. 80 lies between the shape selector, ending at
    // 73, and the first knob column at 88; 335 lies between the last column, ending at 328, and
    // the channel selector at 342.
    if (!dynamicsPage)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x40));
        const float y0 = (float)juce::roundToInt (37.0f * scale), y1 = (float)juce::roundToInt (83.0f * scale);
        for (const float x : { 80.0f, 335.0f })
        {
            const float px = (float)juce::roundToInt (x * scale);
            g.drawLine (px, y0, px, y1, 1.0f);
        }
    }
}

// A single rectangle, simpler and smaller than coveredArea: at scale 1 it is inset by 9 pixels on
// every side.
juce::Rectangle<int> ControlBar::opaqueArea() const
{
    // The plate's chamfer is 7 units; two pixels more clear its rim.
    return getLocalBounds().reduced ((int)std::ceil (7.0f * scale) + 2);
}

juce::RectangleList<int> ControlBar::coveredArea() const
{
    // Between the corners the plate is opaque up to its rim: the fill reaches
    // a pixel in from the edge, the rim's stroke stays within the first.
    constexpr int rim = 2;
    const float chamfer = 7.0f * scale;
    const int corner = (int)std::ceil (chamfer) + rim;
    juce::RectangleList<int> area (getLocalBounds().reduced (corner, rim));
    area.add (getLocalBounds().reduced (rim, corner));
    // In each corner's square, the square at its inner corner whose far
    // corner stays on the plate's side of the chamfer (the plate's outline
    // runs 0.75 in from the edges): a control there is hidden whole.
    const int inner = (int)std::floor ((float)corner - 0.5f * (1.5f + chamfer));
    const int w = getWidth(), h = getHeight();
    // At scale 1 the chamfer is 7, corner is 9 and inner is 4, so the first square runs from 5, 5
    // to 9, 9. Its outer corner sums to 10, inside the cut at x + y = 8.5. The size test keeps the
    // squares of opposite corners apart, and none overlaps the two rectangles, so they can be
    // added without merging.
    if (inner > 0 && w >= 2 * corner && h >= 2 * corner)
        for (const auto& at :
             { juce::Point<int> (corner - inner, corner - inner), juce::Point<int> (w - corner, corner - inner),
               juce::Point<int> (corner - inner, h - corner), juce::Point<int> (w - corner, h - corner) })
            area.addWithoutMerging ({ at.x, at.y, inner, inner });
    return area;
}

// Cuts the corners off the clickable area by summing the distances to the two nearest edges. At
// scale 1 the limit is 8, so point 3, 4 misses the plate and 4, 4 hits it.
bool ControlBar::hitTest (int x, int y)
{
    const int w = getWidth(), h = getHeight();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    const int e = juce::roundToInt (8.0f * scale);
    return x + y >= e && (w - x) + y >= e && (h - y) + x >= e && (w - x) + (h - y) >= e;
}

void ControlBar::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;
    plateDragging = true;
    // Taken in screen coordinates because the plate may move under the pointer during the drag,
    // which would shift coordinates relative to it.
    pressScreenPosition = e.getScreenPosition();
    positionAtPress = getPosition();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void ControlBar::mouseDrag (const juce::MouseEvent& e)
{
    // Worked out from the press each time, not from the last event, so rounding or a limit applied
    // by the callback does not add up. With the plate at x 40 and a press at 100, a pointer at 130
    // asks for 70.
    if (plateDragging && onDragTo)
        onDragTo (positionAtPress + e.getScreenPosition() - pressScreenPosition);
}

void ControlBar::mouseUp (const juce::MouseEvent&)
{
    plateDragging = false;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void ControlBar::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    // The target is wider than the two short lines painted from 196 to 220: it spans 184 to 232
    // and the top 17 units. A double click elsewhere on the plate does nothing.
    const int x0 = juce::roundToInt (184.0f * scale), gw = juce::roundToInt (48.0f * scale);
    if (e.x >= x0 && e.x < x0 + gw && e.y >= 0 && e.y < juce::roundToInt (17.0f * scale))
    {
        plateDragging = false;
        if (onResetPlacement)
            onResetPlacement();
    }
}

void ControlBar::cancelInteractions()
{
    plateDragging = false;
    // When finishKnob returns false the method leaves at once and touches no member afterwards;
    // the remaining knobs are not finished.
    for (auto& k : knobs)
        if (!finishKnob (k))
            return;
}

bool ControlBar::isInteracting() const
{
    // True while a pointer is dragging and the component under it is c or one of its children.
    // Mere hovering does not count.
    auto held = [] (const juce::Component& c)
    {
        for (auto& source : juce::Desktop::getInstance().getMouseSources())
            if (source.isDragging())
                if (auto* under = source.getComponentUnderMouse())
                    if (under == &c || c.isParentOf (under))
                        return true;
        return false;
    };
    for (auto& k : knobs)
    {
        if (k.value.isBeingEdited() || held (k.value) || held (k.slider))
            return true;
        // Wheel and key steps can hold a gesture open with no button down, so the pointer test
        // alone would miss them.
        if (k.slider.isNudging() || k.value.coalescer.isGestureOpen() || k.value.gestureOpen)
            return true;
    }
    // Covers the plate itself and its other children, such as buttons and selectors.
    return held (*this);
}
} // namespace corla::ui
