/*
 * Splits one or two channels into six bands by peeling the lowest band off at each crossover and
 * handing the remainder to the next one up. Within one sample the crossovers run in ascending
 * order, and bands already split off take an allpass at each later crossover so that their phase
 * keeps up. prepare() must supply the sample rate before the coefficients fit the stream, and
 * setFrequencies() changes the coefficients that the next split() reads. split() works on local
 * copies of the filter states and writes them back at the end, so successive blocks join without a
 * seam.
 */
#include "products/brisund/dsp/CrossoverNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brisund
{
namespace
{
constexpr float kLowest = 20.0f;
constexpr float kHighest = 20000.0f;
constexpr float kSpacing = 20.0f;
// Stays below 0.5, where the tangent in setFrequencies() would run off to infinity.
constexpr double kNyquistShare = 0.45;
} // namespace

CrossoverNetwork::CrossoverNetwork()
{
    std::copy (std::begin (kCrossoverDefaults), std::end (kCrossoverDefaults), frequencies.begin());
}

CrossoverNetwork::Frequencies CrossoverNetwork::limitFrequencies (const Frequencies& requested, double rate)
{
    Frequencies f{};
    // Written as "not at least" so a NaN request takes the floor.
    float floor = kLowest;
    // The floor rises with each accepted value, so a request that is out of order is pushed up,
    // not sorted: 100 Hz followed by 50 Hz gives 100 and 120.
    for (int i = 0; i < numCrossovers; ++i)
    {
        const float x = requested[(size_t)i];
        f[(size_t)i] = !(x >= floor) ? floor : std::min (x, kHighest);
        floor = f[(size_t)i] + kSpacing;
    }

    // Below about 44.6 kHz the top crossovers would come near Nyquist: they
    // step down from 0.45 x rate, keeping their order and spacing.
    const float top = (float)(rate * kNyquistShare);
    // Runs downward because each ceiling depends on how many crossovers lie above. At 44.1 kHz the
    // top is 19845 Hz, so five requests of 20 kHz end at 19765, 19785, 19805, 19825 and 19845.
    for (int i = numCrossovers - 1; i >= 0; --i)
    {
        const float ceiling = top - kSpacing * (float)(numCrossovers - 1 - i);
        f[(size_t)i] = std::min (f[(size_t)i], ceiling);
        // Only rates below a few hundred hertz get here: stay positive and below Nyquist.
        if (!(f[(size_t)i] > 0.0f))
            f[(size_t)i] = top * (float)(i + 1) / (float)(numCrossovers + 1);
    }
    return f;
}

void CrossoverNetwork::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // A zero g makes setFrequencies() recompute everything. Without this, a new rate with
    // unchanged frequencies would keep the coefficients of the old rate.
    coefficients = {};
    Frequencies defaults{};
    std::copy (std::begin (kCrossoverDefaults), std::end (kCrossoverDefaults), defaults.begin());
    setFrequencies (defaults);
    reset();
}

void CrossoverNetwork::setFrequencies (const Frequencies& requested)
{
    const auto limited = limitFrequencies (requested, sampleRate);
    const bool fresh = coefficients[0].g == 0.0f;
    for (int k = 0; k < numCrossovers; ++k)
    {
        const float f = limited[(size_t)k];
        // Both sides are limited values, so an exact comparison is enough to skip the tangent for
        // a crossover that did not move.
        if (!fresh && f == frequencies[(size_t)k])
            continue;
        // In the arithmetic of JUCE's Linkwitz-Riley filter, so the coefficients are the same floats.
        auto& x = coefficients[(size_t)k];
        const auto r2 = (float)std::sqrt (2.0);
        // At a quarter of the sample rate the tangent is 1, which gives h = 1 / 3.414 = 0.293 and
        // c = 2.414.
        x.g = (float)std::tan (juce::MathConstants<double>::pi * f / sampleRate);
        x.h = (float)(1.0 / (1.0 + r2 * x.g + x.g * x.g));
        x.c = r2 + x.g;
    }
    frequencies = limited;
}

// Clears only the signal memory; frequencies and coefficients stay valid.
void CrossoverNetwork::reset()
{
    for (auto* sections : { &first, &second, &allpassLow, &allpassHigh })
        for (auto& section : *sections)
            section = Section{};
    std::fill (std::begin (lowBands), std::end (lowBands), 0.0f);
    std::fill (std::begin (highBands), std::end (highBands), 0.0f);
}

namespace
{
// Four floats handled as one value, so a single pass through a section filters four signals that
// share a crossover frequency.
typedef float Lanes __attribute__ ((vector_size (16)));
typedef int LaneIndex __attribute__ ((vector_size (16)));

struct State
{
    Lanes s1, s2;
};

inline State load (const CrossoverNetwork::Section& s) noexcept
{
    State v;
    std::memcpy (&v.s1, s.s1, sizeof (Lanes));
    std::memcpy (&v.s2, s.s2, sizeof (Lanes));
    return v;
}

inline void save (CrossoverNetwork::Section& s, const State& v) noexcept
{
    std::memcpy (s.s1, &v.s1, sizeof (Lanes));
    std::memcpy (s.s2, &v.s2, sizeof (Lanes));
}

// One state-variable section: its band-pass and low-pass outputs, the high-pass returned.
inline Lanes section (Lanes x, State& s, float g, float h, float c, Lanes& yB, Lanes& yL) noexcept
{
    // Solves the feedback loop in closed form from the two stored states, so the high-pass needs
    // no extra sample of delay. The band-pass and low-pass then follow from it in that order.
    const Lanes yH = (x - c * s.s1 - s.s2) * h;
    yB = g * yH + s.s1;
    // Adds g * yH a second time, as the trapezoidal integrator requires; yB must already be
    // computed from the old state.
    s.s1 = g * yH + yB;
    yL = g * yB + s.s2;
    s.s2 = g * yB + yL;
    return yH;
}

inline Lanes allpass (Lanes x, State& s, float g, float h, float c) noexcept
{
    Lanes yB, yL;
    const Lanes yH = section (x, s, g, h, c, yB, yL);
    // This combination equals the sum of a fourth-order Linkwitz-Riley low-pass and high-pass at
    // the same frequency, which is why it matches the phase of a split.
    return yL - (float)std::sqrt (2.0) * yB + yH;
}
} // namespace

