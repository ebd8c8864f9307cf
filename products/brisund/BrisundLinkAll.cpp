#include "products/brisund/MultibandCompressAudioProcessor.h"

// Link-all: a band edit made on the message thread (the editor, a host's
// generic controls) follows on the other five bands; thresholds move by the
// edited band's offset from its reference. Changes from any other thread
// (automation on the audio thread) only update the reference, so a later UI
// edit moves the others by the right amount.

using brisund::BandMember;

void MultibandCompressAudioProcessor::setLinkAll (bool on)
{
    linkAll.exchange (on);
    if (on)
        captureLinkThresholds();
}

void MultibandCompressAudioProcessor::captureLinkThresholds()
{
    for (int band = 0; band < brisund::numBands; ++band)
        linkThresholds[(size_t)band].store (values.load (brisund::bandParam (band, BandMember::thresh)));
}

float MultibandCompressAudioProcessor::getLinkThreshold (int band) const noexcept
{
    return linkThresholds[(size_t)band].load();
}

void MultibandCompressAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto parts = brisund::parseBandParamId (parameterID);
    if (parts.band < 0)
        return;

    const bool isThreshold = parts.suffix == "thresh";
    const bool propagates = linkAll.load() && !linkGuard.load() && juce::MessageManager::existsAndIsCurrentThread();
    if (!propagates)
    {
        if (isThreshold)
            linkThresholds[(size_t)parts.band].store (newValue);
        return;
    }

    if (parts.suffix == "on" || parts.suffix == "solo" || parts.suffix == "mute")
        return;

    linkGuard.store (true);
    const float offset = newValue - linkThresholds[(size_t)parts.band].load();
    for (int band = 0; band < brisund::numBands; ++band)
    {
        if (band == parts.band)
            continue;

        const int index = table.indexOf (brisund::bandParamId (band, parts.suffix));
        if (index < 0)
            continue;

        const float target =
            isThreshold ? juce::jlimit (-60.0f, 0.0f, linkThresholds[(size_t)band].load() + offset) : newValue;
        setParameterValue (index, target);
    }
    if (isThreshold)
        captureLinkThresholds();
    linkGuard.store (false);
}

void MultibandCompressAudioProcessor::beginPresetApply()
{
    linkGuard.store (true);
}

void MultibandCompressAudioProcessor::endPresetApply()
{
    linkGuard.store (false);
    engine.requestReset();
    captureLinkThresholds();
}

void MultibandCompressAudioProcessor::stateApplying()
{
    beginPresetApply();
}

void MultibandCompressAudioProcessor::stateApplied()
{
    endPresetApply();
}
