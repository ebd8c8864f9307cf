#pragma once

#include <juce_graphics/juce_graphics.h>

// The toolbar's geometry and meter as pure rules, so tests check them without a window.
namespace corla::ui::toolbar
{
struct Layout
{
    juce::Rectangle<int> logo, preset, settings, outWell, outLabel, trim, slots, tap, bypass;
};

// W × H at scale s; brandWidth is the brand mark's drawn width (0 without an image).
Layout computeLayout (int width, int height, float s, int brandWidth) noexcept;

// Brand mark width for an image of that size drawn 22 s high; 0 for an invalid image.
int brandWidth (int imageWidth, int imageHeight, float s) noexcept;

// The output meter's displayed levels, stepped every 33 ms from the published peak and RMS.
struct MeterBallistics
{
    float peakDb = -100.0f, rmsDb = -100.0f, holdDb = -100.0f;
    int holdTicks = 0;

    // True when a level moved by more than 0.05 dB (the well needs a repaint).
    bool step (float peak, float rms) noexcept;
};

// Fraction of the meter's width for a level: −60..0 dB.
float meterFraction (float db) noexcept;
} // namespace corla::ui::toolbar
