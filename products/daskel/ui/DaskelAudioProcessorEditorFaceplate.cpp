/*
 * Painting works in canvas units of 1180 x 720, and a transform brings them to physical pixels.
 * Content::paint renders the brushed panel and then paintFaceplate into a cached image, and reuses
 * it until the scale, the pixel format or the dirty flag asks for a new one. Because
 * paintFaceplate reads the knobs' lock, dormant state and badge, the view and the shown stage, a
 * change to one of these has to mark the faceplate dirty as well as repaint. What moves from frame
 * to frame is drawn over the image instead.
 */
#include "products/daskel/ui/DaskelAudioProcessorEditor.h"

#include "products/daskel/ui/DevicePixels.h"
#include "products/daskel/ui/EditorGeometry.h"
#include "products/daskel/ui/PanelPainters.h"
#include "products/daskel/ui/PanelPalette.h"
#include "shared/ui/LinearGradientFill.h"

#include <cmath>

// The canvas's painting: the static faceplate rendered once per physical
// scale into an opaque image of the window's pixel format and copied one to
// one, the light spill and the mode readout drawn over it.

namespace geometry = daskel::ui::geometry;

namespace
{
void paintRackRail (juce::Graphics& g, float x)
{
    const juce::Rectangle<float> rail (x, 0.0f, 26.0f, 720.0f);
    g.setColour (daskel::hw::colours::panelNight);
    g.fillRect (rail);
    daskel::hw::drawEdgeLight (g, rail, 0.8f);
    for (const float at : { 0.08f, 0.5f, 0.92f })
    {
        // The fractions place the slot's centre, and 11 is half its height of 22: 0.5 gives 349 to
        // 371.
        const float y = at * 720.0f - 11.0f;
        g.setColour (daskel::hw::blackAt (204));
        g.fillRoundedRectangle (x + 9.0f, y, 8.0f, 22.0f, 4.0f);
        g.setColour (daskel::hw::whiteAt (23));
        g.fillRect (juce::Rectangle<float> (x + 10.5f, y + 20.0f, 5.0f, 1.0f));
    }
}

void paintScreenFrame (juce::Graphics& g)
{
    const auto frame = geometry::screenFrame.toFloat();
    g.setColour (daskel::hw::blackAt (153));
    // The stroke is centred on its path, so 4 units of width on a path 2 units out cover 0 to 4
    // units outside the frame and none of its inside.
    g.drawRoundedRectangle (frame.expanded (2.0f), 6.0f, 4.0f);
    g.setGradientFill (juce::ColourGradient (daskel::hw::blackAt (140), 0.0f, frame.getY(), daskel::hw::blackAt (0),
                                             0.0f, frame.getY() + 14.0f, false));
    // The filled band is as high as the gradient is long, so the shade ends exactly where it has
    // faded to nothing.
    g.fillRect (frame.withHeight (14.0f));
    g.setColour (daskel::hw::whiteAt (26));
    g.fillRect (juce::Rectangle<float> (47.0f, 500.0f, 1086.0f, 1.0f));
}

void paintDeckPlate (juce::Graphics& g)
{
    const auto deck = geometry::deck.toFloat();
    g.setColour (daskel::hw::blackAt (128));
    g.drawRoundedRectangle (deck.expanded (1.0f), 8.0f, 2.0f);
    g.setColour (daskel::hw::colours::panelShade);
    g.fillRoundedRectangle (deck, 8.0f);
    g.setGradientFill (juce::ColourGradient (daskel::hw::whiteAt (9), 0.0f, deck.getY(), daskel::hw::blackAt (13), 0.0f,
                                             deck.getBottom(), false));
    // g.fillRoundedRectangle's path, its gradient worked out a row at a time.
    juce::Path plate;
    plate.addRoundedRectangle (deck, 8.0f);
    vantor4::glass::fillLinearPath (g, plate);
    g.setColour (daskel::hw::whiteAt (20));
    g.fillRect (juce::Rectangle<float> (52.0f, 512.0f, 1076.0f, 1.0f));

    // The screws sit 1.4 % in from the sides and 14 % from top and bottom, at about x 59.3 and
    // 1120.7, y 535.8 and 663.2. These are literals, as is the highlight line above, and do not
    // follow geometry::deck when it moves.
    const float xs[] = { 44.0f + 1092.0f * 0.014f, 44.0f + 1092.0f * 0.986f };
    const float ys[] = { 511.0f + 177.0f * 0.14f, 511.0f + 177.0f * 0.86f };
    daskel::hw::drawScrew (g, xs[0], ys[0], 5.5f, 15.0f);
    daskel::hw::drawScrew (g, xs[0], ys[1], 5.5f, 65.0f);
    daskel::hw::drawScrew (g, xs[1], ys[0], 5.5f, -30.0f);
    daskel::hw::drawScrew (g, xs[1], ys[1], 5.5f, 40.0f);
}

void paintKnobScale (juce::Graphics& g, juce::Rectangle<int> knob)
{
    const float cx = (float)knob.getX() + (float)knob.getWidth() / 2.0f;
    const float cy = (float)knob.getY() + (float)knob.getHeight() / 2.0f;
    // The marks are sized from a third of the knob's width. A width of 90 gives 30, so they run
    // from 32.4 to 35.1 units from the centre, and the major ones to 37.6.
    const float q = (float)knob.getWidth() / 3.0f;
    for (int k = 0; k <= 10; ++k)
    {
        // Eleven marks span 270 degrees: k = 0 is at -135, 5 at 0 and 10 at 135. With sin for x
        // and -cos for y, 0 degrees points straight up.
        const float a = juce::degreesToRadians ((float)k / 10.0f * 270.0f - 135.0f);
        const bool major = k == 0 || k == 5 || k == 10;
        const float inner = 1.08f * q, outer = 1.17f * q + (major ? 2.5f : 0.0f);
        const juce::Point<float> dir (std::sin (a), -std::cos (a));
        g.setColour (daskel::hw::withAlphaFraction (daskel::hw::colours::engrave, major ? 0.55f : 0.32f));
        g.drawLine ({ cx + dir.x * inner, cy + dir.y * inner, cx + dir.x * outer, cy + dir.y * outer },
                    major ? 1.3f : 0.9f);
    }
}
} // namespace

