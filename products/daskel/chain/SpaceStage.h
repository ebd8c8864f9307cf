#pragma once

#include "products/daskel/chain/StagePrimitives.h"

namespace daskel
{
// Stage 7 of the vocal chain: a synced echo and a reverb, both ducked by the
// voice. Passes the voice through unchanged until its processing is in.
class SpaceStage
{
public:
    int revision = 2;

    // Published after each block: the smoothed wet level.
    float activity = 0.0f;

    struct Parameters
    {
        bool delayOn = false;
        int sync = 4; // "Slap 80", "Slap 120", "1/8", "1/8 Dot", "1/4", "1/2", "Free"
        float timeMs = 250.0f;
        float feedback = 0.35f;
        float tone = -0.2f;
        bool pingPong = false;
        float delayMix = 0.18f;
        float delayDuck = 0.6f;
        bool reverbOn = true;
        int space = 1; // "Booth", "Plate", "Room", "Hall", "Chamber"
        float decay = 1.6f;
        float preDelayMs = 40.0f;
        float reverbTone = 0.0f;
        float width = 0.9f;
        float reverbMix = 0.15f;
        float reverbDuck = 0.5f;
    };
    Parameters params;

    double sampleRate = 48000.0;
    double tempo = 120.0; // beats a minute; the processor sets it from the host
    int channels = 2;

    void prepare (double fs, int channelCount)
    {
        sampleRate = fs;
        channels = dsp::clampChannels (channelCount);
        tempo = 120.0;
        activity = 0.0f;
    }

    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }

    void process (float* const*, int) noexcept {}
};
} // namespace daskel
