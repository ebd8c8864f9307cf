/*
 * Paints the plug-in's controls: knobs from prerendered image layers, buttons as bare words with
 * an indicator, combo boxes as a line and a chevron, and value labels. The JUCE callbacks read a
 * component's properties and mouse state and pass plain numbers to drawKnob and drawWordButton,
 * which know nothing of sliders or buttons. The callbacks share uiScale and the accent colours,
 * and the colour helpers keep an accent of any brightness legible. Images are sized and placed in
 * physical pixels, everything else in logical ones.
 */
#include "products/gendle/ui/CompLookAndFeel.h"

#include "products/gendle/ui/SkinArt.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"

#include <cmath>

namespace compui
{
namespace
{
constexpr juce::uint32 kWarmWhite = 0xffe4dfd3;
constexpr juce::uint32 kValueText = 0xfff2f5f8;
constexpr juce::uint32 kBypassWord = 0xfff4eee2;

// The sRGB transfer curve undone, since luminance weights hold only for linear light: byte 128
// gives about 0.216, not 0.5.
float linearise (juce::uint8 byte)
{
    const float c = (float)byte / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
}

// True while a mouse button or touch is held on the component or on anything nested inside it, so
// pressing a slider's value box counts as holding the slider.
bool heldOn (const juce::Component& component)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging())
            if (auto* under = source.getComponentUnderMouse())
                if (under == &component || component.isParentOf (under))
                    return true;
    return false;
}

void drawFocusOutline (juce::Graphics& g, int w, int h)
{
    g.setColour (warmWhite (128.0f / 255.0f));
    // Inset by one pixel so that the stroke stays inside the component; the sizes stop at 0 for
    // components under two pixels.
    g.drawRoundedRectangle (1.0f, 1.0f, (float)std::max (w - 2, 0), (float)std::max (h - 2, 0), 3.0f, 1.0f);
}
} // namespace

juce::uint8 alphaByte (float alpha)
{
    // Clamped before the cast, as a value outside 0 to 255 would not survive the conversion to a
    // byte.
    return (juce::uint8)gendskin::roundEven ((double)juce::jlimit (0.0f, 1.0f, alpha) * 255.0);
}

juce::Colour warmWhite (float alpha)
{
    return juce::Colour (kWarmWhite).withAlpha (alphaByte (alpha));
}

// The weights add up to 1, so white gives 1 and black 0; alpha plays no part.
float relativeLuminance (juce::Colour colour)
{
    return 0.2126f * linearise (colour.getRed()) + 0.7152f * linearise (colour.getGreen()) +
           0.0722f * linearise (colour.getBlue());
}

float glowGain (juce::Colour colour)
{
    // Dark accents get a stronger glow and bright ones a weaker one: luminance 0.42 gives 1,
    // anything above 0.6 gives 0.7, and anything below about 0.32 gives 1.3. The floor of 0.05
    // keeps black from dividing by zero and changes nothing else, because the upper limit is
    // reached long before it.
    return juce::jlimit (0.7f, 1.3f, 0.42f / std::max (relativeLuminance (colour), 0.05f));
}

// Mixes in white in steps of 0.05 until the target is met, keeping as much of the hue as that
// allows. Black with a target of 0.58 stops at a mix of 0.8. If no step gets there, the last one,
// 0.95, is returned, so the target is not guaranteed.
juce::Colour liftToLuminance (juce::Colour colour, float target)
{
    if (relativeLuminance (colour) >= target)
        return colour;

    juce::Colour candidate = colour;
    float p = 0.0f;
    for (int i = 0; i < 20; ++i, p += 0.05f)
    {
        candidate = colour.interpolatedWith (juce::Colours::white, p);
        if (relativeLuminance (candidate) >= target)
            return candidate;
    }
    return candidate;
}

juce::Font spacedFont (float height)
{
    return vantor4::glass::makeKernedFont (height, 0.06f, false);
}

juce::Font wideSpacedFont (float height)
{
    return vantor4::glass::makeKernedFont (height, 0.10f, false);
}

