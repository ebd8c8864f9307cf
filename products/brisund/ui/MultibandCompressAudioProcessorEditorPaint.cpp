/*
 * Places the editor's child components and paints the backdrop, header, drive strip and footer
 * around them, plus the picture of the floating bar. One layout struct is computed per resize, and
 * both the child bounds and the paint code read it, so the two agree on every edge. Painting goes
 * from back to front, with opacities and vertical offsets taken from the reveal. The strip's panel
 * and the bar are rendered into images at the screen's scale and reused; resizing only marks the
 * strip's image as stale, and the next paint renders it again.
 */
#include "products/brisund/ui/MultibandCompressAudioProcessorEditor.h"

#include "products/brisund/ui/EditorTexts.h"
#include "products/brisund/ui/EditorTheme.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LayerBlend.h"
#include "shared/ui/NearlyEqual.h"
#include "shared/ui/OpaqueImageCopy.h"
#include "shared/ui/PathShadow.h"
#include "shared/ui/editor/BackdropPainters.h"
#include "shared/ui/editor/BrandMark.h"
#include "shared/ui/editor/Motion.h"
#include "shared/ui/editor/RevealLayer.h"

using namespace mbcui;

namespace
{
juce::Colour colour (juce::uint32 argb)
{
    return juce::Colour (argb);
}

// Scales the colour's own alpha instead of replacing it: a colour at alpha 0.5 times 0.5 ends at
// 0.25, where withAlpha() would give 0.5.
juce::Colour times (juce::Colour c, float alpha)
{
    return c.withMultipliedAlpha (alpha);
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Font font,
                juce::Justification justification)
{
    g.setFont (font);
    // The last argument turns the ellipsis off, so text too long for its box is cut short without
    // dots.
    g.drawText (text, box, justification, false);
}
} // namespace

void MultibandCompressAudioProcessorEditor::resized()
{
    // Turns null if closing the value entries ends up deleting this editor; no member may be
    // touched after that.
    juce::Component::SafePointer<MultibandCompressAudioProcessorEditor> safe (this);
    display.closeValueEntries();
    if (safe == nullptr)
        return;

    const int w = getWidth(), h = getHeight();
    // Stored in the member before anything else, because layoutBandBar() and the paint code read
    // it later without computing it again.
    layout = computeEditorLayout (w, h);
    const auto& l = layout;

    // The backdrop is rendered again only for a new size; a resized() at the same size keeps its
    // images.
    if (w != backdrop.width || h != backdrop.height)
    {
        // The display covers the backdrop but for its edges and the rows the reveal moves it across.
        const int above = std::max (0, (int)std::ceil (reveal.travel)) + 1;
        // The sign of the travel decides which edge needs spare rows: a travel of 12.5 gives 14
        // rows above and 1 below, a travel of -12.5 the reverse.
        const int below = std::max (0, (int)std::ceil (-reveal.travel)) + 1;
        backdrop.unseen = l.display.reduced (1, 0).withTrimmedTop (above).withTrimmedBottom (below);
        backdrop.width = w;
        backdrop.height = h;
        if (w > 0 && h > 0)
            backdrop.renderAll();
    }

    presets.presetBox.setBounds (l.presetBox);
    presets.slotA.setBounds (l.slotA);
    presets.slotB.setBounds (l.slotB);
    presets.copyButton.setBounds (l.copy);
    undoButton.setBounds (l.undo);
    redoButton.setBounds (l.redo);
    linkButton.setBounds (l.linkAll);
    optionsButton.setBounds (l.options);

    for (auto* knob : globalKnobs())
        knob->setUiScale (l.knobScale);
    lookahead->setBounds (l.lookahead);
    mix->setBounds (l.mix);
    output->setBounds (l.output);

    inDrive->setBounds (l.inDrive);
    // The drive mode and oversampling controls may be absent, so both are tested; the other
    // controls here are used without a test and have to exist.
    if (driveMode != nullptr)
        driveMode->setBounds (l.driveMode);
    if (oversampling != nullptr)
        oversampling->setBounds (l.oversampling);
    compButton.setBounds (l.comp);
    outExciter->setBounds (l.outExciter);
    // Not rendered here: the pixel scale is known only to the context that paint() gets.
    stripCache.dirty = true;

    // Margins go first, as setBounds() calls the display's resized() at once when the size
    // changes. The repaint covers the case where only the margins changed and the bounds did not.
    display.setMargins (l.displayLeftMargin, l.displayRightMargin, l.displayBottomMargin);
    display.setBounds (l.display);
    display.repaint();

    inMeter.setBounds (l.inMeter);
    outMeter.setBounds (l.outMeter);
    floatingBar.setBounds (l.floatingBar);

    layoutBandBar (shownBand);
}

