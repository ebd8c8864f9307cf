#include "products/trennic/ui/SpectrumModel.h"
#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/GraphGeometry.h"

#include <gtest/gtest.h>

#include <functional>

using corla::ui::SpectrumModel;

namespace
{
constexpr double kRate = 48000.0;

// Sines of the given amplitudes into a FIFO, one tick's worth at a time.
void pushSines (corla::dsp::AnalyserFifo& fifo, std::initializer_list<std::pair<double, float>> sines, int frames,
                int offset = 0)
{
    std::vector<float> l ((size_t)frames);
    for (int i = 0; i < frames; ++i)
        for (const auto& [hz, amp] : sines)
            l[(size_t)i] += amp * (float)std::sin (juce::MathConstants<double>::twoPi * hz * (i + offset) / kRate);
    const float* channels[] = { l.data(), l.data() };
    fifo.push (channels, 2, frames);
}

int loudestPoint (const SpectrumModel::Tap& t)
{
    return (int)(std::max_element (t.smoothed.begin(), t.smoothed.end()) - t.smoothed.begin());
}

int pointFor (double hz)
{
    return (int)std::lround (24.0 * std::log2 (hz / 10.0));
}

// Runs ticks until the smoothing has settled.
void settle (SpectrumModel& m, corla::dsp::AnalyserFifo& post, corla::dsp::AnalyserFifo& pre,
             std::initializer_list<std::pair<double, float>> sines)
{
    for (int tick = 0; tick < 60; ++tick)
    {
        pushSines (post, sines, 768, tick * 768);
        m.tick (post, pre, false);
    }
}
} // namespace

TEST (TrennicSpectrum, ASineThroughTheProcessorPeaksAtItsPointInEveryQuality)
{
    for (int quality = 0; quality < 3; ++quality)
    {
        SCOPED_TRACE (quality);
        CorlaAudioProcessor p;
        auto* q = p.apvts.getParameter ("quality");
        q->setValueNotifyingHost (q->convertTo0to1 ((float)quality));
        p.prepareToPlay (kRate, 512);
        SpectrumModel m (kRate);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, 512);
        int n = 0;
        for (int tick = 0; tick < 40; ++tick)
        {
            for (int b = 0; b < 2; ++b, n += 512)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        block.setSample (
                            c, i,
                            0.5f * (float)std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (n + i) / kRate));
                p.processBlock (block, midi);
            }
            m.tick (p.analyserPostFifo, p.analyserPreFifo, false);
        }
        // Points lie 1/24 octave apart (977 and 1006 Hz either side of 1 kHz); the bin just above 1 kHz is the
        // nearest to the tone, so the peak is drawn within one point of the 1 kHz position.
        for (const auto* tap : { &m.post, &m.pre })
            EXPECT_LE (std::abs (std::log2 (m.frequency (loudestPoint (*tap)) / 1000.0)), 1.0 / 24.0);
        // A sine of amplitude 0.5 (−6 dB) reads about −12 dB through the Hann window's coherent gain.
        EXPECT_NEAR (m.post.smoothed[(size_t)loudestPoint (m.post)], -12.0f, 1.5f);
    }
}

TEST (TrennicSpectrum, TiltTurnsAboutOneKilohertz)
{
    corla::dsp::AnalyserFifo post, pre;
    SpectrumModel flat (kRate), tilted (kRate);
    flat.setTilt (0);
    tilted.setTilt (2); // 4.5 dB/oct
    settle (flat, post, pre, { { 4000.0, 0.1f }, { 250.0, 0.1f } });
    corla::dsp::AnalyserFifo post2, pre2;
    settle (tilted, post2, pre2, { { 4000.0, 0.1f }, { 250.0, 0.1f } });

    const auto at = [] (const SpectrumModel& m, double hz) { return m.post.smoothed[(size_t)pointFor (hz)]; };
    // Each bin is tilted at its own frequency, a few hertz from the tone's.
    EXPECT_NEAR (at (tilted, 4000.0) - at (flat, 4000.0), 9.0f, 0.2f);
    EXPECT_NEAR (at (tilted, 250.0) - at (flat, 250.0), -9.0f, 0.2f);
}

