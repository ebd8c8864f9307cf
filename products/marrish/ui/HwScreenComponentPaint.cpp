/*
 * Draws a frequency plot in two layers. The grid and its labels are rendered once into an image
 * that is reused until the pixel scale changes or the image is dropped; paint then lays the live
 * parts over it in a fixed order: spectrum, detect line, slot ticks and hills, clip bar, header
 * texts, focus ring. Both layers place things through plotArea and xOf, with the baseline 16
 * points above the plot's bottom, so grid and live marks line up. The live values are read from
 * members that are filled elsewhere.
 */
#include "products/marrish/ui/HwScreenComponent.h"

#include "products/marrish/MarrishAudioProcessor.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

// The screen's paint: its kept background and what the levels show over it.

namespace marrish::hw
{
void HwScreenComponent::paintBackground (juce::Graphics& g) const
{
    const float s = uiScale;
    const auto plot = plotArea();
    const float yb = plot.getBottom() - 16.0f;
    g.fillAll (juce::Colour (0xff07080a));
    g.setFont (vantor4::glass::makeFont (11.0f * s, false));
    for (float f : { 31.5f, 63.0f, 125.0f, 250.0f, 500.0f, 1000.0f })
    {
        const float x = xOf (f);
        if (yb > plot.getY() + 4.0f)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8)13));
            g.fillRect (juce::Rectangle<float> (std::trunc (x), plot.getY() + 4.0f, 1.0f, yb - plot.getY() - 4.0f));
        }
        // The label box is 36 wide and centred on its line; where it would pass the plot's right
        // edge it moves left to end 2 points inside it.
        const float x0 = x - 18.0f + 36.0f > plot.getRight() ? plot.getRight() - 38.0f : x - 18.0f;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)71));
        g.drawText (f == 1000.0f ? juce::String ("1k") : juce::String ((int)f),
                    juce::Rectangle<float> (x0, plot.getBottom() - 15.0f, 36.0f, 12.0f), juce::Justification::centred,
                    false);
    }
}