// Places the controls of one band only. The other bands keep their old bounds, so this has to run
// again for a band when it becomes the shown one.
void MultibandCompressAudioProcessorEditor::layoutBandBar (int band)
{
    // Bands run from 0 to 5. A negative band, meaning none is shown, leaves bandBarLayout as it
    // was, which is why paintOverChildren() tests shownBand itself.
    if (band < 0 || band > 5 || layout.bandBar.isEmpty())
        return;

    bandBarLayout = computeBandBarLayout (layout.bandBar, layout.c);
    auto& controls = bands[(size_t)band];
    controls.on.setBounds (bandBarLayout.on);
    controls.solo.setBounds (bandBarLayout.solo);
    controls.mute.setBounds (bandBarLayout.mute);
    if (controls.detect != nullptr)
        controls.detect->setBounds (bandBarLayout.detect);
    if (controls.mode != nullptr)
        controls.mode->setBounds (bandBarLayout.mode);
    // Knobs and their boxes are matched by index, so the layout needs at least as many boxes as
    // the band has knobs, in the same order.
    for (size_t i = 0; i < controls.knobs.size(); ++i)
    {
        controls.knobs[i]->setUiScale (layout.knobScale);
        controls.knobs[i]->setBounds (bandBarLayout.knobs[i]);
    }
}

//==============================================================================
void MultibandCompressAudioProcessorEditor::renderStripCache (float s)
{
    const auto strip = layout.driveStrip;
    // The image is measured in screen pixels and is at least 1 by 1, since an image without area
    // would not be valid.
    const int w = std::max (1, juce::roundToInt ((float)strip.getWidth() * s));
    const int h = std::max (1, juce::roundToInt ((float)strip.getHeight() * s));
    // An image that still fits is drawn over, so a change of tint alone allocates nothing.
    if (!stripCache.image.isValid() || stripCache.image.getWidth() != w || stripCache.image.getHeight() != h)
        stripCache.image = juce::Image (juce::Image::ARGB, w, h, true);

    juce::Graphics g (stripCache.image);
    g.addTransform (juce::AffineTransform::scale (s));
    const juce::Rectangle<float> area (0.0f, 0.0f, (float)strip.getWidth(), (float)strip.getHeight());
    // Takes the accent's target, not the moving current() value that paintOverChildren() uses: the
    // cached panel would otherwise go stale at each step of an accent change.
    const auto tint = MbLookAndFeel::panelTint (accent.target);
    vantor4::glass::BackdropStyle style{ 0.035f, 0.125f, 0.05f, 0.06f, 0.06f, 0.12f, 0.008f, 0.5f, 0.3f, 0.11f };
    // True only if rounding changed nothing: a strip 900 wide at 1.5 is exactly 1350 pixels, while
    // 901 gives 1351.5, is rounded to 1352 and takes the other branch.
    if ((float)w == area.getWidth() * s && (float)h == area.getHeight() * s)
    {
        // Over whole pixels the wash over the plain panel is one colour: filled once.
        g.fillAll (vantor4::glass::washedColour (colour (theme::panelBase), tint.withAlpha (1.0f * style.wash),
                                                 stripCache.image.getFormat()));
        // The wash is already part of the fill, so paintBackdrop() must not lay it on a second
        // time.
        style.wash = 0.0f;
    }
    else
    {
        g.fillAll (colour (theme::panelBase));
    }
    vantor4::glass::paintBackdrop (g, area, tint, style, 1.0f);
    vantor4::glass::drawTopHighlight (g, area, 0.0f, 0.07f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)8));
    // The fractional position softens the line: at scale 1 it spans 2.2 to 3.2, covering 80% of
    // one row and 20% of the next. The dark line below is split evenly over the last two rows.
    g.fillRect (10.0f, 2.2f, area.getWidth() - 20.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)46));
    g.fillRect (10.0f, area.getHeight() - 1.5f, area.getWidth() - 20.0f, 1.0f);

    stripCache.dirty = false;
    ++stripCache.renders;
}

