/*
 * Paints buttons, toggles, combo boxes, popup rows, knobs and the window's resize corner in one
 * palette on top of a shared glass look. Button, toggle and knob painting first asks hasStyle
 * which variant the component wants, then draws the compact form here or takes the glass route.
 * The constructor fills the colour table that findColour falls back on, while much of the painting
 * reads the palette directly. Sizes that follow the public scale field read it at paint time, so a
 * new scale shows at the next repaint. The resize corner keeps a rendered picture between paints
 * and rebuilds it when its size or colour changes.
 */
#include "products/trennic/ui/CorlaLookAndFeel.h"

#include "products/trennic/ui/Palette.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/SoftwareRendererState.h"

namespace corla::ui
{
namespace
{
using vantor4::glass::makeFont;

juce::Font bold (float height)
{
    return makeFont (height, true);
}

// Walks up through the parents, so a knob inside a disabled panel counts as disabled too.
bool isDisabledHere (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (!p->isEnabled())
            return true;
    return false;
}

// A centred arc between two angles, smaller to larger.
void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, juce::Colour colour,
                float width)
{
    juce::Path arc;
    // Callers pass an origin and a value angle in either order: a value below its origin gives to
    // < from, and sorting the two makes both cases the same arc.
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, std::min (from, to), std::max (from, to), true);
    g.setColour (colour);
    // Butt caps end the stroke at the angle itself, so a value arc does not run past the pointer
    // or thumb drawn at the same angle.
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Uses the angle convention of JUCE arcs, zero at the top and growing clockwise, with y pointing
// down. Angle 0 gives (cx, cy - radius) and a quarter turn gives (cx + radius, cy), so ticks,
// thumb and pointer line up with strokeArc.
juce::Point<float> onCircle (float cx, float cy, float angle, float radius)
{
    return { cx + std::sin (angle) * radius, cy - std::cos (angle) * radius };
}
} // namespace

bool hasStyle (const juce::Component& c, const char* property)
{
    // The stored value is a var, so a non-zero number also reads as true.
    return (bool)c.getProperties().getWithDefault (property, false);
}

CorlaLookAndFeel::CorlaLookAndFeel()
{
    setAccent (palette::accent, palette::accentBright);
    // These are set after setAccent, so they win wherever both write the same id. They are
    // fallbacks: a colour set on a component itself takes precedence, which is how a slider can
    // give drawRotarySlider its own fill.
    const std::pair<int, juce::Colour> colours[] = {
        { juce::Slider::textBoxTextColourId, palette::text },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack },
        { juce::Slider::rotarySliderFillColourId, palette::accent },
        { juce::Slider::rotarySliderOutlineColourId, palette::surfaceRaised },
        { juce::ComboBox::backgroundColourId, palette::surfaceRaised },
        { juce::ComboBox::textColourId, palette::text },
        { juce::ComboBox::outlineColourId, palette::edge },
        { juce::ComboBox::arrowColourId, palette::textDim },
        { juce::ComboBox::focusedOutlineColourId, palette::accent },
        { juce::PopupMenu::backgroundColourId, palette::surface },
        { juce::PopupMenu::textColourId, palette::textSoft },
        { juce::PopupMenu::highlightedBackgroundColourId, palette::accent.withAlpha ((juce::uint8)0x29) },
        { juce::PopupMenu::highlightedTextColourId, palette::text },
        { juce::ToggleButton::textColourId, palette::textDim },
        { juce::TextButton::textColourOnId, palette::textOnAccent },
        { juce::TextButton::textColourOffId, palette::textDim },
        { juce::TextButton::buttonColourId, palette::surfaceRaised },
        { juce::TextButton::buttonOnColourId, palette::accent },
    };
    for (const auto& [id, colour] : colours)
        setColour (id, colour);
}

CorlaLookAndFeel::~CorlaLookAndFeel() = default;

