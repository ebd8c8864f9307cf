/*
 * Places the window's controls and paints its background. resized derives one scale from the
 * window size, cuts the header and footer off the height and gives what remains to the display,
 * the meters and the knob strip. It ends in layoutStrip, which spreads the current mode's knobs
 * over the strip and hands divider positions to FloatingBar for painting. Widths are taken from a
 * shrinking free amount, so a narrow window squeezes slots to zero instead of making them
 * negative. The paint method reads the header and footer bounds stored by resized.
 */
#include "products/gendle/CompressorAudioProcessor.h"
#include "products/gendle/ui/CompressorAudioProcessorEditor.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/editor/BrandMark.h"

#include <cmath>

// Geometry of the window: header, footer, the display band with its meters
// and knob strip, and the background the editor paints itself.

namespace
{
int roundScaled (float v, float s)
{
    // With the default rounding mode, nearbyint sends halves to the even neighbour, so 2.5 becomes
    // 2 and 3.5 becomes 4.
    return (int)std::nearbyint (v * s);
}

// Takes a slot of min(free, width) from the free width; the item keeps its width, centred on the slot.
struct Cursor
{
    // x is the left edge of the free width; x + free stays at the right edge through take and gap,
    // which the footer relies on when it goes on from the right.
    int x = 0, free = 0;

    int take (int width)
    {
        const int slot = std::min (free, width);
        // With 50 free and a width of 74 the slot is 50 and the item starts at x - 12, overhanging
        // its slot by 12 on either side.
        const int itemX = x + (slot - width) / 2;
        x += slot;
        free -= slot;
        return itemX;
    }
    void gap (int width)
    {
        const int g = std::min (free, width);
        x += g;
        free -= g;
    }
};
} // namespace

float CompressorAudioProcessorEditor::scaleFor (int width, int height)
{
    // The tighter dimension decides: 840 x 540 gives min(0.844, 0.84) = 0.84, and 1600 x 980 gives
    // 1.53, limited to 1.35.
    return juce::jlimit (0.72f, 1.35f, std::min ((float)height / 640.0f, (float)width / 1000.0f));
}

void CompressorAudioProcessorEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    uiScale = scaleFor (w, h);
    const float s = uiScale;
    lookAndFeel.setUiScale (s);
    const auto r = [s] (float v) { return roundScaled (v, s); };

    for (auto* knob : allKnobs())
    {
        knob->uiScale = s;
        knob->getCaptionLabel().setFont (compui::spacedFont (11.0f));
        // Text entries do not shrink below scale 1, even when the window around them does.
        if (auto* entry = knob->getEntry())
            entry->setUiScale (std::max (s, 1.0f));
        // Called directly because setBounds triggers resized only when the size changes, while the
        // scale and font set here need a new inner layout in any case.
        knob->resized();
    }

    // Header, filled from its right end.
    const int hH = std::min (h, r (46));
    headerBounds = { 0, 0, w, hH };
    const int px = r (16), py = r (9);
    const int ch = std::max (0, hH - 2 * py);
    int f = std::max (0, w - 2 * px);
    // f is the free width counted from px, and the gap is taken before the control. At scale 1 and
    // width 1000, f starts at 968, which puts options at x 954, bypass at 860 and the preset box
    // at 666.
    const auto fromRight = [&f, px, py, ch] (juce::Component& c, int width, int gap)
    {
        f -= std::min (f, gap);
        const int cw = std::min (f, width);
        c.setBounds (px + f - cw, py, cw, ch);
        f -= cw;
    };
    fromRight (optionsButton, r (30), 0);
    fromRight (bypassButton, r (86), r (8));
    fromRight (presetBox, r (184), r (10));
    // Keeps 210 units at the left free for the brand, then centres the mode selector in the rest:
    // 650 - 210 leaves 440, so a 380 wide selector starts at 16 + 210 + 30 = 256.
    f = std::max (0, f - r (210));
    const int mw = std::min (r (380), f), mh = std::min (r (30), ch);
    modeSegments.setBounds (px + r (210) + (f - mw) / 2, py + (ch - mh) / 2, mw, mh);
    // The push row takes the segments' exact bounds, and the word row shares their centre with its
    // own width. The explicit repaints cover a new uiScale where the bounds stay the same.
    modePushRow.setBounds (modeSegments.getBounds());
    modePushRow.uiScale = s;
    modePushRow.repaint();
    modeWordRow.setBounds (juce::Rectangle<int> (r (330), ch).withCentre (modeSegments.getBounds().getCentre()));
    modeWordRow.uiScale = s;
    modeWordRow.repaint();

    // Footer.
    const int fH = std::min (h - hH, r (58));
    footerBounds = { 0, h - fH, w, fH };
    const int fy = h - fH + r (7);
    const int fc = std::max (0, fH - 2 * r (7));
    // The wider caption sets one inset for both footer knobs, which keeps them alike. At scale 1 a
    // widest caption of 40 gives 49 - 40 - 1 = 8; one of 30 gives 18, limited to 14; one of 60
    // gives 0.
    const int inset =
        juce::jlimit (0, r (14), r (49) - std::max (scHpfKnob.getCaptionWidth(), linkKnob.getCaptionWidth()) - 1);
    for (auto* knob : { &scHpfKnob, &linkKnob })
        if (knob->labelInset != inset)
        {
            knob->labelInset = inset;
            knob->resized();
        }
    // The knobs may be taller than the footer's inner height: at scale 1 that is 44 and kh is 62,
    // so ky lies 9 pixels above fy.
    const int kh = std::max ({ 36, fc, r (60) + 2 });
    const int ky = fy + (fc - kh) / 2;
    const int bw = r (74), bh = r (28), by = fy + (fc - bh) / 2;
    Cursor left{ px, std::max (0, w - 2 * px) };
    scHpfKnob.setBounds (left.take (r (196)), ky, r (196), kh);
    left.gap (r (10));
    extScButton.setBounds (left.take (bw), by, bw, bh);
    left.gap (r (8));
    listenButton.setBounds (left.take (bw), by, bw, bh);

    // From the right end of what is left.
    int right = left.x + left.free;
    int rightFree = left.free;
    const auto takeRight = [&right, &rightFree] (int width)
    {
        const int slot = std::min (rightFree, width);
        right -= slot;
        rightFree -= slot;
        return right + (slot - width) / 2;
    };
    const auto gapRight = [&right, &rightFree] (int width)
    {
        const int g = std::min (rightFree, width);
        right -= g;
        rightFree -= g;
    };
    linkKnob.setBounds (takeRight (r (180)), ky, r (180), kh);
    gapRight (r (44));
    const int wide = r (94);
    // A hidden button takes no slot, and AUTO REL then moves up to the link knob's gap. Visibility
    // therefore has to be settled before resized runs.
    if (autoGainButton.isVisible())
    {
        autoGainButton.setBounds (takeRight (wide), by, wide, bh);
        gapRight (r (8));
    }
    if (autoReleaseButton.isVisible())
        autoReleaseButton.setBounds (takeRight (wide), by, wide, bh);

    // Display band.
    const int dH = h - hH - fH;
    const int mW = r (38), mH = (int)std::nearbyint ((float)dH * 0.46f), m = r (10);
    inputMeter.setBounds (m, hH + m, mW, mH);
    outputMeter.setBounds (w - mW - m, hH + m, mW, mH);
    // The strip ends two units above the footer: at the default size it spans y 394 to 580, with
    // the footer starting at 582.
    stripBounds = { r (14), hH + dH - r (2) - r (186), w - 2 * r (14), r (186) };
    if (thresholdEntry != nullptr)
    {
        thresholdEntry->setUiScale (std::max (s, 1.0f));
        thresholdEntry->setBounds (stripBounds.getRight() - r (190), stripBounds.getY() - r (55), r (182), r (48));
    }
    // The hints are in the display's own coordinates, so the header height is left out: each
    // meter's rectangle is widened by 3 pixels and heightened by 2 on either side. They are set
    // before setBounds, so a resize of the display already finds the new values.
    grDisplay.setLayoutHints ({ (float)(m - 3), (float)(m - 2), (float)(mW + 6), (float)(mH + 4) },
                              { (float)(w - mW - m - 3), (float)(m - 2), (float)(mW + 6), (float)(mH + 4) },
                              (float)(stripBounds.getY() - hH), s);
    grDisplay.setBounds (0, hH, w, dH);
    // The bar reaches 26 pixels beyond the strip on each side, and must be placed first because
    // layoutStrip subtracts its position from the divider coordinates.
    floatingBar.setBounds (stripBounds.expanded (26));
    layoutStrip ({ std::min (w - px, px), stripBounds.getY() + r (6), std::max (0, w - 2 * px),
                   std::max (0, stripBounds.getHeight() - 2 * r (6)) },
                 s);
}