void CrossoverNetwork::split (const float* const* input, int numChannels, juce::AudioBuffer<float>* bands, int n)
{
    // At least one channel is required, as channels - 1 is used as an index. With one channel both
    // lanes read the same input and write to the same output.
    const int channels = std::min (numChannels, 2);

    State one[numCrossovers], two[numCrossovers], low[numCrossovers], high[numCrossovers];
    for (int k = 0; k < numCrossovers; ++k)
    {
        one[k] = load (first[(size_t)k]);
        two[k] = load (second[(size_t)k]);
        low[k] = load (allpassLow[(size_t)k]);
        high[k] = load (allpassHigh[(size_t)k]);
    }
    Lanes bands01, bands23;
    std::memcpy (&bands01, lowBands, sizeof (Lanes));
    std::memcpy (&bands23, highBands, sizeof (Lanes));

    float* out[numBands][2];
    for (int b = 0; b < numBands; ++b)
        for (int c = 0; c < 2; ++c)
            out[b][c] = bands[b].getWritePointer (std::min (c, channels - 1));

    const float* left = input[0];
    const float* right = input[channels - 1];
    for (int i = 0; i < n; ++i)
    {
        Lanes x = { left[i], right[i], 0.0f, 0.0f };
#pragma GCC unroll 5
        for (int k = 0; k < numCrossovers; ++k)
        {
            const float g = coefficients[(size_t)k].g, h = coefficients[(size_t)k].h, c = coefficients[(size_t)k].c;

            // The allpasses of the bands split off below this crossover.
            if (k >= 1)
                bands01 = allpass (bands01, low[k], g, h, c);
            // Band 2 is split off at k = 2, so its first allpass is at k = 3. Running the allpass
            // before the merge below keeps a band from passing the allpass of its own crossover.
            if (k >= 3)
                bands23 = allpass (bands23, high[k], g, h, c);

            Lanes yB, yL;
            const Lanes yH = section (x, one[k], g, h, c, yB, yL);
            // Indices 4 and 5 pick lanes 0 and 1 of the second vector, so the result holds low
            // left, low right, high left, high right.
            const Lanes into = __builtin_shuffle (yL, yH, LaneIndex{ 0, 1, 4, 5 });
            Lanes yB2, yL2;
            const Lanes yH2 = section (into, two[k], g, h, c, yB2, yL2);
            // Low-pass: the second section's low-pass of the first's low-pass; high-pass: its high-pass of the
            // first's high-pass.
            const Lanes bandK = yL2;
            // The high-passed pair becomes the input of the next crossover; only lanes 0 and 1 of
            // it are used there.
            x = __builtin_shuffle (yH2, LaneIndex{ 2, 3, 2, 3 });
            // Each merge replaces one pair of lanes and keeps the other. At k = 1, for instance,
            // band 0 stays in lanes 0 and 1 while band 1 overwrites the old values in lanes 2 and
            // 3.
            if (k == 0)
                bands01 = __builtin_shuffle (bands01, bandK, LaneIndex{ 4, 5, 2, 3 });
            else if (k == 1)
                bands01 = __builtin_shuffle (bands01, bandK, LaneIndex{ 0, 1, 4, 5 });
            else if (k == 2)
                bands23 = __builtin_shuffle (bands23, bandK, LaneIndex{ 4, 5, 2, 3 });
            else if (k == 3)
                bands23 = __builtin_shuffle (bands23, bandK, LaneIndex{ 0, 1, 4, 5 });
            else
            {
                // Band 4 lies below the last crossover and has no later one to match, so it goes
                // straight to the output.
                out[4][0][i] = bandK[0];
                out[4][1][i] = bandK[1];
            }
        }
        out[0][0][i] = bands01[0];
        out[0][1][i] = bands01[1];
        out[1][0][i] = bands01[2];
        out[1][1][i] = bands01[3];
        out[2][0][i] = bands23[0];
        out[2][1][i] = bands23[1];
        out[3][0][i] = bands23[2];
        out[3][1][i] = bands23[3];
        // What remains above the last crossover is the top band.
        out[5][0][i] = x[0];
        out[5][1][i] = x[1];
    }

    for (int k = 0; k < numCrossovers; ++k)
    {
        save (first[(size_t)k], one[k]);
        save (second[(size_t)k], two[k]);
        save (allpassLow[(size_t)k], low[k]);
        save (allpassHigh[(size_t)k], high[k]);
    }
    std::memcpy (lowBands, &bands01, sizeof (Lanes));
    std::memcpy (highBands, &bands23, sizeof (Lanes));
}
} // namespace brisund
