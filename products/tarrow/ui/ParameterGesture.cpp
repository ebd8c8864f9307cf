/*
 * Writes parameter values as bracketed host gestures and fills in feel settings. The reset goes
 * through the same guarded path as any other edit, and the semitone feel is the general one with
 * ratio steps.
 */
#include "products/tarrow/ui/ParameterGesture.h"

#include <cmath>

namespace skerrowui
{
bool setAsGesture (juce::RangedAudioParameter* parameter, float normalised, juce::Component& owner)
{
    juce::Component::SafePointer<juce::Component> safe (&owner);
    if (parameter == nullptr)
        return true;
    parameter->beginChangeGesture();
    // The begin call can already destroy the owner, so the value is skipped then, while the end
    // call below still runs to balance it.
    if (safe != nullptr)
        parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
    return safe != nullptr;
}

bool resetAsGesture (juce::RangedAudioParameter* parameter, juce::Component& owner)
{
    return parameter == nullptr || setAsGesture (parameter, parameter->getDefaultValue(), owner);
}

vantor4::ui::FeelSpec makeFeel (int mode, double step, double fineStep, double reference, double reset, double snapGrid,
                                double detentWindow)
{
    vantor4::ui::FeelSpec f;
    f.mode = mode;
    f.step = step;
    f.fineStep = fineStep;
    f.reference = reference;
    f.fineDragFactor = 0.1;
    f.snapGrid = snapGrid;
    f.snapWindow = 0.15;
    f.detentValue = 0.0;
    f.detentWindow = detentWindow;
    f.resetOnDoubleClick = true;
    f.resetValue = reset;
    return f;
}

vantor4::ui::FeelSpec semitoneFeel (double reference, double reset)
{
    // Steps are ratios: twelve of about 1.0595 double the value, and ten fine ones make one step.
    return makeFeel (vantor4::ui::FeelSpec::logRatio, std::exp2 (1.0 / 12.0), std::exp2 (1.0 / 120.0), reference,
                     reset);
}
} // namespace skerrowui
