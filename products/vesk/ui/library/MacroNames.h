#pragma once

#include <juce_data_structures/juce_data_structures.h>

class VeskAudioProcessor;

namespace vesk::ui::library
{
// What a macro is called and whether it moves anything: the macro row's
// rules, read from the processor's state for the library's own knobs.
class MacroNames
{
public:
    explicit MacroNames (VeskAudioProcessor& processor);

    // "macroName<N>" trimmed, else the first route's target name (24
    // characters at most) or its raw "dst", else "Macro <N>".
    juce::String macroTitle (int index) const;
    // True when an unmuted route from the macro reaches a real target.
    bool isRouted (int index) const;
    // The unmuted route from the macro with the smallest slot, or an invalid tree.
    juce::ValueTree firstRoute (int index) const;

private:
    VeskAudioProcessor& processor;
};
} // namespace vesk::ui::library
