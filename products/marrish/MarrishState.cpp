#include "products/marrish/MarrishAudioProcessor.h"

#include <algorithm>
#include <iterator>

using marrish::Param;

// The blob's root "MARRISH" carries stateVersion and one parameter tree. Every
// version written so far reads the same way; there are no slots and no shown
// preset.

namespace
{
const juce::Identifier stateType{ "MARRISH" };
const juce::Identifier stateVersionKey{ "stateVersion" };
constexpr int kStateVersion = 1;

// The parameters a user preset leaves as they are.
const Param kNotInPresets[] = { Param::power, Param::overrideOn, Param::overrideFreq, Param::subSolo };
} // namespace

juce::ValueTree MarrishAudioProcessor::writeState (const SavedState& saved) const
{
    juce::ValueTree root (stateType);
    root.setProperty (stateVersionKey, kStateVersion, nullptr);
    root.appendChild (saved.live, nullptr);
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState> MarrishAudioProcessor::readState (const juce::ValueTree& root)
{
    if (!root.hasType (stateType))
        return std::nullopt;

    const auto stored = root.getChildWithName (parameters.state.getType());
    if (!stored.isValid())
        return std::nullopt;

    RestoredState restored;
    restored.live = stored;
    return restored;
}

talvane::presets::Adapter MarrishAudioProcessor::makeUserPresetAdapter()
{
    auto adapter = userPresetAdapter();
    adapter.shownPreset = nullptr;
    for (auto p : kNotInPresets)
        adapter.excludedIds.push_back (marrish::paramId (p).toStdString());

    // A preset load reaches the host as one gesture on every parameter it carries.
    const auto forEachCarried = [this] (auto&& action)
    {
        for (int i = 0; i < marrish::numParameters; ++i)
            if (std::find (std::begin (kNotInPresets), std::end (kNotInPresets), Param (i)) == std::end (kNotInPresets))
                if (auto* parameter = parameters.getParameter (table.id (i)))
                    action (*parameter);
    };
    adapter.beforeLoad = [forEachCarried] { forEachCarried ([] (auto& p) { p.beginChangeGesture(); }); };
    adapter.afterLoad = [forEachCarried] { forEachCarried ([] (auto& p) { p.endChangeGesture(); }); };
    return adapter;
}
