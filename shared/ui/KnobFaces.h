#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

namespace vantor4::glass
{
// The parts of rotary knobs and dials that do not follow the value (body,
// ticks, track) kept as pictures, one per size, angles, body image, style and
// proportions, at one
// image pixel per screen pixel. A knob's paint then copies its face and
// strokes only what moves: the same pixels within a step of rounding. Message
// thread.
class KnobFaces
{
public:
    struct Key
    {
        int width = 0, height = 0; // the knob's box
        float startAngle = 0, endAngle = 0;
        int style = 0;                // what else the caller's face depends on
        std::array<float, 2> shape{}; // and the proportions it is drawn in
        bool operator== (const Key& o) const noexcept
        {
            return width == o.width && height == o.height && startAngle == o.startAngle && endAngle == o.endAngle &&
                   style == o.style && shape == o.shape;
        }
    };

    struct Picture
    {
        juce::Image image;
        juce::Point<int> origin; // where its top left goes, from the knob box's
    };

    // Draws the face of the knob in `box` from its picture, drawn first with
    // `drawParts` (in coordinates whose origin is the box's top left) over
    // `reach`, the area the parts may touch in those coordinates. False, with
    // nothing drawn, where a picture pixel would not land on a screen pixel:
    // the caller then draws the parts itself.
    bool draw (juce::Graphics&, juce::Rectangle<int> box, const Key&, const juce::Image& body,
               juce::Rectangle<int> reach, const std::function<void (juce::Graphics&)>& drawParts);

    void clear();

    // Off: draw declines every knob, which is then drawn part by part (for comparisons).
    void setKept (bool on) noexcept { kept = on; }
    bool isKept() const noexcept { return kept; }

    // How many faces were drawn into pictures so far.
    int renderCount() const noexcept { return renders; }

private:
    struct Face
    {
        Key key;
        juce::Image body; // held so that its pixel data is not reused by another image
        Picture picture;
        juce::int64 lastUse = 0;
    };
    std::array<Face, 32> faces;
    juce::int64 useCounter = 0;
    int renders = 0;
    bool kept = true;
};
} // namespace vantor4::glass
