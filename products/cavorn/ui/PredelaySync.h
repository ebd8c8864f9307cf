#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cavorn::ui
{
// What the bar panel says about predelay: locked to the host tempo, waiting
// for a tempo, or free.
struct PredelaySyncStatus
{
    bool active = false;
    bool noTempo = false;
    float shownMs = 20.0f;

    // True when a field moved enough to repaint (ms by more than 0.001).
    bool differsFrom (const PredelaySyncStatus& other) const noexcept;
};

// Fraction of a quarter note of a "predelaySync" choice; indices above 8 use 1.
double predelaySyncFraction (int choice) noexcept;

// A tempo of 20 BPM or less counts as no tempo. Synced times stop at 500 ms.
PredelaySyncStatus computePredelaySync (int syncChoice, double hostBpm, float manualMs) noexcept;

// "375.0 ms SYNC", "NO TEMPO / MANUAL" or "PREDELAY FREE".
juce::String predelayStatusText (const PredelaySyncStatus& status);

juce::Colour predelayStatusColour (const PredelaySyncStatus& status) noexcept;
} // namespace cavorn::ui
