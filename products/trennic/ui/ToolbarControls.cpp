/*
 * Draws the toolbar's small controls and handles their clicks: a two-way switch, the bypass and
 * settings chips, and a label that skips needless painting. The switch and chips size their
 * details by a public scale that the toolbar sets, and keep outlines sharp by drawing in a body
 * half a pixel in and one pixel smaller than their bounds. The switch reports a change through
 * onChange only when asked to notify, so its owner can also move it silently.
 */
#include "products/trennic/ui/ToolbarControls.h"
#include "products/trennic/ui/Palette.h"

#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"

namespace corla::ui
{
namespace
{
const juce::Colour accent{ 0xffff4a2b };
}

SegmentedSwitch::SegmentedSwitch (const juce::String& left, const juce::String& right) : labels{ left, right } {}

void SegmentedSwitch::setSelected (int index, bool notify)
{
    // Any index is brought to 0 or 1. Choosing the side already selected does nothing, not even a
    // callback.
    const int i = juce::jlimit (0, 1, index);
    if (i == selected)
        return;
    // Stored before the callback, so code run from onChange already reads the new side.
    selected = i;
    repaint();
    if (notify && onChange)
        onChange (selected);
}

void SegmentedSwitch::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // A press released outside the switch is dropped, which lets the user back out of a click.
    if (p.x < 0 || p.y < 0 || p.x >= getWidth() || p.y >= getHeight())
        return;
    // The middle pixel of an odd width goes to the right side: at width 61 the split is 30, so x 0
    // to 29 is left and 30 to 60 right.
    const int index = p.x < getWidth() / 2 ? 0 : 1;
    if (index != selected)
        setSelected (index, true);
}

void SegmentedSwitch::paint (juce::Graphics& g)
{
    const float s = scale;
    // At 61 by 25 and scale 1, c = 60, e = 24, the middle m = 30.5 and the corner radius r = 8.
    // The left half then runs from 0.5 to 30.5 and the right from 30.5 to 60.5.
    const float c = (float)std::max (getWidth() - 1, 0), e = (float)std::max (getHeight() - 1, 0);
    const float m = c / 2.0f + 0.5f, r = std::min (e / 2.0f, 8.0f * s);
    const juce::Rectangle<float> body (0.5f, 0.5f, c, e);

    g.setColour (juce::Colour (0xff1b1f26));
    g.fillRoundedRectangle (body, r);
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (body, r);
        // Clipped to the rounded body so the square fills do not stick out at the corners. The
        // saved state ends with this block, leaving the divider, outline and labels unclipped.
        g.reduceClipRegion (clip);
        const auto half = selected == 0 ? juce::Rectangle<float> (0.5f, 0.5f, m - 0.5f, e)
                                        : juce::Rectangle<float> (m, 0.5f, std::max (c + 0.5f - m, 0.0f), e);
        g.setColour (juce::Colour (0xf2242933));
        g.fillRect (half);
        g.setColour (juce::Colour (0x24ff4a2b));
        g.fillRect (half);
        g.setColour (accent);
        // The accent strip stands on the body's lower edge: with e = 24 at scale 1 it covers y 22
        // to 24.5, inset by 3 at either end.
        g.fillRect (half.getX() + 3.0f * s, e + 0.5f - 2.5f * s, half.getWidth() - 6.0f * s, 2.5f * s);
        // The shadow fades out over the top 40 percent: with e = 24 it is 9.6 high.
        const float shade = std::max (0.4f * e, 0.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x47000000), 0.0f, 0.5f, juce::Colour (0x00000000), 0.0f,
                                                 0.5f + shade, false));
        g.fillRect (0.5f, 0.5f, c, shade);
        g.setColour (juce::Colour (0x0bffffff));
        g.fillRect (2.5f, e + 0.5f - 1.2f, c - 4.0f, 1.0f);
    }
    g.setColour (palette::edgeHalf);
    g.drawLine (m, 5.0f * s + 0.5f, m, e + 0.5f - 5.0f * s, 1.0f);
    g.setColour (juce::Colour (0xff272c35));
    g.drawRoundedRectangle (body, r, 1.0f);

    g.setFont (vantor4::glass::makeFont (10.0f * s, true));
    const juce::Rectangle<int> areas[] = {
        { 0, 0, juce::roundToInt (std::max (m - 0.5f, 0.0f)), juce::roundToInt (e) },
        { juce::roundToInt (m), 0, juce::roundToInt (std::max (c + 0.5f - m, 0.0f)), juce::roundToInt (e) },
    };
    for (int i = 0; i < 2; ++i)
    {
        g.setColour (juce::Colour (i == selected ? 0xfff2f5f8 : 0xff79818c));
        g.drawText (labels[i], areas[i], juce::Justification::centred, false);
    }
}

