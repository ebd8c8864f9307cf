/*
 * Sends reference files to the analysis engine and hands measured profiles, from references and
 * voice captures alike, to onProfilesMeasured. Request numbers count up and handledRequest follows
 * them, so the two differ in ReferenceStatus while an answer is outstanding.
 */
#include "products/daskel/DaskelAudioProcessor.h"

// The processor's side of the reference analysis and LEARN: requests are
// tagged with the analysis epoch (high 32 bits) and the request number (low
// 32 bits); a result whose tag is no longer current is dropped.

void DaskelAudioProcessor::analyseReferenceFile (const juce::String& path, bool isFullMix)
{
    const int request = referenceRequest.fetch_add (1) + 1;
    // Both halves pass through uint32_t so that a negative int cannot spread its sign bits into
    // the other half. Epoch 3 and request 7 give 0x300000007.
    const auto tag = ((uint64_t)(uint32_t)analysisEpoch.load() << 32) | (uint64_t)(uint32_t)request;
    analysisEngine.submit (juce::File (path), isFullMix, tag);
}

void DaskelAudioProcessor::bumpAnalysisEpoch()
{
    analysisEpoch.fetch_add (1);
    const int requested = referenceRequest.load();
    // The open request's result will now fail the tag check, so it is closed here with status 5;
    // otherwise it would look outstanding until another request was answered.
    if (requested != handledRequest)
    {
        referenceStatus = 5;
        handledRequest = requested;
    }
}

DaskelAudioProcessor::ReferenceStatus DaskelAudioProcessor::getReferenceStatus() const
{
    return { referenceRequest.load(), handledRequest, referenceStatus };
}

juce::String DaskelAudioProcessor::getReferenceErrorText() const
{
    switch (referenceStatus)
    {
    case 2:
        return "COULD NOT READ";
    case 3:
        return "TOO SHORT";
    case 4:
        return "NO VOICE FOUND";
    default:
        return {};
    }
}

bool DaskelAudioProcessor::startVoiceCapture()
{
    // Kept for handleCaptureResult, which must pairs the heard profile with the settings from the
    // start of the capture, not those at its end.
    captureChain = snapshotChain();
    return voiceCapture.start (getSampleRate());
}

void DaskelAudioProcessor::handleAnalysisResult (const daskel::analysis::AnalysisEngine::Result& result)
{
    const juce::ScopedLock sl (fitLock);
    const auto epoch = (uint32_t)(result.tag >> 32);
    const auto request = (uint32_t)(result.tag & 0xffffffffu);
    if (epoch != (uint32_t)analysisEpoch.load() || request != (uint32_t)referenceRequest.load())
        return;

    if (result.profile.isPresent())
    {
        const auto take = takeProfile;
        onProfilesMeasured (result.profile, take, 0);
        referenceStatus = 1;
    }
    else
    {
        // Engine status 2 becomes 3 (too short), 3 becomes 4 (no voice), and anything else becomes
        // 2 (could not read).
        referenceStatus = result.status == 2 ? 3 : (result.status == 3 ? 4 : 2);
    }
    handledRequest = (int)request;
}

void DaskelAudioProcessor::handleCaptureResult (const daskel::analysis::Profile& take,
                                                const daskel::analysis::Profile& heard)
{
    const juce::ScopedLock sl (fitLock);
    if (!take.isPresent())
        return;
    // Copies, so the arguments stay intact if onProfilesMeasured replaces the members they came
    // from.
    const auto target = targetProfile;
    const auto chainHeard = captureChain;
    onProfilesMeasured (target, take, fitOrigin, &heard, &chainHeard);
}
