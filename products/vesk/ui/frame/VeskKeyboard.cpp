#include "products/vesk/ui/frame/VeskKeyboard.h"

namespace vesk::ui
{
VeskKeyboard::VeskKeyboard (juce::MidiKeyboardState& keys, Orientation keyboardOrientation)
    : juce::MidiKeyboardComponent (keys, keyboardOrientation), keyboardState (keys)
{
    setAvailableRange (lowestNote, highestNote);
    setScrollButtonsVisible (false);
    setOctaveForMiddleC (4);
    setBlackNoteLengthProportion (17.0f / 28.0f);
    setBlackNoteWidthProportion (4.0f / 7.0f);
    setName ("keyboard");
    setTitle ("Keyboard");
    setKeyPressBaseOctave (keyMapOctave);
    // The key bed shows through between and around the keys.
    setColour (whiteNoteColourId, juce::Colours::transparentBlack);
    setColour (shadowColourId, juce::Colours::transparentBlack);
    // The vector keys are fills, gradients and text: no transformed image.
    keptKeys.setClipSplitsAlike (true);
}

VeskKeyboard::~VeskKeyboard() = default;

namespace
{
// The keyboard's timer is a private base of JUCE's keyboard; an explicit
// cast reaches an inaccessible base.
juce::Timer& keyTimerOf (juce::MidiKeyboardComponent& keyboard)
{
    return (juce::Timer&)keyboard;
}
} // namespace

void VeskKeyboard::setWatchingKeys (bool watch)
{
    auto& timer = keyTimerOf (*this);
    if (!watch)
        timer.stopTimer();
    else if (!timer.isTimerRunning())
        timer.startTimerHz (20);
}

bool VeskKeyboard::isWatchingKeys() const
{
    return keyTimerOf (const_cast<VeskKeyboard&> (*this)).isTimerRunning();
}

bool VeskKeyboard::isBlack (int note) noexcept
{
    switch (((note % 12) + 12) % 12)
    {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

int VeskKeyboard::lowestOctave() const noexcept
{
    return getRangeStart() / 12;
}

int VeskKeyboard::highestOctave() const noexcept
{
    return juce::jmax (lowestOctave(), (getRangeEnd() - 16) / 12);
}

void VeskKeyboard::shiftOctave (int step)
{
    const int next = juce::jlimit (lowestOctave(), highestOctave(), keyMapOctave + step);
    if (next == keyMapOctave)
        return;
    // Notes started in the old octave would otherwise never be released.
    juce::MidiKeyboardComponent::focusLost (focusChangedDirectly);
    keyMapOctave = next;
    setKeyPressBaseOctave (next);
    if (onOctaveChanged)
        onOctaveChanged();
}

juce::String VeskKeyboard::rangeText() const
{
    return "C" + juce::String (keyMapOctave - 1) + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")) + "E" +
           juce::String (keyMapOctave);
}

void VeskKeyboard::resized()
{
    int whiteKeys = 0;
    for (int note = getRangeStart(); note <= getRangeEnd(); ++note)
        whiteKeys += isBlack (note) ? 0 : 1;
    if (getWidth() > 0 && whiteKeys > 0)
        setKeyWidth ((float)getWidth() / (float)whiteKeys);
    juce::MidiKeyboardComponent::resized();
}

juce::Range<float> VeskKeyboard::getKeyPosition (int note, float width) const
{
    if (!isBlack (note))
        return juce::MidiKeyboardComponent::getKeyPosition (note, width);
    const float e = juce::MidiKeyboardComponent::getKeyPosition (note - 1, width).getEnd();
    const float h = width * getBlackNoteWidthProportion() / 2.0f;
    return { e - h, juce::jmax (e + h, e - h) };
}

void VeskKeyboard::paint (juce::Graphics& g)
{
    // The base paint draws the background and every key through drawWhiteNote
    // and drawBlackNote (drawWhiteKey and drawBlackKey cannot be overridden).
    if (vectorKeys)
        keptKeys.paint (g, getLocalBounds(), paintKey(),
                        [this] (juce::Graphics& target) { juce::MidiKeyboardComponent::paint (target); });
}

juce::uint64 VeskKeyboard::paintKey() const
{
    // The keys drawn down; a key under the mouse is lit in a way only the base
    // class knows, so no two paints under the mouse share a key.
    if (isMouseOverOrDragging (true))
        return (juce::uint64 (1) << 63) | const_cast<VeskKeyboard*> (this)->hoverPaints++;
    juce::uint64 key = 0;
    for (int note = getRangeStart(); note <= getRangeEnd(); ++note)
        if (keyboardState.isNoteOnForChannels (getMidiChannelsToDisplay(), note))
            key |= juce::uint64 (1) << (note - getRangeStart());
    return key;
}
} // namespace vesk::ui
