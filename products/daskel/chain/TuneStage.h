#pragma once

#include "products/daskel/chain/GrainShifter.h"
#include "products/daskel/chain/PitchTracker.h"
#include "products/daskel/chain/StagePrimitives.h"

#include <array>
#include <vector>

namespace daskel
{
// Stage 2 of the vocal chain: pitch correction toward the notes of a key and
// scale. A tracker at half the rate finds the pitch; the Classic path (a
// delay line whose read head splices by whole periods, 4 samples of delay)
// and the Natural path (the grain shifter with formant control, one period
// of 80 Hz of delay) run side by side and crossfade; the dry path is
// delayed to match, so the stage always delays by its current path's latency.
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
    using Estimate = dsp::PitchEstimate;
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

    // Once per completed estimate: the note, correction and ratio it asks for.
    void retarget() noexcept;
    bool isNoteAllowed (int note) const noexcept;

    // For the tests.
    double targetRatio() const noexcept { return ratioTarget; }
    double smoothedRatio() const noexcept { return ratioNow; }
    double ratioSmoothingNow() const noexcept { return ratioSmoothing; }
    double lastTargetNote() const noexcept { return targetNote; }
    const dsp::PitchTracker& pitchTracker() const noexcept { return tracker; }

private:
    void holdRatio (double frequency) noexcept;
    void processClassic (const float* x, float* out) noexcept;
    void resetClassic (const float* x) noexcept;
    double advanceReadHead (double position, double rate) const noexcept;
    float classicRead (int channel, double position) const noexcept;

    dsp::PitchTracker tracker;
    dsp::GrainShifter grains;
    double rate = 48000.0;

    // Classic path.
    std::array<std::vector<float>, 2> classicRings;
    int classicLength = 4096, classicWrite = 0;
    double readHead = 0.0, previousReadHead = 0.0;
    int spliceLength = 96, spliceCountdown = 0;
    bool hold = true;

    // Dry compensation.
    std::array<std::vector<float>, 2> dryRings;
    int dryMask = 0, dryWrite = 0;

    // Detector feed.
    float midPower = 0.0f, sidePower = 0.0f, powerSmoothing = 0.0f, lp1 = 0.0f, lp2 = 0.0f;
    bool useSide = false, decimate = false;

    double ratioTarget = 1.0, ratioNow = 1.0, ratioSmoothing = 0.01, period = 0.0, targetNote = -1.0;
    float onRamp = 0.0f, pathRamp = 0.0f, rampStep = 1.0f / 480.0f, throatRatio = 1.0f;
    bool firstBlock = true;
};
} // namespace daskel
