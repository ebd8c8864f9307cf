/*
 * Draws buttons, combo boxes, slider value labels and sliders in the glass style, using fixed
 * palette colours and a replaceable accent pair. Knob bodies, for rotary knobs and linear thumbs
 * alike, come from a small cache of rendered images that knobImage searches and refills. A rotary
 * knob splits into still parts, which may come from a kept picture, and value parts, which are
 * drawn afresh on top. Disabled buttons and sliders are faded as a whole through a transparency
 * layer.
 */
#include "shared/ui/GlassLookAndFeel.h"

#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassColourTable.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/KnobGeometry.h"
#include "shared/ui/NearlyEqual.h"
#include "shared/ui/OptionalTransparencyLayer.h"
#include "shared/ui/Palette.h"

#include <cmath>

namespace vantor4::glass
{
namespace
{
constexpr float disabledOpacity = 0.38f;

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Angles run clockwise from twelve o'clock, as JUCE measures them: 0 is the top and pi the bottom,
// so a range of -1 to 1 spans the top.
juce::Path arc (float cx, float cy, float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    return p;
}

// Clamped from below, so a context scaled to 0.5 still asks for a knob image at scale 1.
float displayScale (juce::Graphics& g)
{
    return juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

// Null when the label has no parent or sits in something other than a slider; drawLabel and
// getLabelFont use that to tell value boxes from ordinary labels.
juce::Slider* parentSlider (const juce::Label& label)
{
    return dynamic_cast<juce::Slider*> (label.getParentComponent());
}
} // namespace

GlassLookAndFeel::GlassLookAndFeel()
{
    for (const auto& entry : glassColourTable)
        setColour (entry.colourId, juce::Colour (entry.argb));

    // The table holds fixed colours; the four colour ids that go with the accent are set in here.
    setAccent (juce::Colour (0xffff4a2b), juce::Colour (0xffff7861));
}

GlassLookAndFeel::~GlassLookAndFeel()
{
    faceKeep.clear();
    bodyKeep.clear();
    for (auto& entry : knobCache)
        entry.image = {};
}

// Cached knob images are left in place: knobImage compares the accent key on the next request and
// renders again if it differs. No component is repainted from here.
void GlassLookAndFeel::setAccent (juce::Colour newAccent, juce::Colour newAccentLight)
{
    accent = newAccent;
    accentLight = newAccentLight;

    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha ((juce::uint8)0xe6));
    setColour (juce::PopupMenu::highlightedTextColourId, palette::ink);
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8)0x59));
    setColour (juce::CaretComponent::caretColourId, accent);
}

float GlassLookAndFeel::valueFontHeight (const juce::Slider& slider)
{
    // A slider without this property yields a void var, which converts to false and gives the
    // larger height.
    return static_cast<bool> (slider.getProperties()["v4TightValue"]) ? 10.5f : 13.5f;
}