juce::Rectangle<float> drawWordButton (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                       const juce::Font& font, int justification, juce::Colour colour, float toggle,
                                       float highlight, bool enabled, float scale, IndicatorStyle style, bool indicator,
                                       bool indicatorAlways)
{
    const float tw = font.getStringWidthFloat (text);
    const juce::Justification j (justification);
    float left = area.getX();
    if (j.testFlags (juce::Justification::horizontallyCentred))
        left = area.getX() + area.getWidth() / 2.0f - tw / 2.0f;
    else if (j.testFlags (juce::Justification::right))
        left = area.getX() + area.getWidth() - tw;
    // The rectangle hugs the measured word instead of filling the area, so the indicator below
    // follows the text whatever the justification.
    const juce::Rectangle<float> r (left, area.getY(), tw + 1.0f, area.getHeight());

    const float e = enabled ? 1.0f : 0.45f;
    // Disabling works through alpha alone. Hover raises the resting word from 0.54 to 0.80, but
    // the mix with the lit colour then hides it: at toggle 1 hovering changes nothing.
    const auto base = warmWhite ((0.54f + 0.26f * highlight) * e);
    const auto lit = liftToLuminance (colour, 0.58f).withAlpha (alphaByte (e));
    g.setColour (base.interpolatedWith (lit, toggle));
    g.setFont (font);
    g.drawText (text, r, juce::Justification::centredLeft, false);

    // Without indicatorAlways an unlit button shows no mark at all; with it, the mark rests as a
    // faint warm white and takes the accent as toggle rises.
    if (indicator && (indicatorAlways || toggle > 0.0f))
    {
        g.setColour (
            warmWhite (0.34f * e).interpolatedWith (liftToLuminance (colour, 0.45f).withAlpha (alphaByte (e)), toggle));
        // At least one pixel thick, as rounding would otherwise make the mark vanish at small
        // scales: 1.5 * 0.3 rounds to 0.
        const float t = std::max (std::round (1.5f * scale), 1.0f);
        const float c = r.getY() + r.getHeight() / 2.0f;
        if (style == IndicatorStyle::bar)
        {
            // Capped by the height of the area: at scale 1 an area 12 high gives min (7, 5.04), a
            // bar of 5.
            const float b = std::round (std::min (7.0f * scale, area.getHeight() * 0.42f));
            g.fillRect (std::round (r.getX() - 8.0f * scale), std::round (c - b / 2.0f), t, b);
        }
        else
        {
            // Capped by the word's width, so a short word is not underlined past its ends: a width
            // of 15 at scale 1 gives 9, not 12.
            const float u = std::round (std::min (12.0f * scale, tw * 0.6f));
            g.fillRect (std::round (r.getX() + r.getWidth() / 2.0f - u / 2.0f),
                        std::round (font.getHeight() / 2.0f + c + 3.0f * scale), u, t);
        }
    }
    // The word's own bounds; a bar lies outside them, to the left.
    return r;
}

