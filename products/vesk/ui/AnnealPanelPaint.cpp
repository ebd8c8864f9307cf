/*
 * Paints the panel from currentLayout and the state the other methods leave behind, changing none
 * of it. The order runs from back to front: the dim over the whole panel, the card, its texts and
 * waveform box, then progress or results when their flags are set. The waveform is stored as a
 * path in a unit square and is scaled to the box here, so a resize needs no new analysis of the
 * samples.
 */
#include "products/vesk/ui/AnnealPanel.h"

#include "shared/ui/GlassFonts.h"

// Drawing the Anneal panel: dim, card, texts, waveform box, progress, results.

namespace vesk::ui
{
namespace
{
namespace colours
{
// The values are ARGB with the opacity in the top byte: 0x8c is 140 of 255, so the dim covers
// about 55 percent.
constexpr juce::uint32 dim = 0x8c000000;
constexpr juce::uint32 card = 0xff181a1e;
constexpr juce::uint32 cardHighlight = 0x1affffff;
constexpr juce::uint32 cardOutline = 0x99000000;
constexpr juce::uint32 text = 0xffe4ddd2;
constexpr juce::uint32 muted = 0xff79818c;
constexpr juce::uint32 error = 0xffef8f82;
constexpr juce::uint32 box = 0x3d000000;
constexpr juce::uint32 accent = 0xffe8402c;
constexpr juce::uint32 trace = 0xbfe8402c;
constexpr juce::uint32 track = 0x14ffffff;
constexpr juce::uint32 deep = 0xff8e1a0c;
constexpr juce::uint32 bright = 0xffffede9;
constexpr juce::uint32 footer = 0xd979818c;
} // namespace colours

using vantor4::glass::makeFont;

// The kerning is a proportion of the font height, so 0.18 at height 16 adds about 2.9 pixels per
// letter.
juce::Font kerned (float height, bool bold, float kerning)
{
    return makeFont (height, bold).withExtraKerningFactor (kerning);
}
} // namespace

void AnnealPanel::paint (juce::Graphics& g)
{
    const auto layout = currentLayout();
    g.fillAll (juce::Colour (colours::dim));

    const auto card = layout.card.toFloat();
    g.setColour (juce::Colour (colours::card));
    g.fillRoundedRectangle (card, 10.0f);
    g.setColour (juce::Colour (colours::cardHighlight));
    // The inset of 8 pixels at both ends keeps the highlight inside the card's rounded corners.
    g.drawLine (card.getX() + 8.0f, card.getY() + 1.5f, card.getRight() - 8.0f, card.getY() + 1.5f);
    g.setColour (juce::Colour (colours::cardOutline));
    g.drawRoundedRectangle (card, 10.0f, 1.0f);

    g.setColour (juce::Colour (colours::text));
    g.setFont (kerned (16.0f, true, 0.18f));
    g.drawText ("ANNEAL", layout.title, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (colours::muted));
    g.setFont (makeFont (12.5f, false));
    g.drawText ("Find editable patches with a related tone and envelope.", layout.subtitle,
                juce::Justification::centredLeft, true);

    paintWaveformBox (g, layout.waveform);

    g.setColour (juce::Colour (showingError ? colours::error : colours::muted));
    g.setFont (makeFont (12.0f, false));
    g.drawText (status, layout.status, juce::Justification::centredLeft, true);

    if (searching)
    {
        const auto bar = layout.progress.toFloat();
        g.setColour (juce::Colour (colours::track));
        g.fillRoundedRectangle (bar, 3.0f);
        // Clamped so that the fill cannot run past its track. A progress of 0.25 on a 584 pixel
        // bar fills 146 pixels.
        const float fraction = juce::jlimit (0.0f, 1.0f, engine.progress.load());
        const auto filled = bar.withWidth (fraction * bar.getWidth());
        // At zero width the gradient's two end points would coincide, so nothing is drawn.
        if (filled.getWidth() > 0.0f)
        {
            // The gradient spans the filled part rather than the track, so its bright end travels
            // with the moving edge.
            g.setGradientFill (juce::ColourGradient (juce::Colour (colours::deep), filled.getX(), filled.getY(),
                                                     juce::Colour (colours::bright), filled.getRight(), filled.getY(),
                                                     false));
            g.fillRoundedRectangle (filled, 3.0f);
        }
    }

    if (hasResults && !shownResults.empty())
        paintResults (g, layout);

    g.setColour (juce::Colour (colours::footer));
    g.setFont (makeFont (11.0f, false));
    g.drawText ("Local analysis. Results approximate the sound; they are not exact copies.", layout.footer,
                juce::Justification::centredLeft, true);
}

void AnnealPanel::paintWaveformBox (juce::Graphics& g, juce::Rectangle<int> box)
{
    const auto area = box.toFloat();
    const bool hasTarget = targetBuffer.getNumSamples() > 0;
    g.setColour (juce::Colour (colours::box));
    g.fillRoundedRectangle (area, 4.0f);
    // The outline is more opaque once a target is loaded, 166 against 89 of 255.
    g.setColour (juce::Colour (colours::accent)
                     .withMultipliedBrightness (0.58f)
                     .withAlpha ((juce::uint8) (hasTarget ? 166 : 89)));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    const int bh = box.getHeight();
    if (hasTarget)
    {
        g.setColour (juce::Colour (colours::text));
        g.setFont (makeFont (13.0f, false));
        // The name gets at most 22 pixels and less in a low box, down to none.
        g.drawText (targetName, box.getX() + 10, box.getY() + 5, box.getWidth() - 20, juce::jlimit (0, 22, bh - 10),
                    juce::Justification::centredLeft, true);
        const float x0 = (float)box.getX() + 10.0f, w = (float)box.getWidth() - 20.0f;
        // In the full 76 pixel box the trace area starts 30 pixels down, below the name, and is 62
        // - 23 = 39 pixels high.
        const float y0 = (float)box.getY() + 30.0f, h = (float)(std::max (bh - 14, 0) - 23);
        g.setColour (juce::Colour (colours::trace));
        // The transform is applied to the path's points before stroking, so the line stays one
        // pixel wide despite the uneven scaling.
        g.strokePath (waveform, juce::PathStrokeType (1.0f), juce::AffineTransform::scale (w, h).translated (x0, y0));
        return;
    }
    // One line hangs from the top of the inner area and the other sits at its bottom. In a 76
    // pixel box, inner is 58 and m is 24, which puts them at offsets 9 and 43.
    const int inner = std::max (bh - 18, 0);
    const int m = std::min (inner, 24);
    g.setColour (juce::Colour (colours::text));
    g.setFont (makeFont (13.0f, false));
    g.drawText ("Drop a sound here", box.getX(), box.getY() + 9, box.getWidth(), m, juce::Justification::centred, true);
    g.setColour (juce::Colour (colours::muted));
    g.setFont (makeFont (11.5f, false));
    g.drawText ("WAV / AIFF / FLAC / MP3 / OGG  /  up to four seconds", box.getX(), box.getY() + 9 + inner - m,
                box.getWidth(), m, juce::Justification::centred, true);
}

void AnnealPanel::paintResults (juce::Graphics& g, const AnnealLayout& layout)
{
    const int listWidth = layout.list.getWidth();
    const int nameWidth = std::min (listWidth, 150);
    // The 90 pixels held back cover the 82 pixel APPLY button and a gap of 8. A list 584 wide
    // leaves 344 for the match text.
    const int matchWidth = std::max (listWidth - nameWidth - 90, 0);
    // Bounded by both counts, so extra results are not drawn and unused rows stay empty.
    for (size_t i = 0; i < shownResults.size() && i < layout.resultRows.size(); ++i)
    {
        const auto row = layout.resultRows[i];
        // The same inset of 4 pixels above and below as the APPLY button, so text and button line
        // up.
        const int top = row.getY() + 4, height = std::max (row.getHeight() - 8, 0);
        g.setColour (juce::Colour (colours::text));
        g.setFont (kerned (12.0f, true, 0.12f));
        g.drawText ("CANDIDATE " + juce::String ((int)i + 1), row.getX(), top, nameWidth, height,
                    juce::Justification::centredLeft, true);
        const float match = shownResults[i].match;
        // A match of 1 gives the bright colour and 0 the deep one. The clamp keeps the blend valid
        // for values outside that range.
        g.setColour (juce::Colour (colours::bright)
                         .interpolatedWith (juce::Colour (colours::deep), juce::jlimit (0.0f, 1.0f, 1.0f - match)));
        g.setFont (makeFont (12.0f, false));
        // The cast drops the fraction, so 0.876 reads as 87%.
        g.drawText (juce::String ((int)(match * 100.0f)) + "% feature match", row.getX() + nameWidth, top, matchWidth,
                    height, juce::Justification::centredLeft, true);
    }
}
} // namespace vesk::ui
