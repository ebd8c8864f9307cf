/*
 * Holds the reverb window's wording as constant strings and string arrays for other UI code to
 * refer to. The arrays of labels and tips are matched by index alone, and the knob table keeps
 * pointers to the individual knob tips, so these objects have to live as long as the program.
 * Numbers in the texts, such as ranges, counts and filter frequencies, are typed by hand: a change
 * to a parameter or an engine has to be carried over here as well.
 */
#pragma once

#include "shared/ui/Utf8.h"

#include <juce_core/juce_core.h>

// Every caption, tooltip and notice of the reverb window, in one place.
namespace cavorn::ui::texts
{
using vantor4::ui::utf8;

// Being inline, each string is one object shared by all sources that include this header. Its
// address can go into a constexpr table although the string itself is built at start-up.
inline const juce::String accessibleTitle{ "Talvane Cavorn Reverb" };
inline const juce::String accessibleDescription{
    "Algorithmic reverb: eight spaces and the CAVORN regeneration engine"
};
inline const juce::String headerTitle{ "CAVORN REVERB" };

// Space tab labels and tooltips, in the order of the spaces.
inline const juce::StringArray spaceTabLabels{ "HALL", "CHMB", "PLATE", "ROOM", "AMB", "CATH", "NONLIN", "CAVORN" };
// Entry i belongs to entry i of spaceTabLabels, so a space must be added or moved in both. Texts
// with bytes beyond ASCII pass through utf8(), since a juce::String made from a plain char literal
// expects ASCII only.
inline const juce::StringArray spaceTabTips{
    utf8 ("HALL \xe2\x80\x94 wide, blooming concert hall; slow random-wander modulation"),
    utf8 ("CHAMBER \xe2\x80\x94 dense, transparent chamber; detuned chorus modulation"),
    utf8 ("PLATE \xe2\x80\x94 Dattorro plate; fast, bright, a pleasant metallic sheen"),
    utf8 ("ROOM \xe2\x80\x94 tight, reflection-forward room; short geometry"),
    utf8 ("AMBIENCE \xe2\x80\x94 air and glue; early-reflection-dominant, barely a tail"),
    utf8 ("CATHEDRAL \xe2\x80\x94 vast and dark; the longest lines, slowest modulation"),
    utf8 ("NONLIN \xe2\x80\x94 gated/reverse multitap, no feedback; DECAY sets the gate, BLOOM becomes SLOPE"),
    utf8 ("CAVORN \xe2\x80\x94 the signature engine; a pitch-shifted regeneration layer blooms inside the tail")
};
inline const juce::String spaceTabsTip = utf8 ("SPACE \xe2\x80\x94 picks the reverb engine; eight distinct algorithms, "
                                               "not presets of one. The machine re-lights per space");

// Paired by index with eraTabTips below, three entries each.
inline const juce::StringArray eraTabLabels{ "MODERN", "CLASSIC", "VINTAGE" };
inline const juce::StringArray eraTabTips{
    utf8 ("MODERN \xe2\x80\x94 clean and colorless; full bandwidth"),
    utf8 ("CLASSIC \xe2\x80\x94 15 kHz bandwidth cap, noisy modulation, extra HF absorption per pass"),
    utf8 ("VINTAGE \xe2\x80\x94 10 kHz caps, darker grainier modulation, subtle level-keyed grain")
};
// Repeats the 15 kHz and 10 kHz caps of eraTabTips; the two have to be kept in step.
inline const juce::String eraTabsTip = utf8 ("ERA \xe2\x80\x94 noise and mod character; MODERN clean and full-band, "
                                             "CLASSIC caps at 15 kHz, VINTAGE at 10 kHz, darker and grainier");

// The counts of settings and banks are plain text and do not follow the preset list. The promise
// about LOCK is also made in lockTip and mixTip.
inline const juce::String presetTip = utf8 ("PRESETS \xe2\x80\x94 43 factory settings in six banks, plus your own "
                                            "saved presets. LOCK keeps your mix while browsing");
inline const juce::String aTip = utf8 ("A \xe2\x80\x94 switch to compare slot A");
inline const juce::String bTip = utf8 ("B \xe2\x80\x94 switch to compare slot B");
inline const juce::String copyTip = utf8 ("COPY \xe2\x80\x94 copy the active slot's settings to the other one");
// NONLIN is set apart because it has no feedback to hold a tail, as its tab tip says too.
inline const juce::String freezeTip =
    utf8 ("FREEZE \xe2\x80\x94 fades input into the tail; early reflections remain live. Feedback spaces hold the "
          "existing tail; NONLIN closes input without infinite feedback. Tone, width and ducking stay live");
inline const juce::String bypassTip = utf8 ("BYPASS \xe2\x80\x94 true bypass with a click-free crossfade");
// When no tempo is reported the manual time applies, which is the case noTempoStatus words.
inline const juce::String syncTip = utf8 ("SYNC \xe2\x80\x94 locks predelay to the host tempo; Off to 1/4. Overrides "
                                          "the ms value when the host reports a tempo");
inline const juce::String lockTip =
    utf8 ("LOCK \xe2\x80\x94 keeps MIX where you set it when loading presets or comparing A/B");
inline const juce::String optionsTip =
    utf8 ("OPTIONS \xe2\x80\x94 UI settings; tooltips, reduced effects, keyboard shortcuts");
inline const juce::String optionsButtonText = utf8 ("\xe2\x8b\xaf");

// Knob tooltips, in the knob maker's order.
inline const juce::String predelayTip = utf8 ("PREDELAY \xe2\x80\x94 gap before the reverb starts; 0\xe2\x80\x93"
                                              "500 ms. 20\xe2\x80\x93"
                                              "80 ms keeps a vocal in front of the tail");
// The literal is split before the digits because a hex escape takes in all hex digits that follow:
// joined up, \x93 and 200 would be read as one escape too large for a char. Keep the split when
// editing any text where a digit or a letter from a to f follows an escape.
inline const juce::String sizeTip = utf8 ("SIZE \xe2\x80\x94 scales the space's geometry; 50\xe2\x80\x93"
                                          "200 %. Click-free while moving");
// The general text for DECAY; windowTip has the wording for NONLIN, where the same control sets a
// gate length.
inline const juce::String decayTip = utf8 ("DECAY \xe2\x80\x94 reverb time (RT60); 0.1\xe2\x80\x93"
                                           "60 s. The contour on the display shapes it per band. Double-click resets");
// The general text for BLOOM; slopeTip covers NONLIN, and plateBloomStored covers PLATE, which
// ignores the control.
inline const juce::String bloomTip = utf8 ("BLOOM \xe2\x80\x94 density build-up; 0\xe2\x80\x93"
                                           "100 %. Low speaks at once, high swells late like a large hall");
inline const juce::String duckTip = utf8 ("DUCK \xe2\x80\x94 dry signal pushes the wet down; 0\xe2\x80\x93"
                                          "100 % of 24 dB. The tail blooms back in the gaps");
inline const juce::String attackTip = utf8 ("ATK \xe2\x80\x94 how fast ducking grabs; 1\xe2\x80\x93"
                                            "100 ms");
inline const juce::String releaseTip = utf8 ("REL \xe2\x80\x94 how fast the tail returns; 20\xe2\x80\x93"
                                             "2000 ms");
// The range's lower end doubles as the off position; for highCutTip it is the upper end.
inline const juce::String lowCutTip = utf8 ("LOW CUT \xe2\x80\x94 high-passes the wet path; 20\xe2\x80\x93"
                                            "1000 Hz, 20 = off. The classic send filter starts near 600 Hz");
inline const juce::String highCutTip = utf8 ("HIGH CUT \xe2\x80\x94 low-passes the wet path; 1\xe2\x80\x93"
                                             "20 kHz, 20 k = off. The classic send filter ends near 10 kHz");
// Split before the 12 for the same reason as the ranges above, since 1 and 2 are hex digits as
// well.
inline const juce::String loToneTip = utf8 ("LO TONE \xe2\x80\x94 wet low shelf at 150 Hz; \xc2\xb1"
                                            "12 dB");
inline const juce::String hiToneTip = utf8 ("HI TONE \xe2\x80\x94 wet high shelf at 6 kHz; \xc2\xb1"
                                            "12 dB");
inline const juce::String widthTip = utf8 ("WIDTH \xe2\x80\x94 stereo width of the wet path; 0\xe2\x80\x93"
                                           "200 %. Mono-compatible at every setting");
// Names both cases that LOCK covers, presets and A/B, in agreement with lockTip.
inline const juce::String mixTip = utf8 ("MIX \xe2\x80\x94 dry/wet balance; 0\xe2\x80\x93"
                                         "100 %. LOCK holds it through presets and A/B");
inline const juce::String outputTip = utf8 ("OUTPUT \xe2\x80\x94 output trim; \xc2\xb1"
                                            "24 dB");

// Space-dependent captions, tooltips and notices.
inline const juce::String windowTip =
    utf8 ("WINDOW \xe2\x80\x94 NONLIN gate length; 0.1\xe2\x80\x93"
          "1.2 s, scaled 0.5\xe2\x80\x93"
          "2x by SIZE. A longer DECAY from another space is kept and plays as 1.2 s here");
// Words BLOOM as SLOPE, the name the NONLIN tab tip announces.
inline const juce::String slopeTip =
    utf8 ("SLOPE \xe2\x80\x94 tail envelope in NONLIN; reverse through gated to natural. DECAY sets the gate time");
// This and the next four notices each give the reason a control has no effect at the moment and
// say that its value is kept. They suit the explanation that ExactKnob::setStored() takes, which
// becomes the knob's description and its entry's tooltip.
inline const juce::String plateBloomStored{ "PLATE does not use the BLOOM control. The value is retained." };
inline const juce::String predelaySyncStored{ "Host tempo sync is active. The manual predelay is retained." };
inline const juce::String attackStored{ "Duck is zero. Attack is retained for the next active setting." };
inline const juce::String releaseStored{ "Duck is zero. Release is retained for the next active setting." };
inline const juce::String nonlinModulationStored{ "NONLIN has no tank modulation. The value is retained." };

// Predelay sync status in the bar panel.
inline const juce::String predelaySyncHeading{ "PREDELAY SYNC" };
// Sync has been chosen but there is no host tempo, unlike freeStatus, where the predelay is not
// synced at all.
inline const juce::String noTempoStatus{ "NO TEMPO / MANUAL" };
inline const juce::String freeStatus{ "PREDELAY FREE" };
// Starts with a space so that it can be joined straight onto a number, as in "250 ms SYNC".
inline const juce::String syncSuffix{ " ms SYNC" };
} // namespace cavorn::ui::texts
