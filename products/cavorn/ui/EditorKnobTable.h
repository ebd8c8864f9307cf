#pragma once

namespace cavorn::ui
{
// The fourteen knobs of the reverb window in the order the editor builds,
// settles and lays them out. Modes: 0 range-linear, 1 offset, 2 log ratio.
// Every knob also keeps fine-drag factor 0.1, snap window 0.15 and
// double-click reset to its default.
struct EditorKnobRow
{
    const char* caption;
    const char* parameterID;
    const char* unit;
    double defaultValue;
    int mode;
    double step, fineStep, reference, snapGrid, detentWindow;
    bool onBarPanel;
    bool utility;
};

enum EditorKnob
{
    predelayKnob,
    sizeKnob,
    decayKnob,
    bloomKnob,
    duckKnob,
    attackKnob,
    releaseKnob,
    lowCutKnob,
    highCutKnob,
    loToneKnob,
    hiToneKnob,
    widthKnob,
    mixKnob,
    outputKnob,
    numEditorKnobs
};

constexpr double semitone = 1.0594630943592953;      // 2^(1/12)
constexpr double tenthSemitone = 1.0057929410678534; // 2^(1/120)

constexpr EditorKnobRow kEditorKnobs[numEditorKnobs] = {
    { "PREDELAY", "predelay", " ms", 20.0, 0, 0.02, 0.005, 0.0, 0.0, 0.0, true, false },
    { "SIZE", "size", " %", 100.0, 1, 5.0, 1.0, 0.0, 0.0, 0.0, true, false },
    { "DECAY", "decay", " s", 2.0, 2, 1.1, 1.02, 1.0, 0.0, 0.0, true, false },
    { "BLOOM", "bloom", " %", 50.0, 1, 5.0, 1.0, 0.0, 0.0, 0.0, true, false },
    { "DUCK", "duckAmount", " %", 0.0, 1, 5.0, 1.0, 0.0, 0.0, 0.0, false, true },
    { "ATK", "duckAttack", " ms", 10.0, 2, 1.1, 1.02, 1.0, 0.0, 0.0, false, true },
    { "REL", "duckRelease", " ms", 400.0, 2, 1.1, 1.02, 1.0, 0.0, 0.0, false, true },
    { "LOW CUT", "lowCut", " Hz", 20.0, 2, semitone, tenthSemitone, 440.0, 0.0, 0.0, false, true },
    { "HIGH CUT", "highCut", " Hz", 20000.0, 2, semitone, tenthSemitone, 440.0, 0.0, 0.0, false, true },
    { "LO TONE", "loTone", " dB", 0.0, 1, 0.5, 0.1, 0.0, 1.0, 0.35, false, true },
    { "HI TONE", "hiTone", " dB", 0.0, 1, 0.5, 0.1, 0.0, 1.0, 0.35, false, true },
    { "WIDTH", "width", " %", 100.0, 1, 5.0, 1.0, 0.0, 0.0, 0.0, false, true },
    { "MIX", "mix", " %", 25.0, 1, 5.0, 1.0, 0.0, 0.0, 0.0, false, true },
    { "OUTPUT", "outTrim", " dB", 0.0, 1, 0.5, 0.1, 0.0, 1.0, 0.35, false, true },
};
} // namespace cavorn::ui
