#pragma once

#include "products/daskel/chain/CompressorEngine.h"
#include "products/daskel/chain/StagePrimitives.h"

#include <array>

namespace daskel
{
// Stage 4 of the vocal chain: the FET compressor then the Opto compressor,
// each automatic (Amount and Speed drive a fixed character) or manual, with
// a blend, a side-chain high-pass and saturation that grows with the gain
// reduction. Switching one on pre-rolls its detector, then fades it in over
// 10 ms; switching between automatic and manual crossfades two engines.
// Coefficients are refreshed every 64 samples (512 in revision 1). No latency.
class CompressorPair
{
public:
    int revision = 2;

    // One compressor's settings, written by the processor before every block.
    using Parameters = dsp::CompressorSettings;
    std::array<Parameters, 2> params;

    // Published after each block: each compressor's gain reduction (dB, 0 or below).
    std::array<float, 2> gainReductionDb{};

    double sampleRate = 48000.0;
    int channels = 2;

    CompressorPair();

    void prepare (double sampleRate, int channels);

    // A new revision redesigns the side-chain filters on the next block.
    void setRevision (int newRevision) noexcept;

    void process (float* const* channelData, int numSamples) noexcept;

    // For the tests: the dry samples a compressor still owes after switching on.
    int preRollRemaining (int index) const noexcept { return units[(size_t)index].preRoll; }
    const dsp::CompressorEngine& activeEngine (int index) const noexcept
    {
        const auto& u = units[(size_t)index];
        return u.engines[(size_t)u.active];
    }

private:
    struct Unit
    {
        std::array<dsp::CompressorEngine, 2> engines;
        int active = 0;
        float onRamp = 1.0f;
        bool enabled = true;
        int preRoll = 0;
        float crossfade = 1.0f;
        bool crossfading = false;
        dsp::LinearRamp blend;
        float lastSidechainHz = -1.0f;
    };

    // The record as an engine of the other mode reads it while it fades out.
    static Parameters inEngineMode (const Parameters& p, const dsp::CompressorEngine& e) noexcept
    {
        auto s = p;
        s.manual = e.manual;
        return s;
    }

    void initCompressor (int index, const Parameters& p) noexcept;
    void updateCompressor (int index, const Parameters& p) noexcept;
    void designSidechainFilter (Unit& unit, float frequency) noexcept;
    void processCompressor (int index, const Parameters& p, float* const* channelData, int offset, int count) noexcept;
    bool unitRuns (const Unit& u) const noexcept { return u.enabled || u.onRamp > 0.0f; }
    bool unitIdle (const Unit& u) const noexcept;

    dsp::CompressorContext context;
    std::array<Unit, 2> units;
    int rampLength = 960;
    float stepPerSample = 1.0f / 480.0f;
    int countdown = 0;
    bool firstBlock = true;
};
} // namespace daskel
