#pragma once

#include "products/vesk/engine/DelayEffect.h"
#include "products/vesk/engine/EffectSettings.h"
#include "products/vesk/engine/EffectStages.h"
#include "products/vesk/engine/ModulationEffects.h"
#include "products/vesk/engine/ReverbEffect.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace vesk::fx
{
// The master rack's frame: nine stages run in the slot order on sub-blocks
// no longer than the prepared block, then the output stage (bass mono,
// clipper, soft clip). A stage switched off is not run and keeps its state.
class EffectRack
{
public:
    // Sizes every stage and the output stage for the rate and the largest sub-block.
    void prepare (double sampleRate, int maximumBlockSize);

    // One sub-block of channels 0 and 1 in place.
    void process (float* left, float* right, int n, const EffectSettings& settings) noexcept;

    // Effect stage `kind` (0 EQ .. 8 utility) on a sub-block.
    void runStage (int kind, float* left, float* right, int n, const EffectSettings& settings) noexcept;

    int maximumBlockSize() const noexcept { return maxBlock; }
    double getSampleRate() const noexcept { return rate; }

    // The bass-mono crossover as last set (-1 before any), for tests.
    float bassMonoCutoff() const noexcept { return lastBassMonoCutoff; }

    // Sub-blocks run since prepare and the length of the last one.
    int subBlocksRun = 0;
    int lastSubBlockLength = 0;

    EqStage eq;
    CompressorStage compressor;
    SaturationStage saturation;
    ChorusStage chorus;
    PhaserStage phaser;
    FlangerStage flanger;
    DelayStage delay;
    ReverbStage reverb;
    UtilityStage utility;

private:
    void bassMono (float* left, float* right, int n, float cutoff) noexcept;
    void clipper (float* left, float* right, int n, const EffectSettings& s) noexcept;
    void softClip (float* left, float* right, int n, bool modern) noexcept;

    double rate = 48000.0;
    int maxBlock = 512;
    juce::dsp::LinkwitzRileyFilter<float> bassFilter;
    float lastBassMonoCutoff = -1.0f;
    std::unique_ptr<juce::dsp::Oversampling<float>> clipOversampler, softOversampler;
    double softPrevious[2] = { 0.0, 0.0 };
};
} // namespace vesk::fx