// Paints from back to front: dial, faint travel arc, face, value arc, focus ring. Without valid
// knob geometry nothing is drawn; without a dial the face and the ring still are.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float position, float startAngle, float endAngle,
               const juce::String& sizeClass, juce::Colour accent, bool enabled, float light, bool focused, float s,
               bool bipolar)
{
    auto& art = gendskin::Art::instance();
    const auto& knob = art.geometry ("knob_" + sizeClass);
    if (!knob.valid)
        return;

    // Added to y, so it moves the centre down, and with it every layer and the focus ring.
    const float lift = sizeClass == "hero" ? 4.0f * s : sizeClass == "secondary" ? 7.0f * s : 0.0f;
    const float cx = bounds.getX() + bounds.getWidth() / 2.0f;
    const float cy = bounds.getY() + bounds.getHeight() / 2.0f + lift;
    const float angle = startAngle + (endAngle - startAngle) * juce::jlimit (0.0f, 1.0f, position);

    // Images are requested at their final physical size and drawn under a 1 / f transform, so one
    // image pixel covers one physical pixel. With f 2 and s 1.5, a frame 100 wide becomes 300
    // pixels. Scales below 1 are treated as 1.
    const float f = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);
    const float l = f * s;
    const int faceSize = gendskin::roundEven ((double)(l * knob.frameWidth));
    const bool small = sizeClass == "small";

    const auto dialAsset = "dial_" + sizeClass;
    // A small knob has no dial, and the null pointer then skips the dial, the travel arc and the
    // value arc together.
    const gendskin::Geometry* dial = small ? nullptr : &art.geometry (dialAsset);
    if (dial != nullptr && !dial->valid)
        dial = nullptr;
    // Kept outside the block because the value arc is drawn later, over the face, and must use the
    // same size and origin to line up with the dial.
    int n = 0, x0 = 0, y0 = 0;
    if (dial != nullptr)
    {
        n = gendskin::roundEven ((double)(l * dial->frameWidth));
        x0 = gendskin::roundEven ((double)((cx - s * dial->centreX) * f));
        y0 = gendskin::roundEven ((double)((cy - s * dial->centreY) * f));
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::scale (1.0f / f));
        g.setOpacity (enabled ? 1.0f : 0.6f);
        for (const auto* layer : { "_shade", "_hi" })
            if (const auto image = art.image (dialAsset + layer, n, n); image.isValid())
                vantor4::glass::drawLayerAt (g, image, x0, y0);
        // The whole travel glows faintly.
        if (const auto arc =
                art.arcImage (dialAsset, "_light", n, 3.7699115f, 8.796459f, juce::Colour (kWarmWhite), 0.3f);
            arc.isValid())
            vantor4::glass::drawLayerAt (g, arc, x0, y0);
    }

    const auto face =
        art.knobImage ("knob_" + sizeClass, faceSize, angle, enabled ? light : 0.0f, accent, glowGain (accent));
    // A missing face also leaves out the value arc and the focus ring.
    if (!face.isValid())
        return;
    {
        // The saved state ends with this block, so the physical-pixel transform and the opacity do
        // not reach the focus ring, which is drawn in logical units.
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::scale (1.0f / f));
        g.setOpacity (enabled ? 1.0f : 0.62f);
        vantor4::glass::drawLayerAt (g, face, gendskin::roundEven ((double)((cx - s * knob.centreX) * f)),
                                     gendskin::roundEven ((double)((cy - s * knob.centreY) * f)));
    }

    float ring = 22.0f * s;
    if (!small)
    {
        ring = 30.0f * s;
        if (dial != nullptr && enabled)
        {
            // A bipolar knob fills from the middle of its travel, others from the start. The faint
            // arc above runs over fixed angles, 1.2π to 2.8π, so the caller's start and end must
            // match those for the two to coincide.
            const float origin = bipolar ? (startAngle + endAngle) / 2.0f : startAngle;
            // Ordering the two ends lets the arc run either way from the origin, and the margin
            // leaves a sliver of 0.044 radians when the value sits on it. Bipolar at position 0.25
            // on that travel: angle 5.027, origin 6.283, arc from 5.005 to 6.305.
            const float from = std::min (angle, origin) - 0.022f;
            const float to = std::max (angle, origin) + 0.022f;
            const float amount = glowGain (accent) * 1.6f;
            juce::Graphics::ScopedSaveState saved (g);
            g.addTransform (juce::AffineTransform::scale (1.0f / f));
            for (const auto* layer : { "_light", "_base" })
                if (const auto arc = art.arcImage (dialAsset, layer, n, from, to, accent, amount); arc.isValid())
                    vantor4::glass::drawLayerAt (g, arc, x0, y0);
        }
    }

    if (focused)
    {
        // ring is added to the diameter, not the radius: a skirt radius of 20 at scale 1 gives 62
        // for a small knob and 70 for the others.
        const float d = 2.0f * knob.skirtR * s + ring;
        g.setColour (juce::Colour (kWarmWhite).withAlpha ((juce::uint8)140));
        g.drawEllipse (juce::Rectangle<float> (d, d).withCentre ({ cx, cy }), 1.0f);
    }
}

//==============================================================================
float CompLookAndFeel::valueFontHeight (const juce::Slider& slider) const
{
    // drawLabel and getLabelFont both take the height from here, so the painted value and the
    // label's reported font agree.
    return ((bool)slider.getProperties().getWithDefault ("v4TightValue", false) ? 10.5f : 13.5f) * uiScale;
}

float CompLookAndFeel::knobLight (const juce::Slider& slider)
{
    // Only a press on the slider itself gives full light. A press on its value box is a press on a
    // child, which gives the hover light at most, though heldOn still lights the value text.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == &slider)
            return 1.0f;
    return slider.isMouseOver (true) ? 0.55f : 0.0f;
}

void CompLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                        float startAngle, float endAngle, juce::Slider& slider)
{
    const auto& props = slider.getProperties();
    // gendleUtility wins over gdlSize. The class becomes part of the asset names in drawKnob, so a
    // new one needs artwork under that name.
    const juce::String sizeClass = (bool)props.getWithDefault ("gendleUtility", false)
                                       ? juce::String ("small")
                                       : props.getWithDefault ("gdlSize", "secondary").toString();
    drawKnob (g, juce::Rectangle<int> (x, y, width, height).toFloat(), position, startAngle, endAngle, sizeClass,
              accent, slider.isEnabled(), knobLight (slider), slider.hasKeyboardFocus (false), uiScale,
              (bool)props.getWithDefault ("gdlBipolar", false));
}

