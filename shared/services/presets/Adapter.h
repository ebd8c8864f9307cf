#pragma once

#include "shared/services/presets/Preset.h"
#include "shared/services/presets/SharedName.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <string>
#include <vector>

namespace talvane::presets
{
// How a processor describes itself to the user preset menu. Built by the
// processor's makeUserPresetAdapter and moved into the editor's menu. Every
// hook may be empty and is then skipped; hooks run on the message thread.
struct Adapter
{
    Adapter() = default;
    Adapter (Adapter&&) = default;
    Adapter& operator= (Adapter&&) = default;
    Adapter (const Adapter&) = delete;
    Adapter& operator= (const Adapter&) = delete;

    juce::AudioProcessor* processor = nullptr; // not owned; outlives the menu
    std::string productCode;
    std::string productName;              // sub-folder of the default preset folder
    std::vector<std::string> excludedIds; // besides the processor's bypass parameter

    std::function<void()> beforeLoad;
    std::function<void()> afterLoad;
    std::function<bool (const std::string& id)> keepCurrentValue;
    std::function<void (Preset&)> captureExtras;
    std::function<void (const Preset&)> applyExtras;

    SharedName* shownPreset = nullptr;     // null when the product has no cell
    std::vector<std::string> extraFolders; // UTF-8; replace the default folder when set
};
} // namespace talvane::presets
