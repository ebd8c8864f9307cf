/*
 * Holds the recipes for the built-in wavetables and turns a name into a finished table. Small
 * generator functions capture their parameters in a lambda that fills one frame at a time. The
 * list of recipes is built once and then shared by each lookup. Making a table finds the recipe by
 * name, generates its frames, scales them by their common peak and hands them to Wavetable::build
 * for band-limiting.
 */
#include "products/vesk/engine/WavetableFactory.h"

#include "products/vesk/engine/Random.h"

#include <cmath>

namespace vesk
{
namespace
{
constexpr double kFactoryTwoPi = 6.283185307179586476925286766559;
constexpr int kLength = Wavetable::frameLength;

// Maps frame 0 to 0 and the last frame to 1, so 8 frames step by 1/7. The floor of 1 on the
// divisor keeps a single-frame table from dividing by zero.
double blend (int f, int n)
{
    return (double)f / (double)std::max (n - 1, 1);
}

// Additive stack, darker on later frames.
WavetableFactory::Recipe additive (const char* name, std::function<double (int)> amplitude)
{
    return { name, 8,
             [amplitude] (float* data, int f, int n)
             {
                 const double b = blend (f, n);
                 double gains[97] = {};
                 // The base falls from 1 on the first frame to 0.25 on the last, and the exponent
                 // grows with k. Partial 1 therefore never changes, while partial 11 ends at
                 // 0.25^1.2, about 0.19 of its gain.
                 for (int k = 1; k <= 96; ++k)
                     gains[k] = amplitude (k) * std::pow (1.0 - 0.75 * b, 0.12 * (k - 1));
                 for (int i = 0; i < kLength; ++i)
                 {
                     const double theta = kFactoryTwoPi * i / kLength;
                     double sum = 0.0;
                     for (int k = 1; k <= 96; ++k)
                         if (gains[k] != 0.0)
                             sum += gains[k] * std::sin (k * theta);
                     data[i] = (float)sum;
                 }
             } };
}

WavetableFactory::Recipe powerBend (const char* name, double power)
{
    return { name, 8,
             [power] (float* data, int f, int n)
             {
                 // The exponent moves from 1, a plain sine, to `power` on the last frame. Since 0
                 // and 1 map to themselves, each frame still spans one full cycle. With 2.4 the
                 // middle sample has reached only 0.19 of the cycle, so the start is stretched and
                 // the end squeezed; powers below 1 do the opposite.
                 const double x = (power - 1.0) * blend (f, n) + 1.0;
                 for (int i = 0; i < kLength; ++i)
                     data[i] = (float)std::sin (kFactoryTwoPi * std::pow ((double)i / kLength, x));
             } };
}

WavetableFactory::Recipe frequencyModulated (const char* name, double ratio, double index)
{
    return { name, 8,
             [ratio, index] (float* data, int f, int n)
             {
                 // Uses f + 1 rather than blend, so even the first frame is modulated: an index of
                 // 2.2 runs from 0.275 to 2.2 over 8 frames. A ratio such as 3.51 leaves the
                 // modulator partway through a cycle at the end of the frame.
                 const double depth = (f + 1) * index / n;
                 for (int i = 0; i < kLength; ++i)
                 {
                     const double theta = kFactoryTwoPi * i / kLength;
                     data[i] = (float)std::sin (theta + depth * std::sin (ratio * theta));
                 }
             } };
}

WavetableFactory::Recipe vowel (const char* name, double h1, double h2)
{
    return { name, 8,
             [h1, h2] (float* data, int f, int n)
             {
                 // Both peaks move up together, by a factor of 1.0 on frame 0 and 1.525 on frame 7
                 // of 8. A peak at partial 6 thus ends at 9.15.
                 const double a = 1.0 + 0.6 * f / n;
                 const double p1 = a * h1, p2 = a * h2;
                 double gains[49] = {};
                 // Two bell curves centred on p1 and p2 set the gains. The 0.03 keeps partials far
                 // from both peaks from vanishing, and the division by k tilts the whole spectrum
                 // down.
                 for (int k = 1; k <= 48; ++k)
                     gains[k] =
                         (0.7 * std::exp (-0.1 * (k - p2) * (k - p2)) + std::exp (-0.18 * (k - p1) * (k - p1)) + 0.03) /
                         k;
                 for (int i = 0; i < kLength; ++i)
                 {
                     const double theta = kFactoryTwoPi * i / kLength;
                     double sum = 0.0;
                     for (int k = 1; k <= 48; ++k)
                         sum += gains[k] * std::sin (k * theta);
                     data[i] = (float)sum;
                 }
             } };
}

// Keeps the upper 24 bits of the 64-bit draw and divides by 2^24, which gives a value from 0 up to
// but not including 1. The state is passed by reference because successive draws must continue one
// stream.
double unitDraw (std::uint64_t& state)
{
    return (double)(splitMix64 (state) >> 40) / 16777216.0;
}

WavetableFactory::Recipe randomSpectrum (const juce::String& name, int s, double gate)
{
    return { name, 4,
             [s, gate] (float* data, int f, int)
             {
                 // The seed depends on the recipe and the frame alone, so frames can be generated
                 // in any order and still come out the same. Neighbouring frames have unrelated
                 // spectra, as nothing is blended between them here.
                 auto state = hashWords (388821, (std::uint64_t)s, (std::uint64_t)f);
                 double amp[65] = {}, phase[65] = {};
                 for (int k = 1; k <= 64; ++k)
                 {
                     // A partial that passes the gate takes three draws and one that fails takes
                     // two. Changing the gate or the order of draws therefore alters the later
                     // partials of the frame too, and with them the sound stored under that name.
                     if (unitDraw (state) < gate)
                         amp[k] = std::pow (unitDraw (state), 1.5) / k;
                     phase[k] = kFactoryTwoPi * unitDraw (state);
                 }
                 for (int i = 0; i < kLength; ++i)
                 {
                     const double theta = kFactoryTwoPi * i / kLength;
                     double sum = 0.0;
                     for (int k = 1; k <= 64; ++k)
                         if (amp[k] != 0.0)
                             sum += amp[k] * std::sin (k * theta + phase[k]);
                     data[i] = (float)sum;
                 }
             } };
}

double fraction (double x)
{
    return x - std::floor (x);
}

WavetableFactory::Recipe spectral (int s)
{
    static const char* const families[] = { "Ember", "Anneal", "Crucible", "Talvane" };
    // The remainder picks the family and the quotient the number: s = 5 is family 1 with the
    // number 2.
    const int family = s % 4;
    const auto name = juce::String (families[family]) + " " + juce::String (s / 4 + 1);
    return { name, 4,
             [s, family] (float* data, int f, int n)
             {
                 // Gives 12 to 63 partials, scattered over s: 5 yields 47 and 8 yields 16. The top
                 // stays far below the 1024 that a frame can hold.
                 const int partials = (7 * s) % 52 + 12;
                 const double t = blend (f, n);
                 auto state = hashWords (64199, (std::uint64_t)s, (std::uint64_t)f);
                 std::vector<double> amp ((size_t)partials + 1);
                 for (int k = 1; k <= partials; ++k)
                 {
                     // Higher families roll off faster, with exponents from 0.8 to 1.175. On top
                     // of that, family 1 cuts every third partial to a fifth, family 2 lets even
                     // partials rise from 0.35 to 0.85 of their gain across the frames, and family
                     // 3 applies a ripple that shifts with t.
                     double a = 1.0 / std::pow ((double)k, 0.8 + 0.125 * family);
                     if (family == 1 && k % 3 == 0)
                         a *= 0.2;
                     else if (family == 2 && k % 2 == 0)
                         a *= 0.35 + 0.5 * t;
                     else if (family == 3)
                         a *= 0.5 + 0.5 * std::sin (k * (t + 0.4));
                     amp[(size_t)k] = a;
                 }
                 for (int i = 0; i < kLength; ++i)
                 {
                     const double theta = kFactoryTwoPi * i / kLength;
                     double sum = 0.0;
                     // Family 0 never draws, so it stays purely harmonic. For the others the phase
                     // offset scales with t: none on frame 0, up to 0.4 radians on the last. Being
                     // new for each sample, it adds noise rather than a fixed phase shift.
                     for (int k = 1; k <= partials; ++k)
                     {
                         // One draw per partial per sample; the stream runs on across the frame.
                         const double offset = family == 0 ? 0.0 : 0.4 * t * unitDraw (state);
                         sum += amp[(size_t)k] * std::sin (k * theta + offset);
                     }
                     data[i] = (float)sum;
                 }
             } };
}
} // namespace

// Names act as keys: lookups stop at the first match, so a second recipe with the same name could
// not be reached. The order here is also the order that names() returns. Overall gain inside a
// recipe has no effect on the result, because generateFrames divides by the peak.
std::vector<WavetableFactory::Recipe> WavetableFactory::build()
{
    std::vector<Recipe> list;
    list.push_back (additive ("Init Saw", [] (int k) { return 1.0 / k; }));
    list.push_back (additive ("Warm Saw", [] (int k) { return 1.0 / (k * (1.0 + 0.06 * k)); }));
    // The jump at partial 9 lifts the upper part: partial 8 has 0.125 and partial 9 has 0.178.
    list.push_back (additive ("Bright Saw", [] (int k) { return k < 9 ? 1.0 / k : 1.6 / k; }));
    list.push_back (additive ("Square Law", [] (int k) { return k % 2 == 1 ? 1.0 / k : 0.0; }));
    list.push_back (additive ("Hollow", [] (int k) { return k % 2 == 1 ? 8.0 / (k * k) : 0.0; }));
    list.push_back (additive ("Even Keel", [] (int k) { return k == 1 ? 1.0 : (k % 2 == 0 ? 0.8 / k : 0.0); }));
    list.push_back (additive ("Fifth Stack", [] (int k)
                              { return k == 1 || k == 3 || k == 6 || k == 12 ? 1.0 / std::sqrt (k) : 0.0; }));
    list.push_back (additive ("Organ Flue", [] (int k) { return k == 1 || k == 2 || k == 4 || k == 8 ? 1.0 : 0.0; }));
    list.push_back (additive ("Comb Teeth", [] (int k) { return k % 5 == 1 ? 1.2 / std::sqrt (k) : 0.05 / k; }));
    list.push_back (additive ("Tine", [] (int k) { return k == 1 ? 1.0 : k == 4 ? 0.5 : k == 10 ? 0.25 : 0.0; }));

    list.push_back (powerBend ("Bend Low", 2.4));
    list.push_back (powerBend ("Bend High", 0.42));
    list.push_back (powerBend ("S-Fold", 3.4));
    list.push_back (powerBend ("Knee", 1.7));

    list.push_back (frequencyModulated ("FM Glass", 3.51, 2.2));
    list.push_back (frequencyModulated ("FM Bell", 2.0, 3.4));
    list.push_back (frequencyModulated ("FM Reed", 1.0, 1.8));
    list.push_back (frequencyModulated ("FM Growl", 0.5, 4.6));
    list.push_back (frequencyModulated ("FM Chime", 5.19, 1.6));
    list.push_back (frequencyModulated ("FM Wire", 7.0, 2.8));

    list.push_back (vowel ("Vowel Ah", 6, 9));
    list.push_back (vowel ("Vowel Oh", 4, 7));
    list.push_back (vowel ("Vowel Eh", 5, 13));
    list.push_back (vowel ("Vowel Ee", 3, 17));

    // s seeds the generator and also chooses the name, so reordering this loop would give existing
    // names other spectra. The gates let through about 22 and 38 of the 64 partials on average.
    for (int s = 0; s < 8; ++s)
        list.push_back (
            randomSpectrum ((s < 4 ? "Shard " : "Grit ") + juce::String (s % 4 + 1), s, s < 4 ? 0.35 : 0.6));

    list.push_back ({ "PWM Sweep", 8,
                      [] (float* data, int f, int n)
                      {
                          // The high part shrinks from half the cycle to a twentieth. On the last
                          // frame 103 of 2048 samples are high, for a mean near -0.9, which is why
                          // wantsDcRemoval lists this table.
                          const double width = 0.5 - 0.45 * blend (f, n);
                          for (int i = 0; i < kLength; ++i)
                              data[i] = (double)i / kLength < width ? 1.0f : -1.0f;
                      } });
    list.push_back ({ "Sync Sweep", 8,
                      [] (float* data, int f, int n)
                      {
                          const double b = blend (f, n);
                          for (int i = 0; i < kLength; ++i)
                          {
                              const double e = (double)i / kLength;
                              // The sine runs for 1 cycle on the first frame and 6 on the last.
                              // The falling ramp brings it to zero at the end of the frame, so the
                              // loop joins without a step.
                              data[i] = (float)(std::sin (kFactoryTwoPi * e * (1.0 + 5.0 * b)) * (1.0 - e));
                          }
                      } });
    list.push_back ({ "Saw Stack", 8,
                      [] (float* data, int f, int n)
                      {
                          // The three saws run at 1, 1 + g and 1 + 2g cycles per frame. On the
                          // last frame g is 0.015, so the fastest wraps at about 0.97 of the cycle
                          // and starts again with the frame.
                          const double g = 0.005 + 0.01 * blend (f, n);
                          for (int i = 0; i < kLength; ++i)
                          {
                              const double e = (double)i / kLength;
                              double sum = 0.0;
                              for (int j = 0; j < 3; ++j)
                                  sum += (2.0 * fraction ((1.0 + j * g) * e) - 1.0) / 3.0;
                              data[i] = (float)sum;
                          }
                      } });
    list.push_back ({ "Octave Pump", 8,
                      [] (float* data, int f, int n)
                      {
                          const double b = blend (f, n);
                          for (int i = 0; i < kLength; ++i)
                          {
                              const double e = (double)i / kLength;
                              // Crossfades a saw into one an octave higher; the last frame holds
                              // the upper one alone.
                              data[i] = (float)((2.0 * fraction (e) - 1.0) * (1.0 - b) +
                                                (2.0 * fraction (2.0 * e) - 1.0) * b);
                          }
                      } });

    for (int s = 0; s < 44; ++s)
        list.push_back (spectral (s));
    return list;
}

const std::vector<WavetableFactory::Recipe>& WavetableFactory::tables()
{
    // A function-local static is initialised once, even when threads race to the first call. That
    // first call pays for building the list; the reference stays valid until the program ends.
    static const std::vector<Recipe> list = build();
    return list;
}

juce::StringArray WavetableFactory::names()
{
    juce::StringArray result;
    for (const auto& recipe : tables())
        result.add (recipe.name);
    return result;
}

bool WavetableFactory::isFactoryTable (const juce::String& name)
{
    for (const auto& recipe : tables())
        if (recipe.name == name)
            return true;
    return false;
}

// Matches the literal names from build(), so a rename there has to be repeated here or the table
// keeps its DC offset.
bool WavetableFactory::wantsDcRemoval (const juce::String& name)
{
    return name == "PWM Sweep" || name == "Sync Sweep" || name == "Bend Low" || name == "Bend High" ||
           name == "S-Fold" || name == "Knee";
}

std::vector<float> WavetableFactory::generateFrames (const juce::String& name, int& frames)
{
    // Zero is the signal for an unknown name, and makeTable relies on it to choose the fallback.
    frames = 0;
    for (const auto& recipe : tables())
    {
        if (recipe.name != name)
            continue;
        frames = recipe.frames;
        std::vector<float> samples ((size_t)frames * kLength, 0.0f);
        for (int f = 0; f < frames; ++f)
            recipe.generate (samples.data() + (size_t)f * kLength, f, frames);
        // The tiny starting value means silent frames are divided by 1e-9 and stay zero instead of
        // becoming NaN.
        float peak = 1.0e-9f;
        for (const auto s : samples)
            peak = std::max (peak, std::abs (s));
        // One divisor for all the frames preserves their loudness relative to each other.
        for (auto& s : samples)
            s /= peak;
        return samples;
    }
    return {};
}

Wavetable WavetableFactory::makeTable (const juce::String& name, bool removeDc)
{
    Wavetable table;
    int frames = 0;
    const auto samples = generateFrames (name, frames);
    // This fallback is not the recipe of the same name: it has one frame with partials up to 1024,
    // where the recipe has 8 frames with 96 partials.
    if (frames == 0)
        table.makeInitSaw();
    else
        table.build (samples.data(), frames, name, removeDc && wantsDcRemoval (name));
    return table;
}
} // namespace vesk
