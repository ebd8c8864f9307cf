/*
 * Computes the bus page's geometry and draws what lies behind and between its controls. resized
 * cuts the page from the top down and stores the well and panel rectangles, which paint and
 * paintBackdrop later read, so a moved control and its background stay together. The rack's share
 * of the height depends on its lane count, and part of what it does not need goes to the EQ
 * section. applyReveal moves the same controls through a three-stage entrance, and paint applies
 * matching offsets to the text it draws itself.
 */
#include "products/fennock/ui/BusView.h"

#include "products/fennock/FennockSummingAudioProcessor.h"
#include "products/fennock/ui/FennockDrawing.h"
#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/editor/BackdropPainters.h"

#include <cmath>

// The bus page's layout, painting and entrance.

namespace fennock
{
namespace
{
void paintSectionPanel (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (palette::panel);
    g.fillRoundedRectangle (r, 12.0f);
    vantor4::glass::drawTopHighlight (g, r, 12.0f, 0.06f);
    paintAccentRim (g, r, 12.0f, palette::busAccent, 0.08f);
    // The cast picks the 0 to 255 overload of withAlpha; 0x08 is about 3 percent. A faint light
    // line near the top and a darker one near the bottom give the panel its edge, both inset to
    // stay off the rounded corners.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x08));
    g.drawLine (r.getX() + 8.5f, r.getY() + 2.3f, r.getRight() - 8.5f, r.getY() + 2.3f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x2e));
    g.drawLine (r.getX() + 8.5f, r.getBottom() - 1.5f, r.getRight() - 8.5f, r.getBottom() - 1.5f, 1.0f);
}
} // namespace

BusView::RackBudget BusView::rackBudget (int bodyHeight, int lanes)
{
    // Starts from the body height less 380 for the rest of the page, with a floor of 120. At 740
    // that is 360.
    int u = std::max (bodyHeight - 380, 120), g = 0;
    if (lanes >= 1)
    {
        const int need = (int)std::ceil ((double)lanes * 32.0 * 2.0);
        // Spare height is what remains after 64 per lane and a margin of 24. With 4 lanes at 360,
        // need is 256 and spare is 80; g becomes 26, a further 40 is released, and the rack ends
        // at 294. With 8 lanes there is no spare and it stays at 360.
        const int s = std::max (0, u - need - 24);
        g = std::min (26, s / 2);
        u = u - g - std::min (s - g, 40);
    }
    // The floor of 120 can exceed a very short body, so the rack is capped to the body height.
    return { std::min (bodyHeight, u), g };
}

float BusView::meterScale (int width, int height)
{
    const float f = std::min ((float)height / 800.0f, (float)width / 1060.0f);
    // The tighter dimension decides, and the result stays within 0.72 and 1.15. A page of 1060 by
    // 800 gives 1.0, 800 by 600 gives 0.75, and 1300 by 1000 is held at 1.15.
    return f < 0.72f ? 0.72f : juce::jlimit (0.7f, 1.15f, std::min (f, 1.35f));
}

