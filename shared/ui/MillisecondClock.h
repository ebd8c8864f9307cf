#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vantor4::ui
{
// Source of juce::Time::getMillisecondCounter values; replaceable so tests
// can drive gesture timing without waiting.
using MillisecondClock = std::function<juce::uint32()>;

inline juce::uint32 systemMillisecondCounter()
{
    return juce::Time::getMillisecondCounter();
}
} // namespace vantor4::ui