// A point takes the loudest of its bins, from the lowest point the bins
// reach to the highest: a lone sine there stands at its own point, and the
// points beside it stay far below it, at every resolution.
TEST (TrennicSpectrum, EveryPointFromTheLowestToTheHighestTakesItsLoudestBin)
{
    for (const int resolution : { 0, 1, 2 })
        for (const double hz : { 11.71875, 1500.0, 23700.0 })
        {
            SCOPED_TRACE (juce::String (resolution) + " " + juce::String (hz));
            SpectrumModel m (kRate);
            m.setResolution (resolution);
            corla::dsp::AnalyserFifo post, pre;
            settle (m, post, pre, { { hz, 0.5f } });
            const int point = loudestPoint (m.post);
            EXPECT_LE (std::abs (point - pointFor (hz)), 1);
            EXPECT_GT (m.post.smoothed[(size_t)point], m.bottomDb() + 40.0f);
        }
}

TEST (TrennicSpectrum, RangeFloorsFreezeAndResolutionRestart)
{
    SpectrumModel m (kRate);
    const float floors[] = { -54.0f, -84.0f, -114.0f };
    for (int r = 0; r < 3; ++r)
    {
        m.setRange (r);
        EXPECT_FLOAT_EQ (m.bottomDb(), floors[r]);
    }
    EXPECT_EQ (m.fftSize(), 8192);

    corla::dsp::AnalyserFifo post, pre;
    settle (m, post, pre, { { 1000.0, 0.5f } });
    const auto settled = m.post.smoothed;

    // Frozen: the FIFOs still drain but nothing moves.
    pushSines (post, { { 3000.0, 0.9f } }, 8192);
    EXPECT_FALSE (m.tick (post, pre, true));
    EXPECT_EQ (post.available(), 0);
    EXPECT_EQ (m.post.smoothed, settled);

    // A new resolution starts both taps from the floor.
    EXPECT_TRUE (m.setResolution (2));
    EXPECT_EQ (m.fftSize(), 16384);
    for (float v : m.post.smoothed)
        EXPECT_FLOAT_EQ (v, m.bottomDb());
    EXPECT_FALSE (m.post.hasData);

    // Silence: after 24 idle ticks the targets are the floor and the trace falls to it.
    settle (m, post, pre, { { 1000.0, 0.5f } });
    for (int tick = 0; tick < 200; ++tick)
        m.tick (post, pre, false);
    EXPECT_FLOAT_EQ (m.post.smoothed[(size_t)pointFor (1000.0)], m.bottomDb());
}