void BusView::resized()
{
    const int W = getWidth(), H = getHeight();

    const float scale = meterScale (W, H);
    // Ignores differences too small to see, so a resize that leaves the scale alone does not force
    // a meter repaint.
    if (std::abs (scale - busMeter.scale) > 0.001f)
    {
        busMeter.scale = scale;
        busMeter.repaint();
    }

    const int headerH = std::min (H, 44), iw = std::max (0, W - 32), rh = std::max (0, headerH - 14);
    juce::Rectangle<int> header (16, 7, iw, rh);
    modeSwitch.setBounds (header.removeFromRight (132));
    header.removeFromRight (10);
    // Leaves room for the title, which paint draws in the same 170 pixels.
    header.removeFromLeft (170);
    groupChip.setBounds (header.removeFromLeft (86));
    header.removeFromLeft (8);
    abButton.setBounds (header.removeFromLeft (34));
    header.removeFromLeft (4);
    copyButton.setBounds (header.removeFromLeft (52));
    header.removeFromLeft (8);
    // The preset box is the part that gives way. It is 190 wide while at least 198 remain, which
    // holds for pages 734 or wider, then shrinks with 8 kept free before the mode switch.
    const auto preset = header.removeFromLeft (std::max (0, std::min (header.getWidth() - 8, 190)));
    presetBox.setBounds (preset.getX(), 8, preset.getWidth(), std::max (0, rh - 2));

    const int bh = std::max (0, H - headerH - 16);
    // The budget is needed first because its giveBack also sets the EQ section height further
    // down. A page 800 high yields a body of 740.
    const auto budget = rackBudget (bh, rack.laneCount());
    juce::Rectangle<int> body (16, headerH + 8, iw, bh);
    rack.setBounds (body.removeFromTop (budget.rackHeight));
    body.removeFromTop (std::min (10, body.getHeight()));

    const auto row = body.removeFromTop (std::min (84, body.getHeight()));
    const int y0 = row.getY() + 6, wh = std::max (0, row.getHeight() - 6), ww = (iw - 30) / 4;
    for (int i = 0; i < 4; ++i)
        wellAreas[(size_t)i] = juce::Rectangle<int> (16 + i * (ww + 10), y0, std::max (0, ww), wh).toFloat();
    // Leaves 20 at the top for the caption that paint draws, 6 at the bottom and 10 at each side.
    const auto knobInWell = [wh] (juce::Rectangle<float> well)
    {
        return juce::Rectangle<int> ((int)well.getX() + 10, (int)well.getY() + 20,
                                     std::max (0, (int)well.getWidth() - 20), std::max (0, wh - 26));
    };
    allsatKnob.setBounds (knobInWell (wellAreas[0]));
    phaseCell.setBounds (wellAreas[1].toNearestInt());
    levelCell.setBounds (wellAreas[2].toNearestInt());
    mixKnob.setBounds (knobInWell (wellAreas[3]));

    auto meterColumn = body.removeFromRight (std::min (156, body.getWidth()));
    meterPanel = meterColumn.toFloat();
    busMeter.setBounds (meterColumn.getX(), meterColumn.getY() + 10, meterColumn.getWidth(),
                        std::max (0, meterColumn.getHeight() - 10));
    body.removeFromRight (std::min (12, body.getWidth()));
    const int lw = body.getWidth();

    // The section is normally 136 high and grows by at most 26 from the rack's give-back. A short
    // body limits it further.
    const int section = std::min (body.getHeight(), 136 + budget.giveBack);
    const auto eq = body.removeFromTop (section);
    const int headerRow = std::min (18, section);
    powers[0].setBounds (16 + lw - 20 + 1, eq.getY() + (headerRow - 18) / 2, 18, 18);
    eqHeader = juce::Rectangle<int> (16, eq.getY(), std::max (0, lw - 20 - 6), headerRow).toFloat();
    eqPanel = juce::Rectangle<int> (16, eq.getY() + headerRow, lw, section - headerRow).toFloat();
    const int k = (lw - 24 - 36) / 4, knobY = eq.getY() + headerRow + 7, knobH = std::max (0, section - headerRow - 14);
    for (int i = 0; i < 4; ++i)
    {
        const int x = 28 + i * (k + 12);
        // The last knob takes the pixels lost to integer division. With lw at 863, k is 200 and
        // the last knob is 203 wide, so the row ends exactly 12 inside the panel.
        const int width = i < 3 ? k : (lw - 24) - 3 * (k + 12);
        eqKnobs[(size_t)i]->setBounds (x, knobY, std::max (0, width), knobH);
    }

    body.removeFromTop (std::min (8, body.getHeight()));
    const int y2 = body.getY(), rest = body.getHeight();
    pushPanel = juce::Rectangle<int> (16, y2, lw, rest).toFloat();
    const int q = (lw - 24) / 4, secondH = std::max (0, rest - 12);
    int x = 28;
    for (auto* knob : { &pushKnob, &widthKnob, &spaceKnob, &outputKnob })
    {
        const int width = knob == &outputKnob ? std::min (q, std::max (0, 28 + lw - 24 - x)) : q;
        knob->setBounds (x, y2 + 6, std::max (0, width), secondH);
        x += q;
    }
    // Reaches 16 beyond the Push knob on each side, so the glow can spread past the knob's bounds.
    pushGlow.setBounds (12, y2 - 10, q + 32, secondH + 32);
    const auto cornerOf = [] (const juce::Component& knob)
    { return juce::Rectangle<int> (knob.getRight() - 18, knob.getY(), 18, 18); };
    // Indices follow the powers array, not the knob row: 2 is SPACE and 3 is WIDTH.
    powers[1].setBounds (cornerOf (pushKnob));
    powers[2].setBounds (cornerOf (spaceKnob));
    powers[3].setBounds (cornerOf (widthKnob));
    floodSwitch.setBounds (28, y2 + 6, 56, 17);

    // Must run after the knobs have their bounds, since each dial well is derived from them.
    const auto knobs = sectionKnobs();
    for (size_t i = 0; i < knobs.size(); ++i)
        dialWells[i] = dialWellFor (knobs[i]->getBounds());

    veil.setBounds (getLocalBounds());
    veil.hole = rack.getBounds();
    // Kept last because paintBackdrop draws from the rectangles set above.
    renderBackdrop (palette::busAccent, 0.5f, 0.55f);
}

