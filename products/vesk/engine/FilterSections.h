#pragma once

#include <vector>

// The sections the voice filter's models are made of. Every state is single
// precision; coefficients are set once per 32-sample sub-block.
namespace vesk
{
// Trapezoidal state-variable section morphing low-pass (0), band-pass (0.5)
// and high-pass (1); a second stage with the same coefficients gives 24 dB.
struct SvfCore
{
    float g = 0.0f, k = 2.0f, a1 = 1.0f, morph = 0.0f;
    bool secondStage = false;
    float s1[2] = { 0.0f, 0.0f }, s2[2] = { 0.0f, 0.0f }; // per stage

    void setup (float cutoff, float resonance, double sampleRate) noexcept;
    float tick (float x, float& z1, float& z2) const noexcept;

    // Both stages when the second is on.
    float process (float x) noexcept
    {
        const float y = tick (x, s1[0], s2[0]);
        return secondStage ? tick (y, s1[1], s2[1]) : y;
    }

    void clear() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0f; }
};

// ln cosh based anti-aliased tanh of gain × x, with the previous input kept
// by the caller. Double precision.
float tanhAntialiased (float& previous, float x, float gain) noexcept;

// Four-pole zero-delay-feedback ladder with an input drive.
struct LadderCore
{
    float g = 0.0f, G = 0.0f, G4 = 0.0f, k = 0.0f, driveGain = 1.0f;
    bool antialiased = true;
    float previous = 0.0f;
    float s[4] = { 0.0f, 0.0f, 0.0f, 0.0f };

    void setup (float cutoff, float resonance, float driveDb, double sampleRate) noexcept;
    float tick (float x) noexcept;
    void clear() noexcept { previous = s[0] = s[1] = s[2] = s[3] = 0.0f; }
};

// Feedback comb of up to 8192 samples tuned by the cutoff.
struct CombLine
{
    static constexpr int size = 8192;
    std::vector<float> buffer;
    int writeIndex = 0;
    float delay = 2.0f, feedback = 0.0f;

    void prepare() { buffer.assign (size, 0.0f), writeIndex = 0; }
    void clear() noexcept;
    float tick (float x) noexcept;
};

// Three band-pass formants of a vowel table, scaled by the cutoff.
struct FormantBank
{
    SvfCore sections[3];

    void setup (float cutoff, float resonance, float vowel, double sampleRate) noexcept;
    float tick (float x) noexcept;
    void clear() noexcept;
};
} // namespace vesk
