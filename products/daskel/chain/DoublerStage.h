#pragma once

#include "products/daskel/chain/LinearRamp.h"
#include "products/daskel/chain/StagePrimitives.h"
#include "products/daskel/chain/StereoFold.h"
#include "shared/dsp/core/DelayLine.h"
#include "shared/dsp/reverb/PitchShifter.h"

#include <array>

namespace daskel
{
// Stage 6 of the vocal chain: two or four artificial double-tracked copies
// of the voice, each delayed a few milliseconds, detuned a few cents, tilted
// and panned, added to the unchanged signal. While the level is silent no
// shifting runs; the delay lines keep being written so the shifters can be
// primed with a full window when the copies return.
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

    static constexpr int numVoices = 4;

    void prepare (double sampleRate, int channels);
    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }
    void process (float* const* channelData, int numSamples) noexcept;

    // For the tests: a voice's current delay in samples, and whether the copies sound.
    double voiceDelay (int voice) const noexcept { return voices[(size_t)voice].current; }
    float voiceCrossfade (int voice) const noexcept { return voices[(size_t)voice].crossfadeGain; }
    bool isActive() const noexcept { return active; }
    int primeLength() const noexcept { return primeSamples; }

private:
    struct Voice
    {
        cavorn::dsp::PitchShifter shifter;
        talvane::dsp::DelayLine line;
        double current = -1.0, previous = -1.0, target = -1.0;
        float phase = 1.0f, crossfadeGain = 1.0f;
        float lowState = 0.0f;
        dsp::Glide highGain, lowGain; // h, and l − h
    };

    void blockStart() noexcept;
    void prime (Voice& v) noexcept;
    float readDelayed (const Voice& v) const noexcept;

    std::array<Voice, numVoices> voices;
    dsp::StereoFold fold;
    double rate = 48000.0;
    float crossfadeStep = 1.0f / 1440.0f, fadeStep = 1.0f / 480.0f;
    double rampLength = 960.0;
    float tiltCoefficient = 0.0f;
    dsp::Glide width;
    float levelNow = 0.0f, levelTarget = 0.0f;
    float fourPhase = 0.0f, fourGain = 0.0f;
    int primeSamples = 3848;
    bool active = false, needsPriming = false, rampsMoving = false, firstBlock = true;
    float lastDetune = -1.0f, lastFormant = -1.0f;
};
} // namespace daskel
