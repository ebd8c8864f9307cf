/*
 * Checks the input side of the drive stage: the shaped samples against a formula computed
 * alongside, and the settings beginChunk() reports for each mode. Each test prepares a stage,
 * steps its ramps to their targets with settle(), then takes one more chunk and checks that. The
 * chunk returned by beginChunk() is what applyInputDrive() works from, so the two are called in
 * that order for every block.
 */
#include "products/brisund/dsp/DriveStage.h"

#include <gtest/gtest.h>

#include <cmath>

using brisund::DriveStage;
using brisund::EngineParams;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

EngineParams audible (float drive, int dspVersion)
{
    EngineParams p;
    p.inputDrive = drive;
    p.inputDriveMode = brisund::InputDriveMode::audiblePreSat;
    p.driveCompensation = false;
    p.dspVersion = dspVersion;
    return p;
}

// Steps the drive ramps for a second, so every ramp sits at its target.
void settle (DriveStage& stage, const EngineParams& p)
{
    // 48000 / 64 = 750 chunks. No audio passes through the stage here, so the DC blocker still
    // starts from zero afterwards.
    for (int i = 0; i < (int)kRate / kBlock; ++i)
        stage.beginChunk (p, kBlock);
}

float sine (int i)
{
    return 0.6f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / kRate);
}
} // namespace

// At 5 % drive, generation 2 blends half of the saturation in; generation 1 all of it.
TEST (DriveStage, InputDriveBlendsTheSaturationIn)
{
    for (const auto& [dspVersion, blend] : { std::pair{ 2, 0.5f }, std::pair{ 1, 1.0f } })
    {
        DriveStage stage;
        stage.prepare (kRate, kBlock);
        const auto p = audible (0.05f, dspVersion);
        settle (stage, p);

        // At 5 % drive k is 1.25; dividing by tanh(k) keeps an input of 1 at 1.
        const float k = 5.0f * 0.05f + 1.0f;
        // From generation 2 the pole follows the sample rate, exp(-2 pi x 5 / 48000) or about
        // 0.99935; generation 1 uses a fixed 0.995.
        const float pole = dspVersion >= 2 ? std::exp (-10.0f * juce::MathConstants<float>::pi / (float)kRate) : 0.995f;
        // The reference filter's memory lives outside the block loop, because the stage carries
        // its own from chunk to chunk.
        float x1 = 0.0f, y1 = 0.0f, worst = 0.0f;
        for (int start = 0; start < 4096; start += kBlock)
        {
            float samples[kBlock];
            for (int i = 0; i < kBlock; ++i)
                samples[i] = sine (start + i);
            float* channels[1] = { samples };
            const auto chunk = stage.beginChunk (p, kBlock);
            ASSERT_TRUE (chunk.audibleActive);
            EXPECT_EQ (chunk.detectorDrive, 0.0f);
            stage.applyInputDrive (2, channels, 1, kBlock, chunk);

            for (int i = 0; i < kBlock; ++i)
            {
                // Recomputes the input, since samples was overwritten in place.
                const float x = sine (start + i);
                const float shaped = x + (std::tanh (k * x) / std::tanh (k) - x) * blend;
                const float d = shaped - x1 + pole * y1; // the 5 Hz DC blocker
                x1 = shaped;
                y1 = d;
                worst = std::max (worst, std::abs (samples[i] - d));
            }
        }
        EXPECT_LT (worst, 1.0e-5f) << dspVersion;
    }
}

TEST (DriveStage, WhenTheAudiblePathRuns)
{
    struct Case
    {
        float drive;
        bool audibleMode;
        int dspVersion, oversampling;
        bool lowLatency;
        bool active;
        int oversampled;
        float detectorDrive;
    };
    // With drive 0.5 in detector mode the expected detector drive is 5 x 0.5 = 2.5, and the
    // requested oversampling of 2 is reported as 0 because nothing audible runs.
    const Case cases[] = {
        { 0.0f, true, 2, 0, false, true, 0, 0.0f },  // drive 0 still runs from generation 2
        { 0.0f, true, 1, 0, false, false, 0, 0.0f }, // but not in generation 1
        { 0.5f, true, 2, 2, false, true, 2, 0.0f },
        { 0.5f, true, 2, 1, true, true, 0, 0.0f },    // low latency: base rate
        { 0.5f, false, 2, 2, false, false, 0, 2.5f }, // detector only: u = 5w
    };
    for (const auto& c : cases)
    {
        DriveStage stage;
        stage.prepare (kRate, kBlock);
        auto p = audible (c.drive, c.dspVersion);
        p.inputDriveMode =
            c.audibleMode ? brisund::InputDriveMode::audiblePreSat : brisund::InputDriveMode::detectorOnly;
        p.oversampling = c.oversampling;
        p.lowLatency = c.lowLatency;
        // The detector drive is compared with its final value, so the ramps have to arrive first.
        settle (stage, p);
        const auto chunk = stage.beginChunk (p, kBlock);
        EXPECT_EQ (chunk.audibleActive, c.active) << c.drive << " " << c.dspVersion;
        EXPECT_EQ (chunk.oversampling, c.oversampled) << c.drive << " " << c.oversampling;
        EXPECT_FLOAT_EQ (chunk.detectorDrive, c.detectorDrive);
    }
}