// The strip's panel at `alpha`, moved down by `offset`: by rows at one image
// pixel per screen pixel, not resampled.
void MultibandCompressAudioProcessorEditor::drawStripCache (juce::Graphics& g, float offset, float alpha, float s)
{
    // Settled at one pixel per pixel, the opaque cache is copied in place.
    if (alpha >= 1.0f && offset == 0.0f && stripCache.image.getBounds() == layout.driveStrip.withZeroOrigin() &&
        vantor4::ui::nearlyEqual (s, 1.0f))
    {
        const auto at = layout.driveStrip.getPosition();
        vantor4::glass::drawOpaqueImageAt (g, stripCache.image, at.x, at.y);
        return;
    }
    const auto strip = layout.driveStrip.toFloat();
    juce::Graphics::ScopedSaveState state (g);
    if (stripCache.image.getWidth() == juce::roundToInt (strip.getWidth() * s) &&
        stripCache.image.getHeight() == juce::roundToInt (strip.getHeight() * s) &&
        vantor4::ui::nearlyEqual (s, std::round (s)))
    {
        // Undoes the context's scale so that one unit is one screen pixel, and the position is
        // multiplied by s to match: at s = 2, a strip at y = 100 with an offset of 3.5 lands on
        // row 207.
        g.addTransform (juce::AffineTransform::scale (1.0f / s));
        vantor4::glass::drawImageMovedDown (g, stripCache.image, { strip.getX() * s, (strip.getY() + offset) * s },
                                            alpha, stripScratch);
        return;
    }
    // Reached at fractional scales such as 1.25 or when the image does not match the strip. The
    // image is stretched to the strip, which also absorbs the rounding of its size.
    g.addTransform (juce::AffineTransform::translation (0.0f, offset));
    g.setOpacity (alpha);
    g.drawImage (stripCache.image, strip, juce::RectanglePlacement::stretchToFit);
}

void MultibandCompressAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Held at 1 or more, so a context that shrinks the editor still gets a strip rendered at full
    // size.
    const float s = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // The scale can change without a resized(), for instance when the window moves to another
    // screen, so it is compared on each paint.
    if (!vantor4::ui::nearlyEqual (s, stripCache.scale))
    {
        stripCache.scale = s;
        stripCache.dirty = true;
    }
    // With an empty strip the flag stays set, and the image is rendered once the strip has an
    // area.
    if (stripCache.dirty && !layout.driveStrip.isEmpty())
        renderStripCache (s);

    const float p = reveal.progress();
    {
        // What the display covers (it paints over this opaquely) is left out.
        juce::Graphics::ScopedSaveState backdropState (g);
        // The exclusion lasts only for this block; header, strip and footer are painted later with
        // the full clip.
        if (const auto covered = display.opaquelyCoveredArea(); !covered.isEmpty())
            g.excludeClipRegion (covered);
        // While the backdrop is still fading in, the window's base colour has to lie beneath it.
        if (p < 0.996f)
            g.fillAll (colour (theme::windowBase));

        if (backdrop.width > 0 && backdrop.height > 0 && backdrop.currentImage.isValid() && p >= 0.0f)
        {
            const float o = std::min (p, 1.0f);
            if (o > 0.0f)
            {
                if (backdrop.isCrossfading() && backdrop.previousImage.isValid())
                {
                    g.setOpacity (o);
                    vantor4::glass::drawLayerAt (g, backdrop.previousImage, 0, 0);
                    // The new image fades in over the old one, which stays at o: with o = 1 and an
                    // eased fraction of 0.25, the result is a quarter new and three quarters old.
                    g.setOpacity (o * vantor4::glass::easeMotion (backdrop.crossfadeElapsedMs / backdrop.crossfadeMs));
                    vantor4::glass::drawLayerAt (g, backdrop.currentImage, 0, 0);
                }
                else if (o >= 1.0f)
                {
                    // Fully revealed and not crossfading, the image needs no blending and is
                    // copied.
                    vantor4::glass::drawOpaqueImageAt (g, backdrop.currentImage, 0, 0);
                }
                else
                {
                    g.setOpacity (o);
                    vantor4::glass::drawLayerAt (g, backdrop.currentImage, 0, 0);
                }
                g.setOpacity (1.0f);
            }
        }
    }

    float a0 = 0.0f, a3 = 0.0f;
    // itemOffset() returns the vertical shift and writes the stage's opacity into its second
    // argument. The footer uses the strip's pair, so the two move and fade together.
    const float offset0 = reveal.itemOffset (headerStage, a0);
    const float offset3 = reveal.itemOffset (stripStage, a3);
    const float c = (float)layout.c;
    const auto accentColour = lookAndFeel.accent;
    const float width = (float)getWidth();

    // Header: brand mark, title, rule.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, offset0));
        const auto header = layout.header.toFloat();
        const juce::Rectangle<float> inner (header.getX() + 16.0f, header.getY() + 9.0f,
                                            std::max (0.0f, header.getWidth() - 32.0f),
                                            std::max (0.0f, header.getHeight() - 18.0f));
        float titleX = inner.getX();
        const auto& mark = vantor4::glass::brandMarkImage();
        if (mark.isValid() && mark.getHeight() > 0)
        {
            const float d = std::min (inner.getHeight(), 22.0f);
            // Keeps the mark's proportions at a height of at most 22: a 300 by 100 image becomes
            // 66 by 22, and the title starts 14 further on, 80 from the inner left edge.
            const float markWidth = (float)mark.getWidth() * d / (float)mark.getHeight();
            g.setOpacity (a0);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (mark, { inner.getX(), inner.getY() + (inner.getHeight() - d) / 2.0f, markWidth, d },
                         juce::RectanglePlacement::centred);
            g.setOpacity (1.0f);
            titleX = inner.getX() + markWidth + 14.0f;
        }

        const float titleRight = std::min ((float)presets.presetBox.getX() - 12.0f, inner.getRight());
        const juce::Rectangle<float> titleBox (titleX, inner.getY(), std::max (0.0f, titleRight - titleX),
                                               inner.getHeight());
        auto font = vantor4::glass::makeKernedFont (10.0f * c, 0.28f, true);
        // Tighter letter spacing is tried once when the wide setting does not fit; if that is
        // still too wide, drawLabel() cuts the text.
        if (font.getStringWidthFloat (texts::title) > titleBox.getWidth())
            font = vantor4::glass::makeKernedFont (10.0f * c, 0.12f, true);
        g.setColour (times (colour (theme::mutedText), a0));
        drawLabel (g, texts::title, titleBox, font, juce::Justification::centredLeft);

        g.setColour (colour (theme::rule).withAlpha (0.7f * a0));
        g.fillRect (0.0f, header.getBottom(), width, 1.0f);
    }

    // Drive strip: cached panel, rules, title, status and the flow diagram.
    if (!layout.driveStrip.isEmpty())
    {
        const auto strip = layout.driveStrip.toFloat();
        // Drawn before the translation below is set, because drawStripCache() applies the offset
        // itself and the panel would otherwise move twice.
        if (stripCache.image.isValid())
            drawStripCache (g, offset3, a3, s);
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, offset3));
        g.setColour (colour (theme::rule).withAlpha (0.7f * a3));
        g.fillRect (0.0f, strip.getY(), width, 1.0f);
        g.setColour (accentColour.withAlpha (0.08f * a3));
        g.fillRect (0.0f, strip.getY() + 1.0f, width, 1.0f);

        const juce::Rectangle<float> titleBox (strip.getX() + 16.0f, strip.getY() + 8.0f,
                                               std::max (0.0f, strip.getWidth() - 32.0f),
                                               std::max (0.0f, std::min (strip.getHeight() - 16.0f, 20.0f)));
        g.setColour (times (accentColour, a3));
        drawLabel (g, texts::engineTitle, titleBox, vantor4::glass::makeKernedFont (12.0f * c, 0.22f, true),
                   juce::Justification::centredLeft);
        g.setColour (times (colour (theme::statusGrey), a3));
        drawLabel (g, driveStatusText, titleBox, vantor4::glass::makeKernedFont (10.0f * c, 0.16f, true),
                   juce::Justification::centredRight);

        const auto flow = layout.flow.toFloat();
        if (flow.getWidth() > 150.0f && flow.getHeight() > 0.0f)
        {
            const float q = glowLevel;
            const float v = flow.getY() + flow.getHeight() / 2.0f + 6.0f;
            // The four nodes of the diagram: a flow area 500 wide starting at x = 0 puts them at
            // 2, 210, 360 and 498.
            const float stops[] = { flow.getX() + 2.0f, flow.getX() + 0.42f * flow.getWidth(),
                                    flow.getX() + 0.72f * flow.getWidth(), flow.getRight() - 2.0f };
            // The glow level raises the alphas from a fixed floor, so the diagram stays visible at
            // zero: this halo goes from 0.05 at q = 0 to 0.14 at q = 1.
            g.setColour (accentColour.withAlpha ((0.09f * q + 0.05f) * a3));
            g.drawLine (stops[0], v, stops[3], v, 3.0f);
            g.setColour (accentColour.withAlpha ((0.4f * q + 0.22f) * a3));
            g.drawLine (stops[0], v, stops[3], v, 1.0f);
            for (const float x : stops)
            {
                g.setColour (accentColour.withAlpha ((0.16f * q + 0.1f) * a3));
                g.fillEllipse (x - 4.5f, v - 4.5f, 9.0f, 9.0f);
                g.setColour (theme::liftedTowardWhite (accentColour, 0.8f).withAlpha ((0.5f * q + 0.45f) * a3));
                g.fillEllipse (x - 2.0f, v - 2.0f, 4.0f, 4.0f);
            }

            const auto font = vantor4::glass::makeKernedFont (9.5f * c, 0.18f, true);
            // Puts the centre of the 13-high text box 15 above the line. With c = 1 the box ends
            // 8.5 above it, clear of the dots, whose radius is 4.5.
            const float top = v - 15.0f * c - 6.5f * c;
            const auto box = [top, c] (float centre, float boxWidth)
            { return juce::Rectangle<float> (centre - boxWidth * c / 2.0f, top, boxWidth * c, 13.0f * c); };
            g.setColour (accentColour.withAlpha ((0.3f * q + 0.52f) * a3));
            drawLabel (g, "6 BANDS COMPRESS", box (stops[1], 170.0f), font, juce::Justification::centred);
            drawLabel (g, "SUM", box (stops[2], 60.0f), font, juce::Justification::centred);
            g.setColour (times (colour (theme::mutedText), a3));
            drawLabel (g, "IN", box (stops[0] + 4.0f, 30.0f), font, juce::Justification::centred);
            drawLabel (g, "OUT", box (stops[3] - 5.0f, 30.0f), font, juce::Justification::centred);
        }
    }

    // Footer: rules and the OUTPUT STAGE label between LOOKAHEAD and MIX.
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, offset3));
        const auto footer = layout.footer.toFloat();
        g.setColour (colour (theme::rule).withAlpha (0.7f * a3));
        g.fillRect (0.0f, footer.getY(), width, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.05f * a3));
        g.fillRect (0.0f, footer.getY() + 1.0f, width, 1.0f);

        const auto middle = layout.footerMiddle.toFloat();
        if (middle.getWidth() > 150.0f && !middle.isEmpty())
        {
            const float labelWidth = std::min (124.0f * c, middle.getWidth());
            const auto label = juce::Rectangle<float> (labelWidth, 13.0f * c).withCentre (middle.getCentre());
            g.setColour (times (colour (theme::mutedText), a3));
            drawLabel (g, texts::outputStage, label, vantor4::glass::makeKernedFont (9.0f * c, 0.2f, true),
                       juce::Justification::centred);

            const float y = middle.getCentreY();
            g.setColour (colour (theme::rule).withAlpha (0.9f * a3));
            // Each rule stops 10 short of the label. With c = 1 and a middle from 0 to 400, the
            // label takes 138 to 262 and the rules 0 to 128 and 272 to 400; without room their
            // length is held at zero.
            g.fillRect (middle.getX(), y, std::max (0.0f, label.getX() - 10.0f - middle.getX()), 1.0f);
            g.fillRect (label.getRight() + 10.0f, y, std::max (0.0f, middle.getRight() - label.getRight() - 10.0f),
                        1.0f);
            g.setColour (accentColour.withAlpha (0.35f * a3));
            g.fillEllipse (middle.getX(), y - 1.5f, 3.0f, 3.0f);
            g.fillEllipse (middle.getRight() - 3.0f, y - 1.5f, 3.0f, 3.0f);
        }
    }
}

