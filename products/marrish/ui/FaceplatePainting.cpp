/*
 * Paints the static faceplate in layers: plate and side panels first, then hardware, the recesses
 * for the meter and the screen, and last the captions and dial scales. Positions are design units
 * multiplied by s, which paintFaceplate takes from the width alone. The tick and label builders
 * turn dial values into positions from 0 to 1, and drawDialScale turns those into angles through
 * dialAngle. The rectangles and dial centres repeat those of EditorLayout, so moving a control
 * means editing both.
 */
#include "products/marrish/ui/FaceplatePainting.h"

#include "products/marrish/ui/EditorTexts.h"
#include "products/marrish/ui/HwPainters.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LinearGradientFill.h"

#include <cmath>

namespace marrish::ui
{
namespace
{
// The alpha byte is zero, so this colour is invisible until withAlpha gives it an opacity.
const juce::Colour tickColour (0xbdbab2);

// Rounds each coordinate as EditorLayout::scaled does, so painted recesses fall on the same pixels
// as the children placed over them.
juce::Rectangle<float> scaledRect (float x, float y, float w, float h, float s)
{
    return { (float)juce::roundToInt (x * s), (float)juce::roundToInt (y * s), (float)juce::roundToInt (w * s),
             (float)juce::roundToInt (h * s) };
}

// Positions are logarithmic: low maps to 0 and low * ratio to 1. With low 100 and ratio 5, 200 Hz
// gives ln 2 / ln 5, about 0.43. Majors are found by exact float equality, so each one has to
// appear as the same number in hz.
std::vector<ScaleTick> frequencyTicks (std::initializer_list<float> hz, float low, float ratio,
                                       std::initializer_list<float> majors)
{
    std::vector<ScaleTick> ticks;
    for (float f : hz)
        ticks.push_back (
            { std::log (f / low) / std::log (ratio), std::find (majors.begin(), majors.end(), f) != majors.end() });
    return ticks;
}
} // namespace

// Needs n of at least 2, since a single tick would divide zero by zero, and a non-zero k. With n =
// 21 and k = 5 the majors fall at 0, 0.25, 0.5, 0.75 and 1.
std::vector<ScaleTick> makeScaleTicks (int n, int k)
{
    std::vector<ScaleTick> ticks;
    for (int i = 0; i < n; ++i)
        ticks.push_back ({ (float)i / (float)(n - 1), i % k == 0 });
    return ticks;
}

std::vector<ScaleTick> detectTicks()
{
    return frequencyTicks ({ 100, 125, 150, 175, 200, 250, 300, 350, 400, 450, 500 }, 100.0f, 5.0f,
                           { 100, 200, 350, 500 });
}

// 350 Hz is a major tick but has no label here, because paintFaceplate draws that one separately
// at a larger radius.
std::vector<ScaleLabel> detectLabels()
{
    std::vector<ScaleLabel> labels;
    for (float f : { 100.0f, 200.0f, 500.0f })
        labels.push_back ({ std::log (f / 100.0f) / std::log (5.0f), juce::String ((int)f) });
    return labels;
}

std::vector<ScaleTick> overrideTicks()
{
    return frequencyTicks ({ 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120 }, 20.0f, 6.0f, { 20, 40, 80, 120 });
}

// Low 20 and ratio 6 have to match overrideTicks, or the numbers drift off their ticks.
std::vector<ScaleLabel> overrideLabels()
{
    std::vector<ScaleLabel> labels;
    for (float f : { 20.0f, 40.0f, 80.0f, 120.0f })
        labels.push_back ({ std::log (f / 20.0f) / std::log (6.0f), juce::String ((int)f) });
    return labels;
}

// The box starts one text size above the baseline and is 1.4 sizes high. For size 10 and baseline
// 590 it runs from 580 to 594, so centred text sits around 587.
juce::Rectangle<float> captionBox (float s, float x, float baseline, float width, float size)
{
    return { (float)juce::roundToInt (s * x), (float)juce::roundToInt (s * (baseline - size)),
             (float)juce::roundToInt (s * width), (float)juce::roundToInt (1.4f * size * s) };
}

// Takes the centre unscaled and scales it here. The 44 pixel width does not grow with s, but the
// matching offset of 22 keeps the label centred on its point at any scale.
juce::Rectangle<float> dialLabelBox (float s, juce::Point<float> c, float angle, float labelR, float size)
{
    const float fontHeight = size * s;
    c *= s;
    return { c.x + std::sin (angle) * labelR * s - 22.0f, c.y - std::cos (angle) * labelR * s - 0.55f * fontHeight,
             44.0f, 1.2f * fontHeight };
}

void engraveCaption (juce::Graphics& g, float s, const juce::String& text, float size, float x, float baseline,
                     float width, bool bold, int colourIndex, float tracking)
{
    const auto& palette = obsidian;
    hw::drawEngravedText (g, text, vantor4::glass::makeKernedFont (size * s, tracking, bold),
                          captionBox (s, x, baseline, width, size), juce::Justification::centred,
                          colourIndex == 0 ? palette.engraveBright : palette.engraveDim, palette.dark);
}

void drawDialScale (juce::Graphics& g, float s, juce::Point<float> centre, const std::vector<ScaleTick>& ticks,
                    const std::vector<ScaleLabel>& labels, float innerR, float majorR, float minorR, float labelR,
                    float labelSize)
{
    const auto c = centre * s;
    for (const auto& tick : ticks)
    {
        // Position 0 gives -2.356 radians (lower left), 0.5 points straight up and 1 gives +2.356
        // (lower right). With angles measured from the top, x uses the sine and y the negative
        // cosine.
        const float a = dialAngle (tick.position);
        const float outer = (tick.major ? majorR : minorR) * s;
        const juce::Line<float> line (c.x + std::sin (a) * innerR * s, c.y - std::cos (a) * innerR * s,
                                      c.x + std::sin (a) * outer, c.y - std::cos (a) * outer);
        g.setColour (tickColour.withAlpha (tick.major ? 0.9f : 0.55f));
        g.drawLine (line, tick.major ? 1.4f : 1.0f);
        if (!obsidian.dark)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8)76));
            g.drawLine (line.getStartX(), line.getStartY() + 1.0f, line.getEndX(), line.getEndY() + 1.0f, 0.6f);
        }
    }
    for (const auto& label : labels)
    {
        // Passes the unscaled centre, not c, because dialLabelBox does its own scaling; passing c
        // would apply s twice.
        hw::drawEngravedText (g, label.text, vantor4::glass::makeFont (labelSize * s, false),
                              dialLabelBox (s, centre, dialAngle (label.position), labelR, labelSize),
                              juce::Justification::centred, obsidian.engraveDim, obsidian.dark);
    }
}

