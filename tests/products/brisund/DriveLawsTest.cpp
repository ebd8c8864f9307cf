#include "products/brisund/dsp/BandCompressor.h"
#include "products/brisund/dsp/DriveStage.h"
#include "products/brisund/dsp/MultibandEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using brisund::BandCompressor;
using brisund::BandParams;
using brisund::DriveStage;
using brisund::EngineParams;

namespace
{
constexpr double kLawRate = 48000.0;
constexpr int kLawBlock = 64;

float sine (int i, float amplitude, double hz = 997.0)
{
    return amplitude * (float)std::sin (2.0 * M_PI * hz * i / kLawRate);
}
} // namespace

// COMP lowers the audible saturation by 6 dB x drive: the band becomes the
// DC-blocked tanh(k x) / tanh(k) times 10^(-6 w / 20).
TEST (BrisundDriveLaws, CompensationLowersTheSaturationBySixDecibelsAtFullDrive)
{
    for (float w : { 0.5f, 1.0f })
    {
        SCOPED_TRACE (w);
        DriveStage stage;
        stage.prepare (kLawRate, kLawBlock);
        EngineParams p;
        p.inputDrive = w;
        p.inputDriveMode = brisund::InputDriveMode::audiblePreSat;
        p.driveCompensation = true;
        for (int i = 0; i < (int)kLawRate / kLawBlock; ++i)
            stage.beginChunk (p, kLawBlock); // every ramp at its target

        const float k = 5.0f * w + 1.0f, gain = std::pow (10.0f, -6.0f * w / 20.0f);
        const float pole = std::exp (-10.0f * (float)M_PI / (float)kLawRate);
        float x1 = 0.0f, y1 = 0.0f, worst = 0.0f;
        for (int start = 0; start < 4096; start += kLawBlock)
        {
            float samples[kLawBlock];
            for (int i = 0; i < kLawBlock; ++i)
                samples[i] = sine (start + i, 0.6f);
            float* channels[1] = { samples };
            const auto chunk = stage.beginChunk (p, kLawBlock);
            stage.applyInputDrive (0, channels, 1, kLawBlock, chunk);
            for (int i = 0; i < kLawBlock; ++i)
            {
                const float shaped = std::tanh (k * sine (start + i, 0.6f)) / std::tanh (k);
                const float d = shaped - x1 + pole * y1;
                x1 = shaped;
                y1 = d;
                worst = std::max (worst, std::abs (samples[i] - d * gain));
            }
        }
        EXPECT_LT (worst, 1.0e-5f);
    }
}

// The output drive adds tanh products low-passed at 18 kHz - 16 kHz o^2
// (K = 12 o^2 + 1) and follows with an automatic gain that moves a fifth of
// the way per chunk to the loudness match, never beyond +-6 dB.
TEST (BrisundDriveLaws, OutputDriveExcitesAndMatchesTheLoudnessWithinSixDecibels)
{
    struct Case
    {
        float drive, amplitude;
    };
    for (const auto& c : { Case{ 0.25f, 0.5f }, Case{ 1.0f, 0.5f }, Case{ 1.0f, 0.03f }, Case{ 0.6f, 0.9f } })
    {
        SCOPED_TRACE (testing::Message() << "drive " << c.drive << ", amplitude " << c.amplitude);
        DriveStage stage;
        stage.prepare (kLawRate, kLawBlock);
        float silence[kLawBlock] = {};
        float* quiet[1] = { silence };
        for (int i = 0; i < (int)kLawRate / kLawBlock; ++i)
            stage.applyOutputDrive (quiet, 1, kLawBlock, c.drive); // the ramp at its target

        const float o = c.drive, K = 12.0f * o * o + 1.0f;
        const double fc = std::clamp (18000.0 - 16000.0 * o * o, 2000.0, 18000.0);
        const float U = (float)std::exp (-2.0 * M_PI * fc / kLawRate);
        float lowpass = 0.0f, compensation = 1.0f, worst = 0.0f, lowest = 1.0f;
        for (int start = 0; start < 48000; start += kLawBlock)
        {
            float samples[kLawBlock];
            for (int i = 0; i < kLawBlock; ++i)
                samples[i] = sine (start + i, c.amplitude, 1530.0);
            float* channels[1] = { samples };
            stage.applyOutputDrive (channels, 1, kLawBlock, c.drive);

            double sumX = 0.0, sumY = 0.0;
            for (int i = 0; i < kLawBlock; ++i)
            {
                const float x = sine (start + i, c.amplitude, 1530.0);
                const float h = std::tanh (K * x) / std::tanh (K) - x;
                lowpass = h + U * (lowpass - h);
                const float y = x + o * lowpass;
                sumX += (double)x * x;
                sumY += (double)y * y;
                worst = std::max (worst, std::abs (samples[i] - y * compensation));
            }
            const float r = (float)std::clamp (std::sqrt (sumX / sumY), 0.5012, 1.9953);
            compensation += 0.2f * (r - compensation);
            lowest = std::min (lowest, compensation);
        }
        EXPECT_LT (worst, 2.0e-5f * std::max (1.0f, c.amplitude / 0.03f));
        if (c.amplitude < 0.1f)
            EXPECT_NEAR (lowest, 0.5012f, 1.0e-4f); // the quiet tone needs more than 6 dB down
    }
}

