#pragma once

#include "products/daskel/analysis/Profile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The screen's texts and small rules, apart from its painting: note names,
// the readout band, the reference card's title, the time axis, the trace
// colour and the soft cells' AUTO times. Stateless.
namespace daskel::hw
{
// "C4", "F#2": the name of a whole MIDI note and its octave (note / 12 − 1).
juce::String noteNameText (int midiNote);

// The note nearest to a pitch in Hz, as noteNameText; "--" while unvoiced
// or without a pitch.
juce::String pitchNoteText (bool voiced, float pitchHz);

// The correction in whole cents followed by " CT"; "-- CT" while unvoiced.
juce::String centsText (bool voiced, float correctionCents);

// "GR 3.2 DB" and "-14.1 LUFS S" ("-- LUFS S" at −99 or below).
juce::String compressionText (float compressionDb);
juce::String loudnessText (float loudnessLufs);

// The reference card's title: "PRESET TARGET" or "REFERENCE", then with a
// profile its source and confidence ("  MIX ISOLATED  CONFIDENCE 87 PERCENT").
juce::String referenceTitleText (bool presetTarget, const analysis::Profile* profile);

// The seconds the trace spans at a feed rate (below 10 counts as 10).
float traceSeconds (float pointsPerSecond);

// The time labels under a plot that many pixels wide: "-0s", "-1s", … for
// each whole second whose position is still on the plot.
juce::StringArray axisLabels (float pointsPerSecond, float plotWidth);

// The ink turned toward the trace's colour: warm hues get more saturation.
juce::Colour traceColourFor (juce::Colour ink);

// The FET compressor's automatic time as a locked cell shows it: "AUTO  "
// and the attack (or release) in ms that "c1Speed" gives ("0.3" when the
// speed is unknown), one decimal below 10 ms, else whole, then " MS".
juce::String autoTimeText (bool attack, const float* speed);

// True while the user works a control: pressed, under the pointer or focused.
bool isBeingWorked (const juce::Component& control);
} // namespace daskel::hw