// Draws the whole button, word included, and ignores the background colour JUCE passes in. The
// pressed state changes only the dots; a word button shows hover and toggle.
void CompLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool highlighted, bool down)
{
    const float s = uiScale;
    const int w = button.getWidth(), h = button.getHeight();
    const auto style = button.getProperties().getWithDefault ("gendskin", "push").toString();

    if (style == "dots")
    {
        g.setColour (warmWhite (highlighted || down ? 0.95f : 0.62f));
        // Three dots around the centre: a button 30 wide at scale 1 has them at 10.4, 15 and 19.6.
        const float d = 2.5f * s;
        for (int i = -1; i <= 1; ++i)
            g.fillEllipse (
                juce::Rectangle<float> (d, d).withCentre ({ (float)w / 2.0f + (float)i * 4.6f * s, (float)h / 2.0f }));
    }
    else
    {
        drawWordButton (g, button.getButtonText(), { 0.0f, 0.0f, (float)w, (float)h }, wideSpacedFont (11.5f * s),
                        juce::Justification::centred, style == "bypass" ? juce::Colour (kBypassWord) : accent,
                        button.getToggleState() ? 1.0f : 0.0f, highlighted ? 1.0f : 0.0f, button.isEnabled(), s,
                        IndicatorStyle::underline, true, true);
    }

    if (button.hasKeyboardFocus (false))
        drawFocusOutline (g, w, h);
}

juce::Font CompLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return vantor4::glass::makeKernedFont (10.5f * uiScale, 0.08f, true);
}

// Left empty because drawButtonBackground has already drawn the word; the inherited version would
// draw it a second time.
void CompLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

// Only the line, the chevron and the focus outline are painted here; the chosen text is a child
// label, placed by positionComboBoxText.
void CompLookAndFeel::drawComboBox (juce::Graphics& g, int w, int h, bool, int, int, int, int, juce::ComboBox& box)
{
    const float s = uiScale;
    const bool hover = box.isMouseOver (true);
    g.setColour (warmWhite (hover ? 0.3f : 0.16f));
    g.fillRect (2.0f, (float)h / 2.0f + 9.0f * s, (float)(w - 4), 1.0f);

    // m is the chevron's middle, o and k its half width and half height. At scale 1 it spans from
    // 13.5 to 6.5 pixels off the right edge.
    const float m = (float)w - 10.0f * s, o = 3.5f * s, k = 2.2f * s, y = (float)h / 2.0f + 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath (m - o, y - k);
    chevron.lineTo (m, y + k);
    chevron.lineTo (m + o, y - k);
    g.setColour (warmWhite (hover ? 0.95f : 0.62f));
    g.strokePath (chevron, juce::PathStrokeType (1.2f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (box.hasKeyboardFocus (true))
        drawFocusOutline (g, w, h);
}

juce::Font CompLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return vantor4::glass::makeKernedFont (10.5f * uiScale, 0.06f, true);
}

void CompLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The 24 units kept free on the right hold the chevron, which starts 13.5 units from the edge;
    // moving either means checking the other.
    label.setBounds (0, 1, box.getWidth() - gendskin::roundEven (24.0 * uiScale), box.getHeight() - 2);
    label.setFont (vantor4::glass::makeFont (12.5f * uiScale, false));
}

// Handles three cases in order: a slider's value, any other label being edited, which goes to the
// base class, and a label at rest.
void CompLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()))
    {
        // The open text editor shows the text itself, so painting the value too would put it
        // underneath.
        if (label.isBeingEdited())
            return;
        const bool lit = slider->isEnabled() && heldOn (*slider);
        g.setColour (lit ? accentLight
                         : juce::Colour (kValueText).withAlpha ((juce::uint8) (label.isEnabled() ? 255 : 102)));
        g.setFont (vantor4::glass::makeFont (valueFontHeight (*slider), true));
        // One line only, squeezed sideways when too wide; JUCE reads the 0 as its default limit
        // for squeezing.
        g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), 1, 0.0f);
        return;
    }

    if (label.isBeingEdited())
    {
        GlassLookAndFeel::drawLabel (g, label);
        return;
    }

    auto colour = label.findColour (juce::Label::textColourId);
    if (!label.isEnabled())
        colour = colour.withMultipliedAlpha (0.6f);
    auto font = getLabelFont (label);
    const float textWidth = font.getStringWidthFloat (label.getText());
    // Text that is too wide gets a lower font instead of being cut off: with a label 61 wide, text
    // 80 wide and height 16, the height becomes 16 * 60 / 80 = 12. The test for positive room
    // keeps a label of no usable width from producing a zero or negative height.
    const float room = (float)label.getWidth() - 1.0f;
    if (room > 0.0f && room < textWidth)
        font.setHeight (std::max (1.0f, font.getHeight() * room / textWidth));
    g.setColour (colour);
    g.setFont (font);
    g.drawText (label.getText(), label.getLocalBounds(), label.getJustificationType(), false);
}

juce::Font CompLookAndFeel::getLabelFont (juce::Label& label)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()))
        return vantor4::glass::makeFont (valueFontHeight (*slider), true);
    auto font = label.getFont();
    // Labels grow with the interface but do not shrink below their own size: height 12 becomes 18
    // at scale 1.5 and stays 12 at 0.8.
    font.setHeight (font.getHeight() * std::max (uiScale, 1.0f));
    return font;
}
} // namespace compui
