/*
 * Paints two kinds of button and a lamp from named pictures, with the captions drawn as text on
 * top. Both buttons go through drawPlateImage, add a faint overlay while hovered but not pressed,
 * and lower the caption while pressed. PlateButton also has fitPlateText shorten or shrink its
 * caption and reuses the result between paints. Clicks and toggling are left to the JUCE base
 * classes.
 */
#include "products/daskel/ui/PanelButtons.h"

#include "products/daskel/ui/DaskelArt.h"
#include "products/daskel/ui/PanelPainters.h"
#include "products/daskel/ui/PanelPalette.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/NearlyEqual.h"
#include "shared/ui/hw/DrawImageFrame.h"

#include <algorithm>

namespace daskel::hw
{
namespace
{
const juce::Colour latchCaptionOn (0xffffe0c4);
const juce::Colour plateCaptionColour (0xe6d3ccc2);

void drawPlateHover (juce::Graphics& g, int w, int h)
{
    g.setColour (whiteAt (10));
    g.fillRoundedRectangle (3.0f, 3.0f, (float)std::max (0, w - 6), (float)std::max (0, h - 6), 3.0f);
}
} // namespace

LatchButton::~LatchButton() = default;

void LatchButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const int w = getWidth(), h = getHeight();
    const bool on = getToggleState();
    // Pressed wins over lit in the choice of picture, while the caption colour follows the toggle
    // state alone.
    drawPlateImage (g,
                    art::namedImage (down ? "latch_down_png"
                                     : on ? "latch_lit_png"
                                          : "latch_up_png"),
                    { 0.0f, 0.0f, (float)w, (float)h });
    if (highlighted && !down)
        drawPlateHover (g, w, h);

    // A lit latch keeps its caption lowered after release, by 1.8 pixels at height 40.
    const float dy = down || on ? 0.045f * (float)h : 0.0f;
    g.setColour (on ? latchCaptionOn : plateCaptionColour);
    g.setFont (vantor4::glass::makeKernedFont (0.4f * (float)h, 0.1f, false));
    g.drawText (getButtonText(), juce::Rectangle<float> (0.0f, dy, (float)w, (float)h), juce::Justification::centred,
                true);
}

float plateTextWidth (const juce::String& text, float fontHeight)
{
    return vantor4::glass::makeKernedFont (fontHeight, 0.1f, false).getStringWidthFloat (text);
}

PlateText fitPlateText (const juce::String& text, float width, float height)
{
    const float available = width - 12.0f;
    const float largest = 0.38f * height;

    // Candidates run from longest to shortest: "Learn Over The Hill", "Over The Hill", "Over
    // Hill".
    juce::StringArray candidates (text);
    if (text.startsWith ("Learn "))
    {
        const auto rest = text.fromFirstOccurrenceOf ("Learn ", false, false);
        candidates.add (rest);
        if (rest.contains (" The "))
            candidates.add (rest.replace (" The ", " "));
    }

    // All sizes of one candidate are tried before the next, so the full text in small type wins
    // over a shortened one in large type. At height 40 the sizes are 15.2, 14.95 and so on down to
    // 8.7. The limit sits just under 8.5 so that rounding does not lose that step.
    for (const auto& candidate : candidates)
        for (float g = largest; g >= 8.49f; g -= 0.25f)
        {
            const float w = plateTextWidth (candidate, g);
            if (w <= available)
                return { candidate, g, w };
        }

    // The list holds at least the text itself, so there is a last entry.
    const auto last = candidates[candidates.size() - 1];
    return { last, 8.5f, plateTextWidth (last, 8.5f) };
}

PlateButton::~PlateButton() = default;

void PlateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const int w = getWidth(), h = getHeight();
    drawPlateImage (g, art::namedImage (down ? "button_presets_down_png" : "button_presets_up_png"),
                    { 0.0f, 0.0f, (float)w, (float)h });
    if (highlighted && !down)
        drawPlateHover (g, w, h);
    const float dy = down ? 0.045f * (float)h : 0.0f;

    // Fitting may measure many font sizes, so it is not repeated while the text and width stay the
    // same.
    if (getButtonText() != cachedText || !vantor4::ui::nearlyEqual ((float)w, cachedWidth))
    {
        cachedText = getButtonText();
        cachedWidth = (float)w;
        fitted = fitPlateText (cachedText, (float)w, (float)h);
    }

    g.setColour (plateCaptionColour);
    g.setFont (vantor4::glass::makeKernedFont (fitted.fontHeight, 0.1f, false));
    g.drawText (fitted.text, juce::Rectangle<float> (0.0f, dy, (float)w, (float)h), juce::Justification::centred, true);
}

ReferenceJewel::~ReferenceJewel() = default;

void ReferenceJewel::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const float s = std::min (w, h);
    g.setColour (blackAt (153));
    g.fillEllipse (w / 2.0f - s / 2.0f, h / 2.0f - s / 2.0f, s, s);

    const auto image = art::namedImage (lit ? "jewel_lit_png" : "jewel_off_png");
    // Without a valid picture the dark disc alone is shown.
    if (image.isValid())
        talvane::hw::drawImageFrame (g, image, { w / 2.0f, h / 2.0f }, (float)image.getWidth() * art::jewelSpan,
                                     0.86f * s, 0.5f, 0.5f);
}
} // namespace daskel::hw
