/*
 * Turns voice and spectrum data into what the lens shows, keeping nothing between calls but a
 * table of band centres built once. summarise yields the sorted, distinct notes that chordText
 * relies on to find the bass. Transform magnitudes go through bandLevels and then smoothBands to
 * become the drawn curve.
 */
#include "products/vesk/ui/glass/LensAnalysis.h"

#include "products/vesk/engine/EngineState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace vesk::ui::glass::lens
{
namespace
{
const char* const kPitchNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Compares sets of pitch classes as 12-bit masks, so the match must be exact: root 9 with "m" sets
// bits 9, 0 and 4, and one extra class makes it fail. Returns -1 when no shape fits.
int matchShape (int root, unsigned pitchSet)
{
    for (int i = 0; i < (int)std::size (kChordShapes); ++i)
    {
        unsigned shape = 0;
        for (int k = 0; k < kChordShapes[i].count; ++k)
            shape |= 1u << ((root + kChordShapes[i].intervals[k]) % 12);
        if (shape == pitchSet)
            return i;
    }
    return -1;
}

juce::String noteName (int note)
{
    return juce::MidiMessage::getMidiNoteName (note, true, true, 4);
}
} // namespace

juce::String chordText (const std::vector<int>& notes)
{
    if (notes.empty())
        return {};
    if (notes.size() == 1)
        return noteName (notes[0]);
    if (notes.size() == 2)
        return noteName (notes[0]) + juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) + noteName (notes[1]);

    unsigned set = 0;
    for (const int n : notes)
        set |= 1u << (n % 12);
    const int bass = notes.front() % 12;
    // The bass is tried as root first because some sets have two names: C E G A is "C6" over C but
    // "Am7" over A. Only then are other roots tried, so E G C becomes "C/E".
    if (const int shape = matchShape (bass, set); shape >= 0)
        return juce::String (kPitchNames[bass]) + kChordShapes[shape].suffix;
    for (int root = 0; root < 12; ++root)
        if (root != bass && (set & (1u << root)) != 0)
            if (const int shape = matchShape (root, set); shape >= 0)
                return juce::String (kPitchNames[root]) + kChordShapes[shape].suffix + "/" + kPitchNames[bass];
    return noteName (notes.front());
}

Voices summarise (const VoiceSnapshotFrame& frame)
{
    Voices v;
    for (const auto& e : frame.entries)
    {
        // Written as a negated comparison so that a NaN level is skipped too.
        if (!e.sounding || !(e.level >= 0.02f))
            continue;
        // The first sounding voice sets the pitch outright; compared with the default of 0 it
        // would never be taken.
        if (!v.sounding || e.shownPitch < v.lowestPitch)
            v.lowestPitch = e.shownPitch;
        v.sounding = true;
        if (v.notes.size() < 16 && std::find (v.notes.begin(), v.notes.end(), (int)e.note) == v.notes.end())
            v.notes.push_back ((int)e.note);
    }
    std::sort (v.notes.begin(), v.notes.end());
    return v;
}

const std::array<double, kBands>& bandCentres()
{
    static const auto centres = []
    {
        std::array<double, kBands> f{};
        for (int k = 0; k < kBands; ++k)
            f[(size_t)k] = (double)(float)(30.0 * std::pow (600.0, (double)k / (kBands - 1)));
        return f;
    }();
    return centres;
}

void bandLevels (const float* magnitudes, double sampleRate, float* levels)
{
    const auto& f = bandCentres();
    const double binWidth = sampleRate / kFftSize;
    for (int k = 0; k < kBands; ++k)
    {
        // Band edges are the geometric means of neighbouring centres. At 48 kHz a bin is 23.4 Hz
        // wide, so band 0 covers bins 1 to 2; bin 0, the constant offset, is left out.
        const double lower = k == 0 ? f[0] : std::sqrt (f[(size_t)k] * f[(size_t)k - 1]);
        const double upper = k == kBands - 1 ? f[(size_t)k] : std::sqrt (f[(size_t)k] * f[(size_t)k + 1]);
        const int lo = juce::jlimit (1, 1023, (int)std::floor (lower / binWidth));
        int hi = juce::jmin ((int)std::ceil (upper / binWidth), 1023);
        if (hi < lo)
            hi = lo;
        float g = 0.0f;
        for (int b = lo; b <= hi; ++b)
            g = juce::jmax (g, magnitudes[b]);
        // A full-scale sine under a 2048-point Hann window peaks near 2048 / 4 = 512, which reads
        // as 0 dB. The tilt is added after the floor, so low bands can fall below -90.
        const float level = g > 0.0f ? juce::jmax (20.0f * std::log10 (g / 512.0f), -90.0f) : -90.0f;
        levels[k] = level + 3.0f * (float)std::log2 (f[(size_t)k] / 1000.0);
    }
}

void smoothBands (const float* levels, float* smoothed)
{
    constexpr float weights[] = { 1, 2, 3, 4, 3, 2, 1 };
    for (int k = 0; k < kBands; ++k)
    {
        float sum = 0.0f;
        for (int j = -3; j <= 3; ++j)
            sum += weights[j + 3] * levels[juce::jlimit (0, kBands - 1, k + j)];
        // The weights add up to 16, so a level equal across bands is unchanged.
        smoothed[k] = sum / 16.0f;
    }
}

float labelTarget (bool hasText, float silenceMs, float opacity)
{
    if (hasText)
        return 1.0f;
    // Returning the current opacity as the target freezes the label where it is.
    return silenceMs < 500.0f ? opacity : 0.0f;
}
} // namespace vesk::ui::glass::lens