void DaskelAudioProcessorEditor::paintFaceplate (juce::Graphics& g)
{
    paintRackRail (g, 0.0f);
    paintRackRail (g, 1154.0f);

    daskel::hw::drawPanelLabel (g, "DASKEL", { 52.0f, 9.0f, 220.0f, 30.0f }, 17.0f, 0.3f,
                                juce::Justification::centredLeft, false, 0.62f);
    paintScreenFrame (g);
    paintDeckPlate (g);

    // Keeps the labels readable in a small window. At a width of 885 the canvas is scaled by 0.75
    // and the height becomes about 12.7, which is 9.5 on screen again. From 1121 upwards the floor
    // of 10 applies. The inner max avoids dividing by zero before the editor has a size.
    const float labelHeight = std::max (10.0f, 11210.0f / (float)std::max (1, getWidth()));
    for (int i = 0; i < daskel::ui::numDeckSlots; ++i)
    {
        const auto& knob = *deckKnobs[(size_t)i];
        const auto r = deckKnobBounds[(size_t)i];
        // A locked knob gets no scale, which also covers slots without a parameter.
        if (!knob.isLocked())
            paintKnobScale (g, r);

        auto label = daskel::ui::slotLabel (designView, screen.shownStage, i);
        if (label.isEmpty())
            continue;
        if (knob.isDormant())
            label << " / " << knob.getBadge();
        const float q = (float)r.getWidth() / 3.0f;
        // The box starts 9 units below the third-of-width radius, clear of the marks, and reaches
        // 10 units past the knob on each side to leave room for a badge.
        const juce::Rectangle<float> area ((float)r.getX() - 10.0f,
                                           (float)r.getY() + (float)r.getHeight() / 2.0f + q + 9.0f,
                                           (float)r.getWidth() + 20.0f, 13.0f);
        // Locked wins over dormant when a knob is both.
        const float alpha = knob.isLocked() ? 0.18f : knob.isDormant() ? 0.42f : 0.62f;
        daskel::hw::drawPanelLabel (g, label, area, labelHeight, 0.14f, juce::Justification::centred, false, alpha);
    }

    // Both footer texts share one row and end at x 1136, one set flush left and the other flush
    // right, so lengthening either brings them closer together.
    daskel::hw::drawPanelLabel (g, "TALVANE AUDIO", { 148.0f, 694.0f, 988.0f, 20.0f }, 8.0f, 0.16f,
                                juce::Justification::centredLeft, false, 0.62f);
    daskel::hw::drawPanelLabel (g, "DASKEL  -  VOCAL CHAIN  -  MODEL QR-52", { 44.0f, 694.0f, 1092.0f, 20.0f }, 9.5f,
                                0.24f, juce::Justification::centredRight, false, 0.62f);
}

void DaskelAudioProcessorEditor::Content::paint (juce::Graphics& g)
{
    // Below a scale of 1 the image keeps its full 1180 x 720; at 1.5 it is 1770 x 1080.
    const float s = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto format = daskel::hw::opaquePictureFormat (g);
    if (!faceplate.isValid() || !juce::approximatelyEqual (s, faceplateScale) || faceplateDirty ||
        faceplate.getFormat() != format)
    {
        faceplateScale = s;
        // Cleared before painting, so a mark set while the faceplate renders is kept for the next
        // paint.
        faceplateDirty = false;
        // Lets go of the old picture before asking for the new one, so this reference does not
        // hold on to its pixels meanwhile.
        faceplate = {};
        auto cache = faceplateMemory.image (format, std::max (1, juce::roundToInt (1180.0f * s)),
                                            std::max (1, juce::roundToInt (720.0f * s)));
        // The panel takes the scale as an argument and goes first, since everything in
        // paintFaceplate is drawn on top of it.
        daskel::hw::paintBrushedPanelInto (cache, s, { 0.0f, 0.0f, 1180.0f, 720.0f }, daskel::hw::colours::panelInk,
                                           0.03f);
        {
            // The inner scope ends the drawing context before the image is kept and drawn, so that
            // all drawing has reached its pixels.
            juce::Graphics cg (cache);
            cg.addTransform (juce::AffineTransform::scale (s));
            editor.paintFaceplate (cg);
        }
        faceplate = cache;
        ++faceplateRenders;
    }
    daskel::hw::drawKeptImage (g, faceplate, s, true);

    // Spill and readout stay out of the cache, so a change of level or latency repaints a small
    // area without rendering the faceplate again.
    daskel::hw::drawSpill (g, editor.spillBounds, editor.spillLevel * 0.85f * daskel::hw::glowLevel);
    daskel::hw::drawPanelLabel (g, editor.latencyReadout(), geometry::latencyReadout.toFloat(), 9.0f, 0.14f,
                                juce::Justification::centredRight, false, 0.62f);
}
