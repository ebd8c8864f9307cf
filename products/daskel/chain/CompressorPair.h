#pragma once

#include "products/daskel/chain/StagePrimitives.h"

#include <array>

namespace daskel
{
// Stage 4 of the vocal chain: the FET compressor then the Opto compressor.
// Passes the voice through unchanged until their processing is in.
class CompressorPair
{
public:
    int revision = 2;

    // One compressor's settings, written by the processor before every block.
    struct Parameters
    {
        bool on = true;
        float amount = 0.35f;
        float speed = 0.7f;
        float blend = 1.0f;
        bool manual = false;
        float thresholdDb = -24.0f;
        float ratio = 4.0f;
        float kneeDb = 6.0f;
        float attackMs = 1.0f;
        float releaseMs = 120.0f;
        float sidechainHpHz = 100.0f;
    };
    std::array<Parameters, 2> params;

    // Published after each block: each compressor's gain reduction (dB, 0 or below).
    std::array<float, 2> gainReductionDb{};

    double sampleRate = 48000.0;
    int channels = 2;

    void prepare (double fs, int channelCount)
    {
        sampleRate = fs;
        channels = dsp::clampChannels (channelCount);
        gainReductionDb.fill (0.0f);
    }

    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }

    void process (float* const*, int) noexcept {}
};
} // namespace daskel