// Runs after the children have painted, so the band's status text lies on top of them. The reveal
// layers come first and are painted even when no band is shown.
void MultibandCompressAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    paintRevealLayers (g);
    if (shownBand < 0 || bandBarLayout.status.isEmpty())
        return;

    float a2 = 0.0f;
    const float offset = reveal.itemOffset (bandBarStage, a2);
    g.setColour (times (accent.current(), a2));
    drawLabel (g, bandStatusText, bandBarLayout.status.toFloat().translated (0.0f, offset),
               vantor4::glass::makeKernedFont (11.0f, 0.06f, true), juce::Justification::centredLeft);
}

//==============================================================================
MultibandCompressAudioProcessorEditor::FloatingBar::FloatingBar()
{
    // Clicks fall through to whatever lies beneath the bar.
    setInterceptsMouseClicks (false, false);
}

void MultibandCompressAudioProcessorEditor::FloatingBar::alphaChanged()
{
    updateBuffering();
    juce::Component::alphaChanged();
}

void MultibandCompressAudioProcessorEditor::FloatingBar::updateBuffering()
{
    // At full opacity its picture is drawn straight, the opaque panel copied.
    if (!vantor4::glass::RevealLayer::holds (*this))
        setBufferedToImage (getAlpha() < 1.0f);
}

