#pragma once

namespace cavorn::dsp
{

/** What the engine hands each audible tank once per block. */
struct LateSettings
{
    float bandTimes[6] = { 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f }; // seconds, each clamped to 0.05..240
    float sizeFactor = 1.0f;                                     // 0.5..2
    float diffusion = 0.75f;                                     // 0..1
    float modRate = 1.0f;                                        // ratio to the nominal rate
    float modDepth = 1.0f;                                       // ratio to the nominal depth
    float freezeAmount = 0.0f;                                   // 0..1
    float bloom = 0.0f;                                          // 0..1
    float era = 0.0f;                                            // 0, 0.5 or 1
    bool isCavorn = false;
    float cavornBloom = 0.0f;
    float cavornDecay = 0.0f;
    float cavornTone = 0.0f; // -1..1
    int cavornInterval = 0;  // 0..4
};

} // namespace cavorn::dsp