//==============================================================================
juce::Image& GlassLookAndFeel::knobImage (int size, float scale)
{
    // The cache compares this derived colour, not the accent itself, so accents that share a key
    // colour share the rendered body.
    const auto key = knobKeyColour (accent);
    const auto accentKey = key.getARGB();

    // Looks up by size alone, so a size holds one slot at most. A new scale or accent re-renders
    // that slot instead of pushing another size out.
    KnobCacheEntry* chosen = nullptr;
    for (auto& entry : knobCache)
    {
        if (entry.size == size)
        {
            chosen = &entry;
            break;
        }
    }

    if (chosen == nullptr)
    {
        // No slot has this size, so the least recently used one is taken. Unfilled slots have
        // lastUse 0 and filled ones at least 1, so empty slots go first.
        chosen = &knobCache[0];
        for (auto& entry : knobCache)
            if (entry.lastUse < chosen->lastUse)
                chosen = &entry;
    }

    // A slot found by size counts as a hit only if accent and scale match as well; otherwise it
    // falls through and is refilled below.
    if (chosen->size == size && chosen->accentKey == accentKey && ui::nearlyEqual (chosen->scale, scale) &&
        chosen->image.isValid())
    {
        chosen->lastUse = ++knobUseCounter;
        return chosen->image;
    }

    // Render in logical units; the image holds ceil(L * scale) pixels a side.
    const float f = (float)juce::jmax (8, size);
    // The margin leaves room for the shadow around the disc. For size 44, m is ceil(13.2) = 14 and
    // L is 72, so scale 1.5 gives an image of 108 pixels a side.
    const float m = std::ceil (0.3f * f);
    const float L = f + 2.0f * m;
    const int pixels = juce::jmax (1, (int)std::ceil (L * scale));
    juce::Image image (juce::Image::ARGB, pixels, pixels, true, juce::NativeImageType());

    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale, scale));

        const float c = L / 2.0f;
        const float l = f / 2.0f;
        const auto black = juce::Colours::black;
        const auto white = juce::Colours::white;

        const float shadowY = c + 0.11f * l;
        // The shadow reaches nine tenths of the margin past the disc: for size 44, 12.6 + 22 =
        // 34.6, centred 2.42 below the middle. Its gradient hits zero alpha at that same radius,
        // so the ellipse shows no hard edge.
        const float A = 0.9f * m + l;
        juce::ColourGradient shadow (black.withAlpha ((juce::uint8)0x7a), c, shadowY, black.withAlpha ((juce::uint8)0),
                                     c + A, shadowY, true);
        shadow.addColour (0.6, black.withAlpha ((juce::uint8)0x52));
        shadow.addColour (0.78, black.withAlpha ((juce::uint8)0x21));
        shadow.addColour (0.91, black.withAlpha ((juce::uint8)0x0a));
        g.setGradientFill (shadow);
        g.fillEllipse (c - A, shadowY - A, 2.0f * A, 2.0f * A);

        juce::ColourGradient body (palette::face.brighter (0.1f), c, c - l, palette::surface.darker (0.16f), c, c + l,
                                   false);
        body.addColour (0.52, palette::face.darker (0.03f));
        g.setGradientFill (body);
        g.fillEllipse (c - l, c - l, f, f);

        {
            // The sheen is filled as a rectangle, so it needs the disc as its clip to keep its
            // corners off the margin. The scope ends before the rim strokes, which must not be
            // clipped.
            juce::Graphics::ScopedSaveState saved (g);
            juce::Path circle;
            circle.addEllipse (c - l, c - l, f, f);
            g.reduceClipRegion (circle);
            g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8)0x11), c, c - l,
                                                     white.withAlpha ((juce::uint8)0), c, c - l + 0.42f * f, false));
            g.fillRect (c - l, c - l, f, 0.42f * f);
        }

        // The stroke is centred on its line, so insetting by half its width puts the outer edge on
        // the disc's edge. At l = 22 the band is 2.42 wide and inset by 1.21.
        g.setColour (black.withAlpha ((juce::uint8)0x1a));
        g.drawEllipse (c - l + 0.055f * l, c - l + 0.055f * l, f - 0.11f * l, f - 0.11f * l,
                       juce::jmax (1.0f, 0.11f * l));

        g.setColour (palette::rim.withAlpha ((juce::uint8)0xf2));
        g.drawEllipse (c - l + 0.5f, c - l + 0.5f, f - 1.0f, f - 1.0f, 1.1f);

        // Shades the lower rim: 1.15 radians to either side of pi, about 132 degrees in total.
        g.setColour (black.withAlpha ((juce::uint8)0x57));
        g.strokePath (
            arc (c, c, l - 0.8f, juce::MathConstants<float>::pi - 1.15f, juce::MathConstants<float>::pi + 1.15f),
            roundStroke (1.2f));

        float kh = 0, ks = 0, kb = 0;
        key.getHSB (kh, ks, kb);
        // Keeps the key's hue but only 16% of its saturation, for a nearly white highlight.
        // Brightness maps 0..1 to 0.55..0.95, so a dark accent still gives a visible glint.
        const auto glint = juce::Colour::fromHSV (kh, 0.16f * ks, juce::jlimit (0.0f, 1.0f, 0.55f + 0.4f * kb), 1.0f);
        struct Glint
        {
            float halfWidth, stroke, alpha;
        };
        // Three arcs centred on the top, from long, thick and faint to short, thin and strong.
        // Where they overlap their alphas build up, so the glint fades towards its ends.
        for (const auto& gl : { Glint{ 1.45f, 1.6f, 0.12f }, Glint{ 1.15f, 1.3f, 0.3f }, Glint{ 0.8f, 1.0f, 0.6f } })
        {
            g.setColour (glint.withAlpha (gl.alpha));
            g.strokePath (arc (c, c, l - 1.0f, -gl.halfWidth, gl.halfWidth), roundStroke (gl.stroke));
        }
    }

    // The drawing scope has closed by now, so the context is finished with the image. The size
    // stored is the one requested, not the one raised to 8, or small sizes would miss on the next
    // lookup.
    chosen->image = image;
    chosen->size = size;
    chosen->accentKey = accentKey;
    chosen->scale = scale;
    chosen->lastUse = ++knobUseCounter;
    return chosen->image;
}

