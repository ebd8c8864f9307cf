#pragma once

namespace cavorn::dsp
{
// One block's parameters, filled fresh by the processor before each process
// call. Units are those of the parameters behind each field.
struct ReverbParams
{
    int space = 0;          // 0 Hall .. 7 Cavorn
    float decay = 2.0f;     // s
    float size = 100.0f;    // %
    float predelay = 20.0f; // ms
    int predelaySync = 0;   // 0 free, else a note value
    float bloom = 50.0f;    // %
    float diffusion = 75.0f;
    float modRate = 0.6f; // Hz
    float modDepth = 35.0f;
    float earlyLate = 65.0f;
    int era = 0; // 0 Modern, 1 Classic, 2 Vintage
    float decayBand[6] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    bool freeze = false;
    float lowCut = 20.0f;     // Hz
    float highCut = 20000.0f; // Hz
    float loTone = 0.0f;      // dB
    float hiTone = 0.0f;      // dB
    float duckAmount = 0.0f;  // %
    float duckAttack = 10.0f; // ms
    float duckRelease = 400.0f;
    float cavornBloom = 25.0f;
    int cavornInterval = 0;
    float cavornDecay = 40.0f;
    float cavornTone = 0.0f; // -100..100
    float width = 100.0f;    // %
    float mix = 25.0f;       // %
    float outTrim = 0.0f;    // dB
    bool bypass = false;
    double hostBpm = 0.0; // 0 when the host gives none
};
// Beats of the host tempo for each predelaySync choice (index 0 = free). The
// editor's sync status reads the same table, so it shows what plays.
inline constexpr double kPredelaySyncBeats[9] = { 0.0, 0.125, 1.0 / 6.0, 0.25, 1.0 / 3.0, 0.375, 0.5, 0.75, 1.0 };
} // namespace cavorn::dsp
