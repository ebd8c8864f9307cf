/*
 * Checks a processor's answer for each listed pair of input and output channel sets against the
 * answer expected.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>

namespace talvane::test
{
struct LayoutCase
{
    juce::AudioChannelSet in, out;
    bool accepted;
};

// Asks the processor (or a hosted instance) about each main-bus layout.
inline void expectLayouts (juce::AudioProcessor& processor, std::initializer_list<LayoutCase> cases)
{
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // A wrong answer is reported with its channel sets, and the remaining cases still run.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}
} // namespace talvane::test
