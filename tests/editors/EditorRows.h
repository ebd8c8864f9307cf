#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace talvane::test
{
// One product's editor as the rest checks see it.
struct EditorRow
{
    const char* product;
    std::function<std::unique_ptr<juce::AudioProcessor>()> make;

    // Paints its idle window may still make in a second once settled.
    int idlePaints = 0;

    // A parameter a host may change and the normalised value it is set to.
    // Its control is the slider that follows it with that slider's parent
    // (the knob with its caption and readout), or the slider alone.
    const char* parameterId;
    float newValue;
    bool sliderIsTheControl = false;
};

const std::vector<EditorRow>& editorRows();
} // namespace talvane::test
