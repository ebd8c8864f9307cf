#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

namespace daskel::analysis
{
// The measured description of one voice: a reference recording, the vocal
// inside a full mix, the user's own take, or a factory chain's stored target.
// A profile whose confidence is 0 or below is treated as absent everywhere.
// Its saved form is the PROFILE element (toXml / fromXml).
struct Profile
{
    static constexpr int numBands = 40;

    int version = 2;                       // 2 adds the last five numbers to the saved form
    int source = 0;                        // 0 isolated vocal, 1 full mix, 2 LEARN take
    float confidence = 0.0f;               // 0 .. 0.9
    std::array<float, numBands> tonalDb{}; // mel bands 60 Hz .. 16 kHz, as at −23 LUFS
    float stVarianceLu = 0.0f;
    float crestDb = 0.0f;
    float density = 0.0f;
    float sibilanceRatioDb = 0.0f;
    float sibTransientRate = 0.0f;
    float wetRatio = 0.0f;
    float decayEstimateS = 0.0f;
    float preDelayHintMs = 0.0f;
    float spaceConfidence = 0.0f;
    int tuneStyle = 0; // 0 natural, 1 tightly tuned, 2 hard-tuned
    float refLoudnessLufs = -23.0f;
    float voicedFraction = 0.0f;
    float voicedSeconds = 0.0f;
    float noteSeconds = 0.0f;
    float activeSeconds = 0.0f;
    int bandBreadth = 0;       // 0 .. 40
    juce::String presetTarget; // A-Z, a-z, 0-9, space and "-", at most 64

    bool isPresent() const noexcept { return confidence > 0.0f; }

    // Plausible enough to hold: confidence above 0 and at most 1, every
    // measure finite and within its bounds.
    bool isValid() const noexcept;

    juce::ValueTree toXml() const;

    // The profile a PROFILE element describes; the default profile for any
    // other tree. Missing or unreadable properties take their absent values.
    static Profile fromXml (const juce::ValueTree& tree);
};

// "source" and "tuneStyle" (0 when absent) are each one of the whole numbers 0, 1, 2.
bool hasValidProfileCodes (const juce::ValueTree& tree);

// Copies the profile a tree holds into `target` only when the tree is a
// PROFILE element with valid codes and the profile read is valid.
bool readProfileTree (const juce::ValueTree& tree, Profile& target);

// The profile a tree holds when it passes those checks, else the default one.
Profile readProfileChild (const juce::ValueTree& tree);
} // namespace daskel::analysis

namespace daskel
{
// Finite and within minimum .. maximum.
bool isFiniteInRange (float value, float minimum, float maximum) noexcept;
} // namespace daskel
