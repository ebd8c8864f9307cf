#include "products/daskel/ui/ProcessorServices.h"

#include "products/daskel/ProductIdentity.h"

namespace daskel::ui
{
juce::String presetNameOf (const DaskelAudioProcessor& processor)
{
    const auto& state = processor.parameters.state;
    return state.hasProperty ("presetName") ? state.getProperty ("presetName").toString() : juce::String ("Default");
}

bool userPresetShownBy (const DaskelAudioProcessor& processor)
{
    return processor.parameters.state.getProperty ("presetSource").toString() == "user";
}

talvane::presets::Adapter userPresetAdapterOf (DaskelAudioProcessor& processor)
{
    // The chain's own hooks (target profile and fit texts as extras, the
    // fenced load) come with the processor's adapter; until then the
    // identity and the two switches presets never store, without a shown-name cell.
    talvane::presets::Adapter adapter;
    adapter.processor = &processor;
    adapter.productCode = daskel::productIdentity.pluginCode;
    adapter.productName = daskel::productIdentity.name;
    adapter.excludedIds = { "gmBypass", "mode" };
    return adapter;
}

int captureStateOf (const DaskelAudioProcessor&)
{
    return 0;
}

bool startVoiceCaptureOn (DaskelAudioProcessor&)
{
    return false;
}

void cancelVoiceCaptureOn (DaskelAudioProcessor&) {}

FactoryChainAccess factoryChainsOf (DaskelAudioProcessor&)
{
    return { [] { return std::vector<juce::String>(); }, [] (int) {} };
}
} // namespace daskel::ui