// Lays out the current mode's knobs in groups. Weights are slot widths in a common unit u, with
// 0.4 u between groups; halfWidth follows the scale alone and serves to place the dividers.
// Controls outside the current mode's groups keep their previous bounds.
void CompressorAudioProcessorEditor::layoutStrip (juce::Rectangle<int> area, float s)
{
    struct Entry
    {
        juce::Component* component;
        float weight;
        float halfWidth; // visual half-width from the centre
    };
    const auto knob = [s] (compui::PrecisionKnob& k, bool hero) {
        return Entry{ &k, hero ? 1.4f : 1.0f, (hero ? 61.0f : 46.0f) * s };
    };
    const Entry ratio{ &fetRatioSegments, 0.6f, 16.0f * s };

    std::vector<std::vector<Entry>> groups;
    switch (currentMode())
    {
    case modeFet:
        groups = { { knob (inputKnob, true), knob (attackKnob, false), knob (releaseKnob, false), ratio },
                   { knob (mixKnob, false), knob (outputKnob, false) } };
        break;
    case modeOpto:
        groups = { { knob (inputKnob, false) },
                   { knob (peakReductionKnob, true) },
                   { knob (mixKnob, false), knob (outputKnob, false) } };
        break;
    case modeTube:
        groups = { { knob (inputKnob, false) },
                   { knob (thresholdKnob, true), knob (ratioKnob, false), knob (attackKnob, false),
                     knob (releaseKnob, false) },
                   { knob (mixKnob, false), knob (outputKnob, false) } };
        break;
    default:
        groups = { { knob (inputKnob, false) },
                   { knob (thresholdKnob, true), knob (ratioKnob, false), knob (kneeKnob, false),
                     knob (attackKnob, false), knob (releaseKnob, false) },
                   { knob (mixKnob, false), knob (outputKnob, false) } };
        break;
    }

    float total = 0.4f * (float)(groups.size() - 1);
    for (const auto& group : groups)
        for (const auto& e : group)
            total += e.weight;
    // The unit fills the strip but is capped at 118 scaled pixels. At the default width of 968,
    // FET has a total of 6.4 and hits the cap, while the default groups total 9.2 and get about
    // 105.
    const float u = std::min ((float)area.getWidth() / total, 118.0f * s);
    const float c = (float)(area.getX() + area.getWidth() / 2);
    float x = c - u * total / 2.0f;

    // A group of one hero knob is centred on the strip.
    float before = 0.0f;
    for (size_t gi = 0; gi < groups.size(); ++gi)
    {
        // Moves the start so that the lone hero's middle falls on c. In OPTO the input knob (1),
        // one gap (0.4) and half the hero (0.7) precede that middle, so x starts 2.1 u left of the
        // centre, where plain centring would give 2.6 u.
        if (groups[gi].size() == 1 && groups[gi][0].weight > 1.0f)
            x = c - (before + 0.4f * (float)gi + 0.7f) * u;
        for (const auto& e : groups[gi])
            before += e.weight;
    }

    floatingBar.dividers.clear();
    const float yc = ((float)area.getHeight() - 42.0f * s) / 2.0f + 16.0f * s + (float)area.getY() + 7.0f * s;
    floatingBar.top = yc - 32.0f * s - (float)floatingBar.getY();
    floatingBar.bottom = std::max (yc + 32.0f * s, yc - 32.0f * s) - (float)floatingBar.getY();

    float previousRight = 0.0f;
    for (size_t gi = 0; gi < groups.size(); ++gi)
    {
        if (gi > 0)
            x += 0.4f * u;
        for (size_t ei = 0; ei < groups[gi].size(); ++ei)
        {
            const auto& e = groups[gi][ei];
            // Each slot is rounded from the running float x, so rounding errors do not add up
            // along the strip.
            const juce::Rectangle<int> bounds ((int)std::nearbyint (x), area.getY(), (int)std::nearbyint (e.weight * u),
                                               area.getHeight());
            e.component->setBounds (bounds);
            const float centre = x + e.weight * u / 2.0f;
            // The divider sits midway between the visible edges of the neighbours, not between
            // their slots. In OPTO at scale 1 and u = 118, the input knob ends at 105 and the hero
            // begins at 186.8 from the strip's start, which gives 145.9.
            if (gi > 0 && ei == 0)
                floatingBar.dividers.push_back ((previousRight + centre - e.halfWidth) / 2.0f -
                                                (float)floatingBar.getX());
            previousRight = centre + e.halfWidth;
            if (e.component == &fetRatioSegments)
            {
                // The word row gets the ratio segments' slot, so either form of the selector fits
                // the same place.
                fetRatioWordRow.setBounds (bounds);
                fetRatioWordRow.uiScale = s;
                fetRatioWordRow.repaint();
            }
            x += e.weight * u;
        }
    }
    floatingBar.repaint();
}