// Draws a separator, or a row made of an optional highlight and its text. The unnamed parameters
// (submenu flag, shortcut text, icon and item colour) have no effect on the result.
void CorlaLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool isTicked, bool,
                                          const juce::String& text, const juce::String&, const juce::Drawable*,
                                          const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour (palette::edge.withAlpha ((juce::uint8)0x80));
        // The line is inset 8 pixels at both ends; the limit keeps its width from going negative
        // in a menu narrower than 16.
        g.fillRect (area.getX() + 8, area.getY() + area.getHeight() / 2, std::max (area.getWidth() - 16, 0), 1);
        return;
    }
    if (isActive && isHighlighted)
    {
        const juce::Rectangle<float> box ((float)area.getX() + 3.0f, (float)area.getY() + 1.5f,
                                          (float)std::max (area.getWidth() - 6, 0),
                                          (float)std::max (area.getHeight() - 3, 0));
        // Caps the corners at 8 but lets low rows become pills: a row 20 high has a box of 17 and
        // radius 8, a row 14 high has a box of 11 and radius 5.5.
        const float radius = std::min (box.getHeight() * 0.5f, 8.0f);
        g.setColour (palette::accent.withAlpha ((juce::uint8)0x29));
        g.fillRoundedRectangle (box, radius);
        g.setColour (palette::accent.withAlpha ((juce::uint8)0x73));
        g.drawRoundedRectangle (box, radius, 1.0f);
    }
    // Inactive is tested first, so a ticked row that cannot be chosen still gets the dim colour. A
    // tick has no mark of its own: it shows through this colour and the flag given to makeFont,
    // the same one bold() sets.
    g.setColour (!isActive                     ? palette::textDim.withAlpha ((juce::uint8)0x80)
                 : (isHighlighted || isTicked) ? palette::text
                                               : palette::textSoft);
    g.setFont (makeFont (12.0f, isTicked));
    g.drawFittedText (text, area.getX() + 12, area.getY(), std::max (area.getWidth() - 24, 0), area.getHeight(),
                      juce::Justification::centredLeft, 1);
}

void CorlaLookAndFeel::drawComboBox (juce::Graphics& g, int w, int h, bool, int, int, int, int, juce::ComboBox& box)
{
    // The half-pixel inset puts the one-pixel outline on whole pixels: at a width of 100 the body
    // runs from 0.5 to 99.5 and its stroke fills the outermost columns.
    const juce::Rectangle<float> body (0.5f, 0.5f, (float)std::max (w - 1, 0), (float)std::max (h - 1, 0));
    const bool open = box.isPopupActive();
    if (open)
    {
        g.setColour (palette::accent.withAlpha ((juce::uint8)0x29));
        g.fillRoundedRectangle (body, 8.0f);
        g.setColour (palette::accent);
        g.drawRoundedRectangle (body, 8.0f, 1.0f);
    }
    else
    {
        vantor4::glass::paintGlassButton (g, body, 8.0f, box.isMouseOver (true), false);
        // The focus ring belongs to the closed state, because an open box already has a
        // full-strength accent outline on the same edge.
        if (box.hasKeyboardFocus (true))
        {
            g.setColour (palette::accent.withAlpha ((juce::uint8)0x99));
            g.drawRoundedRectangle (body, 8.0f, 1.0f);
        }
    }
    // The arrow's centre lies 13 pixels in from the body's right edge and halfway down the body: a
    // box of 100 by 24 gives (86.5, 12).
    const float cx = (float)std::max (w - 1, 0) + 0.5f - 13.0f, cy = (float)std::max (h - 1, 0) * 0.5f + 0.5f;
    juce::Path arrow;
    arrow.startNewSubPath (cx - 3.5f, cy - 1.5f);
    arrow.lineTo (cx, cy + 2.5f);
    arrow.lineTo (cx + 3.5f, cy - 1.5f);
    g.setColour (open ? palette::text : palette::textDim);
    g.strokePath (arrow, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font CorlaLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Half the box height up to a scaled cap: at scale 1 a box 20 high gets 10, and one 30 high
    // gets 12. positionComboBoxText uses the same font for the label.
    return bold (std::min ((float)box.getHeight() * 0.5f, 12.0f * scale));
}

void CorlaLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 8 pixels in and ends 16 short of the right edge, so a box 100 wide gives it
    // 8 to 84.
    label.setBounds (8, 0, box.getWidth() - 24, box.getHeight());
    label.setFont (getComboBoxFont (box));
    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, palette::text);
}

juce::Label* CorlaLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base creates the label and this only restyles it; the slider that asked for it takes
    // ownership.
    auto* label = GlassLookAndFeel::createSliderTextBox (slider);
    label->setColour (juce::Label::textColourId, palette::text);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    // The TextEditor ids are set on the label because JUCE copies a label's explicit colours to
    // the editor it opens for typing.
    label->setColour (juce::TextEditor::highlightColourId, palette::accent.withAlpha ((juce::uint8)0x4c));
    label->setColour (juce::TextEditor::focusedOutlineColourId, palette::accent);
    if (label->getJustificationType() != juce::Justification::centred)
        label->setJustificationType (juce::Justification::centred);
    return label;
}