void BusView::applyReveal()
{
    // Stage 0 is the header, stage 1 the rack and stage 2 everything below it.
    const float p0 = stageProgress (0), p1 = stageProgress (1), p2 = stageProgress (2);
    for (auto* c :
         std::initializer_list<juce::Component*>{ &groupChip, &abButton, &copyButton, &presetBox, &modeSwitch })
        setRevealStep (*c, p0, stageOffset (0));
    // The rack gets only the stage offset here, at full step; its fading goes through the two
    // values below, each limited to 0 to 1.
    setRevealStep (rack, 1.0f, stageOffset (1));
    rack.lateFadeIn =
        juce::jlimit (0.0f, 1.0f, reveal.state == vantor4::glass::Reveal::shown ? 1.0f : reveal.progress());
    rack.fadeIn = juce::jlimit (0.0f, 1.0f, p1);
    for (auto* c : std::initializer_list<juce::Component*>{
             &allsatKnob, &phaseCell, &levelCell, &mixKnob, eqKnobs[0].get(), eqKnobs[1].get(), eqKnobs[2].get(),
             eqKnobs[3].get(), &powers[0], &pushGlow, &pushKnob, &powers[1], &floodSwitch, &widthKnob, &powers[3],
             &spaceKnob, &powers[2], &outputKnob, &busMeter })
        setRevealStep (*c, p2, stageOffset (2));
}

void BusView::paint (juce::Graphics& g)
{
    g.fillAll (palette::pageFill);
    drawBackdrop (g);
    const int W = getWidth(), H = getHeight();

    {
        // The saved state ends with this block, so the header's offset does not carry over to the
        // well captions.
        juce::Graphics::ScopedSaveState save (g);
        const float p0 = stageProgress (0);
        g.addTransform (juce::AffineTransform::translation (0.0f, stageOffset (0)));
        drawTitle (g, juce::Rectangle<int> (16, 0, 170, std::min (H, 44)).toFloat(), p0, "FENNOCK SUMMING");
        if (multiBus)
        {
            const int count = processor.groupRecord().busCount.load();
            g.setColour (palette::channelAccent.withAlpha (0.85f * p0));
            g.setFont (vantor4::glass::makeKernedFont (8.5f, 0.1f, false));
            g.drawText (juce::String (count) + " BUS INSTANCES IN THIS GROUP",
                        juce::Rectangle<int> (16, 0, std::max (0, W - 32), std::min (H, 44)),
                        juce::Justification::centredRight, true);
        }
    }

    // Without laid-out wells there is nothing to caption, as before the first layout or on a very
    // small page.
    if (wellAreas[0].isEmpty())
        return;
    juce::Graphics::ScopedSaveState save (g);
    g.addTransform (juce::AffineTransform::translation (0.0f, stageOffset (2)));
    g.setColour (palette::caption.withAlpha (stageProgress (2)));
    g.setFont (vantor4::glass::makeKernedFont (9.5f, 0.12f, false));
    for (const auto& [well, text] : { std::pair{ wellAreas[0], "ALL SATURATION" }, std::pair{ wellAreas[3], "MIX" } })
        g.drawText (text,
                    juce::Rectangle<float> (well.getX() + 12.0f, well.getY() + 8.0f,
                                            std::max (0.0f, well.getWidth() - 24.0f),
                                            std::min (15.0f, std::max (0.0f, well.getHeight() - 16.0f))),
                    juce::Justification::centredLeft, true);
}

