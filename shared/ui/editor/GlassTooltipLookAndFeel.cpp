/*
 * Measures, places and paints tooltips. The text layout is built anew each time: once to size the
 * tip from its wrapped text plus margins, and again to draw it within the width and height passed
 * in. No state is kept between the two.
 */
#include "shared/ui/editor/GlassTooltipLookAndFeel.h"

#include "shared/ui/GlassFonts.h"
#include "shared/ui/Palette.h"

#include <algorithm>
#include <cmath>

namespace vantor4::ui
{
namespace palette = vantor4::glass::palette;
using vantor4::glass::makeFont;

namespace
{
constexpr int maxTitleLength = 47;
constexpr float maxTipWidth = 316.0f;

const juce::String& titleSeparator()
{
    static const juce::String separator = juce::String::fromUTF8 (" \xe2\x80\x94 ");
    return separator;
}
} // namespace

juce::TextLayout makeTooltipLayout (const juce::String& text, float maxWidth)
{
    juce::AttributedString attributed;
    const int n = text.indexOf (titleSeparator());

    // indexOf gives -1 without a separator, and 0 means an empty title; both leave the text in one
    // style, as does a title over the limit. The separator itself goes with the soft part.
    if (n >= 1 && n <= maxTitleLength)
    {
        attributed.append (text.substring (0, n), makeFont (13.0f, true), palette::text);
        attributed.append (text.substring (n), makeFont (13.0f, false), palette::textSoft);
    }
    else
    {
        attributed.append (text, makeFont (13.0f, false), palette::textSoft);
    }

    attributed.setLineSpacing (2.0f);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    // The height is practically unlimited, so only the width makes text wrap.
    layout.createLayout (attributed, maxWidth, 10000000.0f);
    return layout;
}

juce::Rectangle<int> GlassTooltipLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                                juce::Rectangle<int> parentArea)
{
    const auto layout = makeTooltipLayout (tipText, maxTipWidth);
    // Margins of 12 at each side and 9 above and below: text 100.2 wide gives 101 + 24 = 125.
    const int w = (int)std::ceil (layout.getWidth()) + 24;
    const int h = (int)std::ceil (layout.getHeight()) + 18;

    // Open away from the nearer edges, so the tip never hides under the pointer.
    const int x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 18;
    const int y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 8 : screenPos.y + 22;

    // Pushes a tip that crosses an edge back inside, shrinking it if it is larger than the area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void GlassTooltipLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // One pixel less leaves room for the outline: a width of 100 puts the path from 0.5 to 99.5.
    const float w = (float)std::max (width - 1, 0);
    const float h = (float)std::max (height - 1, 0);

    juce::Path body;
    body.addRoundedRectangle (0.5f, 0.5f, w, h, 7.0f);

    g.setGradientFill (juce::ColourGradient (palette::panel.brighter (0.05f).withAlpha ((juce::uint8)0xfb),
                                             w / 2.0f + 0.5f, 0.5f, palette::ink.withAlpha ((juce::uint8)0xfb),
                                             w / 2.0f + 0.5f, h + 0.5f, false));
    g.fillPath (body);

    {
        // The clip must end before the rim is stroked, or it would cut off the stroke's outer
        // half.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (body);
        g.setColour (palette::text.withAlpha ((juce::uint8)0x0e));
        g.fillRect (juce::Rectangle<float> (4.7f, 1.3f, w - 8.4f, 1.0f));
    }

    g.setColour (palette::rim);
    g.strokePath (body, juce::PathStrokeType (1.0f));

    makeTooltipLayout (text, w - 24.0f)
        .draw (g, juce::Rectangle<float> (12.5f, 9.5f, std::max (w - 24.0f, 0.0f), std::max (h - 18.0f, 0.0f)));
}
} // namespace vantor4::ui