MultibandCompressAudioProcessorEditor::FloatingBar::~FloatingBar() = default;

void MultibandCompressAudioProcessorEditor::FloatingBar::paint (juce::Graphics& g)
{
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Rounded up so that a partly covered last pixel is still in the picture: 401 at 1.25 is
    // 501.25 and takes 502.
    const int w = std::max (1, (int)std::ceil ((float)getWidth() * scale));
    const int h = std::max (1, (int)std::ceil ((float)getHeight() * scale));
    if (picture.isNull() || picture.getWidth() != w || picture.getHeight() != h ||
        !vantor4::ui::nearlyEqual (pictureScale, scale))
    {
        picture = juce::Image (juce::Image::ARGB, w, h, true);
        pictureScale = scale;
        juce::Graphics pg (picture);
        pg.addTransform (juce::AffineTransform::scale (scale));
        drawPicture (pg);
        ++renders;
        // The panel's rectangle less its rounded corners, across and down.
        const juce::Rectangle<int> panel (26, 26, picture.getWidth() - 52, picture.getHeight() - 52);
        // Two crossing rectangles that both miss the corners of radius 16. They are measured in
        // picture pixels with unscaled margins, so they fit the panel only at scale 1; paint() and
        // copiedParts() disregard them at other scales.
        opaquePanel = vantor4::glass::opaqueParts (picture, { panel.reduced (17, 1), panel.reduced (1, 17) });
    }
    if (scale != 1.0f || opaquePanel.isEmpty())
    {
        g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / scale));
        return;
    }
    // The panel's opaque middle copied, the shadow and the rounded rim around it blended.
    vantor4::glass::drawImageCopyingOpaqueParts (g, picture, opaquePanel);
}

