#pragma once

#include "products/vesk/engine/Wavetable.h"

#include <functional>
#include <vector>

namespace vesk
{
// The 80 wavetables an oscillator can pick, each generated from a recipe
// compiled into the program (no table files ship). Every recipe is seeded
// from its own index and frame, so a name always yields the same table.
// Building allocates: never on the audio thread.
class WavetableFactory
{
public:
    struct Recipe
    {
        juce::String name;
        int frames = 8;
        // Fills one frame of 2048 floats: (frame data, frame index, frame count).
        std::function<void (float*, int, int)> generate;
    };

    static const std::vector<Recipe>& tables();
    static juce::StringArray names();
    static bool isFactoryTable (const juce::String& name);
    static bool wantsDcRemoval (const juce::String& name);

    // The recipe's frames, peak-normalised over the whole table (frames ×
    // 2048 floats); empty for a name that is not a factory table.
    static std::vector<float> generateFrames (const juce::String& name, int& frames);

    // The finished table; "Init Saw" (one frame) for an unknown name.
    static Wavetable makeTable (const juce::String& name, bool removeDc);

private:
    static std::vector<Recipe> build();
};
} // namespace vesk
