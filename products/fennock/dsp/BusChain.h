#pragma once

#include "products/fennock/dsp/BusEq.h"
#include "products/fennock/dsp/OvertoneSpace.h"
#include "products/fennock/dsp/PushStage.h"
#include "products/fennock/dsp/ToneModel.h"
#include "products/fennock/dsp/WidthStage.h"

#include <array>
#include <vector>

namespace fennock::dsp
{
// What a bus reads once per block. Stages whose switch is off arrive as 0.
struct BusSettings
{
    float allsat = 1.0f;         // ALL SATURATION / 100, 0..2
    std::array<float, 4> eqDb{}; // low, low mids, high mids, air
    float push = 0.0f;           // 0..1
    bool flood = false;
    float width = 0.0f; // 0..1
    float space = 0.0f; // 0..1
    float mix = 1.0f;   // 0..1
    float outDb = 0.0f;
};

// The bus chain: ALL SATURATION, EQ, PUSH, WIDTH, SPACE, MIX and OUTPUT, in
// signal order. Each stage at 0 (or switched off) passes the signal bit for
// bit once its glide has arrived. Processes sub-blocks in place.
class BusChain
{
public:
    BusChain();

    void prepare (double sampleRate, int channels, int maxBlock);

    void setSpaceSeed (std::uint64_t seed) noexcept;
    void beginBlock (const BusSettings& blockSettings) noexcept { settings = blockSettings; }
    // Once per control cell of m samples, after beginBlock: the targets, and the EQ and PUSH smoothing steps.
    void beginCell (int m) noexcept;
    // At the start of a host block: the input peak then covers the block's sub-blocks.
    void beginMeters() noexcept { metersFresh = true; }
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    float pushValue() const noexcept { return push.value(); }
    float correlation() const noexcept { return correlationState; }
    float inputPeak() const noexcept { return inputPeakValue; }
    float widthActivityDb() const noexcept { return width.activityDb(); }
    const OvertoneSpace& overtones() const noexcept { return space; }
    const BusEq& equaliser() const noexcept { return eq; }

private:
    int channelCount = 2;
    BusSettings settings;

    ToneModel tone;
    BusEq eq;
    PushStage push;
    WidthStage width;
    OvertoneSpace space;
    std::uint64_t lastSpaceSeed = 0;

    std::array<std::vector<float>, 2> dry;

    float driveRamp = -1.0f, widthRamp = -1.0f, spaceRamp = -1.0f, mixRamp = -1.0f, outputRamp = -1.0f;
    float rampStep = 0.0f, mixStep = 0.0f;
    float driveTarget = 0.0f, widthTarget = 0.0f, spaceTarget = 0.0f, mixTarget = 1.0f, outputTarget = 1.0f;
    bool metersFresh = true;

    float correlationState = 1.0f, correlationCoef = 0.0f;
    float inputPeakValue = 0.0f;
};
} // namespace fennock::dsp
