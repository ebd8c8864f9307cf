#pragma once

#include "shared/ui/FeelSpec.h"
#include "shared/ui/SegmentSelector.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vantor4::ui
{
// The kit's segment selector whose clicks, keys and wheel ask the editor's
// hook before they choose a segment; each choice is one host gesture.
class CoordinatedSelector : public vantor4::glass::SegmentSelector
{
public:
    CoordinatedSelector (juce::RangedAudioParameter& parameter, const juce::StringArray& labels, bool vertical,
                         const juce::String& name);
    ~CoordinatedSelector() override;

    std::function<bool()> beforeInteraction;

    int currentIndex() const;
    void choose (int index);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    juce::RangedAudioParameter* boundParameter = nullptr;
    int numSegments = 0;
    vantor4::ui::WheelAccumulator wheelState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CoordinatedSelector)
};
} // namespace vantor4::ui