void paintFaceplate (juce::Graphics& g, int width, int height)
{
    const float W = (float)width, H = (float)height, s = W / 1160.0f;
    const auto& palette = obsidian;

    // The plate covers the full area, so it has to come before everything else.
    hw::drawPlateTexture (g, { 0.0f, 0.0f, W, H }, palette.plate, 5, 1.0f);
    hw::drawSidePanel (g, { 0.0f, 0.0f, 34.0f * s, H }, juce::Colour (0xff141518), 11, true);
    hw::drawSidePanel (g, { 1126.0f * s, 0.0f, 34.0f * s, H }, juce::Colour (0xff141518), 12, false);
    hw::drawRaisedEdges (g, { 0.0f, 0.0f, W, H }, 1.0f);

    for (auto slot : { juce::Point<float> (7, 85), { 7, 545 }, { 1133, 85 }, { 1133, 545 } })
        hw::drawPillSlot (g, scaledRect (slot.x, slot.y, 20, 9, s));
    for (auto screw : { juce::Point<float> (52, 34), { 1108, 34 }, { 52, 606 }, { 1108, 606 } })
    {
        const auto c = screw * s;
        // The seed depends on the scaled centre: at s = 1 the four screws get 190, 3358, 762 and
        // 3930.
        hw::drawScrew (g, c, 8.0f * s, screwSeed (c));
    }
    for (float x : { 339.0f, 843.0f })
        hw::drawSeam (g, x * s, 304.0f * s, 598.0f * s);

    // Surrounds the meter rectangle below with 28 units at each side, 10 above and 18 below.
    const auto well = scaledRect (432, 310, 276, 140, s);
    g.setColour (juce::Colour (0xff1a1b1f));
    g.fillRoundedRectangle (well, 8.0f * s);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawRoundedRectangle (well, 8.0f * s, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (well.translated (0.0f, 1.0f), 8.0f * s, 0.8f);

    // Two offset shadows, the fainter and farther one first. Where they overlap the darkening adds
    // up to about 0.30, which softens the outer edge.
    const auto vu = scaledRect (460, 320, 220, 112, s);
    g.setColour (juce::Colours::black.withAlpha (0.10f));
    g.fillRoundedRectangle (vu.translated (3.0f * s, 5.0f * s), 6.0f * s);
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillRoundedRectangle (vu.translated (2.0f * s, 3.0f * s), 6.0f * s);

    // The screen rectangle with a frame 10 units wider on every side: at s = 1 the frame is 80,
    // 20, 1000 x 220.
    const auto R = scaledRect (90, 30, 980, 200, s);
    const float m = 10.0f * s;
    const juce::Rectangle<float> F (R.getX() - m, R.getY() - m, std::max (R.getWidth() + 2.0f * m, 0.0f),
                                    std::max (R.getHeight() + 2.0f * m, 0.0f));
    // Both gradient points have x = 0, so the shading runs only from top to bottom. It has to be
    // set before fillLinearPath, which receives no colour of its own.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff232529), 0.0f, F.getY(), juce::Colour (0xff121316), 0.0f,
                                             F.getBottom(), false));
    juce::Path frame;
    frame.addRoundedRectangle (F, 7.0f * s);
    vantor4::glass::fillLinearPath (g, frame);
    // The cast picks the 0 to 255 overload of withAlpha. The edge lines begin and end 7 units in,
    // the corner radius, so they stay off the rounded corners.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)31));
    g.fillRect (juce::Rectangle<float> (F.getX() + 7.0f * s, F.getY(), F.getWidth() - 14.0f * s, 1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (juce::Rectangle<float> (F.getX() + 7.0f * s, F.getBottom() - 1.0f, F.getWidth() - 14.0f * s, 1.0f));
    const auto Q = R.expanded (4.0f * s);
    g.setColour (palette.recess);
    g.fillRoundedRectangle (Q, 5.0f * s);
    g.setColour (juce::Colours::black.withAlpha (0.70f));
    g.drawRoundedRectangle (Q, 5.0f * s, 1.0f);
    hw::drawInsetWell (g, Q, 5.0f * s, 1.5f);

    struct Caption
    {
        const char* text;
        float size, x, baseline, width;
        bool bold;
        int colour;
        float tracking;
    };
    // Each x + width / 2 is the centre of the control it names: BLEND gives 110 + 90 = 200, the x
    // of its dial. Colour 0 is the bright engraving, any other value the dim one.
    const Caption captions[] = {
        { "LOCATED SUBHARMONICS", 10.5f, 330, 300, 500, false, 1, 0.06f },
        { "BLEND", 15, 110, 522, 180, true, 0, 0.06f },
        { "RESONANCE", 11, 360, 590, 120, false, 1, 0.06f },
        { "DETECT", 11, 510, 590, 120, false, 1, 0.06f },
        { "OVERRIDE", 11, 660, 590, 120, false, 1, 0.06f },
        { "ENGAGE", 10, 772, 590, 80, false, 1, 0.06f },
        { "OUTPUT", 13, 866, 440, 140, true, 0, 0.06f },
        { "CLIP", 11, 876, 590, 120, false, 1, 0.06f },
        { "POWER", 10, 1050, 566, 80, false, 1, 0.06f },
        { texts::titleLine, 11, 330, 612, 500, false, 1, 0.08f },
    };
    for (const auto& c : captions)
        engraveCaption (g, s, c.text, c.size, c.x, c.baseline, c.width, c.bold, c.colour, c.tracking);

    const auto labels = [] (std::initializer_list<std::pair<float, const char*>> list)
    {
        std::vector<ScaleLabel> out;
        for (const auto& [position, text] : list)
            out.push_back ({ position, text });
        return out;
    };
    drawDialScale (g, s, { 200, 430 }, makeScaleTicks (21, 5),
                   labels ({ { 0.0f, "0" }, { 0.25f, "25" }, { 0.5f, "50" }, { 0.75f, "75" }, { 1.0f, "100" } }), 84,
                   96, 92, 106, 12);
    const auto zeroFiftyHundred = labels ({ { 0.0f, "0" }, { 0.5f, "50" }, { 1.0f, "100" } });
    drawDialScale (g, s, { 420, 536 }, makeScaleTicks (11, 5), zeroFiftyHundred, 44, 54, 50, 60, 10);
    drawDialScale (g, s, { 570, 536 }, detectTicks(), detectLabels(), 44, 54, 50, 60, 10);
    // Adds the 350 label at radius 66 instead of 60. The tick list is empty because drawing the
    // translucent ticks twice would make them denser.
    drawDialScale (g, s, { 570, 536 }, {}, { { std::log (3.5f) / std::log (5.0f), "350" } }, 44, 54, 50, 66, 10);
    drawDialScale (g, s, { 720, 536 }, overrideTicks(), overrideLabels(), 44, 54, 50, 60, 10);
    // Thirteen ticks across -12 to +12 put one every 2 dB, with a major every 6 dB.
    drawDialScale (g, s, { 936, 376 }, makeScaleTicks (13, 3),
                   labels ({ { 0.0f, "-12" }, { 0.25f, "-6" }, { 0.5f, "0" }, { 0.75f, "+6" }, { 1.0f, "+12" } }), 53,
                   62, 58, 70, 10);
    drawDialScale (g, s, { 936, 536 }, makeScaleTicks (11, 5), zeroFiftyHundred, 38, 48, 44, 56, 9.5f);
}
} // namespace marrish::ui
