/*
 * Paints JUCE's stock buttons, scrollbars, combo boxes and labels from flat fills, thin lines and
 * palette colours. It keeps no state: each call reads what it needs from the widget and the
 * arguments. Background and text of a button both go through lookState, so the two passes agree on
 * hover, press and toggle. The font and text colour that positionComboBoxText puts on a combo
 * box's label are what drawLabel later reads back when it paints that label.
 */
#include "products/vesk/ui/VeskLookAndFeel.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/type/Faces.h"
#include "shared/ui/GlassFonts.h"

namespace vesk::ui
{
// A forced value of 0 or more replaces the mouse, while a negative one counts as absent. The
// toggle is never overridden: a toggled button forced to 2 gives 4, and forced to 0 or 1 gives 3.
int lookState (const juce::Button& button, bool over, bool down)
{
    const auto& forced = button.getProperties()["v4ForceState"];
    const int f = forced.isVoid() ? -1 : (int)forced;
    const bool on = button.getToggleState();
    if (f >= 0)
        return on ? (f == 2 ? 4 : 3) : f;
    if (on)
        return down ? 4 : 3;
    return down ? 2 : over ? 1 : 0;
}

juce::String buttonDisplayText (const juce::String& text)
{
    // Text without letters equals its own upper case and so passes this test too; the steps below
    // then only tidy its spaces.
    if (text.length() < 3 || text != text.toUpperCase())
        return text;
    juce::StringArray words;
    words.addTokens (text.toLowerCase(), " ", "");
    // Runs of spaces would leave empty words; dropping them makes the join below put exactly one
    // space between words.
    words.removeEmptyStrings();
    for (auto& word : words)
        word = word.substring (0, 1).toUpperCase() + word.substring (1);
    return words.joinIntoString (" ");
}

VeskLookAndFeel::VeskLookAndFeel()
{
    setAccent (juce::Colour (palette::accent), juce::Colour (palette::warmWhite));
}

void VeskLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool over,
                                            bool down)
{
    // One pixel less than the button, together with the half-pixel origin, puts the 1 px outline
    // on whole pixels inside the bounds: a button 80 wide has a body from 0.5 to 79.5, and its
    // stroke covers 0 to 80.
    const float w = (float)juce::jmax (0, button.getWidth() - 1);
    const float h = (float)juce::jmax (0, button.getHeight() - 1);
    const int state = lookState (button, over, down);
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);

    g.setColour (juce::Colour (0xff0d0f13));
    g.fillRoundedRectangle (body, 3.0f);
    // The cast selects JUCE's 0..255 overload of withAlpha; the float overload takes 0..1. Only
    // plain hover brightens the line, so a toggled button under the mouse keeps 15.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (state == 1 ? 26 : 15)));
    // Stops 3 px short of the body at both ends, clear of the rounded corners. The outline comes
    // afterwards and darkens its upper half.
    g.fillRect (3.5f, 0.5f, w - 6.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)128));
    g.drawRoundedRectangle (body, 3.0f, 1.0f);

    if (button.getToggleState())
    {
        // The bar is centred, at most 12 high. A button 24 high has h = 23, so t = 12 and the bar
        // runs from 6 to 18.
        const float t = juce::jmin (h - 6.0f, 12.0f);
        g.setColour (juce::Colour (palette::accent));
        g.fillRect (5.5f, h / 2.0f + 0.5f - t / 2.0f, 2.0f, t);
    }

    // Keyboard focus: a faint line along the bottom inside the key.
    if (button.hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (0x99828a96));
        g.fillRect (4.5f, h - 2.0f, w - 8.0f, 1.0f);
    }
}

void VeskLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool over, bool down)
{
    const int state = lookState (button, over, down);
    const bool on = button.getToggleState();
    g.setColour (juce::Colour (on || state == 1 ? palette::snow : palette::fog));
    // Half the button's height, held between 11 and 13: a button 24 high gets 12.
    g.setFont (type::regularFont (juce::jlimit (11.0f, 13.0f, (float)button.getHeight() / 2.0f)));

    auto area = button.getLocalBounds();
    // Taking 6 px off the left moves the centred text 3 px to the right, away from the accent bar.
    if (on)
        area.removeFromLeft (juce::jmin (area.getWidth(), 6));
    g.drawText (buttonDisplayText (button.getButtonText()), area, juce::Justification::centred, false);
}

void VeskLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                     bool vertical, int thumbStart, int thumbSize, bool over, bool)
{
    juce::ignoreUnused (bar);
    // A 3 px line centred across the bar: a vertical bar 12 wide has its track 4.5 px in from x.
    const auto track =
        vertical ? juce::Rectangle<float> ((float)x + (float)(width - 3) / 2.0f, (float)y, 3.0f, (float)height)
                 : juce::Rectangle<float> ((float)x, (float)y + (float)(height - 3) / 2.0f, (float)width, 3.0f);
    g.setColour (juce::Colour (palette::pitch));
    g.fillRoundedRectangle (track, 1.5f);

    // Without a thumb the track still shows, which is why it is drawn first.
    if (thumbSize <= 0)
        return;
    auto thumbColour = juce::Colour (palette::graphite);
    if (over)
        thumbColour = thumbColour.withBrightness (juce::jmin (1.0f, thumbColour.getBrightness() * 1.25f));
    // The thumb is 5 px across, so it stands 1 px proud of the track on both sides.
    const auto thumb =
        vertical ? juce::Rectangle<float> (track.getX() - 1.0f, (float)(y + thumbStart), 5.0f, (float)thumbSize)
                 : juce::Rectangle<float> ((float)(x + thumbStart), track.getY() - 1.0f, (float)thumbSize, 5.0f);
    g.setColour (thumbColour);
    g.fillRoundedRectangle (thumb, 2.5f);
}

void VeskLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool down, int, int, int, int,
                                    juce::ComboBox& box)
{
    const float w = (float)width - 1.0f;
    const float h = (float)height - 1.0f;
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);
    g.setColour (juce::Colour (0xff0e1117).withAlpha ((juce::uint8) (down ? 245 : 224)));
    g.fillRoundedRectangle (body, 5.0f);
    g.setColour (juce::Colour (0xff232833));
    g.drawRoundedRectangle (body, 5.0f, 1.0f);

    // w + 0.5 is the body's right edge, so the chevron's centre lies 12 px inside it. In a box 100
    // wide that is 87.5, and the chevron spans 84 to 91.
    const float cx = w + 0.5f - 12.0f;
    const float cy = h / 2.0f + 0.5f - 1.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.5f, cy);
    chevron.lineTo (cx, cy + 3.0f);
    chevron.lineTo (cx + 3.5f, cy);
    g.setColour (juce::Colour (0xff79818c).withAlpha ((juce::uint8) (box.isEnabled() ? 230 : 102)));
    g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void VeskLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves 18 px free on the right for the chevron: in a box 100 wide the text ends at 82 and
    // the chevron starts at 84.
    label.setBounds (8, 1, box.getWidth() - 26, box.getHeight() - 2);
    // This look's own default sans-serif face (the regular face once the editor set it).
    const juce::Font request (juce::Font::getDefaultSansSerifFontName(), "Regular", 10.5f);
    // Falls back to the plain request when the look supplies no typeface.
    auto typeface = getTypefaceForFont (request);
    const auto font = typeface != nullptr ? juce::Font (typeface).withHeight (10.5f) : request;
    label.setFont (font.withExtraKerningFactor (0.02f));
    label.setColour (juce::Label::textColourId, juce::Colour (palette::fog));
}

void VeskLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (label.isBeingEdited())
    {
        GlassLookAndFeel::drawLabel (g, label);
        return;
    }

    // A label directly inside a slider is treated as its value text: centred, dimmed with the
    // slider's enabled state, and sized from the height (18 high gives 11.16). The label's own
    // font, colour and justification are ignored here.
    if (auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent()))
    {
        g.setColour (juce::Colour (0xffe4ddd2).withAlpha ((juce::uint8) (slider->isEnabled() ? 224 : 102)));
        g.setFont (vantor4::glass::makeKernedFont (juce::jlimit (10.0f, 11.5f, (float)label.getHeight() * 0.62f), 0.02f,
                                                   false));
        g.drawText (label.getText(), label.getLocalBounds(), juce::Justification::centred, false);
        return;
    }

    // The alpha is replaced rather than multiplied, so a translucent text colour becomes opaque on
    // an enabled label.
    g.setColour (
        label.findColour (juce::Label::textColourId).withAlpha ((juce::uint8) (label.isEnabled() ? 255 : 102)));
    g.setFont (label.getFont());
    g.drawText (label.getText(), label.getLocalBounds(), label.getJustificationType(), false);
}
} // namespace vesk::ui
