/*
 * Shows the note range of the computer keys between two octave buttons. The buttons shift the
 * keyboard's octave, and layout() then has to run for the text position, button places and dimming
 * to follow. paint draws the current range text at the position layout() stored, so the two must
 * stay in step.
 */
#include "products/vesk/ui/frame/OctaveCheek.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/frame/StripSlots.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/type/Faces.h"

namespace vesk::ui::frame
{
namespace octave_cheek
{
const juce::Point<int> origin{ 0, 720 };
// The regular face's capital height over its font height.
constexpr float kCapitalRatio = 0.6305147f;
const juce::String downGlyph = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xb9"));
const juce::String upGlyph = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xba"));
} // namespace octave_cheek

OctaveCheek::OctaveCheek (VeskKeyboard& k)
    : keyboard (k), down ("Z", octave_cheek::downGlyph, 16.0f), up ("X", octave_cheek::upGlyph, 16.0f)
{
    setTitle ("Octave");
    down.setTitle ("Octave down");
    down.setTooltip ("Octave down\nShifts musical typing down an octave. Also Z.");
    up.setTitle ("Octave up");
    up.setTooltip ("Octave up\nShifts musical typing up an octave. Also X.");
    down.onClick = [this] { keyboard.shiftOctave (-1); };
    up.onClick = [this] { keyboard.shiftOctave (1); };
    addAndMakeVisible (down);
    addAndMakeVisible (up);
}

OctaveCheek::~OctaveCheek() = default;

float OctaveCheek::scale() const
{
    return stripScaleOf (*this);
}

void OctaveCheek::resized()
{
    layout();
}

// Places everything from left to right: down glyph, gap, range text, gap, up glyph. Call it again
// whenever the range text changes, as the up button's place depends on the text's width.
void OctaveCheek::layout()
{
    const float s = scale();
    const auto range = layout::toLocal (layout::face().octaveValue, octave_cheek::origin, s).toFloat();
    const auto font = type::regularFont (13.0f * s);
    // Half the capital height. A baseline this far below the centre line centres the capitals on
    // it.
    const float h = font.getHeight() * octave_cheek::kCapitalRatio / 2.0f;
    // The down glyph's width is used for both buttons, and is at least one pixel.
    const float g = juce::jmax (1.0f, type::regularFont (16.0f * s).getStringWidthFloat (octave_cheek::downGlyph));

    baseline = juce::roundToInt (range.getCentreY() + h);
    textX = juce::roundToInt (range.getX() + g + 8.0f * s);
    // Taken back from the rounded baseline, so the glyphs line up with the text as it is drawn.
    const float centreY = (float)baseline - h;
    const juce::Point<float> downCentre (range.getX() + g / 2.0f, centreY);
    const juce::Point<float> upCentre (
        (float)textX + font.getStringWidthFloat (keyboard.rangeText()) + 8.0f * s + g / 2.0f, centreY);
    // The clickable box is rounded to whole pixels, while the glyph also gets its exact centre.
    const auto box = [s] (juce::Point<float> c)
    { return juce::Rectangle<float> (24.0f * s, 28.0f * s).withCentre (c).toNearestInt(); };
    down.place (box (downCentre), downCentre, s);
    up.place (box (upCentre), upCentre, s);

    const int octave = keyboard.getKeyMapOctave();
    const auto dim = [] (ChromeGlyph& button, bool dimmed)
    {
        // Repaints only on a real change, so repeated layouts cost no extra drawing.
        if (button.dimmed != dimmed)
        {
            button.dimmed = dimmed;
            button.repaint();
        }
    };
    dim (down, octave <= keyboard.lowestOctave());
    dim (up, octave >= keyboard.highestOctave());
}

void OctaveCheek::paint (juce::Graphics& g)
{
    const float s = scale();
    g.setColour (juce::Colour (palette::mist));
    g.setFont (type::regularFont (11.0f * s));
    g.drawText ("Computer keys", layout::toLocal (layout::face().octaveCaption, octave_cheek::origin, s),
                juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (palette::snow));
    g.setFont (type::regularFont (13.0f * s));
    g.drawSingleLineText (keyboard.rangeText(), textX, baseline);
}
} // namespace vesk::ui::frame
