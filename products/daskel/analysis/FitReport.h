#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace daskel::match
{
// What the last fit of the chain to a profile published: its five plain
// explanations, in the order tone, dynamics, sibilance, space, tune.
struct FitReport
{
    static constexpr int numTexts = 5;
    std::array<juce::String, numTexts> texts;

    void clear()
    {
        for (auto& t : texts)
            t.clear();
    }
};

// The parameter tree properties that keep the five texts with the session.
inline constexpr const char* kFitTextKeys[FitReport::numTexts] = { "fitTone", "fitDynamics", "fitSibilance", "fitSpace",
                                                                   "fitTune" };
} // namespace daskel::match
