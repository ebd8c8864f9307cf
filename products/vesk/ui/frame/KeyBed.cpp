/*
 * Houses a borrowed keyboard component, translates notes and frequencies into x positions, and
 * paints around the keys. paint() runs beneath the keyboard and chooses the artwork or the plain
 * route afresh each time, first bringing the keyboard's own drawing into step; paintOverChildren()
 * then puts the marker's label on top. Positions come from the keyboard's key rectangles, so they
 * are meaningful only after resized() has placed it.
 */
#include "products/vesk/ui/frame/KeyBed.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/frame/StripSlots.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/type/Faces.h"

#include <cmath>

namespace vesk::ui::frame
{
namespace key_bed
{
// Shared by the three bounds methods below, so keys, lip and foot stay aligned with one another.
const juce::Point<int> origin{ 136, 720 };
} // namespace key_bed

KeyBed::KeyBed (VeskKeyboard& k) : keyboard (k)
{
    setTitle ("Keys");
    addAndMakeVisible (keyboard);
    keyboard.setOpaque (false);
    syncKeyboardArt (hasKeyArt());
    // The frame tick refills the points without allocating.
    glow.glidePoints.reserve (64);
}

KeyBed::~KeyBed() = default;

float KeyBed::scale() const
{
    return stripScaleOf (*this);
}

void KeyBed::syncKeyboardArt (bool art)
{
    keyboard.setOpaque (false);
    // `vectorKeys` must be the opposite of `art`, so equal values mean they are out of step. The
    // repaint is kept to a real change because paint() calls this, and an unconditional one would
    // ask for another paint each time.
    if (keyboard.vectorKeys == art)
    {
        keyboard.vectorKeys = !art;
        keyboard.repaint();
    }
}

juce::Rectangle<int> KeyBed::keysBounds() const
{
    return layout::toLocal (layout::face().keys, key_bed::origin, scale());
}

juce::Rectangle<int> KeyBed::lipBounds() const
{
    return layout::toLocal (layout::face().keyBedLip, key_bed::origin, scale());
}

juce::Rectangle<int> KeyBed::footBounds() const
{
    return layout::toLocal (layout::face().keyBedFoot, key_bed::origin, scale());
}

void KeyBed::resized()
{
    keyboard.setBounds (keysBounds());
}

juce::Rectangle<float> KeyBed::keyRect (int note) const
{
    // The keyboard answers in its own coordinates; adding its position gives key-bed ones.
    return keyboard.getRectangleForKey (note) + keyboard.getPosition().toFloat();
}

float KeyBed::keyEdgeX (int note, bool rightSide) const
{
    const auto r = keyRect (juce::jlimit (firstNote, lastNote, note));
    return rightSide ? r.getRight() : r.getX();
}

float KeyBed::noteX (float note) const
{
    // 60.25 lies a quarter of the way from the centre of key 60 to that of 61. Outside the range
    // the result sticks: 35.5 has t clamped to 0 on key 36, and 96.4 has key 96 at both ends.
    const int k = juce::jlimit (firstNote, lastNote, (int)std::floor (note));
    const int next = juce::jlimit (firstNote, lastNote, k + 1);
    const float t = juce::jlimit (0.0f, 1.0f, note - (float)k);
    const float a = keyRect (k).getCentreX(), b = keyRect (next).getCentreX();
    return a + (b - a) * t;
}

float KeyBed::noteOfFrequency (float hz)
{
    // 440 Hz gives 69 and 220 Hz gives 57. The 1 Hz floor keeps the logarithm finite for zero or
    // negative input.
    return 12.0f * std::log2 (juce::jmax (hz, 1.0f) / 440.0f) + 69.0f;
}

juce::Range<int> KeyBed::bracketNotes (int keyMapOctave)
{
    // Octave 5 gives 60 to 76, octave 7 gives 84 to 96 instead of 100. The range's end is the last
    // note itself, not one past it.
    const int base = 12 * keyMapOctave;
    return { juce::jlimit (firstNote, lastNote, base), juce::jlimit (firstNote, lastNote, base + 16) };
}

void KeyBed::paint (juce::Graphics& g)
{
    const bool art = hasKeyArt();
    syncKeyboardArt (art);
    if (art)
        paintWithArt (g);
    else
        paintPlain (g);
}

void KeyBed::paintPlain (juce::Graphics& g)
{
    const float s = scale();
    const auto lip = lipBounds().toFloat();
    if (!art::drawImage (g, "mouth_rail_dark", lip))
    {
        g.setColour (juce::Colour (palette::graphite).withMultipliedBrightness (0.55f));
        g.fillRect (lip);
        g.setColour (juce::Colour (palette::pitch));
        g.fillRect (lip.getX() + 2.0f * s, lip.getCentreY() - s, juce::jmax (0.0f, lip.getWidth() - 4.0f * s),
                    2.0f * s);
    }

    const auto notes = bracketNotes (keyboard.getKeyMapOctave());
    const float left = keyEdgeX (notes.getStart(), false);
    // keyEdgeX() clamps the note itself, so this is the same edge as for notes.getEnd().
    const float right = keyEdgeX (12 * keyboard.getKeyMapOctave() + 16, true);
    const float y = (float)footBounds().getY() + 2.0f * s;
    const float thickness = juce::jmax (1.0f, s);
    g.setColour (juce::Colour (palette::pitch));
    g.fillRect (left, y, right - left, thickness);
    g.setColour (juce::Colour (palette::ruleLight));
    g.fillRect (left, y + thickness, right - left, 1.0f);
}

void KeyBed::paintOverChildren (juce::Graphics& g)
{
    if (!marker.has_value())
        return;
    const float s = scale();
    const float m = noteOfFrequency (marker->frequency);
    const auto colour = juce::Colour (palette::ice);
    const auto lip = lipBounds().toFloat();
    const auto foot = footBounds().toFloat();
    const auto font = type::regularFont (11.0f * s);
    g.setFont (font);

    // Above the top key there is no x to point at, so the lip's right end lights up and the label
    // gets an arrow. From 96 to 96.5 the marker still rests on the last key.
    if (m > (float)lastNote + 0.5f)
    {
        g.setColour (colour);
        g.fillRect (lip.getRight() - 4.0f * s, lip.getY(), 4.0f * s, lip.getHeight());
        g.drawText (marker->label + juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92")),
                    foot.withTrimmedRight (2.0f * s), juce::Justification::centredRight, false);
        return;
    }

    const float x = (float)juce::roundToInt (noteX (m));
    // With artwork, buildComposite() has already added this line as light.
    if (!hasKeyArt())
    {
        g.setColour (colour.withAlpha ((juce::uint8)0xd9));
        g.fillRect (x, lip.getY(), juce::jmax (1.0f, s), lip.getHeight());
    }
    const float width = font.getStringWidthFloat (marker->label) + 4.0f;
    float left = x - width / 2.0f;
    // Slides the label inside the foot: with a foot from 0 to 100 and a width of 30, x = 95 wants
    // 80 and gets 70. The inner jmax keeps the limits in order when the label is wider than the
    // foot.
    left = juce::jlimit (foot.getX(), juce::jmax (foot.getX(), foot.getRight() - width), left);
    g.setColour (colour.withAlpha ((juce::uint8)0xd9));
    g.drawText (marker->label, juce::Rectangle<float> (left, foot.getY(), width, foot.getHeight()),
                juce::Justification::centred, false);
}
} // namespace vesk::ui::frame
