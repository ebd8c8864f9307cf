/*
 * Fits the band edges and the amount to the recently heard dry signal. learn() copies the history
 * and gives up, changing nothing, with less than two seconds of it (96000 samples at 48 kHz) or
 * without a fit. Otherwise three results go out as host parameter changes, while the calibration
 * is stored directly.
 */
#include "products/sibbet/SibbetAudioProcessor.h"
#include "products/sibbet/dsp/LearnFit.h"

using sibbet::Param;

bool SibbetAudioProcessor::learn()
{
    std::vector<float> history;
    double rate = 0.0;
    std::int64_t available = 0;
    if (!dryHistory.readRecent (history, rate, available) || (double)available < 2.0 * rate)
        return false;

    const auto result = sibbet::engine::learnFromHistory (history, rate);
    if (!result.has_value())
        return false;

    setParameterFromLearn (Param::bandLo, result->bandLoHz);
    setParameterFromLearn (Param::bandHi, result->bandHiHz);
    setParameterFromLearn (Param::amount, result->amount);
    refCalDb.store (result->refCalDb);
    return true;
}

// As a user edit: one gesture per parameter, so the host records it.
void SibbetAudioProcessor::setParameterFromLearn (Param p, float value)
{
    if (auto* parameter = parameters.getParameter (sibbet::paramId (p)))
    {
        const auto& range = parameter->getNormalisableRange();
        parameter->beginChangeGesture();
        // The host takes a normalised 0 to 1 value, so the fitted one is first snapped to the
        // parameter's range and step.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        parameter->endChangeGesture();
    }
}