void CompressorAudioProcessorEditor::FloatingBar::paint (juce::Graphics& g)
{
    for (const float x : dividers)
    {
        // Both ends are fully transparent and the stretch from 30 to 70 percent holds a faint
        // alpha, so the line fades out at top and bottom. Using the same RGB throughout keeps the
        // fade from shifting in hue.
        juce::ColourGradient gradient (juce::Colour (0x00e4dfd3), x, top, juce::Colour (0x00e4dfd3), x, bottom, false);
        gradient.addColour (0.3, juce::Colour (0x1fe4dfd3));
        gradient.addColour (0.7, juce::Colour (0x1fe4dfd3));
        g.setGradientFill (gradient);
        g.fillRect (juce::Rectangle<float> (std::round (x), top, 1.0f, bottom - top));
    }
}

void CompressorAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff050608));
    const float w = (float)getWidth();
    const float p0 = reveal.itemProgress (0), p2 = reveal.itemProgress (2);
    const float hH = (float)headerBounds.getHeight();

    {
        juce::Graphics::ScopedSaveState saved (g);
        // The brand rises into place: it starts 8 pixels low and reaches its position at full
        // progress. The saved state confines the shift to this block, so the lines below stay put.
        g.addTransform (juce::AffineTransform::translation (0.0f, (1.0f - p0) * 8.0f));
        const juce::Rectangle<float> band (16.0f, 9.0f, std::max (w - 32.0f, 0.0f), std::max (hH - 18.0f, 0.0f));
        float textX = band.getX();
        const auto& mark = vantor4::glass::brandMarkImage();
        if (mark.isValid() && mark.getHeight() > 0)
        {
            const float mh = std::min (22.0f, band.getHeight());
            const float mw = mh * (float)mark.getWidth() / (float)mark.getHeight();
            g.setOpacity (p0);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (mark, juce::Rectangle<float> (16.0f, band.getCentreY() - mh / 2.0f, mw, mh));
            // Restores full opacity after the image, leaving the text's fade to the alpha of its
            // own colour.
            g.setOpacity (1.0f);
            textX = 16.0f + mw + 14.0f;
        }
        g.setColour (juce::Colour (0x79818c).withAlpha (compui::alphaByte (p0)));
        g.setFont (vantor4::glass::makeKernedFont (10.0f * uiScale, 0.28f, true));
        g.drawText (
            "GENDLE",
            juce::Rectangle<float> (textX, band.getY(), std::max (0.0f, band.getRight() - textX), band.getHeight()),
            juce::Justification::centredLeft, true);
    }

    // These colour literals carry no alpha, so withAlpha has to supply it. The header line follows
    // the progress of group 0 and the footer lines that of group 2.
    g.setColour (juce::Colour (0x272c35).withAlpha (compui::alphaByte (0.7f * p0)));
    g.fillRect (0.0f, hH, w, 1.0f);
    const float footerTop = (float)footerBounds.getY();
    g.setColour (juce::Colour (0x272c35).withAlpha (compui::alphaByte (0.7f * p2)));
    g.fillRect (0.0f, footerTop, w, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (compui::alphaByte (0.045f * p2)));
    g.fillRect (0.0f, footerTop + 1.0f, w, 1.0f);
}
