/*
 * Keeps a reference match applied to the parameters while respecting what the user changes by
 * hand. onProfilesMeasured takes in new profiles and prepares the base, then refit computes the
 * moves from that base, scales them to the MATCH amount and writes the parameters. Both compare
 * the present values with the ones last applied to find hand edits. restoreFitState brings back
 * the saved profiles and base, but it needs the parameter values and the target profile in place
 * before it is called.
 */
#include "products/daskel/DaskelAudioProcessor.h"

#include "products/daskel/match/ChainElement.h"
#include "products/daskel/match/ReferenceFit.h"
#include "products/daskel/presets/FactoryTargets.h"

using daskel::Param;
namespace match = daskel::match;

// The reference match between fits: the held profiles, the fit base the
// moves are added to (with the MATCH amount it holds at), the values last
// applied, and their saved forms USERPROFILE and FITBASE.

namespace
{
const juce::Identifier fitUserProfileType{ "USERPROFILE" };
const juce::Identifier fitProfileType{ "PROFILE" };
const juce::Identifier fitChainType{ "CHAIN" };
const juce::Identifier fitBaseType{ "FITBASE" };
const juce::Identifier roleKey{ "role" };

std::array<float, match::numFitted> fittedOf (const match::FitBase& base)
{
    std::array<float, match::numFitted> values{};
    std::copy (base.v.begin(), base.v.begin() + match::numFitted, values.begin());
    return values;
}
} // namespace

// Reads the fitted values and also the ones the fit only depends on. A parameter that doesn't
// exist leaves its entry at the default.
match::FitBase DaskelAudioProcessor::captureFitBase() const
{
    match::FitBase base;
    for (int i = 0; i < match::numFitValues; ++i)
        if (const auto* value = parameters.getRawParameterValue (match::kFitIds[i]))
            base[i] = value->load();
    return base;
}

// Both values are snapped and normalised first, so rounding to a parameter's step isn't taken for
// a hand edit. On a linear range 20 wide, the tolerance comes to 0.002.
bool DaskelAudioProcessor::userMovedFitParameter (int index, float current, float expected) const
{
    if (index < 0 || index >= match::numFitted)
        return false;
    const auto* parameter = parameters.getParameter (match::kFitIds[index]);
    if (parameter == nullptr)
        return false;
    const auto& range = parameter->getNormalisableRange();
    const auto normalised = [&] (float v) { return range.convertTo0to1 (range.snapToLegalValue (v)); };
    return std::abs (normalised (current) - normalised (expected)) > 1.0e-4f;
}

void DaskelAudioProcessor::applyFitValues (const std::array<float, match::numFitted>& fitted)
{
    for (int i = 0; i < match::numFitted; ++i)
        if (auto* parameter = parameters.getParameter (match::kFitIds[i]))
        {
            const auto& range = parameter->getNormalisableRange();
            const float normalised = range.convertTo0to1 (range.snapToLegalValue (fitted[(size_t)i]));
            // Skipping equal values spares the host a notification for a parameter that doesn't
            // move.
            if (!juce::approximatelyEqual (normalised, parameter->getValue()))
                parameter->setValueNotifyingHost (normalised);
        }
}

// Takes the present parameters as the base at a MATCH amount of 0, meaning that no part of a fit
// is in them yet.
void DaskelAudioProcessor::storeFitBase (int origin)
{
    fitBase = captureFitBase();
    fitBaseValid = lastAppliedValid = true;
    fitAnchor = 0.0f;
    fitOrigin = origin;
    lastApplied = fitBase;
    appliedMatchAmount = values.load (Param::matchAmount);
}

// Without a take there is nothing to predict, so the chain isn't rendered and the fit gets an
// empty response.
match::FitResult DaskelAudioProcessor::runFit (const daskel::analysis::Profile& target,
                                               const daskel::analysis::Profile& take, int origin,
                                               const match::FitBase& current)
{
    if (!take.isPresent())
        return match::computeFit (target, take, origin, current, match::ChainResponse{}, nullptr, nullptr);

    auto base = fitBaseValid ? fitBase : current;
    // The fitted entries come from the base, so earlier moves aren't fitted on top of themselves.
    // The remaining entries follow the live parameters.
    for (int i = match::numFitted; i < match::numFitValues; ++i)
        base[i] = current[i];
    const auto& response = updateChainResponse (base);
    const auto& builtOn = daskel::presets::builtOnVoiceProfile();
    return match::computeFit (target, take, origin, base, response, builtOn.isPresent() ? &builtOn : nullptr,
                              heardProfile.isPresent() ? &heardProfile : nullptr);
}

