#pragma once

#include "products/daskel/chain/StagePrimitives.h"

namespace daskel
{
// Stage 5 of the vocal chain: saturation and air. Passes the voice through
// unchanged until its processing is in.
class ColourStage
{
public:
    int revision = 2;

    struct Parameters
    {
        bool satOn = true;
        int satType = 1; // 0 Tape, 1 Tube, 2 Present
        float drive = 0.25f;
        float tone = 0.0f;
        float mix = 1.0f;
        bool airOn = true;
        float airAmount = 0.3f;
        float airFrequency = 12000.0f;
    };
    Parameters params;

    double sampleRate = 48000.0;
    int channels = 2;

    void prepare (double fs, int channelCount)
    {
        sampleRate = fs;
        channels = dsp::clampChannels (channelCount);
    }

    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }

    void process (float* const*, int) noexcept {}
};
} // namespace daskel
