#pragma once

#include "products/trennic/dsp/BandDetector.h"
#include "products/trennic/dsp/BandFilter.h"
#include "products/trennic/dsp/BandSettings.h"

#include <array>
#include <atomic>

namespace corla::dsp
{
// The 24-band equaliser proper. It processes one or two channels in place
// (already upsampled for the oversampled qualities) in chunks of 32 samples:
// per chunk it glides every band's frequency, gain and Q (20 ms), fades bands
// in and out (15 ms), runs the dynamics, redesigns the filters, filters the
// left/right-placed bands, then the mid and side bands and the mono maker.
// Chunks are counted from prepare or reset, not from each call: a call may
// end inside a chunk and the next one carries on with the chunk's settings,
// so the steps do not depend on how the caller cuts its blocks. A dynamic
// band's gain for a chunk comes from the chunk's samples the call holds.
//
// Threads: the audio thread only, except the published dynamic gains, which
// the editor reads.
class BandEngine
{
public:
    static constexpr int numBands = 24;
    static constexpr int chunkSize = 32;

    // The globals the block process copies in every block.
    struct Globals
    {
        bool propQ = false;
        bool autoGain = false;
        bool monoOn = false;
        float monoFreq = 120.0f;
        bool legacyDynamicsTiming = false;
    };

    BandEngine() noexcept;

    // A new engine rate (44.1 kHz when not above 0) and channel count (1..2):
    // every band back to its defaults, and the next chunk loads all settings
    // at once without glides or fades.
    void prepare (double rate, int numChannels) noexcept;

    // Clears every filter, detector and mono-maker history and starts a new
    // chunk; settings, states and designs stay.
    void reset() noexcept;

    // Processes the main block in place. The sidechain, when given, runs at
    // the same rate; the external dynamics hear silence where it has no
    // channel or ends before a chunk does.
    void process (float* const* channels, int numChannels, int numSamples, const float* const* sidechain,
                  int sidechainChannels, int sidechainSamples) noexcept;

    std::array<BandSettings, numBands> settings;
    Globals globals;

    // The automatic gain in dB (0 while the option is off), after each process call.
    float getAutoGainDb() const noexcept { return autoGainPublished.load (std::memory_order_relaxed); }

    // A band's dynamic gain in dB; any thread.
    float getDynamicGainDb (int band) const noexcept
    {
        return publishedDynamicGain[(size_t)band].load (std::memory_order_relaxed);
    }

    double getRate() const noexcept { return rate; }
    int getNumChannels() const noexcept { return channels; }
    const BandState& getState (int band) const noexcept { return states[(size_t)band]; }
    const BandFilter& getFilter (int band, int slot) const noexcept { return filters[(size_t)band][(size_t)slot]; }

    // The one-pole step of a 20 ms glide once per chunk at the engine rate.
    float getGlideCoefficient() const noexcept { return c20; }

private:
    void beginChunk (float* const* main, int numChannels, int offset, int count, const float* const* sidechain,
                     int sidechainChannels, int sidechainSamples) noexcept;
    void loadBandState (int band) noexcept;
    void updateBandState (int band, int count) noexcept;
    void clearBandHistory (int band) noexcept;
    // The chunk part's detector input for a dynamic band, derived once per placement and source.
    const float* detectorInput (int band, float* const* main, int numChannels, int offset, int count,
                                const float* const* sidechain, int sidechainChannels, int sidechainSamples) noexcept;
    // Runs every dynamic band's detector over the chunk part, side by side.
    void runDetectors (float* const* main, int numChannels, int offset, int count, const float* const* sidechain,
                       int sidechainChannels, int sidechainSamples) noexcept;
    // A dynamic band's gain for the chunk from its detector's level.
    void applyDynamics (int band) noexcept;
    void decayDynamicGain (int band) noexcept;
    void updateCoefficients (int band) noexcept;
    void updateMonoMakerFade (int count) noexcept;
    float estimateAutoGainDb() const noexcept;
    void runLeftRight (float* const* main, int numChannels, int offset, int count) noexcept;
    void runMidSide (float* const* main, int offset, int count, bool bandsNeedIt) noexcept;
    void runMonoMaker (float* side, int count) noexcept;

    // Fills one chunk of detector input from a block, by placement.
    static void deriveDetectorInput (float* destination, const float* const* block, int numChannels, int offset,
                                     int count, int placement) noexcept;

    double rate = 44100.0;
    int channels = 2;
    float c20 = 0.0f; // 20 ms glide per chunk
    float f15 = 0.0f; // 15 ms fade per sample
    bool snap = true;
    float propQAmount = 0.0f;

    // Where the next sample falls in its chunk, and what the chunk runs.
    int chunkPosition = 0;
    bool chunkLeftRight = false, chunkMidSide = false, chunkBandsMidSide = false;
    std::array<bool, numBands> chunkDynamic{};

    std::array<BandState, numBands> states;
    std::array<std::array<BandFilter, 2>, numBands> filters;
    std::array<BandDetector, numBands> detectors;

    struct MonoMaker
    {
        std::array<Biquad, 2> sections;
        float designedFrequency = -1.0f;
        float currentFrequency = -1.0f;
        float fade = 0.0f, mixStart = 0.0f, mixEnd = 0.0f;
    } mono;

    std::array<std::atomic<float>, numBands> publishedDynamicGain;
    std::atomic<float> autoGainPublished{ 0.0f };
    float autoGainSmoothed = 0.0f;
    // Detector inputs of one chunk part: one per placement, internal or external, filled when first needed.
    static constexpr int numDetectorSources = 10;
    std::array<std::array<float, chunkSize>, numDetectorSources> detectorSources{};
    unsigned detectorSourcesFilled = 0;
};
} // namespace corla::dsp
