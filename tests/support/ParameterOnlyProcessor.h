#pragma once

#include "shared/processor/SilentProcessor.h"

namespace talvane::test
{
// A processor that only holds parameters, for tests of controls, menus and
// views that need a real host-side parameter path but no audio.
class ParameterOnlyProcessor : public talvane::SilentProcessor
{
public:
    using SilentProcessor::SilentProcessor;

    const juce::String getName() const override { return "Test"; }
};
} // namespace talvane::test
