#include "products/brisund/MultibandCompressAudioProcessor.h"

// Link-all: a band edit made on the message thread (the editor, a host's
// generic controls) follows on the other five bands; thresholds move by the
// edited band's offset from its reference. Changes from any other thread
// (automation on the audio thread) only update the reference, so a later UI
// edit moves the others by the right amount.

using brisund::BandMember;

void MultibandCompressAudioProcessor::setLinkAll (bool on)
{
    linkAll.store (on);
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

// Automation calls this on the audio thread: it finds the band by table
// position, so nothing here allocates unless it propagates (message thread).
void MultibandCompressAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const int index = table.indexOf (parameterID) - (int)brisund::Param::band;
    if (index < 0 || index >= brisund::numBands * brisund::numBandMembers)
        return;

    const int band = index / brisund::numBandMembers;
    const auto member = BandMember (index % brisund::numBandMembers);
    const bool isThreshold = member == BandMember::thresh;
    const bool propagates = linkAll.load() && !linkGuard.load() && juce::MessageManager::existsAndIsCurrentThread();
    if (!propagates)
    {
        if (isThreshold)
            linkThresholds[(size_t)band].store (newValue);
        return;
    }

    if (member == BandMember::on || member == BandMember::solo || member == BandMember::mute)
        return;

    linkGuard.store (true);
    const float offset = newValue - linkThresholds[(size_t)band].load();
    for (int other = 0; other < brisund::numBands; ++other)
    {
        if (other == band)
            continue;
        const float target =
            isThreshold ? juce::jlimit (-60.0f, 0.0f, linkThresholds[(size_t)other].load() + offset) : newValue;
        setParameterValue ((int)brisund::bandParam (other, member), target);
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