juce::Font CorlaLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // Extra kerning is a proportion of the height, so the spacing keeps its look when the height
    // is then scaled. The scaling starts from the height the font reports, and the button's own
    // height plays no part.
    auto font = bold (10.5f).withExtraKerningFactor (0.08f);
    return font.withHeight (font.getHeight() * scale);
}

void CorlaLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool down)
{
    if (!hasStyle (button, "trennicPlate"))
    {
        paintButtonBody (g, button, button.getLocalBounds().toFloat(), button.getToggleState(), highlighted, down);
        return;
    }
    // Setting colours from inside a paint settles after the first pass: JUCE reports a colour
    // change only when the stored value differs, so later paints trigger nothing.
    button.setColour (juce::TextButton::textColourOnId, palette::text);
    button.setColour (juce::TextButton::textColourOffId, palette::textDim);
    if (button.getToggleState())
    {
        // The line marking an on plate sits one pixel above the bottom: a button 24 high gets it
        // on row 22, with row 23 left free.
        g.setColour (accent.withAlpha ((juce::uint8)0xa6));
        g.fillRect (0, button.getHeight() - 2, button.getWidth(), 1);
    }
    // Painted last, so hover or focus tints the mark as well as the plate.
    if (highlighted || button.hasKeyboardFocus (false))
        g.fillAll (palette::text.withAlpha ((juce::uint8)0x14));
}

// Shared by drawButtonBackground and drawToggleButton. The caller decides what counts as on, which
// lets a toggle be on and still be painted unlit. A lit body does not use the hover flag.
void CorlaLookAndFeel::paintButtonBody (juce::Graphics& g, juce::Button& button, const juce::Rectangle<float>& r,
                                        bool on, bool highlighted, bool down)
{
    // Low buttons become pills: at scale 1 a height of 24 gives radius 8 and a height of 12 gives
    // 6.
    const float radius = std::min (r.getHeight() * 0.5f, 8.0f * scale);
    const auto body = r.reduced (0.5f);
    if (on)
        vantor4::glass::paintGlassPanel (g, body.reduced (1.2f), accent, accentLight, radius, down);
    else
        vantor4::glass::paintGlassButton (g, body, radius, highlighted, down);
    if (button.hasKeyboardFocus (false))
    {
        g.setColour (accent.withAlpha ((juce::uint8)0x99));
        // The ring's centre line is 1 pixel inside the bounds, so its stroke covers 0.5 to 1.5: it
        // is not clipped at the edge and stays clear of the lit panel.
        g.drawRoundedRectangle (body.reduced (0.5f), radius, 1.0f);
    }
}

void CorlaLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    if (!hasStyle (button, "trennicPlate"))
    {
        GlassLookAndFeel::drawButtonText (g, button, highlighted, down);
        return;
    }
    // Hovering brightens an off plate's text to the same colour as an on plate, so the line from
    // drawButtonBackground is what tells the two apart.
    g.setColour (button.getToggleState() || highlighted ? palette::text : palette::textDim);
    g.setFont (bold (9.5f * scale));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

void CorlaLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // The style changes the drawing alone; the button's toggle state stays on.
    const bool lit = button.getToggleState() && !hasStyle (button, "talvaneInactiveToggle");
    const float w = (float)button.getWidth(), h = (float)button.getHeight();
    if (hasStyle (button, "trennicPlate"))
    {
        if (highlighted || button.hasKeyboardFocus (false))
            g.fillAll (palette::text.withAlpha ((juce::uint8)0x0f));
        // The dot is centred by starting half its size above the middle: at scale 1 and height 20
        // it spans 4 to 7.2 across and 8.4 to 11.6 down, and the text begins at 10.
        const float d = 3.2f * scale;
        g.setColour (lit ? accent : palette::textDim.withAlpha ((juce::uint8)0x8c));
        g.fillEllipse (4.0f * scale, h * 0.5f - 1.6f * scale, d, d);
        g.setColour (lit ? palette::text : palette::textDim);
        g.setFont (bold (9.5f * scale));
        g.drawText (button.getButtonText(),
                    juce::Rectangle<float> (10.0f * scale, 0.0f, std::max (w - 10.0f * scale, 0.0f), h),
                    juce::Justification::centredLeft, true);
        return;
    }
    paintButtonBody (g, button, { 0.0f, 0.0f, w, h }, lit, highlighted, down);
    g.setColour (lit ? palette::textOnAccent : palette::textDim);
    g.setFont (bold (std::min (h * 0.5f, 12.0f * scale)));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}