BypassChip::BypassChip() : juce::Button ("BYPASS")
{
    // The click itself flips the toggle state, which paintButton() reads and the toolbar's
    // attachment passes to the parameter.
    setClickingTogglesState (true);
}

void BypassChip::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float s = scale;
    const float w = (float)std::max (getWidth() - 1, 0), h = (float)std::max (getHeight() - 1, 0);
    const float r = std::min (h / 2.0f, 8.0f * s);
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);
    const bool bypassed = getToggleState();
    vantor4::glass::paintGlassButton (g, body, r, highlighted, down);
    if (bypassed || highlighted)
    {
        // The outline is stronger when bypassed (alpha 140) than when only hovered (89); with
        // neither, just the glass body shows.
        g.setColour (accent.withAlpha ((juce::uint8) (bypassed ? 140 : 89)));
        g.drawRoundedRectangle (body, r, 1.0f);
    }
    g.setColour (bypassed ? accent : juce::Colour (0xff4e555f));
    // At scale 1 the dot is centred on x = 15 and spans 11.5 to 18.5; the text starts at 25.5, one
    // dot's width further on.
    g.fillEllipse (
        juce::Rectangle<float> (7.0f * s, 7.0f * s).withCentre ({ 11.0f * s + 0.5f + 3.5f * s, h / 2.0f + 0.5f }));
    g.setColour (juce::Colour (bypassed ? 0xfff2f5f8 : 0xff79818c));
    g.setFont (vantor4::glass::makeFont (10.0f * s, true));
    const float x = 18.0f * s + 7.0f * s + 0.5f;
    g.drawText (getButtonText(),
                juce::Rectangle<int> (juce::roundToInt (x), 0, juce::roundToInt (std::max (w + 0.5f - x, 0.0f)),
                                      juce::roundToInt (h)),
                juce::Justification::centredLeft, false);
}

MenuChip::MenuChip() : juce::Button ("Settings") {}

void MenuChip::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float s = scale;
    const float w = (float)std::max (getWidth() - 1, 0), h = (float)std::max (getHeight() - 1, 0);
    vantor4::glass::paintGlassButton (g, { 0.5f, 0.5f, w, h }, std::min (h / 2.0f, 8.0f * s), highlighted, down);
    g.setColour (juce::Colour (highlighted ? 0xffc4cad3 : 0xff79818c));
    // Three dots 6 units apart about the centre: at width 31 and scale 1 they sit at x 9.5, 15.5
    // and 21.5.
    for (int i = -1; i <= 1; ++i)
        g.fillEllipse (juce::Rectangle<float> (2.8f * s, 2.8f * s)
                           .withCentre ({ w / 2.0f + 0.5f + (float)i * 6.0f * s, h / 2.0f + 0.5f }));
}
void BarLabel::paint (juce::Graphics& g)
{
    // Skips the text when the area being redrawn misses its glyphs, as a meter step's few rows
    // may. That holds only while the glyphs are all the label draws, so an open editor or a
    // visible background or outline takes the normal path.
    if (!isBeingEdited() && findColour (backgroundColourId).isTransparent() &&
        findColour (outlineColourId).isTransparent() && !g.clipRegionIntersects (glyphBox()))
        return;
    juce::Label::paint (g);
}

juce::Rectangle<int> BarLabel::glyphBox()
{
    // The text laid out as LookAndFeel_V2::drawLabel lays it out.
    auto& lf = getLookAndFeel();
    const auto font = lf.getLabelFont (*this);
    const auto area = lf.getLabelBorderSize (*this).subtractedFrom (getLocalBounds());
    // The box is kept until one of the inputs to the layout changes, since this runs at each paint
    // and laying out glyphs costs far more than these comparisons.
    if (getText() == boxText && font == boxFont && area == boxArea && getJustificationType() == boxJustification &&
        getMinimumHorizontalScale() == boxScale)
        return box;
    boxText = getText();
    boxFont = font;
    boxArea = area;
    boxJustification = getJustificationType();
    boxScale = getMinimumHorizontalScale();
    juce::GlyphArrangement glyphs;
    // The line limit is the number of whole font heights that fit, but at least one: an area 28
    // high with a font of 10 gives 2.
    glyphs.addFittedText (font, boxText, (float)area.getX(), (float)area.getY(), (float)area.getWidth(),
                          (float)area.getHeight(), boxJustification,
                          std::max (1, (int)((float)area.getHeight() / font.getHeight())), boxScale);
    juce::Path outlines;
    glyphs.createPath (outlines);
    // The renderer puts a glyph on whole pixels (up to half of one away) and
    // anti-aliases its edge: two pixels round the outlines hold it.
    box = outlines.isEmpty() ? juce::Rectangle<int>() : outlines.getBounds().getSmallestIntegerContainer().expanded (2);
    // With no outlines the box is empty and meets no clip region, so paint() has nothing to draw.
    return box;
}
} // namespace corla::ui
