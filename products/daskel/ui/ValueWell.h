#pragma once

#include "shared/ui/ParameterValueEntry.h"

#include <functional>

namespace daskel::hw
{
// The panel's exact-value well: the kit's value entry drawn as a dark
// recessed well that shows the formatter's text and opens a text editor for
// typing. Compact wells (inside soft cells) are left-aligned and boxless.
class ValueWell : public vantor4::ui::ParameterValueEntry
{
public:
    ValueWell (juce::RangedAudioParameter& parameter, const juce::String& displayName, const juce::String& tooltip,
               bool compact);
    ~ValueWell() override;

    // The text shown while not editing; two decimals when empty.
    std::function<juce::String (float)> formatter;

    void setColours (juce::Colour background, juce::Colour text, juce::Colour accent);
    void hideCaption();

    bool isCompact() const noexcept { return compact; }
    juce::Colour getBackground() const noexcept { return background; }
    juce::Colour getAccent() const noexcept { return accent; }

    // The text shown while not editing.
    juce::String shownText() const;

    void paint (juce::Graphics& g) override;

private:
    const bool compact;
    juce::Colour background{ 0xff14161a }, text{ 0xffe0e3e8 }, accent{ 0xffff684e };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueWell)
};
} // namespace daskel::hw
