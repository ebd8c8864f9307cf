#pragma once

#include "products/fennock/dsp/ToneModel.h"

namespace fennock::dsp
{
// What a channel reads once per block: its parameters and what the group says.
struct ChannelSettings
{
    float tone = 0.25f;         // TONE / 100
    float busSaturation = 1.0f; // the group bus's ALL SATURATION / 100
    float trimDb = 0.0f;
    float comp = 0.0f; // COMP / 100
    bool mute = false;
    bool soloMuted = false; // another member of the group is soloed, this one not
    int varSlot = 0;
};

// The channel strip: a gentle compressor (about 1.5:1, at most 6 dB), the
// varying transformer tone, output trim and mute, with linear ramps so no
// change clicks. Processes sub-blocks in place.
class ChannelStrip
{
public:
    void prepare (double sampleRate, int channels) noexcept;

    // Once per block, before its sub-blocks: reconfigures the tone when the
    // variation row changed (filter states carry on).
    void beginBlock (const ChannelSettings& settings) noexcept;

    // Once per control cell of m samples, after beginBlock: the targets and COMP's smoothing step.
    void beginCell (int m) noexcept;

    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Reduction of the last sub-block in dB, 0 when the compressor was idle.
    float publishedReductionDb() const noexcept { return compActive ? reductionDb : 0.0f; }

    const ToneModel& toneModel() const noexcept { return tone; }

private:
    ToneModel tone;
    ChannelSettings settings;
    int lastVarSlot = -1;

    float compAmount = -1.0f;
    float threshold = -8.0f;
    float detectorCoef = 0.0f, attackCoef = 0.0f, releaseCoef = 0.0f;
    float meanSquare = 1.0e-12f, reductionState = 0.0f, reductionDb = 0.0f;
    bool compActive = false;

    float toneRamp = -1.0f, muteRamp = -1.0f, trimRamp = -1.0f;
    float toneStep = 0.0f, muteStep = 0.0f, trimStep = 0.0f;
    float toneTarget = 0.0f, muteTarget = 1.0f, trimTarget = 1.0f;
};
} // namespace fennock::dsp
