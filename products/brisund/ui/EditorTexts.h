/*
 * Holds the window's wording as shared strings, plus small functions for the tips that name a
 * band. The strings are inline constants, so every source file including this header uses the same
 * objects; they are built during static initialisation, and another file's static initialiser must
 * not count on them being ready. Nothing here chooses between the variants of a tip: the caller
 * picks the one that fits the current state. Ranges, steps and key names are plain wording with no
 * link to the values that the controls use, so a change to either has to be carried to the other
 * by hand.
 */
#pragma once

#include "shared/ui/Utf8.h"

#include <juce_core/juce_core.h>

// Every caption, tooltip, status text and shortcut row of the multiband window.
namespace mbcui::texts
{
using vantor4::ui::utf8;

// Built straight from a literal because it is plain ASCII, which is what juce::String expects of a
// char pointer. Text with a dash, a multiplication sign or a plus-minus sign goes through utf8
// instead.
inline const juce::String accessibleTitle{ "Brisund Multiband Compressor" };
inline const juce::String accessibleDescription{ "6-band multiband compressor with a dual-stage Brisunds Engine" };
inline const juce::String title{ "BRISUND MULTIBAND COMPRESSOR" };

// Header.
inline const juce::String presetTip =
    utf8 ("PRESETS — factory starting points and your own saved presets; loading "
          "replaces the current settings. Save, rename and delete your own from this menu");
inline const juce::String slotATip = utf8 ("A — switch to state slot A; edits land in the active slot");
inline const juce::String slotBTip = utf8 ("B — switch to state slot B; compare two setups with COPY");
inline const juce::String copyTip = utf8 ("COPY — copies the active slot's state into the other slot");
inline const juce::String undoTip = utf8 ("UNDO — steps back through parameter changes");
inline const juce::String redoTip = utf8 ("REDO — reapplies an undone change");
inline const juce::String linkTip =
    utf8 ("LINK ALL — edits reach all six bands; thresholds move relatively, ON/SOLO/MUTE stay per-band");
inline const juce::String optionsTip = utf8 ("OPTIONS — UI preferences; tooltips on/off, keyboard shortcuts");
inline const juce::String lowLatencyItem{ "Low Latency (suppress input OS)" };

// Spectrum display.
inline const juce::String crossoverEntryTip{
    "Exact split frequency, limited by adjacent crossovers. Hz or kHz; Return commits, Escape cancels."
};
// Adjacent literals are joined with nothing between them, so the space at a line break has to stay
// inside the quotes. The range quoted is the one crossoverFromText accepts.
inline const juce::String crossoverTip =
    utf8 ("CROSSOVER — drag to move the band split; 20 Hz to 20 kHz. Wheel steps a "
          "semitone, Shift = 10 cents. Double-click or Enter opens exact frequency");
// The number is printed as given, so callers pass 1 for the first band. Only the part with the
// dash needs utf8; the tail is ASCII, and its minus sign is an ordinary hyphen.
inline juce::String thresholdLineTip (int bandNumber)
{
    return utf8 ("THRESHOLD — drag band ") + juce::String (bandNumber) +
           "; -60 to 0 dB, snaps to whole dB, Shift = fine. Wheel steps 1 dB, double-click resets";
}
inline juce::String soloTip (int bandNumber)
{
    return utf8 ("S — solo band ") + juce::String (bandNumber) + "; click to toggle, or press S with the band shown";
}
inline juce::String muteTip (int bandNumber)
{
    return utf8 ("M — mute band ") + juce::String (bandNumber) + "; click to toggle, or press M with the band shown";
}
// The count of bands is written into the text as keys 1-6, apart from the number passed in.
inline juce::String bandAreaTip (int bandNumber)
{
    return "BAND " + juce::String (bandNumber) +
           utf8 (" — click to select (or press 1-6); the gap between the PRE line and POST fill shows "
                 "input/output; signed values show band gain change");
}

// Band controls.
inline const juce::String thresholdTip =
    utf8 ("THRESHOLD — level separating upward lift from downward compression; -60 to 0 dB, double-click resets");
inline const juce::String ratioTip = utf8 ("RATIO — strength of gain change around the threshold; 1:1–20:1");
inline const juce::String kneeTip = utf8 ("KNEE — soft-knee width around the threshold; 0–12 dB");
inline const juce::String attackTip = utf8 ("ATTACK — how fast this band's gain responds; 0.1–200 ms; a fixed 20 ms "
                                            "gain smoothing rounds settings under about 20 ms");
inline const juce::String releaseTip = utf8 ("RELEASE — how fast the gain recovers; 10–2000 ms");
// The tip does not name the reset value; that comes from the knob's row in kBandKnobs, 0 for this
// one and -18 for the threshold.
inline const juce::String makeupTip = utf8 ("MAKEUP — post-compression band gain; ±36 dB, double-click resets");
// MAX names the top of the range, 60 dB, which is also the reset value in kBandKnobs.
inline const juce::String rangeTip = utf8 ("RANGE — caps this band's gain change; 0–60 dB, MAX = 60 dB");
inline const juce::String detHpfTip = utf8 ("DET HPF — high-passes this band's detector sidechain; OFF to 400 Hz");
inline const juce::String detectTip = utf8 ("DETECT — RMS averages the level (smooth); PEAK follows transients");
inline const juce::String bandModeTip =
    utf8 ("MODE — DOWN compresses above the threshold; UP lifts quiet signal below it");
inline const juce::String onTip = utf8 ("ON — engages compression for this band");
inline const juce::String bandSoloTip = utf8 ("SOLO — hear this band alone");
inline const juce::String bandMuteTip = utf8 ("MUTE — silences this band");

// Drive strip and footer.
inline const juce::String inDriveTip =
    utf8 ("IN DRIVE — brisund drive into each band's detector; audible in AUDIBLE mode; 0–100 %");
inline const juce::String driveModeTip =
    utf8 ("MODE — DET ONLY drives just the detectors; AUDIBLE saturates the band audio pre-compression");
inline const juce::String osTip =
    utf8 ("OS — oversamples the audible pre-sat 2x/4x; less aliasing, some added latency");
// As worded, the trim follows the drive setting: 50 % gives 3 dB and 100 % gives 6 dB.
inline const juce::String compTip =
    utf8 ("COMP — trims the audible pre-sat by 6 dB × IN DRIVE; a fixed trim, not a loudness match");
inline const juce::String outExciterTip =
    utf8 ("OUT EXCITER — post-sum exciter; tone-filtered, auto level-matched within ±6 dB, so settings above about "
          "45 % play louder; 0–100 %");
inline const juce::String lookaheadTip =
    utf8 ("LOOKAHEAD — delays the audio behind the detectors; 0–10 ms, reported to the host as latency");
// The scale runs past fully wet, so the middle of the 0 to 200 % range is 100 %, and the reset
// value in kMixFeel is 1.0.
inline const juce::String mixTip =
    utf8 ("MIX — parallel dry/wet blend; above 100 % adds wet gain; 0–200 %, double-click resets");
inline const juce::String outputTip = utf8 ("OUTPUT — final output trim; ±24 dB, double-click resets");
// Starts with a space so that it can follow the last word of another tip directly.
inline const juce::String exactEntryHint{ " Click for exact entry; Return commits, Escape cancels." };

// Status-dependent tooltips.
inline const juce::String osLowLatencyTip{
    "OS is suppressed by Low Latency in Options. Lookahead remains active and still adds latency."
};
inline const juce::String osAudibleTip{
    "OS oversamples audible pre-saturation 2x/4x, reducing aliasing with added latency."
};
// For the detector-only state, where the setting is kept but has no audible pre-saturation to act
// on; osAudibleTip covers the other mode.
inline const juce::String osStoredTip{
    "OS is stored while Detector Only mode is selected. It applies to audible pre-saturation."
};
inline const juce::String compAudibleTip{
    "COMP trims audible pre-saturation by a fixed 6 dB x IN DRIVE (-6 dB at 100 %). It is not a loudness match: "
    "driven bands still get louder. The output exciter has its own auto-matching."
};
// Pairs with compAudibleTip as the two OS texts do, and keeps the exciter's matching apart from
// this trim.
inline const juce::String compStoredTip{
    "COMP is stored while Detector Only mode is selected. It trims audible pre-saturation only; output exciter "
    "auto-matching is independent."
};
// Upward lift has a lower ceiling than the knob shows: a stored 45 dB still lifts by at most 30 dB
// according to this text, while rangeDownTip gives the full 60 dB for reduction.
inline const juce::String rangeUpTip{
    "RANGE caps upward lift. The existing engine ceiling is 30 dB, even when the stored range is larger or MAX."
};
inline const juce::String rangeDownTip{ "RANGE caps downward gain reduction. MAX preserves the original 60 dB limit." };
// Says what keeps running with the band's compressor off, so that a changed sound in that state is
// not taken for compression.
inline const juce::String onStatusTip{
    "ON engages this band's compressor. Audible pre-saturation and the output exciter can still process when COMP OFF."
};

// Painted labels.
inline const juce::String engineTitle{ "BRISUNDS ENGINE" };
inline const juce::String outputStage{ "OUTPUT STAGE" };

} // namespace mbcui::texts
