#pragma once

#include "shared/ui/editor/UpdateNotice.h"

namespace vesk::ui::frame
{
// The header's update notice in the face's look: a small ember-lettered chip
// between the Library and Options keys; its card opens over the plate and
// offers only the https release page the update checker keeps.
class UpdateChip : public vantor4::ui::UpdateNotice
{
public:
    UpdateChip();

    // The chip's place in the header, design pixels.
    static juce::Rectangle<int> designBounds() { return { 1108, 13, 104, 22 }; }

private:
    void paintChip (juce::Graphics& g, bool over, bool down) override;
    void paintCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& sentence) override;
    juce::Component* cardParent() override;
    juce::Rectangle<int> cardBounds (juce::Component& parent) override;
};
} // namespace vesk::ui::frame
