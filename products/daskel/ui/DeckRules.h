#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

// What the deck's six slots are bound to in each view, and when a slot is
// locked by MANUAL or dormant with a badge and its reason. Pure functions of
// the parameters' raw values; the editor applies them.
namespace daskel::ui
{
inline constexpr int numDeckSlots = 6;

struct PlaySlot
{
    const char* id;
    const char* label;
    const char* tooltip; // UTF-8
};

// The six macros of the PLAY view.
extern const std::array<PlaySlot, numDeckSlots> playSlots;

// A PLAY slot's tooltip; CLEAN has an older wording while the DSP revision is 1 or below.
juce::String playTooltip (int slot, int dspRevision);

// The parameter ID of a slot: the PLAY macro, or in DESIGN the knob of the
// stage's row (empty when the row has none there).
juce::String slotParameterId (bool design, int stage, int slot);

// The faceplate label of a slot (empty when it has none).
juce::String slotLabel (bool design, int stage, int slot);

// A parameter's raw value by ID; 0 for an ID the tree lacks.
using RawValue = std::function<float (const juce::String& id)>;

struct GatedControl
{
    const char* id;
    const char* gate;
    const char* text;
};

// DESIGN controls that only act while their stage's switch is on.
extern const std::array<GatedControl, 36> gatedControls;

// The band (1 .. 5) of an EQ gain ID such as "eq3Gain", 0 for any other ID.
int eqGainBand (const juce::String& id);

// Locked by MANUAL: in DESIGN only, FET AMT and FET SPEED while c1Manual is
// on, OPTO AMT while c2Manual is on.
bool lockedByManual (const juce::String& id, bool design, const RawValue& raw);

struct SlotState
{
    bool locked = false;
    juce::String badge;  // empty: not dormant
    juce::String reason; // why it is dormant
};

SlotState slotState (const juce::String& id, bool design, int dspRevision, const RawValue& raw);

// The texts added to a knob's tooltip: the MANUAL sentence, and the well's hint.
inline constexpr const char* lockedSentence = " Dormant while MANUAL is engaged; the stored setting is retained.";
inline constexpr const char* wellHint = " Click the value or press Enter to type; Escape cancels.";

// A slot knob's tooltip for its state: the base text, then the MANUAL
// sentence when locked or a blank and the reason when dormant.
juce::String slotTooltip (const juce::String& base, const SlotState& state);
} // namespace daskel::ui
