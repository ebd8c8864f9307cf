/*
 * Converts between frequency or gain and graph coordinates, and places a node's tag, its caption
 * and the pointer readout. Nothing is stored between calls. The text layout runs in one direction:
 * tagArea needs the node's radius, and its rectangle is then an input of bandCaptionArea, which
 * keeps clear of it. frequencyAtX and gainAtY divide by the graph's size, so they need a non-zero
 * one.
 */
#include "products/trennic/ui/GraphGeometry.h"

#include <cmath>

namespace corla::ui::graph
{
namespace
{
// About 3.477 decades. The 1.0 is log10 of minFrequency, repeated in both axis functions, so all
// three change together with that constant.
const double logSpan = std::log10 (maxFrequency) - 1.0;
}

float scaleForWidth (float width) noexcept
{
    return juce::jlimit (1.0f, 1.75f, width / 960.0f);
}

float xForFrequency (double hz, float width) noexcept
{
    return (float)((std::log10 (hz) - 1.0) / logSpan * width);
}

double frequencyAtX (float x, float width) noexcept
{
    return std::pow (10.0, x / width * logSpan + 1.0);
}

float yForGain (float db, float top, float height, float rangeDb) noexcept
{
    return top + (0.5f - db / rangeDb * 0.5f) * height;
}

float gainAtY (float y, float top, float height, float rangeDb) noexcept
{
    return (0.5f - (y - top) / height) * 2.0f * rangeDb;
}

double displayFrequency (double hz, double sampleRate) noexcept
{
    // At 48 kHz the ceiling is 22800 Hz. The inner jmax keeps the limits in order when the rate is
    // zero.
    return juce::jlimit (minFrequency, juce::jmax (minFrequency, nyquistFraction * sampleRate), hz);
}

float labelStep (float rangeDb) noexcept
{
    // Ranges of 3, 6, 12, 18 and 30 dB give steps of 1, 2, 6, 6 and 10 dB.
    return (rangeDb <= 6.0f || rangeDb > 12.0f) ? rangeDb / 3.0f : rangeDb / 2.0f;
}

juce::String gainLabelText (float db, float rangeDb)
{
    const juce::String number = rangeDb <= 6.0f ? juce::String (db, 1) : juce::String ((int)db);
    return (db > 0.0f ? "+" : "") + number;
}

juce::Array<float> gainLabelValues (float rangeDb)
{
    juce::Array<float> values;
    const float k = labelStep (rangeDb);
    for (int n = 2; n >= -2; --n)
        if (std::abs (n * k) <= rangeDb + 0.01f)
            values.add (n * k);
    return values;
}

float nodeRadius (bool selected, float s) noexcept
{
    return (selected ? 7.5f : 5.5f) * s;
}

juce::Point<float> clampNode (juce::Point<float> p, float r, float s, float width, float height) noexcept
{
    const float m = r + 3.0f * s;
    // In a graph narrower than two margins the jmax makes both limits m, so the node stays at m.
    return { juce::jlimit (m, juce::jmax (m, width - m), p.x), juce::jlimit (m, juce::jmax (m, height - m), p.y) };
}

juce::String nodeTag (int placement, bool dynamic, int shape)
{
    static const char* const letters[] = { "", "L", "R", "M", "S" };
    juce::String tag = letters[juce::jlimit (0, 4, placement)];
    if (dynamic)
        tag << (shape <= 2 ? "D" : "d");
    return tag;
}

juce::Rectangle<float> tagArea (juce::Point<float> p, float r, float s, float width, float height, bool hasTag) noexcept
{
    if (!hasTag)
        return {};
    const float w = 24.0f * s, h = 9.0f * s;
    const float x = juce::jlimit (2.0f, juce::jmax (2.0f, width - w - 2.0f), p.x - 12.0f * s);
    float y = p.y + r + 3.5f * s;
    // Near the bottom the tag flips above the node with the same 3.5 s gap: 12.5 s less its 9 s
    // height.
    if (y + h > height - s - 9.0f * s)
        y = p.y - r - 12.5f * s;
    return { x, y, w, h };
}

juce::Rectangle<float> bandCaptionArea (juce::Point<float> p, float s, float width, juce::Rectangle<float> tag) noexcept
{
    const float w = 96.0f * s, h = 12.0f * s;
    const float x = juce::jlimit (2.0f, juce::jmax (2.0f, width - w - 2.0f), p.x - 48.0f * s);
    const bool hasTag = !tag.isEmpty();
    const bool tagAbove = hasTag && tag.getCentreY() < p.y;
    // With the tag above a selected node (radius 7.5 s), the tag's top is 20 s up and the
    // caption's bottom 22.5 s up, leaving 2.5 s between them.
    float y = p.y - ((tagAbove ? 27.0f : 16.0f) + 7.5f) * s;
    if (y < 3.0f * s)
        y = p.y + ((hasTag ? 15.0f : 4.0f) + 7.5f) * s;
    return { x, y, w, h };
}

juce::Rectangle<float> readoutBox (juce::Point<float> pointer, float mainWidth, float noteWidth,
                                   juce::Rectangle<float> area) noexcept
{
    const float b = mainWidth + noteWidth + 16.0f, h = 18.0f;
    float x = pointer.x + 14.0f;
    if (x + b > area.getRight() - 4.0f)
        x = pointer.x - b - 14.0f;
    // The outer jmax wins, so a box wider than the area keeps its left edge visible.
    x = juce::jmax (area.getX() + 4.0f, juce::jmin (x, area.getRight() - b - 4.0f));
    const float y = juce::jmax (area.getY() + 4.0f, juce::jmin (pointer.y - 30.0f, area.getBottom() - 22.0f));
    return { x, y, b, h };
}
} // namespace corla::ui::graph