// Draws three diagonal strokes, by blending a kept picture where that gives the same pixels and by
// stroking directly otherwise.
void CorlaLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool over, bool dragging)
{
    const auto colour =
        over || dragging ? palette::textDim.withAlpha ((juce::uint8)0xd9) : palette::edge.withAlpha ((juce::uint8)0xe6);
    // Passing 0 draws all three strokes and 1 to 3 draws just that one, which the overlap test
    // below needs.
    const auto strokes = [w, h, colour] (juce::Graphics& target, int only)
    {
        target.setColour (colour);
        for (int i = 1; i <= 3; ++i)
            if (only == 0 || only == i)
                target.drawLine ((float)(w - (4 * i + 3)), (float)(h - 3), (float)(w - 3), (float)(h - (4 * i + 3)),
                                 1.0f);
    };
    // The corner repaints under a moving spectrum on every frame: into JUCE's
    // own renderer at one pixel per unit, moved by whole pixels, its strokes
    // are blended from a picture.
    const auto* state = vantor4::glass::softwareRendererState (g.getInternalContext(), true);
    // Under scaling or rotation a picture made at one pixel per unit would not match the strokes,
    // and an empty corner has no image to keep.
    if (state == nullptr || !state->transform.isOnlyTranslated || w < 1 || h < 1)
    {
        strokes (g, 0);
        return;
    }
    auto& kept = resizerPicture;
    // One picture is kept, so entering or leaving the corner changes the colour and rebuilds it.
    if (kept.width != w || kept.height != h || kept.colour != colour)
    {
        // The key is stored at once with an invalid image. If the strokes turn out to overlap, the
        // image stays invalid while the key matches, so later paints go straight to the strokes
        // instead of testing again.
        kept = { {}, w, h, colour };
        juce::Image picture (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Image one (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        bool apart = true;
        for (int i = 1; i <= 3 && apart; ++i)
        {
            // Each stroke is rendered alone on a cleared image; drawn together, their shared
            // pixels could no longer be told apart.
            one.clear (one.getBounds());
            {
                // The inner scope ends this context before the pixels are read.
                juce::Graphics lg (one);
                strokes (lg, i);
            }
            const juce::Image::BitmapData stroke (one, juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData all (picture, juce::Image::BitmapData::readWrite);
            for (int y = 0; y < h && apart; ++y)
                for (int x = 0; x < w; ++x)
                {
                    auto* to = reinterpret_cast<juce::uint32*> (all.getPixelPointer (x, y));
                    const auto from = *reinterpret_cast<const juce::uint32*> (stroke.getPixelPointer (x, y));
                    // The pixels are premultiplied, so one the stroke did not touch is zero as a
                    // whole.
                    if (from == 0)
                        continue;
                    // Two strokes meet in this pixel. Merging them first and blending the result
                    // once could round differently from blending them in turn, so the picture is
                    // given up.
                    if (*to != 0)
                    {
                        apart = false;
                        // Leaves the x loop only; the two outer loops stop because they test
                        // apart.
                        break;
                    }
                    *to = from;
                }
        }
        if (apart)
            kept.image = picture;
    }
    if (!kept.image.isValid())
    {
        strokes (g, 0);
        return;
    }
    // Clears the alpha that an earlier colour may have left on the context, which could otherwise
    // fade the picture.
    g.setOpacity (1.0f);
    vantor4::glass::blendLayerAt (g, kept.image, 0, 0, juce::RectangleList<int> (kept.image.getBounds()));
    g.setColour (colour); // as the strokes leave it
}

void CorlaLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int w, int h, float p, float a0, float a1,
                                         juce::Slider& slider)
{
    if (!hasStyle (slider, "trennicCompact"))
    {
        GlassLookAndFeel::drawRotarySlider (g, x, y, w, h, p, a0, a1, slider);
        return;
    }
    juce::Graphics::ScopedSaveState saved (g);
    // The knob is drawn into one layer at 0.38, so its overlapping arcs fade together instead of
    // showing through each other.
    if (isDisabledHere (slider))
        g.beginTransparencyLayer (0.38f);

    const float S = scale;
    const float cx = (float)x + (float)w * 0.5f, cy = (float)y + (float)h * 0.5f;
    // The outer radius leaves a margin for strokes: 48 by 48 at scale 1 gives 22.
    const float R = (float)std::min (w, h) * 0.5f - 2.0f * S;
    const float a = a0 + p * (a1 - a0);
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
    const bool attention = slider.hasKeyboardFocus (true) || slider.isMouseOverOrDragging();

    if (hasStyle (slider, "trennicRangeRing"))
    {
        strokeArc (g, cx, cy, R, a0, a1, palette::textDim.withAlpha ((juce::uint8)0x2e), S);
        // The arc grows from the middle of the sweep in either direction. With a sweep of -2 to 2
        // and p at 0.25, a is -1 and the arc covers -1 to 0; at p 0.5 it has no length and the
        // thumb marks the value.
        const float m = a0 + (a1 - a0) * 0.5f;
        // A wide faint stroke goes under the narrow bright one as a glow.
        strokeArc (g, cx, cy, R, m, a, fill.withAlpha ((juce::uint8)0x29), 5.0f * S);
        strokeArc (g, cx, cy, R, m, a, fill.brighter (0.25f).withAlpha ((juce::uint8)0xcc), 2.0f * S);
        const auto thumb = onCircle (cx, cy, a, R);
        g.setColour (fill.brighter (0.35f));
        g.fillEllipse (juce::Rectangle<float> (4.0f * S, 4.0f * S).withCentre (thumb));
        if (attention)
        {
            g.setColour (palette::text.withAlpha ((juce::uint8)0xcc));
            g.drawEllipse (juce::Rectangle<float> (6.0f * S, 6.0f * S).withCentre (thumb), 1.0f);
        }
    }
    else
    {
        // The body's radius lies 6 scaled units inside the tick circle: 22 becomes 16, a body 32
        // across.
        const float N = R - 6.0f * S;
        const float d = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
        const auto& body = knobImage (juce::roundToInt (2.0f * N), d);
        if (body.isValid())
        {
            // Dividing by the density turns image pixels back into drawing units, so 64 pixels at
            // density 2 cover 32 units and stay sharp.
            const float bw = (float)body.getWidth() / d, bh = (float)body.getHeight() / d;
            g.drawImage (body, { cx - bw * 0.5f, cy - bh * 0.5f, bw, bh });
        }
        // Seventeen ticks make sixteen equal steps. Every fourth is long, which puts long ticks at
        // both ends and at the middle of the sweep.
        for (int i = 0; i <= 16; ++i)
        {
            const bool longTick = i % 4 == 0;
            const float angle = a0 + (float)i * (a1 - a0) / 16.0f;
            const float length = (longTick ? 3.2f : 1.7f) * S;
            g.setColour (palette::textDim.withAlpha ((juce::uint8) (longTick ? 158 : 71)));
            g.drawLine ({ onCircle (cx, cy, angle, R - length), onCircle (cx, cy, angle, R) }, 0.8f * S);
        }
        const float rr = R + 0.3f * S;
        strokeArc (g, cx, cy, rr, a0, a1, juce::Colour (0x99070a0e), 1.25f * S);
        // The slider's name chooses where the arc starts: with a lower-case "gain" in it the arc
        // grows from the middle, otherwise from the start. Renaming a slider can therefore change
        // its drawing.
        const float origin = slider.getName().contains ("gain") ? a0 + (a1 - a0) * 0.5f : a0;
        strokeArc (g, cx, cy, rr, origin, a, fill.withAlpha ((juce::uint8)0x24), 4.0f * S);
        strokeArc (g, cx, cy, rr, origin, a, fill.withAlpha ((juce::uint8)0xe6), 1.6f * S);
        g.setColour (palette::text.withAlpha ((juce::uint8)0xf2));
        // The pointer stays inside the body: with N at 16 it runs from 8.64 to 14.08 from the
        // centre.
        g.drawLine ({ onCircle (cx, cy, a, 0.54f * N), onCircle (cx, cy, a, 0.88f * N) }, 1.8f * S);
        if (attention)
        {
            g.setColour (fill.withAlpha ((juce::uint8)0xa6));
            g.drawEllipse (juce::Rectangle<float> (2.0f * N, 2.0f * N).withCentre ({ cx, cy }), 1.0f);
        }
    }
    // Must give the same answer as the check that opened the layer, since begin and end have to
    // pair up before the saved state is restored.
    if (isDisabledHere (slider))
        g.endTransparencyLayer();
}
} // namespace corla::ui
