/*
 * Replaces the processor's settings as a whole, either from a factory chain chosen by index or
 * through an adapter of callbacks for user presets. Both paths raise loadDepth and bump the
 * analysis epoch before touching parameters, and lower loadDepth at their end, so each start needs
 * its matching end. Besides parameters they replace the target profile, the fit report, and the
 * preset name and source kept as properties of the parameter tree. The adapter's capture callback
 * stores the profile and fit texts under the same keys that its apply callback looks up.
 */
#include "products/daskel/DaskelAudioProcessor.h"

#include "products/daskel/ProductIdentity.h"
#include "products/daskel/analysis/ProfileText.h"
#include "products/daskel/presets/FactoryChains.h"
#include "products/daskel/presets/FactoryTargets.h"

using daskel::Param;

// Factory chains and user presets: both loads run on the message thread
// under the load count (no refit, no latency report until they end), drop
// analyses started for the old settings and fence the audio thread, which
// glides over the change.

namespace
{
const juce::Identifier presetNameKey{ "presetName" };
const juce::Identifier presetSourceKey{ "presetSource" };
// Limit in bytes for one fit text. Capture and apply test against the same limit, so a text that
// was saved also passes on loading; a longer one is skipped, not cut.
constexpr size_t kMaxExtraText = 1024;
} // namespace

juce::String DaskelAudioProcessor::getPresetName() const
{
    return parameters.state.hasProperty (presetNameKey) ? parameters.state.getProperty (presetNameKey).toString()
                                                        : juce::String ("Default");
}

// A missing source property reads as an empty string and so counts as not a user preset.
// loadFactoryChain relies on this when it removes the property.
bool DaskelAudioProcessor::isUserPresetShown() const
{
    return parameters.state.getProperty (presetSourceKey).toString() == "user";
}

void DaskelAudioProcessor::loadFactoryChain (int index)
{
    const auto& chains = daskel::presets::factoryChains();
    // This check has to stay ahead of the fetch_add below: returning after it would leave
    // loadDepth raised.
    if (index < 0 || index >= (int)chains.size())
        return;
    const auto& factory = chains[(size_t)index];
    // Held to the end of the load. handleAnalysisResult and handleCaptureResult take the same
    // lock, so neither can work on a half-replaced profile from another thread.
    const juce::ScopedLock sl (fitLock);

    loadDepth.fetch_add (1);
    bumpAnalysisEpoch();
    fence.bumpAndWait();
    dspRevision.store (2);

    // Every parameter but the kept three at its default, then the chain's values.
    std::vector<std::pair<juce::RangedAudioParameter*, float>> targets;
    // The full list is built before anything is set, so a parameter goes straight to its final
    // value instead of passing through its default first.
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (!daskel::presets::isKeptOnChainLoad (ranged->paramID.toRawUTF8()))
                targets.emplace_back (ranged, ranged->getDefaultValue());
    for (const auto& value : factory.values)
    {
        auto* parameter = parameters.getParameter (value.id);
        if (parameter == nullptr)
            continue;
        const auto& range = parameter->getNormalisableRange();
        // Chain values are in real units, while the list holds 0..1 values like getDefaultValue()
        // returns. Snapping comes first so that the stored position matches a value the parameter
        // can take.
        const float normalised = range.convertTo0to1 (range.snapToLegalValue (value.value));
        auto found =
            std::find_if (targets.begin(), targets.end(), [&] (const auto& t) { return t.first == parameter; });
        // If a chain lists an ID twice, the later value wins. A kept parameter has no entry yet,
        // so a chain that names one still sets it through the append.
        if (found != targets.end())
            found->second = normalised;
        else
            targets.emplace_back (parameter, normalised);
    }
    for (const auto& [parameter, normalised] : targets)
        setParameterNormalised (*parameter, normalised);

    parameters.state.setProperty (presetNameKey, juce::String::fromUTF8 (factory.name), nullptr);
    parameters.state.removeProperty (presetSourceKey, nullptr);
    // Cleared after the parameter writes, so a request raised during them is dropped; the direct
    // refit() below takes its place when there is a target.
    refitPending.store (false);

    // A chain of the "Learn" style brings no target of its own, so the previous target is cleared
    // rather than carried over.
    targetProfile = juce::String (factory.style) == "Learn" ? daskel::analysis::Profile{}
                                                            : daskel::presets::factoryTargetProfile (index);
    storeFitBase (1);
    if (targetProfile.isPresent())
        refit();
    else
        publishFitReport ({}, false);

    matchAmountSeen.store (values.load (Param::matchAmount));
    updateLatency();
    fence.settle();
    loadDepth.fetch_sub (1);
}