// Does nothing without a target. The moves are worked out afresh from the base and not added to
// the last result, so turning MATCH up and down doesn't pile them up.
void DaskelAudioProcessor::refit()
{
    // The lock is re-entrant, which onProfilesMeasured relies on: it calls this method while
    // holding it.
    const juce::ScopedLock sl (fitLock);
    if (!targetProfile.isPresent())
        return;

    const float amount = values.load (Param::matchAmount);
    const auto current = captureFitBase();
    const auto result = runFit (targetProfile, takeProfile, fitOrigin, current);
    // With no stored base, the present values become one. It is anchored at the amount last
    // applied and not at 0, because those values may already contain a fit at that amount.
    if (!fitBaseValid)
    {
        fitBase = lastApplied = current;
        fitAnchor = appliedMatchAmount;
        fitBaseValid = lastAppliedValid = true;
    }

    // What the parameters would hold had nobody touched them since the last refit.
    const auto expected =
        lastAppliedValid ? lastApplied : match::applyFit (fitBase, fitAnchor, result, appliedMatchAmount);
    auto fitted = match::applyFit (fitBase, fitAnchor, result, amount);
    // If 3 was expected and 5 is found, the user moved the control and 5 stays; an untouched
    // control gets the value for the new amount.
    for (int i = 0; i < match::numFitted; ++i)
        if (userMovedFitParameter (i, current[i], expected[i]))
            fitted[i] = current[i];
    applyFitValues (fittedOf (fitted));

    // Read back from the parameters, since snapping may have altered what was written and the next
    // comparison needs the values really held.
    lastApplied = captureFitBase();
    lastAppliedValid = true;
    appliedMatchAmount = amount;

    fitReport.moves.clear();
    // Only values that ended up away from the base are reported as moves.
    for (int i = 0; i < match::numFitted; ++i)
        if (!juce::approximatelyEqual (lastApplied[i], fitBase[i]))
            fitReport.moves.push_back ({ match::kFitIds[i], lastApplied[i] });
    const juce::String* texts[] = { &result.tone, &result.dynamics, &result.sibilance, &result.space, &result.tune };
    for (int i = 0; i < match::FitReport::numTexts; ++i)
        fitReport.texts[(size_t)i].set (*texts[i]);
    fitReport.spaceConfidence = result.spaceConfidence;
    publishFitReport (fitReport, true);
}

void DaskelAudioProcessor::onProfilesMeasured (const daskel::analysis::Profile& newTarget,
                                               const daskel::analysis::Profile& newTake, int origin,
                                               const daskel::analysis::Profile* heard,
                                               const match::ChainSnapshot* heardSnapshot)
{
    const juce::ScopedLock sl (fitLock);
    // Copies first: the arguments may be this processor's own members.
    const auto target = newTarget;
    const auto take = newTake;
    const auto current = captureFitBase();

    // A base anchored at 0 is free of the old fit and can be kept. With any other anchor,
    // storeFitBase takes a new one from the present parameters.
    if (targetProfile.isPresent() && fitBaseValid && fitAnchor == 0.0f)
    {
        // The base stays and takes in the hand edits made since the last refit.
        const auto expected =
            lastAppliedValid
                ? lastApplied
                : match::applyFit (fitBase, fitAnchor, runFit (targetProfile, takeProfile, fitOrigin, current),
                                   appliedMatchAmount);
        // With a base of 0, an expected value of 3 and a found value of 5, the base becomes 5 and
        // the new fit starts from there.
        for (int i = 0; i < match::numFitted; ++i)
            if (userMovedFitParameter (i, current[i], expected[i]))
                fitBase[i] = current[i];
        // Makes the refit below see no hand edits, so it may move these controls again from the
        // updated base.
        lastApplied = current;
        lastAppliedValid = true;
        fitOrigin = origin;
    }
    else
    {
        storeFitBase (origin);
    }

    if (heard != nullptr && heardSnapshot != nullptr)
    {
        heardProfile = *heard;
        // The snapshot is stored with its profile, because the chain response compares the present
        // chain with the one in use when that profile was heard.
        heardChain = *heardSnapshot;
    }
    else if (!take.toXml().isEquivalentTo (takeProfile.toXml()))
    {
        // The held profile belongs to the earlier take, so it goes when the take differs;
        // measuring the same take again keeps it.
        heardProfile = {};
    }
    // Replaced only now, since the expected values above may have to be computed from the old
    // profiles.
    targetProfile = target;
    takeProfile = take;
    refit();
}

