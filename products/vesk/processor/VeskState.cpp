#include "products/vesk/processor/VeskAudioProcessor.h"

// The saved state: root "VESK" with stateVersion 4 around the live
// parameter tree. A blob with another root is not this product's.

namespace
{
const juce::Identifier kRoot{ "VESK" };
const juce::Identifier kStateVersion{ "stateVersion" };
constexpr int kCurrentStateVersion = 4;
} // namespace

juce::ValueTree VeskAudioProcessor::writeState (const SavedState& saved) const
{
    juce::ValueTree root (kRoot);
    root.setProperty (kStateVersion, kCurrentStateVersion, nullptr);
    root.appendChild (saved.live, nullptr);
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState> VeskAudioProcessor::readState (const juce::ValueTree& root)
{
    if (!root.hasType (kRoot))
        return std::nullopt;
    const auto live = root.getChildWithName (parameters.state.getType());
    if (!live.isValid())
        return std::nullopt;

    RestoredState restored;
    restored.live = live;
    restored.slotsFollowLive = true;
    return restored;
}