void BusView::paintBackdrop (juce::Graphics& g)
{
    for (const auto& well : wellAreas)
        if (!well.isEmpty())
        {
            g.setColour (palette::rackBody);
            g.fillRoundedRectangle (well, 9.0f);
            g.setColour (palette::rackOutline);
            g.drawRoundedRectangle (well.reduced (0.5f), 9.0f, 1.0f);
            vantor4::glass::drawTopHighlight (g, well, 9.0f, 0.05f);
        }
    for (const auto& panelArea : { eqPanel, pushPanel, meterPanel })
        if (!panelArea.isEmpty())
            paintSectionPanel (g, panelArea);

    if (!meterPanel.isEmpty())
    {
        // Same hue and saturation as the accent, with brightness raised by 1.55 and capped at
        // full.
        const auto glowColour =
            juce::Colour::fromHSV (palette::busAccent.getHue(), palette::busAccent.getSaturation(),
                                   std::min (1.0f, palette::busAccent.getBrightness() * 1.55f), 1.0f);
        const juce::Point<float> centre (meterPanel.getCentreX(), meterPanel.getY() + 64.0f);
        // A radial fade centred 64 below the panel's top, with a radius of 1.15 panel widths,
        // about 179 for a width of 156. Alpha falls from 33 through 16 and 5 to 0, and the end
        // stop keeps the same colour so that only opacity changes.
        juce::ColourGradient glow (glowColour.withAlpha ((juce::uint8)0x21), centre,
                                   glowColour.withAlpha ((juce::uint8)0),
                                   centre.translated (1.15f * meterPanel.getWidth(), 0.0f), true);
        glow.addColour (0.3, glowColour.withAlpha ((juce::uint8)0x10));
        glow.addColour (0.6, glowColour.withAlpha ((juce::uint8)0x05));
        g.setGradientFill (glow);
        g.fillRect (meterPanel.reduced (1.0f));
    }

    if (!eqHeader.isEmpty())
    {
        const auto font = vantor4::glass::makeKernedFont (9.5f, 0.18f, false);
        const float textWidth = std::min (eqHeader.getWidth(), font.getStringWidthFloat ("EQ") + 2.0f);
        const float textHeight = std::max (0.0f, eqHeader.getHeight() - 3.0f);
        g.setColour (palette::otherName);
        g.setFont (font);
        g.drawText ("EQ", eqHeader.withWidth (textWidth).withHeight (textHeight), juce::Justification::centredLeft,
                    true);
        const float ruleX = eqHeader.getX() + textWidth + 8.0f;
        // The rule fills what is left of the header after the title and a gap of 8, and is dropped
        // when a pixel or less remains.
        if (eqHeader.getRight() - ruleX > 1.0f)
        {
            // Centres the one-pixel rule on the text height. A header of 18 gives a text height of
            // 15 and puts the rule 7 below the top.
            const float y = eqHeader.getY() + textHeight / 2.0f - 0.5f;
            g.setGradientFill ({ palette::track.withAlpha ((juce::uint8)0x8c), ruleX, y,
                                 palette::busAccent.withAlpha ((juce::uint8)0x4c), eqHeader.getRight(), y, false });
            g.fillRect (ruleX, y, eqHeader.getRight() - ruleX, 1.0f);
        }
    }

    // Painted after the section panels, which would otherwise cover the dial wells.
    for (const auto& well : dialWells)
        if (!well.isEmpty())
            paintDialWell (g, well);
}
} // namespace fennock