// Detector drive u: the level is tanh((u + 1) level) / tanh(u + 1), blended
// in by min(u / 5 / 0.1, 1) in the second generation (fully in the first).
TEST (BrisundDriveLaws, DetectorDriveBlendsInOverTheFirstTenthOfItsRange)
{
    struct Case
    {
        float u;
        int dspVersion;
        float weight;
    };
    const float levelDb = -12.0f, level = std::pow (10.0f, levelDb / 20.0f);
    for (const auto& c :
         { Case{ 0.25f, 2, 0.5f }, Case{ 0.1f, 2, 0.2f }, Case{ 2.5f, 2, 1.0f }, Case{ 0.25f, 1, 1.0f } })
    {
        SCOPED_TRACE (testing::Message() << "u " << c.u << ", generation " << c.dspVersion);
        BandParams b;
        b.threshold = -30.0f;
        b.ratio = 4.0f;
        b.attack = 0.1f;
        b.release = 10.0f;
        BandCompressor compressor;
        compressor.prepare (kLawRate);
        BandCompressor::Chunk chunk;
        chunk.detectorDrive = c.u;
        chunk.dspVersion = c.dspVersion;
        compressor.setParameters (b, chunk);
        float change = 0.0f;
        for (int i = 0; i < 48000; ++i)
        {
            float frame[2] = { level, -level };
            change = compressor.processFrame (frame, 2);
        }
        const float driven = std::tanh ((c.u + 1.0f) * level) / std::tanh (c.u + 1.0f);
        const float seen = level + (driven - level) * c.weight;
        const float overshoot = 20.0f * std::log10 (seen) - b.threshold;
        EXPECT_NEAR (change, (1.0f / 4.0f - 1.0f) * overshoot, 0.01f);
    }
}

// A requested reset clears the crossover filters, the detectors and the
// lookahead at the start of the next block: silence after a loud, heavily
// compressed passage comes out as silence at once, with no gain change left.
TEST (BrisundDriveLaws, AResetRequestClearsFiltersAndDetectors)
{
    for (bool requested : { true, false })
    {
        SCOPED_TRACE (requested);
        brisund::MultibandEngine engine;
        engine.prepare (kLawRate, 512);
        EngineParams p;
        p.lookaheadMs = 5.0f;
        for (auto& b : p.bands)
            b.threshold = -40.0f;
        engine.setLatency (engine.getLatencySamples (p));

        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 40; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, sine (block * 512 + i, 0.7f, 220.0 + 1900.0 * c));
            engine.process (buffer, p);
        }
        ASSERT_LT (engine.bandGainDb[1].load(), -10.0f);

        if (requested)
            engine.requestReset();
        buffer.clear();
        engine.process (buffer, p);
        const float left = buffer.getMagnitude (0, 512);
        if (requested)
        {
            EXPECT_EQ (left, 0.0f);
            for (int b = 0; b < brisund::numBands; ++b)
                EXPECT_EQ (engine.bandGainDb[(size_t)b].load(), 0.0f) << "band " << b;
        }
        else
        {
            EXPECT_GT (left, 1.0e-3f); // the lookahead and the filters still ring
            EXPECT_LT (engine.bandGainDb[1].load(), -1.0f);
        }
    }
}
