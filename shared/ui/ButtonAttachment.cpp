/*
 * Looks the parameter up first, because the attachment is built on a reference and an unknown ID
 * has nothing to bind.
 */
#include "shared/ui/ButtonAttachment.h"

namespace vantor4::ui
{
std::unique_ptr<juce::ButtonParameterAttachment>
makeButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Button& button)
{
    if (auto* parameter = state.getParameter (parameterID))
        return std::make_unique<juce::ButtonParameterAttachment> (*parameter, button, state.undoManager);
    return {};
}
} // namespace vantor4::ui