void GlassLookAndFeel::drawKnobBody (juce::Graphics& g, float cx, float cy, int size)
{
    const float s = displayScale (g);
    const auto& image = knobImage (size, s);
    if (g.getClipBounds().isEmpty() || image.isNull())
        return;

    // The image is laid out from its real pixel size, not from the knob size, to keep one image
    // pixel per display pixel even where the render rounded up. An image of 108 pixels at scale
    // 1.5 covers 72 units around the centre.
    const float W = (float)image.getWidth(), H = (float)image.getHeight();
    drawKnobBodyImage (g, image, { cx - W / (2.0f * s), cy - H / (2.0f * s), W / s, H / s });
}

//==============================================================================
void GlassLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool down)
{
    juce::Graphics::ScopedSaveState saved (g);
    const bool dim = !button.isEnabled();
    // The layer fades the finished button as one picture; fading each colour instead would let
    // overlapping shapes show through one another. The locals unwind in reverse order, so layer
    // goes before saved restores the state.
    if (dim)
        g.beginTransparencyLayer (disabledOpacity);
    OptionalTransparencyLayer layer (&g, dim);

    // The body sits 2 units in from each edge, which leaves space for the focus ring. At height
    // 28, h is 24 and r 12; the ring is 26.8 high with radius 13.4, so both are full pills.
    const float w = juce::jmax (0.0f, (float)button.getWidth() - 4.0f);
    const float h = juce::jmax (0.0f, (float)button.getHeight() - 4.0f);
    const float r = h / 2.0f;

    if (button.getToggleState())
        paintGlassPanel (g, { 2.6f, 2.6f, juce::jmax (0.0f, w - 1.2f), juce::jmax (0.0f, h - 1.2f) }, accent,
                         accentLight, r, down);
    else
        paintGlassButton (g, { 2.0f, 2.0f, w, h }, r, highlighted, down);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (accent.withAlpha ((juce::uint8)0xa6));
        g.drawRoundedRectangle (0.6f, 0.6f, w + 2.8f, h + 2.8f, r + 1.4f, 1.2f);
    }
}

juce::Font GlassLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return makeKernedFont (10.5f, 0.08f, true);
}

void GlassLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    juce::Graphics::ScopedSaveState saved (g);
    const bool dim = !button.isEnabled();
    if (dim)
        g.beginTransparencyLayer (disabledOpacity);
    OptionalTransparencyLayer layer (&g, dim);

    g.setFont (getTextButtonFont (button, button.getHeight()));
    const int w = juce::jmax (0, button.getWidth() - 8);
    const int h = juce::jmax (0, button.getHeight());
    const auto text = button.getButtonText();

    if (button.getToggleState())
    {
        // A darker copy one unit lower goes down first and acts as a shadow under the ink text;
        // drawn afterwards, it would cover it.
        g.setColour (accent.darker (0.55f).withAlpha ((juce::uint8)0x8c));
        g.drawFittedText (text, { 4, 1, w, h }, juce::Justification::centred, 1);
        g.setColour (palette::ink);
    }
    else
    {
        g.setColour (highlighted ? palette::text : palette::textSoft);
    }

    g.drawFittedText (text, { 4, 0, w, h }, juce::Justification::centred, 1);
}

