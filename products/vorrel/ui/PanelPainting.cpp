/*
 * Draws the static panel in design units, 720 across, scaled by e = width / 720. paintPanel works
 * from back to front: plate and edges, screws, lettering, tick rings and captions, the readout
 * window, then the collars over the rings. What is drawn later covers what came before, so the
 * order of the steps matters.
 */
#include "products/vorrel/ui/PanelPainting.h"

#include "products/vorrel/ui/VorrelArt.h"
#include "products/vorrel/ui/VorrelPalette.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/editor/BrandMark.h"
#include "shared/ui/hw/DrawImageFrame.h"
#include "shared/ui/hw/FaceplatePainters.h"

#include <cmath>

namespace vorrel::ui
{
namespace
{
constexpr std::uint64_t kPlateSeed = 1460463086;

juce::Font kernedFont (float height, bool bold, float kerning)
{
    return vantor4::glass::makeFont (height, bold).withExtraKerningFactor (kerning);
}

// Scales design units to logical pixels: at e = 1.5, (40, 96, 240, 16) becomes (60, 144, 360, 24).
juce::Rectangle<float> design (float e, float x, float y, float w, float h)
{
    return { x * e, y * e, w * e, h * e };
}
} // namespace

// The count must be at least 2, since the angle step divides by n - 1.
void drawTickRing (juce::Graphics& g, juce::Point<float> c, float r, float k, int n)
{
    const float lineWidth = std::max (1.1f * k, 1.0f);
    const float inner = 1.42f * r;
    for (int i = 0; i < n; ++i)
    {
        // With n = 21 the majors are ticks 0, 10 and 20. An odd count is needed for the middle
        // major to point straight up.
        const bool major = i == 0 || i == n / 2 || i == n - 1;
        const float outer = (major ? 1.56f : 1.49f) * r;
        // Angles run clockwise from twelve o'clock, hence sin for x and minus cos for y, which
        // grows downwards. The first tick is at -135 degrees (lower left), the last at +135.
        const float a = juce::degreesToRadians ((float)i * 270.0f / (float)(n - 1) - 135.0f);
        g.setColour (palette::grey.withAlpha (major ? 0.85f : 0.55f));
        g.drawLine (c.x + std::sin (a) * inner, c.y - std::cos (a) * inner, c.x + std::sin (a) * outer,
                    c.y - std::cos (a) * outer, lineWidth);
    }
}

void drawCaption (juce::Graphics& g, const juce::String& text, float x, float y, float size, float kerning, float e)
{
    // Only the font has a floor; the text box below keeps shrinking with e.
    g.setFont (kernedFont (std::max (size * e, 9.5f), false, kerning));
    g.setColour (palette::cream.withAlpha ((juce::uint8)0xe0));
    g.drawText (text, design (e, x - 90.0f, y - 9.0f, 180.0f, 18.0f), juce::Justification::centred, false);
}

void paintPanel (juce::Graphics& g, int width, int height)
{
    const float w = (float)width, h = (float)height;
    const float e = w / 720.0f;
    const juce::Rectangle<float> all (0.0f, 0.0f, w, h);

    talvane::hw::drawPlateTexture (g, all, palette::dark, kPlateSeed, 1.0f);
    talvane::hw::drawRaisedEdges (g, all, 1.15f);

    const juce::Point<float> screws[] = { { 26, 26 }, { 694, 26 }, { 26, 414 }, { 694, 414 } };
    // The seeds 11, 48, 85 and 122 differ from screw to screw but stay the same from one paint to
    // the next.
    for (int i = 0; i < 4; ++i)
        talvane::hw::drawScrew (g, screws[i] * e, 7.0f * e, (std::uint64_t) (37 * i + 11));

    g.setFont (kernedFont (46.0f * e, true, 0.1f));
    g.setColour (palette::red.withAlpha ((juce::uint8)0xeb));
    g.drawText ("VORREL", design (e, 38, 44, 300, 48), juce::Justification::centredLeft, true);

    g.setFont (kernedFont (13.0f * e, false, 0.32f));
    g.setColour (palette::cream.withAlpha ((juce::uint8)0xcc));
    g.drawText ("SATURATOR", design (e, 40, 96, 240, 16), juce::Justification::centredLeft, false);

    vantor4::glass::drawBrandMark (g, design (e, 524, 24, 150, 30), juce::Justification::centredRight);

    // These centres and radii must agree with the knobs' places; the collar loop further down
    // repeats the three small ones.
    drawTickRing (g, juce::Point<float> (205, 250) * e, 86.0f * e, e, 21);
    for (float x : { 426.0f, 536.0f, 646.0f })
        drawTickRing (g, juce::Point<float> (x, 178) * e, 40.0f * e, e, 13);

    drawCaption (g, "AUTO", 490, 401, 9.5f, 0.26f, e);
    drawCaption (g, "POWER", 562, 401, 9.5f, 0.26f, e);

    const auto window = design (e, 378, 257, 315, 88);
    g.setColour (palette::windowFill);
    g.fillRoundedRectangle (window, 3.0f * e);
    g.setColour (palette::windowRim);
    g.drawRoundedRectangle (window, 3.0f * e, 1.0f);

    // Holds for a positive width; at width 0 both sides are 0 and the line is left out. Rounding y
    // keeps the 1 px line on one logical row: at e = 1.1, 347.6 becomes 348.
    if (683.0f * e > 388.0f * e)
    {
        g.setColour (palette::windowSeparator);
        g.fillRect (juce::Rectangle<float> (388.0f * e, std::round (316.0f * e), 683.0f * e - 388.0f * e, 1.0f));
    }

    // Decoded once for the process, as the film strips are.
    static const juce::Image collar = art::namedImage ("collar_small_png");
    // Without the image the rest of the panel is still painted. knobSpan times the image width is
    // the cap's radius in image pixels, and 40 * e is the ring radius used above.
    if (collar.isValid())
        for (float x : { 426.0f, 536.0f, 646.0f })
            talvane::hw::drawImageFrame (g, collar, juce::Point<float> (x, 178) * e,
                                         art::knobSpan * (float)collar.getWidth(), 40.0f * e, art::knobAnchorX,
                                         art::knobAnchorY);

    g.setFont (kernedFont (9.5f * e, false, 0.3f));
    g.setColour (palette::grey.withAlpha ((juce::uint8)0xd9));
    g.drawText ("TALVANE AUDIO", design (e, 488, 408, 188, 14), juce::Justification::centredRight, false);
}
} // namespace vorrel::ui
