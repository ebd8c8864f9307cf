#pragma once

#include "products/daskel/chain/StagePrimitives.h"

namespace daskel
{
// Stage 6 of the vocal chain: two or four pitch-shifted, delayed and panned
// voices. Passes the voice through unchanged until its processing is in.
class DoublerStage
{
public:
    int revision = 2;

    struct Parameters
    {
        bool enabled = false;
        int voiceMode = 0; // 0 two voices, 1 four voices
        float detuneCents = 12.0f;
        float timeSpreadMs = 15.0f;
        float formantSpread = 0.2f;
        float width = 0.8f;
        float level = 0.5f;
    };
    Parameters params;

    // Published after each block: the smoothed mean magnitude of the added voices.
    float activity = 0.0f;

    double sampleRate = 48000.0;
    int channels = 2;

    void prepare (double fs, int channelCount)
    {
        sampleRate = fs;
        channels = dsp::clampChannels (channelCount);
        activity = 0.0f;
    }

    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }

    void process (float* const*, int) noexcept {}
};
} // namespace daskel
