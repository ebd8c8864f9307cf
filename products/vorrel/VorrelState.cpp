#include "products/vorrel/VorrelAudioProcessor.h"
#include "shared/services/presets/ShownPresetState.h"

// The blob's root "VORREL" carries stateVersion 1, the editor's size, the
// shown starting point and user preset, then one parameter tree. A blob of
// another version is ignored whole; one without parameters still restores
// the editor size and the shown preset.

using vorrel::Param;

namespace
{
const juce::Identifier stateType{ "VORREL" };
const juce::Identifier stateVersionKey{ "stateVersion" };
const juce::Identifier editorWKey{ "editorW" };
const juce::Identifier editorHKey{ "editorH" };
constexpr int kStateVersion = 1;

bool isOurs (const juce::ValueTree& root)
{
    return root.hasType (stateType) && (int)root.getProperty (stateVersionKey, 0) == kStateVersion;
}
} // namespace

juce::ValueTree VorrelAudioProcessor::writeState (const SavedState& saved) const
{
    juce::ValueTree root (stateType);
    root.setProperty (stateVersionKey, kStateVersion, nullptr);

    const int w = editorW.load(), h = editorH.load();
    if (w > 0 && h > 0)
    {
        root.setProperty (editorWKey, w, nullptr);
        root.setProperty (editorHKey, h, nullptr);
    }

    // A user preset whose values were moved since it was shown is no longer shown.
    auto shown = saved.shown;
    if (shown.userName.isNotEmpty() && !shownPresetValuesUnchanged())
        shown.userName = {};
    talvane::presets::writeShownPreset (root, shown);

    root.appendChild (saved.live, nullptr);
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState> VorrelAudioProcessor::readState (const juce::ValueTree& root)
{
    if (!isOurs (root))
        return std::nullopt;

    const auto stored = root.getChildWithName (parameters.state.getType());
    if (!stored.isValid())
        return std::nullopt;

    RestoredState restored;
    restored.live = stored;
    restored.shown = talvane::presets::readShownPreset (root);
    return restored;
}

void VorrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const auto root = juce::ValueTree::fromXml (*xml);
    if (!isOurs (root))
        return;

    // The shell restores the parameters and the shown preset together; without
    // parameters only the shown preset is taken.
    if (root.getChildWithName (parameters.state.getType()).isValid())
        ProductProcessor::setStateInformation (data, sizeInBytes);
    else
        sharedName.restore (talvane::presets::readShownPreset (root));

    editorW.store ((int)root.getProperty (editorWKey, 0));
    editorH.store ((int)root.getProperty (editorHKey, 0));

    if (sharedName.get().userName.isNotEmpty())
        rememberShownPresetValues();
}

talvane::presets::Adapter VorrelAudioProcessor::makeUserPresetAdapter()
{
    auto adapter = userPresetAdapter();
    adapter.keepCurrentValue = nullptr;
    adapter.excludedIds = { vorrel::paramId (Param::power).toStdString(), vorrel::paramId (Param::incal).toStdString(),
                            vorrel::paramId (Param::autoGain).toStdString() };
    return adapter;
}
