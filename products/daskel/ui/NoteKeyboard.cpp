/*
 * Shows twelve note switches as a one-octave keyboard and lets the mouse and keys flip them. The
 * state lives in the parameters: inScale, switchOn and isAllowed read them afresh on each call,
 * and the attachments only ask for a repaint when one changes. A click or the return key ends in
 * toggleNote, which writes the switch through the host. keyAt repeats the key proportions that
 * paint uses, so a change to one layout needs the same change in the other.
 */
#include "products/daskel/ui/NoteKeyboard.h"

#include "products/daskel/ui/PanelPalette.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace daskel::hw
{
namespace
{
// The values index the mask directly, so each must lie in 0 .. 11.
std::array<bool, 12> maskOf (std::initializer_list<int> semitones)
{
    std::array<bool, 12> mask{};
    for (int s : semitones)
        mask[(size_t)s] = true;
    return mask;
}

const char* const keyNoteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr int whiteNotes[] = { 0, 2, 4, 5, 7, 9, 11 };
constexpr int blackNotes[] = { 1, 3, 6, 8, 10 };
// The white-key edge, counted from the left, on which the black key of the same index in
// blackNotes is centred. C# sits on edge 1 between C and D; edge 3 is absent because no black key
// lies between E and F.
constexpr int blackBoundaries[] = { 1, 2, 4, 5, 6 };
// Must equal the caption height of 12 plus the gap of 2 in paint, or clicks land beside the drawn
// keys.
constexpr float headerHeight = 14.0f;

const juce::Colour whiteAllowed{ 0xff3d4146 };
const juce::Colour whiteOutside{ 0xff080b0f };
const juce::Colour blackAllowed{ 0xff232b36 };
const juce::Colour blackInScale{ 0xff10151c };
const juce::Colour blackOutside{ 0xff090c10 };

juce::Font keyboardFont (float height, float kerning)
{
    auto font = vantor4::glass::makeFont (height, true);
    font.setExtraKerningFactor (kerning);
    return font;
}
} // namespace

// The row order is the tuneScale index. Row 0 holds all semitones, so the key makes no difference
// there.
const std::array<std::array<bool, 12>, 8> scaleMasks{
    maskOf ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }),
    maskOf ({ 0, 2, 4, 5, 7, 9, 11 }),
    maskOf ({ 0, 2, 3, 5, 7, 8, 10 }),
    maskOf ({ 0, 2, 3, 5, 7, 8, 11 }),
    maskOf ({ 0, 2, 3, 5, 7, 9, 10 }),
    maskOf ({ 0, 2, 4, 5, 7, 9, 10 }),
    maskOf ({ 0, 2, 4, 7, 9 }),
    maskOf ({ 0, 3, 5, 7, 10 }),
};

NoteKeyboard::NoteKeyboard (juce::AudioProcessorValueTreeState& tree)
{
    // getParameter gives null for an unknown ID. That is tolerated: attach skips it, switchOn
    // reads it as off and choiceIndex as 0.
    for (int n = 0; n < 12; ++n)
        noteSwitches[(size_t)n] = tree.getParameter ("tuneNote" + juce::String (n));
    keyParameter = tree.getParameter ("tuneKey");
    scaleParameter = tree.getParameter ("tuneScale");

    juce::WeakReference<NoteKeyboard> safe (this);
    auto attach = [this, safe] (juce::RangedAudioParameter* parameter)
    {
        if (parameter == nullptr)
            return;
        // The attachments serve only as change listeners; edits are written in toggleNote. The
        // callback holds a weak reference, so a late notification does not touch a deleted
        // component.
        attachments.push_back (std::make_unique<juce::ParameterAttachment> (
            *parameter,
            [safe] (float)
            {
                if (safe != nullptr)
                    safe->repaint();
            },
            nullptr));
    };
    for (auto* parameter : noteSwitches)
        attach (parameter);
    attach (keyParameter);
    attach (scaleParameter);

    setWantsKeyboardFocus (true);
    setName ("Allowed tuning notes");
    setTooltip (juce::String (juce::CharPointer_UTF8 (
        "NOTES \xe2\x80\x94 the notes the tuner may target. Lit = in KEY and SCALE and allowed; click a key to allow "
        "or remove it. Dark keys are outside the scale; at least one note stays allowed. Left/Right selects a note, "
        "Enter toggles")));
}

NoteKeyboard::~NoteKeyboard() = default;

int NoteKeyboard::choiceIndex (const juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return 0;
    // getValue is normalised to 0 .. 1, so it is first mapped back to the parameter's own range.
    // Rounding keeps a result such as 2.9999 from being cut to 2.
    return (int)std::lround (parameter->convertFrom0to1 (parameter->getValue()));
}

bool NoteKeyboard::inScale (int note) const
{
    const int key = choiceIndex (keyParameter);
    const int scale = juce::jlimit (0, 7, choiceIndex (scaleParameter));
    // In C++ the remainder of a negative number is negative, hence the added 12. Note 1 with key 9
    // gives -8, then 4, and row 1 of scaleMasks holds semitone 4, so the note is in that scale.
    const int i = (((note - key) % 12) + 12) % 12;
    return scaleMasks[(size_t)scale][(size_t)i];
}

