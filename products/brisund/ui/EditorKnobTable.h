#pragma once

#include "shared/ui/FeelSpec.h"

// The feel of every knob of the multiband window: step mode, step, fine
// step, reference, fine-drag factor, snap grid, snap window, detent value,
// detent window, and the reset value a double-click or reset click returns to.
namespace mbcui
{
struct KnobFeel
{
    int mode;
    double step, fineStep, reference, fineDragFactor, snapGrid, snapWindow, detentValue, detentWindow;
    double reset;

    vantor4::ui::FeelSpec spec() const
    {
        vantor4::ui::FeelSpec f;
        f.mode = mode;
        f.step = step;
        f.fineStep = fineStep;
        f.reference = reference;
        f.fineDragFactor = fineDragFactor;
        f.snapGrid = snapGrid;
        f.snapWindow = snapWindow;
        f.detentValue = detentValue;
        f.detentWindow = detentWindow;
        f.resetOnDoubleClick = true;
        f.resetValue = reset;
        return f;
    }
};

struct BandKnobRow
{
    const char* caption;
    const char* suffix; // band<N>_<suffix>
    KnobFeel feel;
};

// clang-format off
inline constexpr BandKnobRow kBandKnobs[] = {
    { "THRESHOLD", "thresh",   { 1, 1.0,  0.1,   0.0, 0.1, 1.0, 0.15, 0.0, 0.35, -18.0 } },
    { "RATIO",     "ratio",    { 2, 1.12, 1.025, 1.0, 0.1, 0.0, 0.15, 0.0, 0.0,    4.0 } },
    { "KNEE",      "knee",     { 1, 0.5,  0.1,   0.0, 0.1, 1.0, 0.15, 0.0, 0.35,   0.0 } },
    { "ATTACK",    "attack",   { 2, 1.1,  1.02,  1.0, 0.1, 0.0, 0.15, 0.0, 0.0,   10.0 } },
    { "RELEASE",   "release",  { 2, 1.1,  1.02,  1.0, 0.1, 0.0, 0.15, 0.0, 0.0,  120.0 } },
    { "MAKEUP",    "makeup",   { 1, 1.0,  0.1,   0.0, 0.1, 1.0, 0.15, 0.0, 0.35,   0.0 } },
    { "RANGE",     "range",    { 1, 1.0,  0.1,   0.0, 0.1, 1.0, 0.15, 0.0, 0.35,  60.0 } },
    { "DET HPF",   "detHpfHz", { 0, 0.05, 0.01,  0.0, 0.1, 0.0, 0.15, 0.0, 0.0,    0.0 } },
};

inline constexpr KnobFeel kDriveFeel     { 1, 0.05, 0.01, 0.0, 0.1, 0.0, 0.15, 0.0, 0.0,  0.0 };
inline constexpr KnobFeel kLookaheadFeel { 0, 0.05, 0.01, 0.0, 0.1, 0.0, 0.15, 0.0, 0.0,  0.0 };
inline constexpr KnobFeel kMixFeel       { 1, 0.05, 0.01, 0.0, 0.1, 0.0, 0.15, 0.0, 0.0,  1.0 };
inline constexpr KnobFeel kOutputFeel    { 1, 0.5,  0.1,  0.0, 0.1, 1.0, 0.15, 0.0, 0.35, 0.0 };
// clang-format on
} // namespace mbcui
