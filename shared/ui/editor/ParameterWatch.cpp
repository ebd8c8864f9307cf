/*
 * Puts one listener on the chosen parameters and takes it off on destruction; their value
 * callbacks raise the flag that takeChange reads and clears in one step.
 */
#include "shared/ui/editor/ParameterWatch.h"

namespace vantor4::ui
{
ParameterWatch::ParameterWatch (juce::AudioProcessor& processor) : watched (processor.getParameters())
{
    for (auto* parameter : watched)
        parameter->addListener (this);
}

ParameterWatch::ParameterWatch (juce::AudioProcessor& processor, std::initializer_list<const char*> parameterIds)
{
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            for (const char* id : parameterIds)
                if (withId->paramID == id)
                    watched.add (parameter);
    jassert (watched.size() == (int)parameterIds.size()); // every ID names a parameter
    for (auto* parameter : watched)
        parameter->addListener (this);
}

ParameterWatch::~ParameterWatch()
{
    // Walks the same list as the registration did, so no parameter keeps a pointer to a destroyed
    // listener.
    for (auto* parameter : watched)
        parameter->removeListener (this);
}
} // namespace vantor4::ui
