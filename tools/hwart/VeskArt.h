#pragma once

// The synthesizer's artwork folder: not embedded in code but written as files
// that the plug-in finds at run time (PNG masters at 2x, a few also at 3.6x,
// contract files and the version file). The names are the ones the editor's
// parts ask for; their pixels are ours.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace talvane::hwart::vesk
{
inline constexpr const char* kArtVersionText = "1.1.1";

// Frames per knob film strip, pointer from 135 degrees left to 135 degrees
// right of straight up.
inline constexpr int kKnobFrames = 61;

// The groove widths the knob layouts use (design pixels), each also "_bi".
inline constexpr int kGrooveWidths[] = { 54, 72, 96, 144 };
inline constexpr float kGrooveMargin = 4.0f;

// Images drawn at a master scale in design coordinates, then written on
// every core. Contracts are collected per contract file.
class ArtFolder
{
public:
    using Draw = std::function<void (juce::Graphics&)>;

    explicit ArtFolder (juce::File folder);

    // An ARGB image of the design size, drawn at 2x (and at 3.6x when `large`),
    // written as <name>_x2.png (and <name>_x36.png).
    void image (const juce::String& name, float width, float height, Draw draw, bool large = false);

    // An opaque light map (black where there is no light) of the design size,
    // written as <name>_x2.png.
    void lightMap (const juce::String& name, float width, float height, Draw draw);

    // A plain-named PNG of an exact pixel size ("knob_body.png").
    void plainImage (const juce::String& fileName, int pixels, Draw draw);

    // The contract of `name` in "contracts.json" or, with `knobs`, in
    // "contracts_knobs.json". Every image's contract gets its "size_1x".
    juce::DynamicObject& contract (const juce::String& name, bool knobs = false);

    // Draws and writes everything; false when a file could not be written.
    bool write() const;

private:
    struct Job
    {
        juce::String file;
        int width = 0;
        int height = 0;
        float scale = 2.0f;
        bool opaque = false;
        Draw draw;
    };

    void addJob (const juce::String& file, float width, float height, float scale, bool opaque, Draw draw);
    void recordSize (const juce::String& name, float width, float height);

    juce::File folder;
    std::vector<Job> jobs;
    juce::DynamicObject::Ptr assets = new juce::DynamicObject();
    juce::DynamicObject::Ptr knobAssets = new juce::DynamicObject();
};

// Drawing helpers shared by the Vesk art files.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle); // angle clockwise from up
juce::Path arcBand (juce::Point<float> centre, float inner, float outer, float from, float to);
void softDisc (juce::Graphics& g, juce::Point<float> centre, float radius, float spread, juce::Colour colour);

// The parts of the folder, each adding its images and contracts.
void addKnobArt (ArtFolder& art);
void addFaceArt (ArtFolder& art);
void addKeyArt (ArtFolder& art);
void addControlArt (ArtFolder& art);

// The whole folder; false when it could not be written.
bool drawVesk (const juce::File& folder);
} // namespace talvane::hwart::vesk
