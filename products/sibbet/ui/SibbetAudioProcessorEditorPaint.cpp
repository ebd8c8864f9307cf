/*
 * Paints the editor's backdrop from back to front: the window gradient, the header with logo and
 * name, the controls band and a small footer line. Apart from the footer and the hairlines,
 * measures are design units multiplied by a scale taken from the window's width.
 */
#include "products/sibbet/ui/SibbetAudioProcessorEditor.h"

#include "products/sibbet/ui/SibbetLogo.h"
#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/LinearGradientFill.h"

using namespace sibbet::ui;

void SibbetAudioProcessorEditor::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const double s = editorScale (w);
    const auto r = [s] (double v) { return scaled (s, v); };
    const int h0 = r (44);
    const int controls = r (128);
    // The band stops r (16) above the bottom edge, which leaves a strip of gradient for the
    // footer. With r (v) equal to v and a height of 600, it runs from 456 to 584.
    const juce::Rectangle<int> header (0, 0, w, h0), controlsBand (0, h - controls - r (16), w, controls);

    {
        // Only where it shows: the bands filled over it are opaque.
        juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (header);
        g.excludeClipRegion (controlsBand);
        g.setGradientFill (juce::ColourGradient (colours::windowTop, (float)w / 2.0f, 0.0f, colours::windowBottom,
                                                 (float)w / 2.0f, (float)h, false));
        // When a partial repaint touches only the header or the band, nothing is left of the clip
        // and the gradient is skipped.
        if (!g.isClipEmpty())
            vantor4::glass::fillLinearAll (g);
    }

    g.setColour (colours::headerFill);
    g.fillRect (header);
    if (w > 0)
    {
        g.setColour (colours::hairline);
        g.fillRect (0, h0 - 1, w, 1);
    }

    // The clamps keep a very small window from producing a negative width or height.
    const juce::Rectangle<int> inner (r (14), r (10), std::max (0, w - 2 * r (14)), std::max (0, h0 - 2 * r (10)));
    if (const auto box = logoPlacement ((float)s, inner.toFloat()); !box.isEmpty())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (logoImage(), box, juce::RectanglePlacement::stretchToFit);
    }

    g.setColour (colours::caption);
    g.setFont (vantor4::glass::makeKernedFont (11.0f * (float)s, 0.18f, true));
    g.drawText ("SIBBET", juce::Rectangle<int> (r (14) + r (50), r (10), inner.getWidth() - r (50), inner.getHeight()),
                juce::Justification::centredLeft, true);

    g.setColour (colours::headerFill);
    g.fillRect (controlsBand);
    if (w > 0)
    {
        g.setColour (colours::hairline);
        g.fillRect (0, h - controls - r (16), w, 1);
    }

    g.setColour (colours::dim);
    // The footer is set in fixed pixels and doesn't grow with the window.
    g.setFont (vantor4::glass::makeFont (9.0f, false));
    g.drawText ("Talvane", juce::Rectangle<int> (14, h - 15, w - 28, 12), juce::Justification::centredRight, true);
}
