#pragma once

#include "products/daskel/chain/StagePrimitives.h"

#include <array>
#include <vector>

namespace daskel
{
// Stage 2 of the vocal chain: pitch correction. Until the tracker and the
// two correction paths are in, the stage passes the voice through delayed by
// the latency it reports: its Natural latency (ceil (rate / 80) samples)
// outside Track mode on the Natural path, else 4 samples, with a 10 ms
// crossfade when that changes.
class TuneStage
{
public:
    int revision = 2;

    struct Parameters
    {
        bool tuneOn = true;
        int path = 1; // 0 Classic, 1 Natural
        int key = 0;
        int scale = 0;
        std::array<bool, 12> noteEnabled{ true, true, true, true, true, true, true, true, true, true, true, true };
        float amount = 1.0f;
        float speed = 0.5f;
        float humanize = 0.3f;
        float throat = 0.0f;
    };
    Parameters params;
    bool trackMode = false;

    // Published after each block: the last pitch estimate and the correction applied.
    struct Estimate
    {
        bool voiced = false;
        float frequency = 0.0f; // Hz, 0 when unvoiced
    };
    Estimate lastEstimate;
    double correctionSemitones = 0.0;

    double sampleRate = 48000.0;
    int channels = 2;
    int latency = 600; // the Natural path's delay in samples

    static constexpr int classicDelay = 4;

    void prepare (double sampleRate, int channels);
    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }

    // The delay the stage adds now.
    bool naturalPathIn() const noexcept { return !trackMode && params.path == 1; }
    int signalDelay() const noexcept { return naturalPathIn() ? latency : classicDelay; }

    void process (float* const* channelData, int numSamples) noexcept;

private:
    std::array<std::vector<float>, 2> rings;
    int mask = 0;
    int writeIndex = 0;
    dsp::SwitchFade pathFade;
};
} // namespace daskel
