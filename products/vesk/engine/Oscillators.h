#pragma once

#include "products/vesk/engine/FilterSections.h"
#include "products/vesk/engine/SampleData.h"
#include "products/vesk/engine/Wavetable.h"

#include <cstdint>

namespace vesk
{
constexpr int maxUnison = 16;

// The unison block every oscillator kind starts its settings with.
struct UnisonSettings
{
    int unisonCount = 1;
    float detuneCents = 12.0f;
    int detuneCurve = 0; // 0 Linear; 1 Exponential and 2 Custom use the squared law
    float spread = 0.6f;
    float blend = 0.7f;
    int spreadMode = 0; // 0 Stereo, 1 Phase, 2 Table, 3 Formant
    int stack = 0;      // 0 Unison, 1 Octave, 2 Fifth
};

struct OscSettings : UnisonSettings
{
    float tablePosition = 0.0f;
    float phaseOffset = 0.0f;
    int warpMode = 0; // 0 Off, 1 Bend, 2 Sync, 3 PWM, 4 Formant, 5 Mirror, 6 Quantize, 7 FM Sibling
    float warpAmount = 0.0f;
    float level = 0.75f;
    bool linearInterpolation = false;
};

struct AnalogSettings : UnisonSettings
{
    float shape = 0.66f;
    float pulseWidth = 0.5f;
    float syncSemitones = 0.0f;
    float phaseOffset = 0.0f;
    float level = 0.75f;
};

struct SampleSettings : UnisonSettings
{
    bool reverse = false;
    int loopMode = 0; // 0 Off, 1 Loop, 2 Crossfade Loop
    float crossfade = 0.1f;
    float level = 0.75f;
};

struct SubSettings
{
    float level = 0.6f;
    int wave = 0; // 0 Sine, 1 Triangle, 2 Square
    int octavesDown = 1;
};

struct NoiseSettings
{
    float level = 0.4f;
    float colour = 0.0f;
    int filterType = 0; // 0 Off, 1 LP, 2 HP, 3 BP
    float filterFrequency = 20000.0f;
    bool keytrack = false;
};

// The engine's built-in shapes the analog and sub oscillators read.
struct BuiltInShapes
{
    const Wavetable* saw = nullptr;
    const Wavetable* triangle = nullptr;
    const Wavetable* sine = nullptr;
};

// Unison copy i of count: 0 in the centre, odd copies up, even copies down, in [-1, 1].
float unisonPosition (int i, int count) noexcept;

// Copy i's frequency ratio: detune law and stack.
double unisonRatio (int i, const UnisonSettings& settings) noexcept;

// Per-copy gains: left and right (Stereo spread pans), and the phase and
// table offsets and Formant bend of the other spread modes.
struct UnisonCopy
{
    double ratio = 1.0;
    float left = 0.0f, right = 0.0f;
    float phaseShift = 0.0f, tableShift = 0.0f, formantBend = 0.0f;
};

UnisonCopy unisonCopy (int i, int count, const UnisonSettings& settings, float level) noexcept;

// Unison count clamped to 1..16.
inline int unisonCount (const UnisonSettings& s) noexcept
{
    return s.unisonCount < 1 ? 1 : (s.unisonCount > maxUnison ? maxUnison : s.unisonCount);
}

class WavetableOscillator
{
public:
    const Wavetable* table = nullptr;
    double phase[maxUnison] = {};
    double syncPhase[maxUnison] = {};

    void render (float* left, float* right, int n, double increment, const OscSettings& settings, const float* fmInput,
                 float fmDepth, double syncIncrement, const float* siblingInput) noexcept;

    // The Sync warp as a smooth blend of two band-limited phase multiples.
    void renderSync (float* left, float* right, int n, double increment, const OscSettings& settings,
                     const float* fmInput, float fmDepth, double syncIncrement) noexcept;

    // The phase map of one warp mode (amount already clamped and above 0);
    // `sibling` is the sibling input sample, or 0 when there is none.
    static float warp (int mode, float phi, float amount, float sibling) noexcept;
};

class AnalogOscillator
{
public:
    BuiltInShapes shapes;
    double phase[maxUnison] = {};
    double syncPhase[maxUnison] = {};

    void render (float* left, float* right, int n, double increment, const AnalogSettings& settings,
                 const float* fmInput, float fmDepth, double syncIncrement) noexcept;

    // The morph sine → triangle → saw → pulse at one phase, read on one level.
    float shapeAt (float phi, float shape, float pulseWidth, int level) const noexcept;
};

class SampleOscillator
{
public:
    double position[maxUnison] = {};
    double start = 0.0;
    bool started = false;

    // Restart every copy from the start setting (voice start).
    void restart (float startSetting) noexcept
    {
        for (auto& p : position)
            p = -1.0;
        start = startSetting;
        started = true;
    }

    void render (float* left, float* right, int n, double frequencyHz, double sampleRate,
                 const SampleSettings& settings, const SampleData* sample) noexcept;
};

class SubOscillator
{
public:
    BuiltInShapes shapes;
    double phase = 0.0;

    void render (float* left, float* right, int n, double increment, const SubSettings& settings) noexcept;
};

class NoiseSource
{
public:
    std::uint64_t random = 1;
    float lowPass = 0.0f;
    float previousWhite = 0.0f;
    SvfCore filter;

    void render (float* left, float* right, int n, double sampleRate, double frequencyHz,
                 const NoiseSettings& settings) noexcept;
};
} // namespace vesk