juce::Font GlassLookAndFeel::getPopupMenuFont()
{
    return makeFont (13.0f, false);
}

void GlassLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                     juce::ComboBox& box)
{
    const float w = juce::jmax (0.0f, (float)width - 1.6f);
    const float h = juce::jmax (0.0f, (float)height - 1.6f);

    paintGlassButton (g, { 0.8f, 0.8f, w, h }, 8.0f, box.isMouseOver (false), isButtonDown);

    // Passing true also counts focus held by a child, such as the text part of an editable box.
    if (box.hasKeyboardFocus (true))
    {
        g.setColour (accent.withAlpha ((juce::uint8)0xa6));
        g.drawRoundedRectangle (0.8f, 0.8f, w, h, 8.0f, 1.0f);
    }

    // The arrow's centre lies 14 units in from the body's right edge: a box 100 wide has w = 98.4
    // and cx = 85.2.
    const float cx = w + 0.8f - 14.0f;
    const float cy = h / 2.0f + 1.3f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 4.0f, cy - 2.0f);
    chevron.lineTo (cx, cy + 2.5f);
    chevron.lineTo (cx + 4.0f, cy - 2.0f);
    g.setColour (palette::textMuted);
    g.strokePath (chevron, roundStroke (1.6f));
}

juce::Font GlassLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeKernedFont (10.5f, 0.06f, true);
}

void GlassLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    auto* slider = parentSlider (label);
    if (slider == nullptr)
    {
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }

    // The label's text editor shows the text during an edit, so painting it here too would double
    // it.
    if (label.isBeingEdited())
        return;

    g.setColour (palette::text.withAlpha (label.isEnabled() ? 1.0f : 0.4f));
    g.setFont (makeFont (valueFontHeight (*slider), true));
    g.drawFittedText (label.getText(), { 0, 0, label.getWidth(), label.getHeight() }, label.getJustificationType(), 1);
}

juce::Font GlassLookAndFeel::getLabelFont (juce::Label& label)
{
    if (auto* slider = parentSlider (label))
        return makeFont (valueFontHeight (*slider), true);
    return label.getFont();
}

juce::Label* GlassLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base class builds the label and this restyles it; the slider that asked for it takes
    // ownership of the returned pointer.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, palette::text);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundWhenEditingColourId, palette::surface);
    label->setColour (juce::Label::outlineWhenEditingColourId, accent.withAlpha ((juce::uint8)0x99));
    return label;
}

