/*
 * Plain values with no logic: Engine::renderBlock fills one of these per host block and passes it
 * read-only to each EffectRack sub-block, so the settings hold still for the whole block.
 */
#pragma once

namespace vesk::fx
{
// Everything the effect rack and the output stage read for one block.
struct EffectSettings
{
    // Position is the running order and the value is the stage kind, in the same numbering as the
    // flags below.
    int slotOrder[9] = { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    bool enabled[9] = {}; // EQ, compressor, saturation, chorus, phaser, flanger, delay, reverb, utility
    bool softClipOn = true;
    bool modern = true;
    double tempo = 120.0;

    float revSize = 0.5f, revDecay = 2.2f, revDamp = 0.4f, revPreDelay = 12.0f, revShimmer = 0.0f;
    int revShimmerInterval = 0;
    float revWidth = 1.0f, revMix = 0.25f;

    float dlyTimeL = 350.0f, dlyTimeR = 500.0f;
    bool dlySync = true;
    int dlyDivL = 8, dlyDivR = 6;
    float dlyFeedback = 0.45f, dlyPingPong = 0.0f, dlyWow = 0.15f, dlyDiffuse = 0.0f, dlyHp = 120.0f, dlyLp = 9000.0f,
          dlyMix = 0.25f;

    int cmpMode = 0;
    float cmpThreshold = -18.0f, cmpRatio = 3.0f, cmpAttack = 12.0f, cmpRelease = 140.0f, cmpUpAmt = 0.5f,
          cmpDownAmt = 0.5f, cmpMix = 1.0f;

    float eqLowGain = 0.0f, eqMidGain = 0.0f, eqMidFreq = 900.0f, eqHighGain = 0.0f, eqTilt = 0.0f;

    int satType = 0;
    float satDrive = 6.0f, satTone = 0.0f, satMix = 1.0f;
    bool satMixLegacy = false;

    float choRate = 0.4f, choDepth = 0.5f;
    int choVoices = 3;
    float choMix = 0.5f;

    float phsRate = 0.3f, phsDepth = 0.7f;
    int phsStages = 6;
    float phsFeedback = 0.3f, phsMix = 0.5f;

    float flgRate = 0.25f, flgDepth = 0.6f, flgFeedback = 0.5f, flgMix = 0.5f;

    float utlWidth = 1.0f, utlPan = 0.0f, utlGain = 0.0f;
    bool utlDc = true;

    bool legacy10 = false;
    // Below 20 the bass mono is off, so the default 0 disables it; higher values are held to at
    // most 500 Hz.
    float bassMonoHz = 0.0f;
    bool clipOn = false;
    // Drive is in decibels, held to 0..24; softness is held to 0..1, where 0 is the hardest knee.
    float clipDrive = 0.0f, clipSoft = 0.3f;
    int quality = 1;
};
} // namespace vesk::fx
