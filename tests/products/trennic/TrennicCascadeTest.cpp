// Bands run as one cascade give the bits of the same bands run one pair of
// slots at a time: fixed, gliding, resting and multi-section bands, chunks
// cut at different places, and a band at rest on one channel only (which
// stays out of the cascade). Detectors run side by side give the bits of
// each run alone.

#include "products/trennic/dsp/BandDetector.h"
#include "products/trennic/dsp/BandFilter.h"
#include "products/trennic/dsp/BandSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

using corla::dsp::BandFilter;

namespace
{
// Every call in these tests stays inside one chunk of this length: position + n reaches at most
// 32.
constexpr int kChunk = 32;
constexpr double kRate = 96000.0;

struct Design
{
    int shape;
    double frequency;
    float gainDb;
    float q;
    int slope;
};

// One left and one right filter per band. Two banks given the same designs and the same input
// differ only in the way they are run, so a differing bit must come from there.
struct Bank
{
    std::vector<std::array<BandFilter, 2>> bands;

    explicit Bank (size_t n) : bands (n)
    {
        for (auto& b : bands)
            for (auto& f : b)
                f.prepare (kRate);
    }

    // Both channels get the same design, so the two filters of a band can differ in state only
    // through the signal each has been fed.
    void design (size_t band, const Design& d, bool mayInterpolate)
    {
        for (auto& f : bands[band])
            f.update (d.shape, d.frequency, d.gainDb, d.q, d.slope, mayInterpolate);
    }
};

// Band after band through processPair.
void runPairs (Bank& bank, float* x, float* y, int n, int position)
{
    // The reference order: each pair rewrites x and y in place, and the next band takes that
    // result as its input.
    for (auto& b : bank.bands)
        BandFilter::processPair (b[0], b[1], x, y, n, 1.0f, 1.0f, position, kChunk);
}

// Joined bands through the cascade, the others through processPair between them; returns how many joined.
int runCascade (Bank& bank, float* x, float* y, int n, int position)
{
    // Left and right filters of the bands waiting to run together, in band order. They point into
    // bank.bands, which therefore must not be resized while they are held.
    std::vector<BandFilter*> firsts, seconds;
    int joinedInAll = 0;
    // Runs the waiting bands and empties both lists. With nothing waiting it makes no call, as
    // when the first band does not join or two such bands follow each other.
    const auto flush = [&]
    {
        if (!firsts.empty())
            BandFilter::processCascade (firsts.data(), seconds.data(), (int)firsts.size(), x, y, n, position, kChunk);
        joinedInAll += (int)firsts.size();
        firsts.clear();
        seconds.clear();
    };
    for (auto& b : bank.bands)
    {
        // Asked again for every call, since a band can join in one chunk and stay out in another.
        // The bands collected so far have not run yet at this point.
        if (BandFilter::joinsCascade (b[0], b[1], position))
        {
            firsts.push_back (&b[0]);
            seconds.push_back (&b[1]);
            continue;
        }
        // The waiting bands come before this one, so they have to run first; otherwise the signal
        // would pass the bands in another order than in runPairs.
        flush();
        BandFilter::processPair (b[0], b[1], x, y, n, 1.0f, 1.0f, position, kChunk);
    }
    // Bands collected after the last one that stayed out are still waiting here and would
    // otherwise never touch the signal.
    flush();
    return joinedInAll;
}

// Compares the bytes, not the values: 0.0f and -0.0f count as different. The sizes are checked
// first so that memcmp cannot read past the shorter vector.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

TEST (TrennicCascade, GivesTheBitsOfBandsRunOneByOne)
{
    using namespace corla::dsp;
    // Bell, steep high pass, shelf gliding with its dynamics, a flat bell (at rest), a band that goes flat
    // after the left channel fed it (at rest on the silent right only), a steep low pass.
    const std::vector<Design> designs = {
        { bell, 180.0, 5.0f, 0.9f, 0 },  { highPass, 40.0, 0.0f, 0.707f, 3 }, { lowShelf, 300.0, -4.0f, 0.707f, 0 },
        { bell, 2500.0, 0.0f, 1.2f, 0 }, { bell, 6000.0, 3.0f, 0.8f, 0 },     { lowPass, 18000.0, 0.0f, 0.707f, 4 },
    };
    const size_t gliding = 2, goesFlat = 4;
    const int cutsAt[] = { 0, 1, 7, 31 }; // where a chunk is cut into two calls (0: one call)

    for (const int cut : cutsAt)
    {
        // New banks for each cut, so no filter state carries over from the previous one.
        Bank pairs (designs.size()), cascade (designs.size());
        for (size_t b = 0; b < designs.size(); ++b)
        {
            pairs.design (b, designs[b], false);
            cascade.design (b, designs[b], false);
        }

        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::vector<float> x (kChunk), y (kChunk), x2, y2;
        int joinedInAll = 0;
        bool oneSidedRestSeen = false;
        for (int chunk = 0; chunk < 64; ++chunk)
        {
            auto glide = designs[gliding];
            // chunk % 9 runs from 0 to 8: the gain climbs from -4 to -2 dB in quarter steps and
            // drops back to -4 at chunk 9.
            glide.gainDb = -4.0f + 0.25f * (float)(chunk % 9);
            pairs.design (gliding, glide, true);
            cascade.design (gliding, glide, true);
            if (chunk == 8)
            {
                auto flat = designs[goesFlat];
                flat.gainDb = 0.0f;
                pairs.design (goesFlat, flat, false);
                cascade.design (goesFlat, flat, false);
            }

            for (int i = 0; i < kChunk; ++i)
            {
                x[(size_t)i] = noise (random);
                // The right channel stays silent through chunk 15, so the band turned flat at
                // chunk 8 has a past signal on the left only.
                y[(size_t)i] = chunk < 16 ? 0.0f : 0.5f * noise (random);
            }
            x2 = x;
            y2 = y;
            int position = 0;
            // A cut at 7 gives calls of 7 and 25 samples at positions 0 and 7; a cut at 0 gives
            // one call of 32 and an empty one that is skipped.
            for (const int n : { cut == 0 ? kChunk : cut, cut == 0 ? 0 : kChunk - cut })
            {
                if (n == 0)
                    continue;
                runPairs (pairs, x.data() + position, y.data() + position, n, position);
                const int joined = runCascade (cascade, x2.data() + position, y2.data() + position, n, position);
                joinedInAll += joined;
                // Chunks 9 to 15 lie after the band went flat and before the right channel gets
                // any signal. Fewer joined than there are bands means that at least one stayed
                // out.
                if (chunk > 8 && chunk < 16 && joined < (int)designs.size())
                    oneSidedRestSeen = true;
                position += n;
            }
            ASSERT_TRUE (sameBits (x, x2)) << "left, chunk " << chunk << ", cut at " << cut;
            ASSERT_TRUE (sameBits (y, y2)) << "right, chunk " << chunk << ", cut at " << cut;
        }
        // If no band ever joined, both banks would run through processPair and the bits would
        // match without the cascade having been tried.
        EXPECT_GT (joinedInAll, 0);
        EXPECT_TRUE (oneSidedRestSeen) << "the band at rest on the right only should have stayed out";
    }
}

TEST (TrennicCascade, DetectorsSideBySideGiveTheBitsOfEachAlone)
{
    using namespace corla::dsp;
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int n = 1; n <= 7; ++n)
    {
        std::vector<BandDetector> alone ((size_t)n), together ((size_t)n);
        std::vector<std::vector<float>> inputs ((size_t)n, std::vector<float> (kChunk));
        for (int k = 0; k < n; ++k)
            for (auto* d : { &alone[(size_t)k], &together[(size_t)k] })
            {
                d->prepare (kRate);
                // Times and region differ from detector to detector, so results mixed up between
                // neighbours would show: k = 0 gets times of 1 and 20, k = 6 gets 19 and 260.
                d->setTimes (1.0f + 3.0f * (float)k, 20.0f + 40.0f * (float)k);
                d->setRegion (k % 3, 200.0f * (float)(k + 1), 0.7f + 0.3f * (float)k);
            }
        std::vector<BandDetector*> pointers;
        std::vector<const float*> sources;
        for (int k = 0; k < n; ++k)
        {
            pointers.push_back (&together[(size_t)k]);
            // These pointers stay valid for all chunks because the inputs are refilled in place
            // and never resized.
            sources.push_back (inputs[(size_t)k].data());
        }
        for (int chunk = 0; chunk < 40; ++chunk)
        {
            // Each detector gets silence every fifth chunk, at staggered times: detectors 0 and 5
            // in chunk 0, detectors 1 and 6 in chunk 4. Sounding and silent inputs thus run side
            // by side.
            for (int k = 0; k < n; ++k)
                for (auto& v : inputs[(size_t)k])
                    v = (chunk + k) % 5 == 0 ? 0.0f : noise (random) * (float)(k + 1) * 0.2f;
            for (int k = 0; k < n; ++k)
                alone[(size_t)k].run (inputs[(size_t)k].data(), kChunk);
            BandDetector::runSideBySide (pointers.data(), sources.data(), n, kChunk);
            for (int k = 0; k < n; ++k)
            {
                // Read after every chunk, so a difference is reported where it first appears.
                const float a = alone[(size_t)k].levelDb(), b = together[(size_t)k].levelDb();
                ASSERT_EQ (std::memcmp (&a, &b, sizeof (float)), 0)
                    << "detector " << k << " of " << n << ", chunk " << chunk << ": " << a << " against " << b;
            }
        }
    }
}
} // namespace