//==============================================================================
void GlassLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float startAngle, float endAngle, juce::Slider& slider)
{
    juce::Graphics::ScopedSaveState saved (g);
    const bool dim = !slider.isEnabled();
    if (dim)
        g.beginTransparencyLayer (disabledOpacity);
    OptionalTransparencyLayer layer (&g, dim);

    const auto geo = rotaryGeometry ((float)x, (float)y, (float)width, (float)height);
    const float cx = geo.centreX, cy = geo.centreY;
    const float t = geo.ringRadius, u = geo.bodyRadius;
    // Maps the 0..1 position onto the sweep: from 1.2 pi to 2.8 pi, a position of 0.5 gives 2 pi,
    // which points straight up.
    const float a = startAngle + sliderPos * (endAngle - startAngle);

    // Takes the context and centre as arguments so that it can draw either into the kept picture
    // or directly on screen. It must not read the slider position or the accent, since neither is
    // in the key passed to faceKeep.
    const auto ticksAndTrack = [&] (juce::Graphics& fg, float fx, float fy)
    {
        if (geo.hasTicks)
        {
            const float inner = u + 2.5f;
            // Ticks are cut short to stay 5 units inside the ring's line: with u = 20 and t = 30
            // they end at 25, not 25.8.
            const float outer = juce::jmin (t - 5.0f, u + 5.8f);
            // Twenty-one ticks split the sweep into 20 steps; those at i = 0, 5, 10, 15 and 20 are
            // stronger and mark the quarters.
            for (int i = 0; i <= 20; ++i)
            {
                const float angle = startAngle + (float)i * (endAngle - startAngle) / 20.0f;
                fg.setColour (palette::line.withAlpha (i % 5 == 0 ? 0.55f : 0.32f));
                fg.drawLine ({ pointOnCircle (fx, fy, inner, angle), pointOnCircle (fx, fy, outer, angle) }, 1.0f);
            }
        }

        fg.setColour (palette::rim.withAlpha ((juce::uint8)230));
        fg.strokePath (arc (fx, fy, t, startAngle, endAngle), roundStroke (1.6f));
    };

    // Depends on the position and the accent, so it is drawn on each call and stays out of the
    // kept picture.
    const auto valueParts = [&] (juce::Graphics& fg, float fx, float fy)
    {
        if (rotaryHasValueArc (sliderPos))
        {
            const auto valueArc = arc (fx, fy, t, startAngle, a);
            // A wide, faint stroke goes under the narrow one and reads as a glow around the value
            // arc.
            fg.setColour (accent.withAlpha ((juce::uint8)0x29));
            fg.strokePath (valueArc, roundStroke (9.0f));
            fg.setGradientFill (juce::ColourGradient (accent, fx - t, fy + t, accentLight, fx + t, fy - t, false));
            fg.strokePath (valueArc, roundStroke (3.0f));
        }

        fg.setColour (palette::text.withAlpha ((juce::uint8)235));
        // The pointer on the body and the dot on the ring share angle a, so they line up with the
        // end of the value arc.
        fg.drawLine ({ pointOnCircle (fx, fy, 0.45f * u, a), pointOnCircle (fx, fy, 0.88f * u, a) }, 2.0f);

        const auto dot = pointOnCircle (fx, fy, t, a);
        fg.setColour (accentLight.withAlpha ((juce::uint8)0x59));
        fg.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (dot));
        fg.setColour (accentLight);
        fg.fillEllipse (juce::Rectangle<float> (4.2f, 4.2f).withCentre (dot));
    };

    // The focus or hover ring lies between the body and the ticks: such a
    // knob is drawn part by part, any other copies its kept face.
    const bool focused = slider.hasKeyboardFocus (true);
    const bool ringed = focused || slider.isMouseOverOrDragging();
    bool faceDrawn = false;
    // The kept path treats image pixels as logical units, so it is taken at scale 1 and not for
    // larger display scales.
    if (!ringed && displayScale (g) == 1.0f && !g.getClipBounds().isEmpty())
    {
        // Copying a juce::Image shares its pixels, so this picture stays alive even if its cache
        // slot is refilled.
        const juce::Image body = knobImage (geo.bodySize, 1.0f);
        // Geometry with its origin at 0, 0 leaves the knob's position out of the picture, so the
        // drawing is the same wherever the knob sits.
        const auto local = rotaryGeometry (0.0f, 0.0f, (float)width, (float)height);
        const float bw = (float)body.getWidth(), bh = (float)body.getHeight();
        const juce::Rectangle<float> bodyArea (local.centreX - bw / 2.0f, local.centreY - bh / 2.0f, bw, bh);
        // The body image carries a shadow margin and can stick out of the slot: 72 pixels centred
        // in a slot of 64 cover -4 to 68. The union makes room for that.
        const auto reach = juce::Rectangle<int> (0, 0, width, height).getUnion (bodyArea.getSmallestIntegerContainer());
        faceDrawn = faceKeep.draw (g, { x, y, width, height }, { width, height, startAngle, endAngle, 0 }, body, reach,
                                   [&] (juce::Graphics& fg)
                                   {
                                       drawKnobBodyImage (fg, body, bodyArea);
                                       ticksAndTrack (fg, local.centreX, local.centreY);
                                   });
    }

    // Reached when the kept path was not taken or when faceKeep.draw returned false, so the knob
    // is drawn either way.
    if (!faceDrawn)
    {
        drawKnobBody (g, cx, cy, geo.bodySize);

        if (ringed)
        {
            // Focus takes precedence over hover: a knob with both gets the stronger, thicker ring.
            g.setColour (palette::text.withAlpha (focused ? 0.65f : 0.25f));
            g.drawEllipse (geo.left - 1.0f, geo.top - 1.0f, geo.diameter + 2.0f, geo.diameter + 2.0f,
                           focused ? 1.3f : 0.8f);
        }

        ticksAndTrack (g, cx, cy);
    }

    // Comes last on both paths, so the arc, pointer and dot lie above the still parts.
    valueParts (g, cx, cy);
}

void GlassLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                         juce::Slider& slider)
{
    const bool vertical = style == juce::Slider::LinearVertical;
    // Other styles, such as bars and two-value sliders, go to the base class. This returns before
    // any layer is opened.
    if (!vertical && style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    juce::Graphics::ScopedSaveState saved (g);
    const bool dim = !slider.isEnabled();
    if (dim)
        g.beginTransparencyLayer (disabledOpacity);
    OptionalTransparencyLayer layer (&g, dim);

    const auto track = linearTrack ((float)x, (float)y, (float)width, (float)height, vertical);
    g.setColour (juce::Colour (0xff10141a));
    g.fillRoundedRectangle (track, 2.5f);

    // A dark line inside the left or top edge and a light one just past the opposite edge make the
    // groove look sunken. Both stop 1.5 units short of the ends, clear of the rounded corners.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x73));
    if (vertical)
        g.fillRect (track.getX(), track.getY() + 1.5f, 1.2f, track.getHeight() - 3.0f);
    else
        g.fillRect (track.getX() + 1.5f, track.getY(), track.getWidth() - 3.0f, 1.2f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0f));
    if (vertical)
        g.fillRect (track.getRight() + 0.4f, track.getY() + 1.5f, 1.0f, track.getHeight() - 3.0f);
    else
        g.fillRect (track.getX() + 1.5f, track.getBottom() + 0.4f, track.getWidth() - 3.0f, 1.0f);

    const float p = vertical ? juce::jlimit (track.getY(), track.getBottom(), sliderPos)
                             : juce::jlimit (track.getX(), track.getRight(), sliderPos);
    // withTop keeps the bottom and withRight keeps the left, so the fill grows from the minimum
    // end. A vertical track from 10 to 110 with p = 40 is filled from 40 to 110.
    const auto fill = vertical ? track.withTop (p) : track.withRight (p);
    // Skipped for a fill of one unit or less; the glow is 2 units larger on each side and would
    // otherwise show at the minimum.
    if ((vertical ? fill.getHeight() : fill.getWidth()) > 1.0f)
    {
        g.setColour (accent.withAlpha ((juce::uint8)0x33));
        g.fillRoundedRectangle (fill.expanded (2.0f), 4.5f);
        g.setGradientFill (juce::ColourGradient (accent, fill.getBottomLeft(), accentLight, fill.getTopRight(), false));
        g.fillRoundedRectangle (fill, 2.5f);
    }

    // The thumb is sized from the slider's extent across the track, so a longer slider does not
    // get a larger thumb.
    const int k = linearThumbSize (vertical ? (float)width : (float)height);
    const auto thumb =
        vertical ? juce::Point<float> (track.getCentreX(), p) : juce::Point<float> (p, track.getCentreY());
    drawKnobBody (g, thumb.x, thumb.y, k);

    if (slider.hasKeyboardFocus (true))
    {
        g.setColour (palette::text.withAlpha ((juce::uint8)166));
        g.drawRoundedRectangle ((float)x + 1.0f, (float)y + 1.0f, juce::jmax (0.0f, (float)width - 2.0f),
                                juce::jmax (0.0f, (float)height - 2.0f), 4.0f, 1.2f);
    }

    // The grip mark runs across the track and scales with the thumb: k = 20 gives a half length of
    // 4.2. It follows drawKnobBody, which would otherwise cover it.
    const float half = 0.21f * (float)k;
    g.setColour (palette::text.withAlpha ((juce::uint8)235));
    if (vertical)
        g.drawLine (thumb.x - half, thumb.y, thumb.x + half, thumb.y, 1.6f);
    else
        g.drawLine (thumb.x, thumb.y - half, thumb.x, thumb.y + half, 1.6f);
}
} // namespace vantor4::glass