bool NoteKeyboard::switchOn (int note) const
{
    const auto* s = note >= 0 && note < 12 ? noteSwitches[(size_t)note] : nullptr;
    return s != nullptr && s->getValue() > 0.5f;
}

bool NoteKeyboard::isAllowed (int note) const
{
    return note >= 0 && note < 12 && inScale (note) && switchOn (note);
}

void NoteKeyboard::toggleNote (int note)
{
    if (note < 0 || note >= 12 || noteSwitches[(size_t)note] == nullptr)
        return;
    auto& parameter = *noteSwitches[(size_t)note];
    const bool on = parameter.getValue() > 0.5f;
    // The limit applies only when an allowed note is being switched off. A switch outside the
    // scale does not count towards the allowed notes, so it may change freely. With two allowed
    // notes one can go; with one left, the call repaints and leaves the parameter alone.
    if (on && isAllowed (note))
    {
        int allowed = 0;
        for (int n = 0; n < 12; ++n)
            allowed += isAllowed (n) ? 1 : 0;
        if (allowed <= 1)
        {
            repaint();
            return;
        }
    }
    // Notifying the host runs listeners that could delete this component, so it is checked before
    // the repaint. The begin and end calls let the host take the change as one complete edit.
    juce::WeakReference<NoteKeyboard> safe (this);
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (on ? 0.0f : 1.0f);
    parameter.endChangeGesture();
    if (safe != nullptr)
        repaint();
}

int NoteKeyboard::keyAt (juce::Point<float> p) const
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const float kw = w / 7.0f, a = std::max (0.0f, h - headerHeight);
    if (w <= 0.0f || p.x < 0.0f || p.x >= w || p.y < headerHeight || p.y >= headerHeight + a)
        return -1;
    // Black keys overlap the white ones and are tested first. At 140 by 64 a white key is 20 wide,
    // black keys reach down to y 40, and C# covers x 14 up to 26. So (25, 30) gives note 1, while
    // (25, 50) falls through to white key 1, which is note 2.
    if (p.y < headerHeight + 0.52f * a)
        for (int i = 0; i < 5; ++i)
        {
            const float m = (float)blackBoundaries[i] * kw;
            if (p.x >= m - 0.3f * kw && p.x < m + 0.3f * kw)
                return blackNotes[i];
        }
    const int white = (int)std::floor (p.x / kw);
    // The range check protects the table if the division rounds up to 7 right at the far edge.
    return white >= 0 && white <= 6 ? whiteNotes[white] : -1;
}

void NoteKeyboard::mouseExit (const juce::MouseEvent&)
{
    pressedNote = -1;
}

void NoteKeyboard::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || !e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
    {
        pressedNote = -1;
        return;
    }
    pressedNote = keyAt (e.position);
    if (pressedNote >= 0)
    {
        // The cursor moves on the press already, so the arrow keys go on from this key even if the
        // click is then cancelled.
        cursorNote = pressedNote;
        grabKeyboardFocus();
        repaint();
    }
}

void NoteKeyboard::mouseDrag (const juce::MouseEvent& e)
{
    // Leaving the key cancels the press for good; coming back to it does not restore it.
    if (keyAt (e.position) != pressedNote)
        pressedNote = -1;
}

void NoteKeyboard::mouseUp (const juce::MouseEvent& e)
{
    const int pressed = pressedNote;
    pressedNote = -1;
    if (pressed >= 0 && keyAt (e.position) == pressed && isEnabled())
        toggleNote (pressed);
}

void NoteKeyboard::focusGained (FocusChangeType)
{
    repaint();
}

void NoteKeyboard::focusLost (FocusChangeType)
{
    pressedNote = -1;
    repaint();
}

bool NoteKeyboard::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled() || key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey)
        cursorNote = (cursorNote + 11) % 12;
    else if (code == juce::KeyPress::rightKey)
        cursorNote = (cursorNote + 1) % 12;
    else if (code == juce::KeyPress::returnKey)
        toggleNote (cursorNote);
    else
        return false;
    repaint();
    return true;
}

void NoteKeyboard::drawHatch (juce::Graphics& g, juce::Rectangle<float> key, bool switchedOn, juce::Colour accent)
{
    // Restores the caller's clip on return; the clip is needed because the slanted lines run past
    // both sides of the key.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (key.toNearestInt());
    g.setColour (colours::hatch.withAlpha ((juce::uint8)115));
    const float kh = key.getHeight();
    // Each line rises to the right by the key's height, so the first starts that far left of the
    // key to reach its upper left corner. A key at x 0, 18 wide and 20 high, takes lines from -20
    // to 15, eight in all.
    for (float u = key.getX() - kh; u < key.getRight(); u += 5.0f)
        g.drawLine (u, key.getY() + kh, u + kh, key.getY(), 0.6f);
    // A faint bar tells that the switch is on although the scale keeps the note out.
    if (switchedOn)
    {
        g.setColour (withAlphaFraction (accent, 0.22f * glowLevel));
        g.fillRect (key.getX() + 2.0f, key.getY() + kh - 2.5f, key.getWidth() - 4.0f, 1.2f);
    }
}

