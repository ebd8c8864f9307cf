#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vantor4::ui
{
// Reads one decimal number (optional sign and exponent, '.' as the decimal
// point whatever the process locale) after dropping an optional unit suffix.
// No value for empty text, trailing characters, range errors, non-finite
// results or magnitudes beyond the largest float.
std::optional<float> parseNumber (const juce::String& text, const juce::String& unitSuffix);
} // namespace vantor4::ui
