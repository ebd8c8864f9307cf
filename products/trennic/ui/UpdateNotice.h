#pragma once

#include "shared/ui/editor/UpdateNotice.h"

namespace corla::ui
{
// The chip in the content area's top right corner that tells of a newer Trennic EQ the user has not put off,
// with a card offering the download or "Later"; the kit's notice in Trennic's glass look.
class UpdateNotice : public vantor4::ui::UpdateNotice
{
public:
    UpdateNotice (const juce::String& productCode, const juce::String& runningVersion,
                  const juce::String& downloadsPage);

    // Where the chip goes in a content area, at a UI scale.
    static juce::Rectangle<int> chipBounds (juce::Rectangle<int> content, float scale);

private:
    void paintChip (juce::Graphics& g, bool over, bool down) override;
    void paintCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& sentence) override;
};
} // namespace corla::ui
