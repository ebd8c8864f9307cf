#pragma once

#include <juce_core/juce_core.h>

// Texts and ID rules that the formatters and parsers share.
namespace vesk::ui::format::detail
{
inline const juce::String& degreeSign()
{
    static const juce::String sign = juce::String::fromUTF8 ("\xc2\xb0");
    return sign;
}

inline const juce::String& minusSign()
{
    static const juce::String sign = juce::String::fromUTF8 ("\xe2\x88\x92");
    return sign;
}

inline bool isLfoFade (const juce::String& id)
{
    return id.startsWith ("lfo") && id.endsWith ("Fade");
}
} // namespace vesk::ui::format::detail