// The callbacks capture this, so the adapter must not outlive the processor. beforeLoad and
// afterLoad have to run as a pair, because one raises loadDepth and the other lowers it.
talvane::presets::Adapter DaskelAudioProcessor::makeUserPresetAdapter()
{
    talvane::presets::Adapter adapter;
    adapter.processor = this;
    adapter.productCode = daskel::productIdentity.pluginCode;
    adapter.productName = daskel::productIdentity.name;
    adapter.excludedIds = { "gmBypass", "mode" };

    adapter.beforeLoad = [this]
    {
        loadDepth.fetch_add (1);
        bumpAnalysisEpoch();
        fence.bumpAndWait();
        dspRevision.store (2);
    };

    // Without a target profile no extras are written, not even fit texts, since applyExtras takes
    // texts only together with a profile it could read.
    adapter.captureExtras = [this] (talvane::presets::Preset& preset)
    {
        if (!targetProfile.isPresent())
            return;
        const auto xml = targetProfile.toXml().createXml();
        if (xml == nullptr)
            return;
        const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
        // The same check runs on loading, so a profile that would be refused there is never
        // written to the preset.
        if (!daskel::analysis::isValidProfileText (text))
            return;
        preset.extras.push_back ({ "profile", text });
        for (int i = 0; i < daskel::match::FitReport::numTexts; ++i)
        {
            const auto value = fitReport.texts[(size_t)i].get().toStdString();
            // An empty text needs no entry: on loading, a missing key leaves that text of the
            // fresh report unset.
            if (!value.empty() && value.size() <= kMaxExtraText)
                preset.extras.push_back ({ daskel::match::kFitTextKeys[i], value });
        }
    };

    adapter.applyExtras = [this] (const talvane::presets::Preset& preset)
    {
        // The first extra with the key wins and later duplicates are ignored. The pointer refers
        // into preset.extras, so it must not be kept beyond this call.
        const auto first = [&] (const char* key) -> const talvane::presets::Extra*
        {
            for (const auto& extra : preset.extras)
                if (extra.key == key)
                    return &extra;
            return nullptr;
        };

        bool takeTexts = false;
        if (const auto* profile = first ("profile"))
        {
            // Filled apart from targetProfile and copied over only after the text check, the XML
            // parse and the tree read have all succeeded, so a partly read profile is never used.
            daskel::analysis::Profile read;
            if (daskel::analysis::isValidProfileText (profile->value))
                if (const auto xml = juce::parseXML (juce::String::fromUTF8 (profile->value.c_str())))
                    if (daskel::analysis::readProfileTree (juce::ValueTree::fromXml (*xml), read))
                    {
                        targetProfile = read;
                        takeTexts = true;
                    }
        }
        else
        {
            targetProfile = {};
        }

        daskel::match::FitReport report;
        if (takeTexts)
            for (int i = 0; i < daskel::match::FitReport::numTexts; ++i)
                if (const auto* extra = first (daskel::match::kFitTextKeys[i]))
                    if (extra->value.size() <= kMaxExtraText)
                        report.texts[(size_t)i].set (juce::String::fromUTF8 (extra->value.c_str()));
        publishFitReport (report, targetProfile.isPresent());

        parameters.state.setProperty (presetNameKey, juce::String::fromUTF8 (preset.name.c_str()), nullptr);
        // This must stay the exact word that isUserPresetShown compares with.
        parameters.state.setProperty (presetSourceKey, "user", nullptr);
    };

    adapter.afterLoad = [this]
    {
        refitPending.store (false);
        matchAmountSeen.store (values.load (Param::matchAmount));
        fence.settle();
        // With fitBaseValid false, writeState leaves the fit base out of the session even when a
        // target is held.
        fitBaseValid = lastAppliedValid = false;
        appliedMatchAmount = values.load (Param::matchAmount);
        // Origin 1 marks a profile that names a preset target, 0 one that does not;
        // handleCaptureResult later passes this on to onProfilesMeasured.
        fitOrigin = targetProfile.presetTarget.isNotEmpty() ? 1 : 0;
        loadDepth.fetch_sub (1);
        updateLatency();
    };
    return adapter;
}
