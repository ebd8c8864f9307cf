#pragma once

#include <juce_core/juce_core.h>

namespace vantor4::ui
{
// A text literal written in UTF-8 (dashes, multiplication signs) as a juce::String.
inline juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace vantor4::ui
