#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace daskel::hw
{
// Per scale ("tuneScale" index 0 .. 7), the semitones above the key that the
// scale holds.
extern const std::array<std::array<bool, 12>, 8> scaleMasks;

// The tuner's one-octave note mask under the caption "NOTES": a note is a
// target when the key and scale allow it and its switch is on. The last
// allowed note cannot be removed. Message thread.
class NoteKeyboard : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit NoteKeyboard (juce::AudioProcessorValueTreeState& tree);
    ~NoteKeyboard() override;

    bool inScale (int note) const;
    bool isAllowed (int note) const;
    void toggleNote (int note);
    int keyAt (juce::Point<float> position) const;

    int cursorNote = 0;
    int pressedNote = -1;
    float labelHeight = 9.5f;

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

    static void drawHatch (juce::Graphics& g, juce::Rectangle<float> key, bool switchedOn, juce::Colour accent);

private:
    bool switchOn (int note) const;
    static int choiceIndex (const juce::RangedAudioParameter* parameter);

    juce::RangedAudioParameter* keyParameter = nullptr;
    juce::RangedAudioParameter* scaleParameter = nullptr;
    std::vector<std::unique_ptr<juce::ParameterAttachment>> attachments;
    std::array<juce::RangedAudioParameter*, 12> noteSwitches{};

    JUCE_DECLARE_WEAK_REFERENCEABLE (NoteKeyboard)
    JUCE_DECLARE_NON_COPYABLE (NoteKeyboard)
};
} // namespace daskel::hw
