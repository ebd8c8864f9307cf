#pragma once

#include "shared/ui/GlassLookAndFeel.h"
#include "shared/ui/KnobFaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor4::glass
{
// How far the precision dial's ring and knob body sit inside its square: the
// ring at half the shorter side less ringInset, the body ringToBody further
// in (never below a radius of 8).
struct PrecisionDialProportions
{
    float ringInset = 3.0f;
    float ringToBody = 7.0f;
};

struct PrecisionDialGeometry
{
    float centreX = 0, centreY = 0;
    float ringRadius = 0;
    float bodyRadius = 0;
};

PrecisionDialGeometry precisionDialGeometry (float x, float y, float width, float height,
                                             PrecisionDialProportions proportions);

// The precision dial: the kit's knob body, a ring of 17 ticks (every fourth
// one major), the track arc, a two-layer value arc in the accent pair, the
// pointer, and a focus or hover ring. A disabled slider (or one whose parent
// is disabled) is drawn at 0.38 opacity. With `faces`, the body, ticks and
// track come from its pictures where it has one.
void drawPrecisionDial (juce::Graphics& g, GlassLookAndFeel& lookAndFeel, int x, int y, int width, int height,
                        float sliderPos, float startAngle, float endAngle, juce::Slider& slider,
                        PrecisionDialProportions proportions, KnobFaces* faces = nullptr);

// Whether a control and its parent both take input (dials draw dimmed otherwise).
bool enabledWithParent (const juce::Component& c);
} // namespace vantor4::glass
