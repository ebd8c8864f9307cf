/*
 * Runs processors in pairs on the same repeatable noise and compares their outputs sample by
 * sample. In the solo and gain tests one processor supplies the signal without the effect, and the
 * expected filter or gain is worked out here and applied to it. In the mono test a stereo
 * processor with two equal channels is the model instead. The expected filters and ramps carry
 * their state from block to block, so both processors must get the same `start` values, once each
 * and in sequence.
 */
#include "ReferenceFilters.h"
#include "TrennicTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

// What the block process does after the engine: the solo filter, the output
// and automatic-gain ramps, and a mono host layout.

using namespace trennic::test;
using corla::BandMember;
using corla::Param;
namespace ref = trennic::reference;

namespace
{
constexpr int kBlock = 256;

// Hashes channel and index, so a sample's value depends on nothing else and any block can be
// generated again. The unsigned products wrap by definition. The low 24 bits fit a float exactly
// and divide to 0 up to just under 1, which gives -0.25 up to just under 0.25: low bits of
// 0x800000 give 0.5 * (0.5 - 0.5) = 0.
float noiseAt (int channel, int i)
{
    auto h = (uint32_t)i * 747796405u + (uint32_t)channel * 2891336453u + 12345u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return 0.5f * ((float)(h & 0xffffff) / (float)0x1000000 - 0.5f);
}

// Settings go in before prepareToPlay, so preparation already sees them. `setUp` runs after the
// quality is set and may override it; an empty function is skipped.
std::unique_ptr<CorlaAudioProcessor> prepared (const std::function<void (CorlaAudioProcessor&)>& setUp = {})
{
    auto p = std::make_unique<CorlaAudioProcessor>();
    setParam (*p, Param::quality, 0.0f);
    if (setUp)
        setUp (*p);
    p->prepareToPlay (kRate, kBlock);
    return p;
}

// One block of the test noise from sample `start`, through a processor.
juce::AudioBuffer<float> block (CorlaAudioProcessor& p, int start, int channels = 2, int length = kBlock)
{
    juce::AudioBuffer<float> b (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            b.setSample (c, i, noiseAt (c, start + i));
    juce::MidiBuffer midi;
    // processBlock works in place, so the buffer returned holds the output and no longer the
    // noise.
    p.processBlock (b, midi);
    return b;
}
} // namespace

// Listening to a band: the solo filter glides 15 % per grid cell toward the
// band's frequency and Q, takes its shape (low shelf and low pass: Q 0.707 low
// pass; high shelf and high pass: high pass; else a band pass at Q >= 1), runs
// twice in series and fades in and out by 0.03 per cell.
TEST (TrennicSolo, ShapeGlideAndFade)
{
    struct Case
    {
        const char* what;
        int shape;
        float frequency, q;
    };
    // The second row keeps a Q of 0.6, which is inside the glide's range of 0.5 to 12 but below
    // the band pass's floor of 1, so it tells the two limits apart.
    const Case cases[] = { { "bell: band pass", corla::bell, 3000.0f, 4.0f },
                           { "bell, narrow Q held at 1", corla::bell, 600.0f, 0.6f },
                           { "low shelf: low pass", corla::lowShelf, 400.0f, 0.707f },
                           { "high pass: high pass", corla::highPass, 5000.0f, 0.707f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto setUp = [&c] (CorlaAudioProcessor& p)
        {
            setBand (p, 3, BandMember::type, (float)c.shape);
            setBand (p, 3, BandMember::freq, c.frequency);
            setBand (p, 3, BandMember::q, c.q);
        };
        // Both have the same band settings, and only `listening` is ever told to solo. The output
        // of `plain` is therefore what goes into the solo filter.
        auto listening = prepared (setUp), plain = prepared (setUp);

        int start = 0;
        for (int b = 0; b < 8; ++b, start += kBlock)
            block (*listening, start), block (*plain, start); // past the output's fade-in

        // The glide's starting point, the same for every case. Toward 3000 Hz the frequency goes
        // 1000, 1300, 1555 and so on, each step covering 15 % of what is left.
        float frequency = 1000.0f, q = 2.0f, fade = 0.0f;
        // Two channels with two sections each. They live outside the block loop because the
        // filters' memory has to run on across cells and blocks.
        std::array<std::array<ref::Biquad, 2>, 2> sections{};
        double worst = 0.0;
        for (int b = 0; b < 25; ++b, start += kBlock)
        {
            // 15 blocks of listening, then 10 without, so that the fade-out is compared as well as
            // the fade-in.
            const bool listen = b < 15;
            listening->soloBand.store (listen ? 3 : -1);
            const auto got = block (*listening, start);
            const auto dry = block (*plain, start);

            constexpr int cell = CorlaAudioProcessor::controlGrid;
            // The grid must divide kBlock evenly, or the last cell would read past the end of the
            // block.
            for (int from = 0; from < kBlock; from += cell)
            {
                // The fade moves before the cell is rendered, so the first cell already mixes in 3
                // %. It reaches 1 at the 34th step, where the clamp cuts 1.02 back.
                fade = std::clamp (fade + (listen ? 0.03f : -0.03f), 0.0f, 1.0f);
                // Frequency and Q move only while listening. During the fade-out the filter keeps
                // its last design, and the blend alone takes it away.
                if (listen)
                {
                    frequency += (std::clamp (c.frequency, 20.0f, 0.45f * (float)kRate) - frequency) * 0.15f;
                    // The Q glides to its own target even below 1, and only the band-pass design
                    // raises it. With a target of 0.6 it goes 2, 1.79, 1.6115 and on below 1,
                    // while the design stops at 1.
                    q += (std::clamp (c.q, 0.5f, 12.0f) - q) * 0.15f;
                }
                const auto design = c.shape == corla::lowShelf || c.shape == corla::lowPass
                                        ? ref::lowPass707 (frequency, kRate)
                                    : c.shape == corla::highShelf || c.shape == corla::highPass
                                        ? ref::highPass707 (frequency, kRate)
                                        : ref::bandPass (frequency, std::max (q, 1.0f), kRate);
                for (int ch = 0; ch < 2; ++ch)
                {
                    for (auto& s : sections[(size_t)ch])
                        s.set (design);
                    for (int i = from; i < from + cell; ++i)
                    {
                        const float x = dry.getSample (ch, i);
                        // The first section's output feeds the second, which doubles the filter's
                        // slope in decibels. The line below blends dry and filtered with one fade
                        // value for the whole cell.
                        const float y = sections[(size_t)ch][1].process (sections[(size_t)ch][0].process (x));
                        worst = std::max (worst, (double)std::abs (got.getSample (ch, i) - (x + (y - x) * fade)));
                    }
                }
            }
        }
        // Exact equality holds because the clamp returns 0 itself once the steps go below it. It
        // also shows that the run was long enough to cover the whole fade-out.
        EXPECT_EQ (fade, 0.0f);
        EXPECT_LT (worst, 2.0e-5);
    }
}

// The output gain follows a change by a 20 ms linear ramp; the automatic gain
// by 50 ms linear ramps toward the engine's estimate as it stands at each grid
// point (the test's blocks are the grid's cells).
TEST (TrennicOutputStage, OutputAndAutomaticGainRamps)
{
    {
        SCOPED_TRACE ("output");
        auto changed = prepared(), steady = prepared();
        int start = 0;
        // The eight blocks before the change let both processors get past their start, so that
        // afterwards they differ by the output gain alone.
        for (int b = 0; b < 8; ++b, start += kBlock)
            block (*changed, start), block (*steady, start);
        setParam (*changed, Param::output, 6.0f);
        juce::LinearSmoothedValue<float> ramp;
        ramp.reset (kRate, 0.02); // floor(0.02 x rate) = 960 steps
        ramp.setCurrentAndTargetValue (1.0f);
        // 6 dB is a factor of about 1.995, so each of the 960 steps adds about 0.00104.
        ramp.setTargetValue (std::pow (10.0f, 6.0f / 20.0f));
        for (int b = 0; b < 8; ++b, start += kBlock)
        {
            const auto a = block (*changed, start), d = block (*steady, start);
            // getNextValue steps before it returns, so the first sample after the change already
            // carries one step. The ramp must be read exactly once per sample; it ends in the
            // fourth block, as 960 / 256 = 3.75.
            for (int i = 0; i < kBlock; ++i)
                ASSERT_NEAR (a.getSample (0, i), d.getSample (0, i) * ramp.getNextValue(), 2.0e-6f) << b << ":" << i;
        }
        EXPECT_FALSE (ramp.isSmoothing());
    }
    {
        SCOPED_TRACE ("automatic gain");
        const auto shelf = [] (CorlaAudioProcessor& p)
        {
            // The band's type is left at the processor's default. A low shelf of 6 dB over half of
            // the logarithmic span averages 3 dB, hence the -3 dB expected at the end.
            setBand (p, 0, BandMember::freq, 632.46f); // half the 20 Hz .. 20 kHz span above 20 Hz
            setBand (p, 0, BandMember::gain, 6.0f);
        };
        auto automatic = prepared ([&] (CorlaAudioProcessor& p) { shelf (p), setParam (p, Param::autoGain, 1.0f); });
        auto manual = prepared (shelf);
        juce::LinearSmoothedValue<float> ramp;
        ramp.reset (kRate, 0.05);
        ramp.setCurrentAndTargetValue (1.0f);
        double worst = 0.0;
        constexpr int cell = CorlaAudioProcessor::controlGrid;
        for (int b = 0, start = 0; b < 6000; ++b, start += cell)
        {
            // Read before the block is processed, because the processor aims at the estimate as it
            // stands when the cell begins; reading it afterwards would put the model one cell
            // ahead. Each new target starts the 50 ms ramp afresh from the current value.
            ramp.setTargetValue (std::pow (10.0f, automatic->engine.getAutoGainDb() / 20.0f));
            const auto a = block (*automatic, start, 2, cell), m = block (*manual, start, 2, cell);
            for (int i = 0; i < cell; ++i)
            {
                // Drawn for every sample, including those not compared, so that the ramp stays in
                // step with the processor.
                const float g = ramp.getNextValue();
                if (b >= 32) // past the output's fade-in
                    worst = std::max (worst, (double)std::abs (a.getSample (1, i) - m.getSample (1, i) * g));
            }
        }
        EXPECT_LT (worst, 2.0e-6);
        EXPECT_NEAR (automatic->engine.getAutoGainDb(), -3.0f, 0.01f);
        EXPECT_NEAR (ramp.getCurrentValue(), std::pow (10.0f, -3.0f / 20.0f), 1.0e-4f);
    }
}

// In a mono layout every band filters the one channel, whatever its
// placement, and the analyser receives that channel on both sides.
TEST (TrennicOutputStage, AMonoLayoutFiltersEveryPlacementOnItsChannel)
{
    const auto bands = [] (CorlaAudioProcessor& p, bool placed)
    {
        const struct
        {
            int placement;
            float frequency, gain;
        } list[] = { { corla::left, 100.0f, 6.0f },
                     { corla::right, 500.0f, -6.0f },
                     { corla::mid, 2500.0f, 4.0f },
                     { corla::side, 8000.0f, -3.0f } };
        for (int b = 1; b <= 4; ++b)
        {
            const auto& e = list[b - 1];
            // The mono processor gets the four placements and its stereo model gets plain stereo
            // for the same bands, so equal outputs mean that no placement left a band out or
            // halved it.
            setBand (p, b, BandMember::channel, placed ? (float)e.placement : (float)corla::stereo);
            setBand (p, b, BandMember::freq, e.frequency);
            setBand (p, b, BandMember::gain, e.gain);
            setBand (p, b, BandMember::q, 1.5f);
        }
    };
    // Built by hand and not by `prepared`, since the layout has to be set before prepareToPlay.
    // The second input bus is disabled.
    auto mono = std::make_unique<CorlaAudioProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (mono->setBusesLayout (layout));
    setParam (*mono, Param::quality, 0.0f);
    bands (*mono, true);
    mono->prepareToPlay (kRate, kBlock);
    auto stereo = prepared ([&] (CorlaAudioProcessor& p) { bands (p, false); });

    double worst = 0.0, changed = 0.0;
    for (int b = 0, start = 0; b < 40; ++b, start += kBlock)
    {
        juce::AudioBuffer<float> one (1, kBlock), two (2, kBlock);
        for (int i = 0; i < kBlock; ++i)
        {
            one.setSample (0, i, noiseAt (0, start + i));
            two.setSample (0, i, noiseAt (0, start + i));
            two.setSample (1, i, noiseAt (0, start + i));
        }
        juce::MidiBuffer midi;
        mono->processBlock (one, midi);
        stereo->processBlock (two, midi);
        for (int i = 0; i < kBlock; ++i)
        {
            worst = std::max (worst, (double)std::abs (one.getSample (0, i) - two.getSample (0, i)));
            // Measures how far the output moves from the input. Without it, two processors that
            // passed the noise through untouched would agree perfectly.
            changed = std::max (changed, (double)std::abs (one.getSample (0, i) - noiseAt (0, start + i)));
        }
    }
    EXPECT_LT (worst, 1.0e-6);
    EXPECT_GT (changed, 0.01);

    std::vector<corla::dsp::AnalyserFifo::Frame> frames (4096);
    for (auto* fifo : { &mono->analyserPreFifo, &mono->analyserPostFifo })
    {
        const int n = fifo->pop (frames.data(), (int)frames.size());
        // Makes sure that there are enough frames for the comparison to mean something. Left and
        // right must then match exactly, before and after the filters.
        ASSERT_GT (n, 1000);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (frames[(size_t)i].left, frames[(size_t)i].right) << i;
    }
}
