#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The spectrum crossover display's rules without painting: where frequencies
// and levels sit on the plot, the gain-change bars and labels, what lies
// under the pointer, and when the display repaints.
namespace mbcui::spectrum
{
inline constexpr float minHz = 20.0f, maxHz = 20000.0f;
inline constexpr float floorDb = -60.0f, ceilingDb = 6.0f;
inline constexpr int labelRowHeight = 18; // frequency labels under the plot

// The plot rectangle and its mappings: 20 Hz .. 20 kHz across on a log
// scale, -60 .. +6 dB from the bottom up.
struct Plot
{
    float x0 = 0.0f, y0 = 0.0f, width = 0.0f, height = 0.0f;

    float xOfFrequency (float hz) const;
    float frequencyAtX (float x) const;
    float yOfLevel (float db) const;
    bool contains (float px, float py) const;
};

Plot plotFor (int componentWidth, int componentHeight, int leftMargin, int rightMargin, int bottomMargin);

// Band b (0..5) spans from crossover b - 1 (20 Hz for the first band) to
// crossover b (20 kHz for the last), the crossovers limited to 20 Hz .. 20 kHz.
struct BandSpan
{
    float lowHz, highHz;
};
BandSpan bandSpan (const std::array<float, 5>& crossovers, int band);

// A gain bar's height: |gain change| up to 24 dB over 0.4 of the plot height.
float gainBarHeight (float gainChangeDb, float plotHeight);

// A band's gain label from its shown change in tenths of a dB (positive =
// reduction): "0.0", "-3.5" for a reduction, "+2.0 LIFT" for a lift.
juce::String gainLabel (int tenths);

// A crossover's hover label: "1.00 kHz" from 1000 Hz, else whole hertz ("999 Hz").
juce::String crossoverLabel (float hz);

// The small solo and mute boxes of a band whose centre is at x.
juce::Rectangle<float> soloBox (float bandCentreX);
juce::Rectangle<float> muteBox (float bandCentreX);

enum class Hit : int
{
    nothing = 0,
    crossover = 1,
    threshold = 2,
    solo = 3,
    mute = 4,
    band = 5
};

struct HitResult
{
    Hit kind = Hit::nothing;
    int index = -1;

    bool operator== (const HitResult& o) const { return kind == o.kind && index == o.index; }
};

// What lies under a point: solo and mute boxes (grown by 2 px) first, then
// crossover lines (within 6 px), threshold lines (within 7 px inside the
// band's span), then band areas.
HitResult hitTest (const Plot& plot, float px, float py, const std::array<float, 5>& crossovers,
                   const std::array<float, 6>& thresholds);

// Repaint pacing: every tick within six ticks of activity, else once every 120.
struct RefreshPolicy
{
    int activityTicks = 0;
    int idleTicks = 0;
    int activityWindow = 6;
    int idleRepaintTicks = 120;

    // One tick; true when the display should repaint.
    bool tick (bool activity);
};
} // namespace mbcui::spectrum
