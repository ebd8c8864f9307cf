#pragma once

#include "products/daskel/DaskelAudioProcessor.h"
#include "shared/services/presets/Adapter.h"

#include <functional>
#include <vector>

// What the editor asks of the processor beyond its parameter tree: the
// shown preset name, the factory chains, the user preset adapter and the
// LEARN capture. Each call is one line against the processor.
namespace daskel::ui
{
// The tree property "presetName", "Default" when absent.
juce::String presetNameOf (const DaskelAudioProcessor& processor);

// True while the tree property "presetSource" is "user".
bool userPresetShownBy (const DaskelAudioProcessor& processor);

// The adapter the editor's user preset menu is built from.
talvane::presets::Adapter userPresetAdapterOf (DaskelAudioProcessor& processor);

// LEARN capture state: 0 idle, 1 capturing, 2 analysing, 3 done, 4 failed.
int captureStateOf (const DaskelAudioProcessor& processor);
bool startVoiceCaptureOn (DaskelAudioProcessor& processor);
void cancelVoiceCaptureOn (DaskelAudioProcessor& processor);

// The factory chains as the editor steps through them: their names in table
// order and how one is loaded. Replaceable in tests.
struct FactoryChainAccess
{
    std::function<std::vector<juce::String>()> names;
    std::function<void (int index)> load;
};

FactoryChainAccess factoryChainsOf (DaskelAudioProcessor& processor);
} // namespace daskel::ui
