#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace talvane::bench
{
// A product's processor made in this process, by the product's name as the
// deliverables list gives it.
struct ProductFactory
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioProcessor>()> create;
};

// Every product of the build (generated at configure time).
const std::vector<ProductFactory>& productFactories();
} // namespace talvane::bench
