#pragma once

#include <algorithm>

namespace trennicref
{
// Choice indexes of a band's shape and placement, as the parameters list them.
enum Shape : int
{
    bell = 0,
    lowShelf = 1,
    highShelf = 2,
    notch = 3,
    highPass = 4,
    lowPass = 5
};

enum Placement : int
{
    stereo = 0,
    left = 1,
    right = 2,
    mid = 3,
    side = 4
};

// Only the gain shapes take dynamics, proportional Q and automatic gain.
constexpr bool isGainShape (int shape)
{
    return shape >= bell && shape <= highShelf;
}

// One band's parameters as the engine sees them, written before every block;
// slope 0..4 means 12, 24, 48, 72 and 96 dB/oct.
struct BandSettings
{
    bool active = false;
    bool on = true;
    int shape = 0;
    float frequency = 1000.0f;
    float gainDb = 0.0f;
    float q = 0.707f;
    int slope = 0;
    int placement = 0;
    bool dyn = false;
    float dynThresh = -24.0f;
    float dynRange = 0.0f;
    float dynAttack = 10.0f;
    float dynRelease = 120.0f;
    bool dynSourceExternal = false;
};

// One band's running state: what the filters are designed from.
struct BandState
{
    bool active = false;
    bool on = true;
    int shape = 0;
    int placement = 0;
    int slope = 0;
    float frequency = 1000.0f; // gliding
    float gainDb = 0.0f;       // gliding; 0 while the band is off
    float q = 0.707f;          // gliding
    float dynamicGainDb = 0.0f;
    float fade = 0.0f; // 0..1
    float mixStart = 0.0f, mixEnd = 0.0f;
};

// The mix a fade position gives: 3x² − 2x³ over 0..1.
inline float smoothstep (float x) noexcept
{
    x = std::clamp (x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// Filter and detector state words are zeroed once their square is this small.
inline constexpr double kFlushSquare = 1.0e-30;

inline double flushed (double v) noexcept
{
    return v * v <= kFlushSquare ? 0.0 : v;
}
} // namespace trennicref
