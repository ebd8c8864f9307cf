#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor4::ui
{
// How a control moves: nudge sizes, drag snapping and the reset value.
// Copied whole into every control that uses it.
struct FeelSpec
{
    enum Mode : int
    {
        rangeLinear = 0, // steps are fractions of the control's travel
        offset = 1,      // steps are value units on a grid anchored at reference
        logRatio = 2     // steps multiply the value, geometric grid anchored at reference
    };

    int mode = rangeLinear;
    double step = 0.05;
    double fineStep = 0.01;
    double reference = 0.0;
    double fineDragFactor = 0.1;
    double snapGrid = 0.0;
    double snapWindow = 0.15;
    double detentValue = 0.0;
    double detentWindow = 0.0;
    bool resetOnDoubleClick = true;
    double resetValue = 0.0;

    double snapToDetent (double value) const;
};

// Per-control wheel state.
struct WheelAccumulator
{
    float remainder = 0.0f;
    juce::int64 lastTimeMs = 0;

    int stepsFor (const juce::MouseWheelDetails& wheel, juce::int64 nowMs);
};

// juce::ModifierKeys raw flag masks of the feel gestures.
struct FeelModifiers
{
    int fine = 0;
    int reset = 0;
};

FeelModifiers feelModifiers();

// A drag is fine when its modifiers share any bit with the fine mask.
bool isFineGesture (const juce::ModifierKeys& mods);

// A reset click has exactly the reset modifiers, mouse buttons aside.
bool isResetClick (const juce::ModifierKeys& mods);

double nextGridIndex (double position, int steps);

double stepOnGrid (double value, int steps, const FeelSpec& spec, bool fine, double rangeStart, double rangeEnd);

double snapToDetent (double value, double interval, double window, double detentValue, double detentWindow);
} // namespace vantor4::ui
