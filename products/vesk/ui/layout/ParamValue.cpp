/*
 * Reads a parameter's normalised value, clamps it to 0..1 and maps it through the parameter's own
 * range to a legal value.
 */
#include "products/vesk/ui/layout/ParamValue.h"

namespace vesk::ui
{
float paramValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    auto* parameter = tree.getParameter (id);
    if (parameter == nullptr)
        return 0.0f;
    const auto& range = parameter->getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
}
} // namespace vesk::ui
