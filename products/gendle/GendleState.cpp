#include "products/gendle/CompressorAudioProcessor.h"
#include "shared/services/presets/ShownPresetState.h"

#include <cmath>

// The blob's root is the parameter tree itself: "PARAMETERS" with
// "stateVersion", the shown preset and its check key, one PARAM per
// parameter. "stateVersion" travels as it was loaded, so a legacy state
// stays legacy across saves.

namespace
{
const juce::Identifier stateVersionKey{ "stateVersion" };
const juce::Identifier paramIdKey{ "id" };
const juce::Identifier paramValueKey{ "value" };
} // namespace

// A stored value that is not a finite number would silence the engine or pin
// a control to a range end: the parameter keeps the value it has.
void CompressorAudioProcessor::keepCurrentForNonFinite (juce::ValueTree& tree) const
{
    for (auto child : tree)
    {
        if (!child.hasProperty (paramValueKey) || std::isfinite ((double)child.getProperty (paramValueKey)))
            continue;
        const int index = table.indexOf (child.getProperty (paramIdKey).toString());
        if (index >= 0)
            child.setProperty (paramValueKey, values.load (index), nullptr);
        else
            child.removeProperty (paramValueKey, nullptr);
    }
}

juce::ValueTree CompressorAudioProcessor::writeState (const SavedState& saved) const
{
    auto root = saved.live.createCopy();
    talvane::presets::writeShownPreset (root, saved.shown);
    if (saved.shown.factoryIndex >= 0 || saved.shown.userName.isNotEmpty())
        root.setProperty (talvane::presets::kShownPresetCheckKey, talvane::presets::makeShownPresetCheck (root),
                          nullptr);
    else
        root.removeProperty (talvane::presets::kShownPresetCheckKey, nullptr);
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState>
CompressorAudioProcessor::readState (const juce::ValueTree& root)
{
    if (!root.hasType (parameters.state.getType()))
        return std::nullopt;

    legacyState.store ((int)root.getProperty (stateVersionKey, 1) < stateVersion, std::memory_order_relaxed);

    // The check runs over the tree as loaded: a hand-edited value drops the shown preset.
    RestoredState restored;
    const bool matches = talvane::presets::makeShownPresetCheck (root) ==
                         root.getProperty (talvane::presets::kShownPresetCheckKey).toString();
    restored.shown = matches ? talvane::presets::readShownPreset (root) : talvane::presets::SharedName::Snapshot{};

    auto live = root.createCopy();
    keepCurrentForNonFinite (live);
    for (const auto* key : { talvane::presets::kShownPresetKey, talvane::presets::kShownUserPresetKey,
                             talvane::presets::kShownPresetCheckKey })
        live.removeProperty (key, nullptr);
    restored.live = live;
    return restored;
}
