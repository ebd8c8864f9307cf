// Two engines side by side against each engine alone: the same settings and
// input must give the same samples, bit for bit.

#include "products/tarrow/dsp/DelayVoice.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tarrowvoicepair
{
using skerrow::DelayVoice;
using skerrow::EngineSettings;
using skerrow::GlobalSettings;

// Reverse coming on after the reverse grains walked unheard through many wraps of their phases (short echoes
// wrap often), each engine at its own time so the two walk at their own steps.
TEST (TarrowVoicePair, PairGivesWhatEachGivesAloneAsReverseComesOn)
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512, kBlocks = 80, kReverseFrom = 48;
    DelayVoice pair[2], alone[2];
    for (int e = 0; e < 2; ++e)
        for (auto* v : { &pair[e], &alone[e] })
            v->prepare (kRate, 11 + 7 * e);

    std::mt19937 random (6);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    EngineSettings s[2];
    const float times[] = { 37.0f, 53.0f };
    for (int e = 0; e < 2; ++e)
    {
        s[e].sync = false;
        s[e].timeMs = times[e];
    }
    const GlobalSettings g;
    std::vector<float> inL (kBlock), inR (kBlock), out[4], expected[4];
    for (auto* v : { out, expected })
        for (int c = 0; c < 4; ++c)
            v[c].resize (kBlock);
    for (int block = 0; block < kBlocks; ++block)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            inL[(size_t)i] = uniform (random);
            inR[(size_t)i] = uniform (random);
        }
        for (int e = 0; e < 2; ++e)
        {
            s[e].reverse = block >= kReverseFrom + 8 * e;
            pair[e].update (s[e], g);
            alone[e].update (s[e], g);
            alone[e].process (inL.data(), inR.data(), expected[2 * e].data(), expected[2 * e + 1].data(), kBlock,
                              false);
        }
        DelayVoice::processPair (pair[0], pair[1], inL.data(), inR.data(), out[0].data(), out[1].data(), out[2].data(),
                                 out[3].data(), kBlock, false);
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ (out[c], expected[c]) << "channel " << c << ", block " << block;
    }
}
} // namespace tarrowvoicepair