void HwScreenComponent::paint (juce::Graphics& g)
{
    const float s = uiScale;
    const float p = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Only validity and scale are compared, so a new component size shows up here only once
    // background has been reset.
    if (!background.isValid() || !juce::approximatelyEqual (backgroundScale, p))
    {
        // Rounded up so a fractional size still covers the last pixel: 401 points at scale 1.5
        // give 602 pixels, not 601.
        background = juce::Image (juce::Image::RGB, std::max (1, (int)std::ceil ((float)getWidth() * p)),
                                  std::max (1, (int)std::ceil ((float)getHeight() * p)), true);
        juce::Graphics bg (background);
        bg.addTransform (juce::AffineTransform::scale (p));
        paintBackground (bg);
        backgroundScale = p;
        backgroundKept.setPicture (background);
    }
    // The kept picture serves only one pixel per point; at other scales, or when drawAt declines,
    // the image itself is drawn scaled.
    if (p != 1.0f || !backgroundKept.drawAt (g, 0, 0))
        vantor4::glass::drawImageAtScale (g, background, p);

    const auto plot = plotArea();
    const float px = plot.getX(), py = plot.getY(), pw = plot.getWidth(), ph = plot.getHeight();
    const float yb = py + ph - 16.0f;

    juce::Path spectrum;
    spectrum.startNewSubPath (px, yb);
    // Column 0 sits on the left edge and the last one on the right edge. A value of 1 reaches 14
    // points below the plot's top, since the baseline is at ph - 16 and the height is ph - 30.
    for (int j = 0; j < columns; ++j)
        spectrum.lineTo (px + (float)j / (float)(columns - 1) * pw, yb - (ph - 30.0f) * shownDisplay[(size_t)j]);
    spectrum.lineTo (px + pw, yb);
    spectrum.closeSubPath();
    g.setColour (juce::Colour (0x249aa2ac));
    g.fillPath (spectrum);
    g.setColour (juce::Colour (0x4c9aa2ac));
    g.strokePath (spectrum, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const float xd = xOf (detectHz);
    g.setColour (juce::Colour (0x0bffb36b));
    g.fillRect (juce::Rectangle<float> (px, py, xd - px, ph - 16.0f));
    const auto lineColour = juce::Colour (0xffffc98f).withAlpha ((juce::uint8) (dragging ? 255 : 217));
    g.setColour (lineColour);
    if (yb > py + 4.0f)
        g.fillRect (juce::Rectangle<float> (std::trunc (xd), py + 4.0f, 1.0f, yb - py - 4.0f));
    g.setFont (vantor4::glass::makeFont (11.0f * s, false));
    // The text box is 114 wide, so capping its left side at 120 from the right edge keeps a line
    // far to the right from pushing the word out.
    g.drawText ("DETECT", juce::Rectangle<float> (std::min (px + pw - 120.0f, xd + 6.0f), py + 6.0f, 114.0f, 14.0f),
                juce::Justification::topLeft, false);

    // What the last showing refresh took over, whoever asks for a paint.
    const float F = shownOverlay.sub;

    for (size_t k = 0; k < 3; ++k)
    {
        const float U = shownOverlay.slotHz[k];
        if (shownOverlay.slotState[k] != 2 || U <= 0.0f)
            continue;
        const juce::Colour tick (0xb2d8dee6);
        // The tick marks twice the slot's frequency and the hill the frequency itself: a slotHz of
        // 55 puts the tick at 110 and the hill at 55.
        const float x0 = xOf (2.0f * U);
        g.setColour (tick);
        g.fillRect (juce::Rectangle<float> (std::trunc (x0), yb - 24.0f, 1.0f, 20.0f));
        g.drawText (formatHz (2.0f * U), juce::Rectangle<float> (x0 - 16.0f, yb - 38.0f, 32.0f, 12.0f),
                    juce::Justification::centred, false);

        // With ph 134 and F 0.5 the first slot's hill is 50 high and the others 35.
        const float A = (ph - 34.0f) * F * (k == 0 ? 1.0f : 0.7f);
        const float xu = xOf (U);
        juce::Path hill;
        // The feet stand at 0.72 and 1.42 times the frequency, 72 and 142 for 100. Control points
        // low and close to the peak pull both sides inward into a narrow spike.
        hill.startNewSubPath (xOf (0.72f * U), yb);
        hill.quadraticTo (xu - 12.0f, yb - 0.12f * A, xu, yb - A);
        hill.quadraticTo (xu + 13.0f, yb - 0.12f * A, xOf (1.42f * U), yb);
        g.setColour (juce::Colour (0x2effc98f));
        g.fillPath (hill);
        g.setColour (juce::Colour (0xffffd9ae));
        g.strokePath (hill, juce::PathStrokeType (2.0f));
        if (k == 0 && A > 12.0f)
            g.drawText (formatHz (U) + " Hz  SUB", juce::Rectangle<float> (xu - 46.0f, yb - A - 16.0f, 96.0f, 13.0f),
                        juce::Justification::centred, false);
    }

    const float c = shownOverlay.clip;
    if (c > 0.001f && F > 0.02f)
    {
        // The colour literal has zero alpha, so withAlpha is what makes the bar visible. Its
        // bottom stays at py + 48 while the top rises: F * c of 0.5 starts at py + 26 and is 22
        // high.
        g.setColour (juce::Colour (0xcf3a20).withAlpha (0.5f + 0.4f * c));
        g.fillRect (
            juce::Rectangle<float> (px + pw - 5.0f, py + 6.0f + (1.0f - F * c) * 40.0f, 3.0f, F * c * 40.0f + 2.0f));
    }

    g.setFont (vantor4::glass::makeFont (11.0f * s, false));
    g.setColour (juce::Colour (0xffe8dcc8));
    g.drawText (modeText, juce::Rectangle<float> (px + 8.0f * s, py, std::max (pw - 8.0f * s, 0.0f), 18.0f * s),
                juce::Justification::topLeft, true);
    g.setColour (juce::Colour (0xffc8b69d));
    g.drawText (headerRightText(),
                juce::Rectangle<float> (px + 370.0f * s, py,
                                        std::max (std::max (pw - 370.0f * s, 0.0f) - 8.0f * s, 0.0f), 18.0f * s),
                juce::Justification::topRight, true);

    if (showsFocusRing())
    {
        g.setColour (focusGrey);
        g.drawRect (
            juce::Rectangle<float> (px + 0.5f, py + 0.5f, std::max (pw - 1.0f, 0.0f), std::max (ph - 1.0f, 0.0f)),
            1.0f);
    }
}
} // namespace marrish::hw