void NoteKeyboard::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const auto accent = colours::stageAccent (1);
    const bool focused = hasKeyboardFocus (false);

    // The caption and gap shrink first when there is little height, so b does not go negative:
    // height 13 gives 12, 1 and 0. From height 14 on, the keys start at headerHeight.
    const float f = std::min (h, 12.0f);
    g.setFont (keyboardFont (labelHeight, 0.08f));
    g.setColour (colours::caption);
    g.drawText ("NOTES", juce::Rectangle<float> (0.0f, 0.0f, w, f), juce::Justification::centredLeft, true);

    const float gap = std::min (h - f, 2.0f);
    const float y0 = f + gap, b = h - f - gap;
    g.setColour (blackAt (102));
    g.fillRoundedRectangle (0.0f, y0, w, b, 3.0f);

    const float kw = w / 7.0f, y1 = y0 + 1.0f, bw = b - 2.0f;
    g.setFont (keyboardFont (labelHeight, 0.04f));
    // White keys come first so that the black ones cover them. Each has three looks: allowed, in
    // the scale but switched off, and outside the scale. An allowed note is always in the scale,
    // so hatch and glow do not meet on one key.
    for (int t = 0; t < 7; ++t)
    {
        const int n = whiteNotes[t];
        const float x = (float)t * kw + 1.0f;
        const bool scale = inScale (n), allowed = isAllowed (n);
        const juce::Rectangle<float> keyRect (x, y1, kw - 2.0f, bw);
        g.setColour (allowed ? whiteAllowed : (scale ? colours::keyBase : whiteOutside));
        g.fillRoundedRectangle (keyRect, 2.0f);
        if (!scale)
            drawHatch (g, keyRect, switchOn (n), accent);
        if (allowed)
        {
            const float cx = x + (kw - 2.0f) / 2.0f;
            g.setGradientFill (juce::ColourGradient (withAlphaFraction (accent, 0.3f * glowLevel), cx, y1 + bw,
                                                     juce::Colours::transparentBlack, cx, y1 + 3.0f, false));
            g.fillRoundedRectangle (keyRect, 2.0f);
            g.setColour (withAlphaFraction (accent, 0.9f * glowLevel));
            g.fillRect (x + 2.0f, y1 + bw - 2.5f, kw - 6.0f, 1.8f);
        }
        g.setColour (whiteAt (15));
        g.fillRect (x + 1.5f, y1 + 1.0f, kw - 5.0f, 1.0f);
        g.setColour (allowed ? colours::readout : (scale ? colours::caption : colours::hatch));
        g.drawText (keyNoteNames[n], juce::Rectangle<float> (x, y1, kw - 2.0f, std::max (0.0f, bw - 3.0f)),
                    juce::Justification::centredBottom, true);
        if (focused && n == cursorNote)
        {
            g.setColour (accent);
            g.drawRoundedRectangle (x + 1.0f, y1 + 1.0f, std::max (0.0f, kw - 4.0f), std::max (0.0f, bw - 2.0f), 2.0f,
                                    1.0f);
        }
    }

    const float bb = 0.52f * b, wb = 0.6f * kw;
    for (int i = 0; i < 5; ++i)
    {
        const int n = blackNotes[i];
        // The same span as in keyAt: 0.3 of a white key to either side of the edge.
        const float x = (float)blackBoundaries[i] * kw - 0.3f * kw;
        const bool scale = inScale (n), allowed = isAllowed (n);
        g.setColour (blackAt (128));
        g.fillRoundedRectangle (x, y1 + 1.5f, wb, bb, 2.0f);
        g.setColour (allowed ? blackAllowed : (scale ? blackInScale : blackOutside));
        g.fillRoundedRectangle (x, y1, wb, bb, 2.0f);
        if (!scale)
            drawHatch (g, { x, y1, wb, bb }, switchOn (n), accent);
        if (allowed)
        {
            g.setColour (withAlphaFraction (accent, 0.85f * glowLevel));
            g.fillRect (x + 2.0f, y1 + bb - 2.0f, wb - 4.0f, 1.6f);
        }
        g.setColour (whiteAt (allowed ? 31 : 15));
        g.fillRect (x + 1.5f, y1 + 1.0f, wb - 3.0f, 1.0f);
        if (focused && n == cursorNote)
        {
            g.setColour (accent);
            g.drawRoundedRectangle (x + 1.0f, y1 + 1.0f, std::max (0.0f, wb - 2.0f), std::max (0.0f, bb - 2.0f), 2.0f,
                                    1.0f);
        }
    }
}
} // namespace daskel::hw