// Each bin feeds its point through a table made for the size, the rate and
// the tilt: a model changed to them mid-way reads as one that had them from
// the start.
TEST (TrennicSpectrum, AChangedTiltRateOrResolutionReadsAsFromTheStart)
{
    struct Case
    {
        const char* what;
        std::function<void (SpectrumModel&)> change;
    };
    const Case cases[] = {
        { "tilt", [] (SpectrumModel& m) { m.setTilt (3); } },
        { "rate", [] (SpectrumModel& m) { m.setSampleRate (44100.0); } },
        { "resolution", [] (SpectrumModel& m) { m.setResolution (0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SpectrumModel changed (kRate), fresh (kRate);
        corla::dsp::AnalyserFifo post, pre, post2, pre2;
        settle (changed, post, pre, { { 300.0, 0.2f }, { 5000.0, 0.05f } });
        c.change (changed);
        c.change (fresh);
        settle (changed, post, pre, { { 300.0, 0.2f }, { 5000.0, 0.05f } });
        settle (fresh, post2, pre2, { { 300.0, 0.2f }, { 5000.0, 0.05f } });
        for (int p = 0; p < SpectrumModel::numPoints; ++p)
            ASSERT_NEAR (changed.post.smoothed[(size_t)p], fresh.post.smoothed[(size_t)p], 0.05f) << p;
    }
}

// A hidden tap is analysed as a shown one (its trace and peak hold are current
// when it shows again), but only a shown tap's moves ask for a repaint.
TEST (TrennicSpectrum, AHiddenTapKeepsItsTraceButAsksForNoRepaint)
{
    SpectrumModel m (kRate), reference (kRate);
    corla::dsp::AnalyserFifo post, pre, post2, pre2; // nothing reaches the post taps
    m.setTapsShown (true, false);
    const auto step = [&] (double hz, int tick)
    {
        pushSines (pre, { { hz, 0.5f } }, 768, tick * 768);
        pushSines (pre2, { { hz, 0.5f } }, 768, tick * 768);
        return std::make_pair (m.tick (post, pre, false), reference.tick (post2, pre2, false));
    };
    int hiddenMoves = 0, shownMoves = 0;
    for (int tick = 0; tick < 30; ++tick)
    {
        const auto [hidden, shown] = step (tick < 20 ? 1000.0 : 4000.0, tick);
        hiddenMoves += hidden ? 1 : 0;
        shownMoves += shown ? 1 : 0;
    }
    EXPECT_EQ (hiddenMoves, 0);
    EXPECT_GT (shownMoves, 20);
    for (int p = 0; p < SpectrumModel::numPoints; ++p)
    {
        ASSERT_EQ (m.pre.smoothed[(size_t)p], reference.pre.smoothed[(size_t)p]) << p;
        ASSERT_EQ (m.pre.peak[(size_t)p], reference.pre.peak[(size_t)p]) << p;
    }
    m.setTapsShown (true, true);
    EXPECT_TRUE (step (250.0, 30).first);
}

namespace
{
// Noise, one tick's worth, the two channels apart.
void pushNoise (corla::dsp::AnalyserFifo& fifo, juce::Random& random, int frames, float amplitude)
{
    std::vector<float> l ((size_t)frames), r ((size_t)frames);
    for (int i = 0; i < frames; ++i)
    {
        l[(size_t)i] = amplitude * (2.0f * random.nextFloat() - 1.0f);
        r[(size_t)i] = amplitude * (2.0f * random.nextFloat() - 1.0f);
    }
    const float* channels[] = { l.data(), r.data() };
    fifo.push (channels, 2, frames);
}

// The loudest tilted bin power of every point of a tap's ring, found one bin
// at a time; 0 where no bin reaches the point.
std::vector<float> plainPointPowers (const SpectrumModel::Tap& t, int size, double rate, float tiltDb)
{
    corla::ui::SpectrumFft fft ((int)std::log2 (size));
    for (int i = 0; i < size; ++i)
    {
        const float w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float)i / (float)(size - 1));
        const int at = (t.oldest + i) % size;
        fft.real()[i] = w * t.time[0][(size_t)at];
        fft.imag()[i] = w * t.time[1][(size_t)at];
    }
    fft.perform();
    const float *re = fft.real(), *im = fft.imag();
    std::vector<float> power ((size_t)SpectrumModel::numPoints, 0.0f);
    const float scale = 1.0f / ((float)size * (float)size);
    for (int j = 1; j < size / 2; ++j)
    {
        const double fj = j * rate / size;
        if (fj < 10.0 || fj > 30000.0 || fj >= rate * 0.5)
            continue;
        const int p = juce::jlimit (0, SpectrumModel::numPoints - 1, (int)std::lround (24.0 * std::log2 (fj / 10.0)));
        const float gain = (float)std::pow (10.0, tiltDb * (float)std::log2 (fj / 1000.0) / 10.0);
        const float zr = re[j], zi = im[j], cr = re[size - j], ci = -im[size - j];
        const float a = (zr + cr) * (zr + cr) + (zi + ci) * (zi + ci);
        const float b = (zr - cr) * (zr - cr) + (zi - ci) * (zi - ci);
        power[(size_t)p] = std::max (power[(size_t)p], std::max (std::max (a, b) * scale, 1.0e-14f) * gain);
    }
    return power;
}
} // namespace

// Every point a bin reaches stands at 10 log10 of its loudest bin's tilted
// power (or the floor), to the bit, at every resolution, tilt and rate.
TEST (TrennicSpectrum, APointsLevelIsItsLoudestBinToTheBit)
{
    const float tilts[] = { 0.0f, 3.0f, 4.5f, 6.0f };
    struct Case
    {
        int resolution, tilt;
        double rate;
    };
    const Case cases[] = { { 0, 2, 48000.0 }, { 1, 0, 44100.0 }, { 1, 3, 96000.0 }, { 2, 1, 48000.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.resolution) + " " + juce::String (c.tilt) + " " + juce::String (c.rate));
        SpectrumModel m (c.rate);
        m.setResolution (c.resolution);
        m.setTilt (c.tilt);
        corla::dsp::AnalyserFifo post, pre;
        juce::Random random (7);
        for (int tick = 0; tick < 5; ++tick)
        {
            pushNoise (post, random, 1000 + 333 * tick, 0.5f);
            m.tick (post, pre, false);
        }
        const auto power = plainPointPowers (m.post, m.fftSize(), c.rate, tilts[c.tilt]);
        for (int p = 0; p < SpectrumModel::numPoints; ++p)
        {
            ASSERT_EQ (m.post.marks[(size_t)p], power[(size_t)p] > 0.0f) << p;
            if (m.post.marks[(size_t)p])
                ASSERT_EQ (m.post.raw[(size_t)p], std::max (10.0f * std::log10 (power[(size_t)p]), m.bottomDb())) << p;
        }
    }
}

