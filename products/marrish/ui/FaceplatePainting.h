#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The Marrish faceplate's pieces: the palette, engraved captions and the
// dial scales round the knobs, all in design units scaled by s.
namespace marrish::ui
{
struct FaceplatePalette
{
    const char* name;
    juce::Colour plate, engraveBright, engraveDim, recess;
    bool dark;
};

inline const FaceplatePalette obsidian{ "OBSIDIAN",
                                        juce::Colour (0xff17181b),
                                        juce::Colour (0xffe8e6e0),
                                        juce::Colour (0xff9b9891),
                                        juce::Colour (0xff07080a),
                                        true };

struct ScaleTick
{
    float position;
    bool major;
};

struct ScaleLabel
{
    float position;
    juce::String text;
};

// The angle of a scale position, radians clockwise from straight up.
inline float dialAngle (float position)
{
    return position * 4.712f - 2.356f;
}

// n ticks at i / (n - 1), major when i is a multiple of k.
std::vector<ScaleTick> makeScaleTicks (int n, int k);

// The frequency ticks and labels of the DETECT and OVERRIDE dials.
std::vector<ScaleTick> detectTicks();
std::vector<ScaleLabel> detectLabels();
std::vector<ScaleTick> overrideTicks();
std::vector<ScaleLabel> overrideLabels();

// The box a caption is drawn centred in.
juce::Rectangle<float> captionBox (float s, float x, float baseline, float width, float size);
// The box of a dial label at an angle.
juce::Rectangle<float> dialLabelBox (float s, juce::Point<float> centre, float angle, float labelRadius, float size);

void engraveCaption (juce::Graphics& g, float s, const juce::String& text, float size, float x, float baseline,
                     float width, bool bold, int colourIndex, float tracking);
void drawDialScale (juce::Graphics& g, float s, juce::Point<float> centre, const std::vector<ScaleTick>& ticks,
                    const std::vector<ScaleLabel>& labels, float innerR, float majorR, float minorR, float labelR,
                    float labelSize);

// The whole faceplate at logical size width x height.
void paintFaceplate (juce::Graphics& g, int width, int height);

// The screw seed of a scaled centre.
inline std::uint64_t screwSeed (juce::Point<float> centre)
{
    return (std::uint64_t) (std::int64_t) (3.0f * centre.x + centre.y);
}
} // namespace marrish::ui
