#pragma once

#include "shared/ui/KeptComposite.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>

namespace vesk::ui
{
// The playable five-octave keyboard of the performance strip: notes 36..96
// filling the width, black keys centred on the gaps, no scrolling, and
// computer-key playing whose octave the editor shifts. It paints plain vector
// keys only while the key artwork is missing; otherwise the key bed draws.
class VeskKeyboard : public juce::MidiKeyboardComponent, public juce::SettableTooltipClient
{
public:
    static constexpr int lowestNote = 36;
    static constexpr int highestNote = 96;

    VeskKeyboard (juce::MidiKeyboardState& keys, Orientation keyboardOrientation);
    ~VeskKeyboard() override;

    // Called after every octave change.
    std::function<void()> onOctaveChanged;

    // True exactly while the key artwork is missing (set by the key bed and the editor).
    bool vectorKeys = true;

    // Shifts the computer keys by `step` octaves within 3..6, releasing every
    // held note first; a shift past the ends does nothing.
    void shiftOctave (int step);
    int getKeyMapOctave() const noexcept { return keyMapOctave; }
    int lowestOctave() const noexcept;
    int highestOctave() const noexcept;

    // The lowest and highest computer-key notes, "C4–E5" at octave 5.
    juce::String rangeText() const;

    juce::MidiKeyboardState& getState() noexcept { return keyboardState; }

    // Pauses (false) or resumes the keyboard's 20 Hz look at the key state,
    // for a resting editor whose news of held notes wakes it again.
    void setWatchingKeys (bool watch);
    bool isWatchingKeys() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    juce::Range<float> getKeyPosition (int midiNoteNumber, float width) const override;
    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;

    // Pitch classes 1, 3, 6, 8 and 10.
    static bool isBlack (int note) noexcept;

    // The vector keys as kept (tests).
    const vantor4::glass::KeptComposite& keptVectorKeys() const noexcept { return keptKeys; }

private:
    juce::uint64 paintKey() const;

    juce::MidiKeyboardState& keyboardState;
    int keyMapOctave = 5;
    vantor4::glass::KeptComposite keptKeys;
    juce::uint64 hoverPaints = 0;

    JUCE_DECLARE_NON_COPYABLE (VeskKeyboard)
};
} // namespace vesk::ui
