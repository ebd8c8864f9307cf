#pragma once

#include "products/vesk/ui/frame/VeskKeyboard.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vesk
{
class VoiceSnapshot;
}

namespace vesk::ui::frame
{
// The housing of the on-screen keyboard: with key artwork it draws every key
// itself, lit per key in linear light from the glow state the editor's frame
// tick writes; without it the keyboard draws vector keys and the bed only a
// plain lip and the computer-key bracket. Also shows the Low Keep marker.
class KeyBed : public juce::Component
{
public:
    static constexpr int firstNote = VeskKeyboard::lowestNote;
    static constexpr int lastNote = VeskKeyboard::highestNote;
    static constexpr int numNotes = lastNote - firstNote + 1;

    struct GlidePoint
    {
        float note = 0.0f; // 35.5..96.5
        float level = 0.0f;
    };

    // Written by the editor's frame tick (down to `swell`, and both flags);
    // the pictures and `cachedScale` are the key bed's.
    struct GlowState
    {
        ::vesk::VoiceSnapshot* snapshotSource = nullptr;
        std::uint64_t lastSnapshot = 0; // stamp of the snapshot last read
        float snapshotAgeMs = 0.0f;
        std::array<float, numNotes> level{};
        std::array<bool, numNotes> down{};
        std::vector<GlidePoint> glidePoints;
        float pointsSignature = 0.0f;
        float introMs = 0.0f;
        float swell = 0.0f;
        bool baseDirty = true;
        bool compositeDirty = true;
        juce::Image baseImage, compositeImage;
        juce::RectangleList<int> opaqueBase; // opaque in the composite too: the light only adds
        float cachedScale = 0.0f;
    };

    struct Marker
    {
        float frequency = 0.0f; // Hz
        juce::String label;
    };

    explicit KeyBed (VeskKeyboard& keyboard);
    ~KeyBed() override;

    VeskKeyboard& keyboard;
    std::optional<Marker> marker;
    GlowState glow;

    juce::Rectangle<int> lipBounds() const;
    juce::Rectangle<int> footBounds() const;
    juce::Rectangle<int> keysBounds() const;

    // Left (or right) edge of a note's key (clamped to 36..96), in key-bed x.
    float keyEdgeX (int note, bool rightSide) const;
    // From the centre of key floor(f) to the next key's centre, in key-bed x.
    float noteX (float note) const;
    // The note of a frequency: 12 log2 (f / 440) + 69, f at least 1 Hz.
    static float noteOfFrequency (float hz);

    // The 17 computer-key notes from 12 x octave, each clamped to 36..96.
    static juce::Range<int> bracketNotes (int keyMapOctave);

    // Pictures built since construction (base, composite), for tests.
    int baseBuilds() const noexcept { return baseBuildCount; }
    int compositeBuilds() const noexcept { return compositeBuildCount; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    float scale() const;
    void syncKeyboardArt (bool art);
    void paintWithArt (juce::Graphics& g);
    void paintPlain (juce::Graphics& g);
    void buildBase (int width, int height, float p);
    void buildComposite (float p);
    void drawKeyArt (juce::Graphics& g, int note, const juce::String& name, float p);
    juce::Rectangle<float> keyRect (int note) const;

    int baseBuildCount = 0, compositeBuildCount = 0;

    JUCE_DECLARE_NON_COPYABLE (KeyBed)
};

// Both "key_white_cf_up" and "key_black_up" are in the artwork store.
bool hasKeyArt();

// The key's artwork shape: "cf", "eb", "dga", or "topc" for note 96.
juce::String whiteKeyShape (int note);

// Adds light into an image's pixels inside `area` (clipped) in linear light:
// every colour channel c becomes encode (decode (c) + strength x decode (colour's c));
// alpha becomes 255.
void addLightToRect (juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, float strength);
} // namespace vesk::ui::frame
