#include "products/daskel/DaskelAudioProcessor.h"

#include <cmath>

// The session blob: JUCE's binary XML of a root "DSKL" with "stateVersion"
// (2, or 1 for revision-1 settings) and, from revision 2 on, "dspRevision";
// then the parameter tree (its properties carry the shown preset name, its
// source, the fit texts and the editor's view), the target profile and the
// fit base when a target is held, and the take (with the heard profile and
// its chain) when one is held. A root without "dspRevision" is a session from before the
// sound revision and restores as revision 1.

namespace
{
const juce::Identifier stateType{ "DSKL" };
const juce::Identifier stateVersionKey{ "stateVersion" };
const juce::Identifier dspRevisionKey{ "dspRevision" };
const juce::Identifier profileType{ "PROFILE" };
} // namespace

int daskel::readDspRevision (const juce::ValueTree& root)
{
    if (!root.hasProperty (dspRevisionKey))
        return 1;
    const double stored = root.getProperty (dspRevisionKey);
    if (!std::isfinite (stored) || stored < 1.0)
        return 1;
    return (int)std::min (stored, 1000000.0);
}

juce::ValueTree DaskelAudioProcessor::writeState (const SavedState& saved) const
{
    const int revision = dspRevision.load();
    juce::ValueTree root (stateType);
    root.setProperty (stateVersionKey, revision > 1 ? 2 : 1, nullptr);
    if (revision > 1)
        root.setProperty (dspRevisionKey, revision, nullptr);
    root.appendChild (saved.live, nullptr);
    if (targetProfile.isPresent())
    {
        root.appendChild (targetProfile.toXml(), nullptr);
        if (fitBaseValid)
            root.appendChild (makeFitBaseTree(), nullptr);
    }
    writeUserProfile (root);
    return root;
}

std::optional<talvane::ProductProcessor::RestoredState> DaskelAudioProcessor::readState (const juce::ValueTree& root)
{
    if (!root.hasType (stateType))
        return std::nullopt;

    // Analyses started for the settings being replaced are dropped.
    bumpAnalysisEpoch();
    dspRevision.store (daskel::readDspRevision (root));

    RestoredState restored;
    restored.live = root.getChildWithName (parameters.state.getType());
    // Without parameters the current ones stay; the profile and fit state are still replaced.
    if (!restored.live.isValid())
        restored.live = parameters.copyState();

    pendingRestore.target = {};
    daskel::analysis::readProfileTree (root.getChildWithName (profileType), pendingRestore.target);
    pendingRestore.root = root;
    return restored;
}

void DaskelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (fitLock);
    ProductProcessor::getStateInformation (destData);
}

void DaskelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock sl (fitLock);
    ProductProcessor::setStateInformation (data, sizeInBytes);
}

void DaskelAudioProcessor::stateApplying()
{
    loadDepth.fetch_add (1);
}

void DaskelAudioProcessor::stateApplied()
{
    targetProfile = pendingRestore.target;
    fitReport.clear();
    if (targetProfile.isPresent())
        for (int i = 0; i < daskel::match::FitReport::numTexts; ++i)
            fitReport.texts[(size_t)i].set (parameters.state.getProperty (daskel::match::kFitTextKeys[i]).toString());
    restoreFitState (pendingRestore.root);
    pendingRestore.root = {};

    refitPending.store (false);
    matchAmountSeen.store (values.load (Param::matchAmount));
    updateLatency();
    loadDepth.fetch_sub (1);
}
