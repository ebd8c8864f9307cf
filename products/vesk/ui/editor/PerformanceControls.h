#pragma once

#include "products/vesk/ui/format/ValueFormat.h"
#include "products/vesk/ui/obj/Animated.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::obj
{
class KnobA;
class SlideSelector;
class SwitchKey;
} // namespace vesk::ui::obj

namespace vesk::ui::frame
{
class MacroRow;
class OutCheek;
class Sill;
} // namespace vesk::ui::frame

namespace vesk::ui::editor
{
// The performance strip's voice, glide, macro and output controls: built
// once by the editor into the sill, the macro row and the output cheek (which
// own them), with their captions, titles and dimming kept from the
// parameters. The pointers stay valid while those holders live.
class PerformanceControls
{
public:
    PerformanceControls (VeskAudioProcessor& processor, frame::Sill& sill, frame::MacroRow& macroRow,
                         frame::OutCheek& outCheek);

    // Builds and installs every control (sill slots 3, 4, 0, 1, 2, the four
    // macro knobs, the Out knob), then refreshes the captions. Once.
    void install();

    // Chord Glide and Clean Legato captions and dimming, macro titles,
    // routing and dimming.
    void refreshCaptions();

    obj::SlideSelector* voiceMode = nullptr;
    obj::SwitchKey* chordGlide = nullptr;
    obj::SwitchKey* cleanLegato = nullptr;
    obj::KnobA* glideKnob = nullptr;
    obj::KnobA* outKnob = nullptr;
    std::array<obj::KnobA*, 4> macroKnobs{};
    std::array<bool, 4> macroRouted{ true, true, true, true };
    // Voice-mode selector, Chord Glide key, Clean Legato key.
    std::vector<obj::Animated*> animatedControls;

    // Glide: "Off" at 0.5 ms or less, else a time.
    static bool glideIsOff (float seconds);
    static format::Shown glideText (float seconds);
    // Typed glide: "off"; a number with "ms", "s" or no unit (no unit above 5
    // means milliseconds); 0..5 s.
    static std::optional<float> parseGlide (const juce::String& text);
    static format::Shown outText (float decibels);
    static std::optional<float> parseOut (const juce::String& text);
    static std::optional<float> parseMacro (const juce::String& text);
    static juce::String chordGlideCaption (bool on, bool notPoly);

    // Switching Chord Glide on while Glide is off also sets a glide of 0.18 s,
    // as one gesture on each; true when it did so.
    static bool turnOnChordGlide (juce::AudioProcessorValueTreeState& tree, bool requested);

private:
    VeskAudioProcessor& processor;
    frame::Sill& sill;
    frame::MacroRow& macroRow;
    frame::OutCheek& outCheek;
};
} // namespace vesk::ui::editor