// Reports, in the parent's coordinates, what paint() copies opaquely. It is empty whenever the bar
// is hidden, faded, transformed or held by a reveal layer, or its picture does not match the
// current size at scale 1.
juce::RectangleList<int> MultibandCompressAudioProcessorEditor::FloatingBar::copiedParts() const
{
    if (!isVisible() || getAlpha() < 1.0f || isTransformed() || vantor4::glass::RevealLayer::holds (*this) ||
        pictureScale != 1.0f || picture.getWidth() != getWidth() || picture.getHeight() != getHeight())
        return {};
    auto parts = opaquePanel;
    // A part at (43, 27) in a bar positioned at (100, 500) becomes (143, 527).
    parts.offsetAll (getPosition());
    return parts;
}

void MultibandCompressAudioProcessorEditor::FloatingBar::drawPicture (juce::Graphics& g) const
{
    // The margin of 26 on each side is room for the shadow, which falls outside the panel.
    const juce::Rectangle<float> panel (26.0f, 26.0f, std::max (0.0f, (float)getWidth() - 52.0f),
                                        std::max (0.0f, (float)getHeight() - 52.0f));
    juce::Path shape;
    shape.addRoundedRectangle (panel, 16.0f);

    {
        // The panel's opaque fill replaces the shadow under its middle (two
        // pixels in from the rim and the corners, at any scale of one or more).
        juce::Graphics::ScopedSaveState unshadowed (g);
        const auto middle = panel.toNearestInt();
        g.excludeClipRegion (middle.reduced (18, 2));
        g.excludeClipRegion (middle.reduced (2, 18));
        vantor4::glass::drawShadowForPath (
            g, juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8)140), 22, { 0, 9 }), shape);
    }
    g.setColour (colour (theme::barFill));
    g.fillPath (shape);
    g.setColour (colour (theme::rule).withAlpha ((juce::uint8)242));
    // Inset by half a pixel so that, at scale 1, the one-pixel stroke fills whole pixels along the
    // straight sides instead of straddling two.
    g.drawRoundedRectangle (26.5f, 26.5f, panel.getWidth() - 1.0f, panel.getHeight() - 1.0f, 16.0f, 1.0f);
    vantor4::glass::drawTopHighlight (g, panel, 16.0f, 0.07f);

    juce::Graphics::ScopedSaveState state (g);
    // Keeps the grain, which is painted over the panel's full rectangle, out of the rounded
    // corners.
    g.reduceClipRegion (shape);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)8));
    // Starts at 42, the margin of 26 plus the corner radius of 16, and is 32 shorter than the
    // panel, so it spans only the straight part of the edge.
    g.fillRect (42.0f, 28.2f, panel.getWidth() - 32.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)46));
    g.fillRect (42.0f, panel.getHeight() + 26.0f - 1.5f, panel.getWidth() - 32.0f, 1.0f);
    vantor4::glass::paintGrain (g, panel, 0.008f);
}
