#pragma once

#include "shared/ui/GlassLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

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

// The parts of precision dials that do not follow the value (the body, the
// ticks and the track arc) as pictures, one per dial size, angles and body
// image, at one image pixel per screen pixel. A dial's paint then copies its
// face and strokes only the value arc and the pointer: the same pixels within
// a step of rounding. Message thread.
class PrecisionDialFaces
{
public:
    struct Picture
    {
        juce::Image image;
        juce::Point<int> origin; // where its top left goes, from the dial's
    };

    // The face for a dial drawn in a context at one pixel per unit (a
    // component's, at whole pixels); null where the dial is to be drawn part
    // by part.
    const Picture* find (juce::Graphics&, juce::Rectangle<int> dial, float startAngle, float endAngle,
                         PrecisionDialProportions, const juce::Image& body, float bodyScale);

    // How many faces were drawn so far.
    int renderCount() const noexcept { return renders; }

private:
    struct Face
    {
        int width = 0, height = 0;
        float startAngle = 0, endAngle = 0;
        PrecisionDialProportions proportions;
        juce::Image body; // held so that its pixel data is not reused by another image
        Picture picture;
        juce::int64 lastUse = 0;
    };
    std::array<Face, 32> faces;
    juce::int64 useCounter = 0;
    int renders = 0;
};

// The precision dial: the kit's knob body, a ring of 17 ticks (every fourth
// one major), the track arc, a two-layer value arc in the accent pair, the
// pointer, and a focus or hover ring. A disabled slider (or one whose parent
// is disabled) is drawn at 0.38 opacity. With `faces`, the body, ticks and
// track come from its pictures where it has one.
void drawPrecisionDial (juce::Graphics& g, GlassLookAndFeel& lookAndFeel, int x, int y, int width, int height,
                        float sliderPos, float startAngle, float endAngle, juce::Slider& slider,
                        PrecisionDialProportions proportions, PrecisionDialFaces* faces = nullptr);

// Whether a control and its parent both take input (dials draw dimmed otherwise).
bool enabledWithParent (const juce::Component& c);
} // namespace vantor4::glass
