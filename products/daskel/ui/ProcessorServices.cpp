/*
 * Forwards the editor's requests to the processor through free functions, so callers need not
 * reach into its members.
 */
#include "products/daskel/ui/ProcessorServices.h"

#include "products/daskel/presets/FactoryChains.h"

namespace daskel::ui
{
juce::String presetNameOf (const DaskelAudioProcessor& processor)
{
    return processor.getPresetName();
}

bool userPresetShownBy (const DaskelAudioProcessor& processor)
{
    return processor.isUserPresetShown();
}

talvane::presets::Adapter userPresetAdapterOf (DaskelAudioProcessor& processor)
{
    return processor.makeUserPresetAdapter();
}

int captureStateOf (const DaskelAudioProcessor& processor)
{
    // Reads a snapshot; the state may have moved on by the time the caller acts on it.
    return processor.voiceCapture.state.load();
}

bool startVoiceCaptureOn (DaskelAudioProcessor& processor)
{
    return processor.startVoiceCapture();
}

void cancelVoiceCaptureOn (DaskelAudioProcessor& processor)
{
    processor.voiceCapture.cancel();
}

FactoryChainAccess factoryChainsOf (DaskelAudioProcessor& processor)
{
    // The names are rebuilt on each call. The second function keeps a reference to the processor,
    // which must therefore outlive the returned struct and its copies.
    return { []
             {
                 std::vector<juce::String> names;
                 for (const auto& chain : daskel::presets::factoryChains())
                     names.push_back (juce::String::fromUTF8 (chain.name));
                 return names;
             },
             [&processor] (int index) { processor.loadFactoryChain (index); } };
}
} // namespace daskel::ui