void DaskelAudioProcessor::publishFitReport (const match::FitReport& report, bool targetHeld)
{
    // Callers here pass the member itself, and the address test avoids assigning it to itself.
    if (&report != &fitReport)
        fitReport = report;
    if (!targetHeld)
        fitReport.clear();
    for (int i = 0; i < match::FitReport::numTexts; ++i)
    {
        const juce::Identifier key (match::kFitTextKeys[i]);
        // Without a target the properties are removed, so the saved state doesn't keep texts from
        // an earlier match.
        if (targetHeld)
            parameters.state.setProperty (key, fitReport.texts[(size_t)i].get(), nullptr);
        else
            parameters.state.removeProperty (key, nullptr);
    }
}

void DaskelAudioProcessor::republishFitReport()
{
    publishFitReport (fitReport, targetProfile.isPresent());
}

juce::ValueTree DaskelAudioProcessor::makeFitBaseTree() const
{
    juce::ValueTree tree (fitBaseType);
    tree.setProperty ("version", 1, nullptr);
    // The last applied values aren't saved; after a restore, refit derives them from this base,
    // its anchor and the amount.
    tree.setProperty ("anchor", (double)fitAnchor, nullptr);
    tree.setProperty ("origin", fitOrigin, nullptr);
    for (int i = 0; i < match::numFitted; ++i)
        tree.setProperty (match::kFitIds[i], (double)fitBase[i], nullptr);
    return tree;
}

void DaskelAudioProcessor::writeUserProfile (juce::ValueTree& root) const
{
    if (!takeProfile.isPresent())
        return;
    juce::ValueTree user (fitUserProfileType);
    // The take has to go in first: restoring picks the first child of this type as the take, and
    // the heard profile shares that type.
    user.appendChild (takeProfile.toXml(), nullptr);
    if (heardProfile.isPresent())
    {
        auto heard = heardProfile.toXml();
        heard.setProperty (roleKey, "heard", nullptr);
        user.appendChild (heard, nullptr);
        user.appendChild (match::writeChainElement (heardChain), nullptr);
    }
    root.appendChild (user, nullptr);
}

void DaskelAudioProcessor::restoreFitState (const juce::ValueTree& root)
{
    const auto user = root.getChildWithName (fitUserProfileType);
    takeProfile = daskel::analysis::readProfileChild (user.getChildWithName (fitProfileType));
    heardProfile = {};
    if (takeProfile.isPresent())
        for (const auto& child : user)
            if (child.hasType (fitProfileType) && child.getProperty (roleKey).toString() == "heard")
            {
                const auto heard = daskel::analysis::readProfileChild (child);
                match::ChainSnapshot snapshot;
                // The heard profile counts only together with a readable chain, since one is of no
                // use to the fit without the other.
                if (heard.isPresent() && match::readChainElement (user.getChildWithName (fitChainType), snapshot))
                {
                    heardProfile = heard;
                    heardChain = snapshot;
                }
            }

    // From here a missing or rejected base leaves a valid state: the next refit builds a base from
    // the loaded parameters at the loaded amount.
    fitBaseValid = lastAppliedValid = false;
    fitAnchor = 0.0f;
    appliedMatchAmount = values.load (Param::matchAmount);
    fitOrigin = targetProfile.presetTarget.isNotEmpty() ? 1 : 0;

    const auto stored = root.getChildWithName (fitBaseType);
    if (!stored.isValid() || !targetProfile.isPresent())
        return;
    double origin = -1.0, anchor = -1.0;
    // The range check would let 0.5 through, so the two whole values are tested as well.
    if (!daskel::readDoubleAttribute (stored, "origin", 0.0, 1.0, origin) || (origin != 0.0 && origin != 1.0))
        return;
    if (!daskel::readDoubleAttribute (stored, "anchor", 0.0, 150.0, anchor))
        return;
    // Filled locally and copied over at the end, so one missing or out-of-range value rejects the
    // whole base and leaves the members untouched.
    match::FitBase base;
    for (int i = 0; i < match::numFitted; ++i)
    {
        const auto* parameter = parameters.getParameter (match::kFitIds[i]);
        if (parameter == nullptr)
            return;
        const auto& range = parameter->getNormalisableRange();
        double value = 0.0;
        if (!daskel::readDoubleAttribute (stored, match::kFitIds[i], range.start, range.end, value))
            return;
        base[i] = (float)value;
    }
    fitBase = base;
    fitAnchor = (float)anchor;
    fitOrigin = (int)origin;
    // lastAppliedValid stays false on purpose, which makes the next refit compute the expected
    // values from the restored base.
    fitBaseValid = true;
}
