#include "shared/ui/editor/ParameterWatch.h"

namespace vantor4::ui
{
ParameterWatch::ParameterWatch (juce::AudioProcessor& p) : processor (p)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

ParameterWatch::~ParameterWatch()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}
} // namespace vantor4::ui