// Taps fed alike share one analysis, and each tap's levels are those it gets
// beside a tap fed otherwise: fed the same, apart by one sample (at the end of
// a tick or inside it, until it has left the rings), or a tick apart.
TEST (TrennicSpectrum, EachTapReadsAsAloneWhateverTheOtherHolds)
{
    struct Case
    {
        const char* what;
        int nudgeAt;   // the pre tap's sample there in the seventh tick differs (-1: none)
        bool preLater; // the pre tap starts a tick later
    };
    const Case cases[] = { { "alike", -1, false },
                           { "one sample apart", 767, false },
                           { "one sample apart inside a tick", 100, false },
                           { "a tick apart", -1, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SpectrumModel both (kRate), postAlone (kRate), preAlone (kRate);
        corla::dsp::AnalyserFifo post, pre, post2, other2, other3, pre3;
        juce::Random random (11), otherNoise (12);
        for (int tick = 0; tick < 24; ++tick)
        {
            constexpr int frames = 768;
            std::vector<float> l ((size_t)frames), r ((size_t)frames), o ((size_t)frames);
            for (int i = 0; i < frames; ++i)
            {
                l[(size_t)i] = random.nextFloat() - 0.5f;
                r[(size_t)i] = random.nextFloat() - 0.5f;
                o[(size_t)i] = otherNoise.nextFloat() - 0.5f;
            }
            const float* channels[] = { l.data(), r.data() };
            const float* others[] = { o.data(), o.data() };
            post.push (channels, 2, frames);
            post2.push (channels, 2, frames);
            other2.push (others, 2, frames);
            other3.push (others, 2, frames);
            if (c.nudgeAt >= 0 && tick == 6)
                l[(size_t)c.nudgeAt] += 1.0e-3f;
            if (!c.preLater || tick > 0)
            {
                pre.push (channels, 2, frames);
                pre3.push (channels, 2, frames);
            }
            both.tick (post, pre, false);
            postAlone.tick (post2, other2, false);
            preAlone.tick (other3, pre3, false);
            ASSERT_EQ (both.post.smoothed, postAlone.post.smoothed) << tick;
            ASSERT_EQ (both.post.peak, postAlone.post.peak) << tick;
            ASSERT_EQ (both.pre.smoothed, preAlone.pre.smoothed) << tick;
            ASSERT_EQ (both.pre.peak, preAlone.pre.peak) << tick;
            ASSERT_EQ (both.pre.raw, preAlone.pre.raw) << tick;
        }
    }
}
