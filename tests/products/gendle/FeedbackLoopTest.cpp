// The feedback modes' loop takes each sample its usual short way and falls back to a careful way where one of the
// short way's cases does not hold (a level below the floor, the knee, new whole octaves of gain, a large step of
// OPTO's level, a large colour argument). Both ways must give the same bits: every feedback mode, fully and partly
// linked, mono and stereo, on noise, sines and impulses driven from gentle to hard, rendered with every sample
// taken the careful way and as it runs.

#include "products/gendle/dsp/CompressorEngine.h"
#include "tests/support/HostBlocks.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <memory>

struct CompressorEngineTestAccess
{
    static void takeEverySampleCarefully (CompressorEngine& engine) { engine.everySampleCareful = true; }
};

namespace
{
struct Case
{
    int mode, fetRatio;
    float input, link, peakReduction;
    int channels;
};

TEST (GendleFeedbackLoop, TheUsualWayGivesTheCarefulWaysBits)
{
    const Case cases[] = {
        { modeFet, fetRatio4, 12.0f, 100.0f, 40.0f, 2 },  { modeFet, fetRatioAll, 18.0f, 100.0f, 40.0f, 2 },
        { modeFet, fetRatio20, 6.0f, 60.0f, 40.0f, 2 },   { modeOpto, fetRatio4, 12.0f, 100.0f, 40.0f, 2 },
        { modeOpto, fetRatio4, 3.0f, 30.0f, 90.0f, 2 },   { modeTube, fetRatio4, 12.0f, 100.0f, 40.0f, 2 },
        { modeTube, fetRatio4, 20.0f, 0.0f, 40.0f, 2 },   { modeFet, fetRatio8, 9.0f, 100.0f, 40.0f, 1 },
        { modeOpto, fetRatio4, 15.0f, 100.0f, 70.0f, 1 },
    };
    const double rate = 48000.0;
    const int total = 24000;
    for (const auto& c : cases)
        for (const auto signal : talvane::test::kReferenceSignals)
        {
            const auto input = talvane::test::referenceSignal (signal, rate, total);
            CompressorEngine::Settings settings;
            settings.mode = c.mode;
            settings.fetRatio = c.fetRatio;
            settings.input = c.input;
            settings.link = c.link;
            settings.peakReduction = c.peakReduction;
            settings.attack = 10.0f;
            settings.release = 30.0f;
            const auto render = [&] (bool careful)
            {
                auto engine = std::make_unique<CompressorEngine>();
                if (careful)
                    CompressorEngineTestAccess::takeEverySampleCarefully (*engine);
                engine->prepare (rate, 512);
                auto out = input;
                out.resize ((size_t)c.channels);
                for (int start = 0; start < total; start += 100)
                {
                    const int n = std::min (100, total - start);
                    float* channels[2] = { out[0].data() + start, out.back().data() + start };
                    juce::AudioBuffer<float> main (channels, c.channels, n);
                    engine->process (main, nullptr, settings);
                }
                return out;
            };
            EXPECT_TRUE (talvane::test::sameSamples (render (true), render (false)))
                << "mode " << c.mode << ", ratio " << c.fetRatio << ", input " << c.input << " dB, link " << c.link
                << ", " << c.channels << " channels, " << talvane::test::signalName (signal);
        }
}
} // namespace
