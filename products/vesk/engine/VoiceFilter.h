#pragma once

#include "products/vesk/engine/FilterSections.h"

#include <cstdint>

namespace vesk
{
// One voice filter's settings, filled by the voice from the block snapshot.
struct FilterSettings
{
    bool on = true;
    int model = 0; // 0 SVF, 1 Ladder, 2 Comb, 3 Formant, 4 Glass
    float cutoff = 20000.0f, resonance = 0.15f, drive = 0.0f, morph = 0.0f;
    bool slope24 = true;
    float keytrack = 0.0f, mix = 1.0f;
    int fmSource = 0;
    float fmAmount = 0.0f;
    int glassModes = 24;
    float glassMaterial = 0.2f, glassSize = 0.5f, glassPosition = 0.3f, glassDamping = 0.4f, glassShimmer = 0.15f;
    bool glassKeytrack = true;
    float glassMix = 1.0f;
    bool antialiasedDrive = true;
};

// A voice's filter: the state of all five models at once, running the one
// the settings select. Pure: the editor's display runs its own instances.
class VoiceFilter
{
public:
    static constexpr int maxGlassModes = 64;

    // Sizes both comb lines and resets with seed 0. Not on the audio thread.
    void prepare();

    // Clears every model's state, reseeds the shimmer phases, forgets the model.
    void reset (std::uint64_t seed) noexcept;

    // Coefficients for a sub-block: `frequencyHz` tunes a keytracked Glass,
    // `pitch` (semitones) tracks the cutoff.
    void configure (const FilterSettings& settings, float frequencyHz, double pitch, double sampleRate) noexcept;

    // Filters n samples of both channels in place.
    void process (float* left, float* right, int n, const FilterSettings& settings) noexcept;

    // Introspection for tests and the display.
    int modelMarker() const noexcept { return marker; }
    float combDelay() const noexcept { return comb[0].delay; }
    const SvfCore& svfSection() const noexcept { return svf[0]; }
    const FormantBank& formantBank() const noexcept { return formant[0]; }
    float glassInputGain (int mode) const noexcept { return glassGain[mode]; }
    float shimmerPhase (int mode) const noexcept { return shimmer[mode]; }

private:
    SvfCore svf[2];
    LadderCore ladder[2];
    CombLine comb[2];
    FormantBank formant[2];

    float glassB1[maxGlassModes] = {}, glassB2[maxGlassModes] = {}, glassGain[maxGlassModes] = {};
    float glassY1[2][maxGlassModes] = {}, glassY2[2][maxGlassModes] = {};
    float shimmer[maxGlassModes] = {};
    std::uint64_t random = 0;
    int glassModeCount = 4;
    float glassWet = 1.0f, glassNorm = 1.0f;
    float wet = 1.0f;
    int marker = -1;

    void configureGlass (const FilterSettings& s, float frequencyHz, double sampleRate) noexcept;
};
} // namespace vesk
