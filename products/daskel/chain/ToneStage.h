#pragma once

#include "products/daskel/chain/StagePrimitives.h"

#include <array>

namespace daskel
{
// Stage 3 of the vocal chain: five-band EQ, de-harsh and de-ess. Passes the
// voice through unchanged until its processing is in; the parameter record
// and the published values are already what the processor reads and writes.
class ToneStage
{
public:
    int revision = 2;

    struct Parameters
    {
        std::array<bool, 5> bandOn{};
        std::array<float, 5> bandFrequency{ 120.0f, 350.0f, 1200.0f, 4000.0f, 10000.0f };
        std::array<float, 5> bandGainDb{};
        std::array<float, 5> bandQ{ 0.9f, 0.9f, 0.9f, 0.9f, 0.9f };
        int band1Type = 0; // 0 Shelf, 1 Bell, 2 Cut
        int band5Type = 0;
        bool deHarshOn = true;
        float deHarshAmount = 0.35f;
        float deHarshSpeed = 0.5f;
        bool deEssOn = true;
        float deEssAmount = 0.4f;
        float deEssFrequency = 6500.0f;
        bool deEssListen = false;
    };
    Parameters params;

    // Published after each block: the six de-harsh cuts (dB) and the de-ess gain (linear).
    std::array<float, 6> deHarshCutDb{};
    float deEssGain = 1.0f;

    double sampleRate = 48000.0;
    int channels = 2;

    void prepare (double fs, int channelCount)
    {
        sampleRate = fs;
        channels = dsp::clampChannels (channelCount);
        deHarshCutDb.fill (0.0f);
        deEssGain = 1.0f;
    }

    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }

    void process (float* const*, int) noexcept {}
};
} // namespace daskel
