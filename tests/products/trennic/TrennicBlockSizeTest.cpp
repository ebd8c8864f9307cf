// The processor takes its settings on a fixed grid, so the host's block size
// changes nothing: bands (glides, a slope change, a band fading in, a side
// band), the mono maker, the solo filter, output and automatic gain at every
// quality, a quality switch, the bypass and stretches without solo or
// automatic gain, steady and then changed at one sample, in blocks of 1 to
// 4096 samples, give the same bits.

#include "TrennicTestHelpers.h"
#include "tests/support/HostBlocks.h"
#include "tests/support/ReferenceMatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using corla::BandMember;
using corla::Param;
using trennic::test::setBand;
using trennic::test::setParam;

struct BlockSizeCase
{
    const char* name;
    std::function<void (CorlaAudioProcessor&)> before, after;
};

void trennicBlockSizeBefore (CorlaAudioProcessor& p)
{
    setBand (p, 0, BandMember::gain, 4.0f);
    setBand (p, 1, BandMember::gain, -6.0f);
    setBand (p, 2, BandMember::gain, 9.0f);
    setBand (p, 2, BandMember::q, 3.0f);
    setBand (p, 3, BandMember::channel, (float)corla::side);
    setBand (p, 3, BandMember::gain, -5.0f);
    setBand (p, 6, BandMember::active, 1.0f);
    setBand (p, 6, BandMember::type, (float)corla::highPass);
    setBand (p, 6, BandMember::freq, 60.0f);
    setParam (p, Param::monoOn, 1.0f);
    setParam (p, Param::autoGain, 1.0f);
    setParam (p, Param::output, -2.0f);
}

// The bands' and gains' change alone.
void trennicBlockSizeBandsAfter (CorlaAudioProcessor& p)
{
    setBand (p, 1, BandMember::freq, 400.0f);
    setBand (p, 2, BandMember::gain, -12.0f);
    setBand (p, 4, BandMember::type, (float)corla::lowShelf);
    setBand (p, 6, BandMember::slope, 3.0f);
    setBand (p, 7, BandMember::active, 1.0f);
    setBand (p, 7, BandMember::gain, 6.0f);
    setParam (p, Param::monoFreq, 300.0f);
    setParam (p, Param::output, 5.0f);
    setParam (p, Param::propQ, 1.0f);
}

void trennicBlockSizeAfter (CorlaAudioProcessor& p)
{
    trennicBlockSizeBandsAfter (p);
    p.soloBand.store (2);
}

TEST (TrennicBlockSize, SameOutputWhateverTheHostBlockSize)
{
    const double rate = 44100.0;
    const int total = 12000, changeAt = 5003;
    const auto input = talvane::test::referenceSignal (talvane::test::ReferenceSignal::noise, rate, total);

    const auto quality = [] (float q)
    {
        return [q] (CorlaAudioProcessor& p)
        {
            trennicBlockSizeBefore (p);
            setParam (p, Param::quality, q);
        };
    };
    const BlockSizeCase cases[] = {
        { "zero latency", quality (0.0f), trennicBlockSizeAfter },
        { "2x", quality (1.0f), trennicBlockSizeAfter },
        { "4x", quality (2.0f), trennicBlockSizeAfter },
        { "quality switch", quality (0.0f),
          [] (CorlaAudioProcessor& p)
          {
              trennicBlockSizeAfter (p);
              setParam (p, Param::quality, 2.0f);
          } },
        { "bypass", quality (1.0f), [] (CorlaAudioProcessor& p) { setParam (p, Param::bypass, 1.0f); } },
        // Steady cells are run through in one part.
        { "no solo or automatic gain",
          [] (CorlaAudioProcessor& p)
          {
              trennicBlockSizeBefore (p);
              setParam (p, Param::autoGain, 0.0f);
              setParam (p, Param::quality, 1.0f);
          },
          trennicBlockSizeBandsAfter },
    };

    for (const auto& c : cases)
    {
        const auto render = [&] (int blockSize)
        {
            auto p = std::make_unique<CorlaAudioProcessor>();
            c.before (*p);
            p->setRateAndBufferSizeDetails (rate, blockSize);
            p->prepareToPlay (rate, blockSize);
            auto out = input;
            talvane::test::forEachHostBlock (total, blockSize, changeAt,
                                             [&] (int start, int n)
                                             {
                                                 if (start == changeAt)
                                                     c.after (*p);
                                                 float* channels[2] = { out[0].data() + start, out[1].data() + start };
                                                 juce::AudioBuffer<float> block (channels, 2, n);
                                                 juce::MidiBuffer midi;
                                                 p->processBlock (block, midi);
                                             });
            return out;
        };

        const auto expected = render (1);
        for (const int blockSize : talvane::test::kHostBlockSizes)
            EXPECT_TRUE (talvane::test::sameSamples (expected, render (blockSize)))
                << c.name << ", " << blockSize << "-sample blocks";
    }
}
} // namespace
