#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <utility>

// The ess analyzer's geometry and band rules as pure functions: the view
// only applies and paints what these compute.
namespace sibbet::ui::analyzer
{
constexpr int numPoints = 240;
constexpr double minFrequency = 24.0, maxFrequency = 20000.0;
constexpr float floorDb = -90.0f, topDb = 6.0f;
constexpr int rightMargin = 34, bottomMargin = 18;

// Default band and the edges' own ranges, in Hz.
constexpr double defaultLo = 4500.0, defaultHi = 10000.0;
constexpr double loMin = 1000.0, loMax = 16000.0, hiMin = 2000.0, hiMax = 20000.0;

const double semitone = 1.0594630943592953; // 2^(1/12)
const double twoSemitones = 1.122462048309373;
const double tenthSemitone = 1.0057929410678534; // 2^(1/120)

using Spectrum = std::array<float, numPoints>;

// Display point i of 240, evenly spaced in log frequency from 24 Hz to 20 kHz.
double pointFrequency (int i);

// The plot beside the level labels and above the frequency labels.
struct Plot
{
    float width = 0.0f, height = 0.0f;

    static Plot forSize (int w, int h);
    float xOf (double hz) const;
    float yOf (float db) const;
};

// What a point is over: -1 none, 0 the low edge, 1 the high edge, 2 the band between.
enum Target : int
{
    none = -1,
    lowEdge = 0,
    highEdge = 1,
    band = 2
};

int targetAt (const Plot& plot, float x, float y, float xLo, float xHi);

// Where an edge may go while the other stays: two semitones apart, inside
// its own range. Empty when lo > hi.
struct Limits
{
    double lo = 0.0, hi = 0.0;
    bool isEmpty() const { return lo > hi; }
    double clamp (double v) const { return juce::jlimit (lo, hi, v); }
};

Limits edgeLimits (int edge, double bandLo, double bandHi);

// The value an edge takes for a request, none when the request is ignored.
std::optional<double> edgeValue (int edge, double v, double bandLo, double bandHi);

// Both edges from a request: whole hertz, each in its range, the high edge
// two semitones above the low one at least. None when either is not finite.
std::optional<std::pair<double, double>> bandValues (double a, double b);

// The band moved by one factor, its width in octaves kept; the factor stops
// where an edge meets its bound. None for a band narrower than two semitones.
std::optional<std::pair<double, double>> scaledBand (double lo, double hi, double ratio);

// The wheel's widening (n > 0) or narrowing around the geometric centre, one
// step of the semitone grid per notch (a tenth of a semitone when fine).
std::optional<std::pair<double, double>> wheelBand (double bandLo, double bandHi, int notches, bool fine);

// The step of Left and Right and of one wheel notch.
double keyStep (bool fine);

// The drag ratio for a horizontal movement across the plot width.
double dragRatio (float movedPx, float plotWidth);

// One frame without new audio: values above -89.5 drop 1.1 dB; true when any did.
bool decay (Spectrum& spectrum);

// New levels rise at once and fall by 30 % of the gap; true when any point
// moved by more than 0.1 dB. Then the values are smoothed across frequency.
bool applyBallistics (Spectrum& shown, const Spectrum& fresh);
void smoothAcrossFrequency (Spectrum& values);

// The ride line's height, none when it is not drawn.
std::optional<float> rideLineY (const Plot& plot, float rideLevel);

// Alpha byte of the detection flash t seconds after it; 0 once it is over.
juce::uint8 flashAlpha (double t);

// An edge's frequency as its handle shows it: "4.5k", "850".
juce::String edgeLabel (double hz);

// A band entry's typed text: Hz or kHz, inside the edge's range and limits.
std::optional<float> parseEdgeText (const juce::String& text, int edge, double bandLo, double bandHi);

// No modifier key, or Shift alone: the band's keys take nothing else.
bool isPlainOrShift (juce::ModifierKeys mods);

// The two band entries side by side under the band, kept inside the plot.
std::array<juce::Rectangle<int>, 2> entryBounds (int width, float plotWidth, float xLo, float xHi);
} // namespace sibbet::ui::analyzer
