/*
 * Connects the screen and the dock to live processor data through small lambdas, and decides
 * whether the current target is one of the factory ones. The lambdas read the processor each time
 * they are called, so the views hold no copies that could go stale. Both views ask
 * referenceIsFactoryTarget, which remembers its last verdict because a full answer may compare the
 * target with the whole factory table.
 */
#include "products/daskel/ui/DaskelAudioProcessorEditor.h"

#include "products/daskel/presets/FactoryChains.h"
#include "products/daskel/presets/FactoryTargets.h"
#include "products/daskel/ui/ParameterReadouts.h"
#include "products/daskel/ui/ScreenTexts.h"

#include <cmath>

// How the screen and the reference dock reach the processor: the screen's
// providers, the dock's hooks and the factory target test.

namespace
{
bool sameJudgedProfile (const daskel::analysis::Profile& a, const daskel::analysis::Profile& b)
{
    // Exact float equality is intended: the question is whether the profile is still the one
    // copied into the cache, not whether two profiles are alike. A field left out here would let a
    // change to it keep the old verdict.
    return a.source == b.source && a.tuneStyle == b.tuneStyle && a.confidence == b.confidence &&
           a.tonalDb == b.tonalDb && a.stVarianceLu == b.stVarianceLu && a.crestDb == b.crestDb &&
           a.density == b.density && a.sibilanceRatioDb == b.sibilanceRatioDb &&
           a.sibTransientRate == b.sibTransientRate && a.wetRatio == b.wetRatio &&
           a.decayEstimateS == b.decayEstimateS && a.preDelayHintMs == b.preDelayHintMs &&
           a.spaceConfidence == b.spaceConfidence && a.refLoudnessLufs == b.refLoudnessLufs;
}

bool nearlyMatches (float candidate, float measured)
{
    // The margin is 0.1 % of the measured value but at least 0.001: a measured 20 allows 0.02,
    // while a measured 0.2 allows 0.001.
    return std::abs (candidate - measured) <= 0.001f * std::max (std::abs (measured), 1.0f);
}

bool matchesFactoryTarget (const daskel::analysis::Profile& candidate, const daskel::analysis::Profile& t)
{
    // Written as a negated comparison so that a NaN confidence is rejected as well as zero.
    if (!(candidate.confidence > 0.0f) || candidate.source != t.source || candidate.tuneStyle != t.tuneStyle ||
        !nearlyMatches (candidate.confidence, t.confidence))
        return false;
    for (size_t i = 0; i < t.tonalDb.size(); ++i)
        if (!(std::abs (candidate.tonalDb[i] - t.tonalDb[i]) <= 0.006f))
            return false;
    return nearlyMatches (candidate.stVarianceLu, t.stVarianceLu) && nearlyMatches (candidate.crestDb, t.crestDb) &&
           nearlyMatches (candidate.density, t.density) &&
           nearlyMatches (candidate.sibilanceRatioDb, t.sibilanceRatioDb) &&
           nearlyMatches (candidate.wetRatio, t.wetRatio) &&
           nearlyMatches (candidate.decayEstimateS, t.decayEstimateS) &&
           nearlyMatches (candidate.spaceConfidence, t.spaceConfidence) &&
           nearlyMatches (candidate.refLoudnessLufs, t.refLoudnessLufs);
}
} // namespace

bool DaskelAudioProcessorEditor::referenceIsFactoryTarget()
{
    const auto& t = processor.targetProfile;
    if (!(t.confidence > 0.0f))
        return false;
    // A profile that names its preset target needs no comparison.
    if (t.presetTarget.isNotEmpty())
        return true;
    // Valid only once something has been judged; until then targetCache holds no real answer.
    if (targetJudged && sameJudgedProfile (t, targetCache))
        return targetIsFactory;

    // The profile is stored before the scan so that the next call with the same values returns the
    // verdict at once, a negative one included.
    targetCache = t;
    targetJudged = true;
    targetIsFactory = false;
    // The loop condition stops the scan at the first match.
    for (int i = 0; i < (int)daskel::presets::factoryChains().size() && !targetIsFactory; ++i)
        targetIsFactory = matchesFactoryTarget (daskel::presets::factoryTargetProfile (i), t);
    return targetIsFactory;
}

daskel::hw::ScreenView::Providers DaskelAudioProcessorEditor::screenProviders()
{
    // The screen is a member: the providers never outlive the editor.
    auto* editor = this;
    daskel::hw::ScreenView::Providers providers;
    providers.hasTarget = [editor] { return editor->processor.targetProfile.confidence > 0.0f; };
    // Hands out the address of the live profile, so the reader sees later changes and must not
    // keep it beyond the processor's life.
    providers.targetProfile = [editor] { return &editor->processor.targetProfile; };
    providers.explanations = [editor]
    {
        juce::StringArray texts;
        for (const auto& text : editor->processor.fitReport.texts)
            if (const auto t = text.get(); t.isNotEmpty())
                texts.add (t);
        return texts;
    };
    providers.isPresetTarget = [editor] { return editor->referenceIsFactoryTarget(); };
    providers.olderDspRevision = [editor] { return editor->processor.dspRevision.load() < 2; };
    return providers;
}

void DaskelAudioProcessorEditor::bindScreenAndDock()
{
    auto* editor = this;
    // Showing another stage changes what the knobs stand for, so the deck is bound again.
    screen.onStageShown = [editor] (int) { editor->bindDeck(); };
    screen.onControlTouched = [editor] (const juce::String& id, juce::Component* source)
    { editor->controlTouched (id, source); };

    auto& p = processor;
    // These hooks capture the processor by reference; it must outlive the dock, as a processor
    // does its editor.
    dock.onReferenceChosen = [&p] (const juce::File& file, bool isMix)
    { p.analyseReferenceFile (file.getFullPathName(), isMix); };
    dock.hasTarget = [&p] { return p.targetProfile.confidence > 0.0f; };
    dock.targetIsMix = [&p] { return p.targetProfile.source == 1; };
    dock.analysisGeneration = [&p] { return p.getReferenceStatus().handled; };
    dock.analysisError = [&p] { return p.getReferenceErrorText(); };
    dock.isPresetTarget = [editor] { return editor->referenceIsFactoryTarget(); };
    dock.onLearnPressed = [editor] { editor->learnToggle(); };
    dock.learnState = [&p] { return p.voiceCapture.state.load(); };
    dock.learnSeconds = [&p] { return p.voiceCapture.activeSeconds.load(); };
    dock.voiceLearned = [&p] { return p.takeProfile.confidence > 0.0f; };
    dock.matchKnob.textFromValueFunction = [] (double v)
    { return daskel::hw::shortValueText ("matchAmount", (float)v); };
    // Assigning the text function does not refresh a slider's text, so it is asked for once here.
    dock.matchKnob.updateText();
    juce::Component::SafePointer<daskel::hw::ScreenView> safeScreen (&screen);
    dock.matchKnob.onValueText = [safeScreen, this] (const juce::String& text)
    {
        // The flash is limited to a knob being worked by the user, so that value changes from the
        // host do not take over the screen.
        if (safeScreen != nullptr && daskel::hw::isBeingWorked (dock.matchKnob))
            safeScreen->showValueFlash (text);
    };
    content.addAndMakeVisible (dock);
    // This is the hook behind the browse key in the shortcut list.
    onBrowseReference = [editor] { editor->dock.browseForReference(); };
}
