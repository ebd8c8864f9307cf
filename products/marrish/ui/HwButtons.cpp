/*
 * Draws the window's lever toggles, plate buttons and three-dot menu button. Levers and plates
 * choose a named picture from their state and draw it through a kept frame, while the dots are
 * plain ellipses. For plates, plateGeometry supplies measurements in picture pixels and
 * plateTransform maps them to the component, so that picture, caption and focus ring stay aligned
 * at any size.
 */
#include "products/marrish/ui/HwButtons.h"

#include "products/marrish/ui/MarrishArt.h"
#include "shared/ui/GlassFonts.h"

namespace marrish::hw
{
namespace
{
struct PlateGeometry
{
    float contentWidth, offset;
    juce::Rectangle<float> caption;
};

// Offset is the left edge of the plate within its picture, so its centre is contentWidth / 2 +
// offset: 390 when wide, 180 otherwise. Each caption box is centred on that same x.
PlateGeometry plateGeometry (bool wide)
{
    if (wide)
        return { 386.0f, 197.0f, { 211.0f, 70.0f, 358.0f, 48.0f } };
    return { 180.0f, 90.0f, { 104.0f, 70.0f, 152.0f, 48.0f } };
}

void drawSmallFocusRing (juce::Graphics& g, int w, int h)
{
    g.setColour (focusGrey);
    g.drawRoundedRectangle (1.0f, 1.0f, (float)std::max (w - 2, 0), (float)std::max (h - 2, 0), 3.0f, 1.0f);
}
} // namespace

HwToggleComponent::HwToggleComponent() : KeyboardFocusComponent<juce::ToggleButton> (juce::String()) {}

HwToggleComponent::~HwToggleComponent() = default;

void HwToggleComponent::paintButton (juce::Graphics& g, bool, bool)
{
    // Only the toggle state picks the picture; hover and press do not change it. If the image is
    // not valid, the focus ring is still drawn.
    const auto image = art::namedImage (imageName (getToggleState()));
    if (image.isValid())
        kept.draw (g, image, integerCentre (getWidth(), getHeight()), (float)image.getWidth() * art::leverSpan,
                   (float)getWidth() * 0.75f, 0.5f, art::leverAnchorY);
    if (showsFocusRing())
        drawSmallFocusRing (g, getWidth(), getHeight());
}

HwPlateButton::HwPlateButton() : KeyboardFocusComponent<juce::ToggleButton> (juce::String()) {}

HwPlateButton::~HwPlateButton() = default;

const char* HwPlateButton::imageName (bool wide, bool down, bool on)
{
    // Wide plates share one picture for pressed and on. Narrow ones have three, and pressed wins
    // over lit.
    if (wide)
        return down || on ? "button_presets_down_png" : "button_presets_up_png";
    if (down)
        return "button_solo_down_png";
    return on ? "button_solo_lit_png" : "button_solo_up_png";
}

juce::AffineTransform HwPlateButton::plateTransform (int width, int height)
{
    const auto geometry = plateGeometry (isWide (width, height));
    const float w = (float)width, h = (float)height;
    const float m = h / 34.0f;
    // Takes the smaller fit so that the plate stays inside a margin of h / 34. For a wide plate of
    // 130 x 34 that is min(32 / 100, 128 / 386) = 0.32. The inner max keeps tiny sizes from giving
    // a negative scale.
    const float k =
        std::min (std::max (h - 2.0f * m, 0.0f) / 100.0f, std::max (w - 2.0f * m, 0.0f) / geometry.contentWidth);
    return juce::AffineTransform::scale (k).translated (w / 2.0f - (geometry.contentWidth / 2.0f + geometry.offset) * k,
                                                        h / 2.0f - 82.0f * k);
}

juce::Rectangle<float> HwPlateButton::captionBox (int width, int height)
{
    return plateGeometry (isWide (width, height)).caption.transformedBy (plateTransform (width, height));
}

void HwPlateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const int w = getWidth(), h = getHeight();
    const bool wide = isWide (w, h);
    const bool on = getToggleState();
    const auto transform = plateTransform (w, h);

    // The plate transform only scales and moves: the picture drawn k times its
    // size from its top left corner, as a kept frame.
    const auto image = art::namedImage (imageName (wide, down, on && !down));
    if (image.isValid())
        kept.draw (g, image, { transform.getTranslationX(), transform.getTranslationY() }, 1.0f, transform.mat00, 0.0f,
                   0.0f);

    const auto caption = captionBox (w, h);
    // The text colour follows the toggle state even while the button is pressed. The second colour
    // has no alpha of its own, so withAlpha is what makes it visible.
    g.setColour (on ? juce::Colour (0xffffe6df)
                    : juce::Colour (0xd6d3cc).withAlpha ((juce::uint8) (highlighted ? 255 : 230)));
    // A height of 34 gives a 12 pixel font.
    g.setFont (vantor4::glass::makeKernedFont ((float)h * 6.0f / 17.0f, 0.06f, false));
    g.drawText (getButtonText(), caption, juce::Justification::centred, true);

    if (showsFocusRing())
    {
        const float m = (float)h / 34.0f;
        const auto ring = caption.expanded (2.0f * m, m);
        g.setColour (focusGrey);
        g.drawRoundedRectangle (ring.getX(), ring.getY(), std::max (ring.getWidth(), 0.0f),
                                std::max (ring.getHeight(), 0.0f), 2.0f * m, m);
    }
}

MenuDots::MenuDots (const juce::String& name) : KeyboardFocusComponent<juce::Button> (name) {}

MenuDots::~MenuDots() = default;

void MenuDots::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const juce::Colour base (0xff9b9891);
    g.setColour (down ? base : base.withAlpha (highlighted ? 0.95f : 0.8f));
    // Dot size and spacing depend on the height alone. At 26 pixels the radius is 2.21 and the
    // centres are about 7.5 apart, leaving a gap of 1.4 radii between dots.
    const float r = h * 0.085f;
    for (int i = -1; i <= 1; ++i)
        g.fillEllipse (w / 2.0f + 3.4f * (float)i * r - r, h / 2.0f - r, 2.0f * r, 2.0f * r);
    if (showsFocusRing())
        drawSmallFocusRing (g, getWidth(), getHeight());
}
} // namespace marrish::hw
