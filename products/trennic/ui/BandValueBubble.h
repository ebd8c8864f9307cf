#pragma once

#include "products/trennic/ui/ParameterHandles.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corla::ui
{
// A small panel on the graph where a band's FREQ, GAIN and Q (SLOPE for the pass shapes) are typed exactly.
// Return writes the fields that were changed, as one undo step; nothing lands in a band that changed shape
// or was removed while the panel was open.
class BandValueBubble : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int width = 208, height = 136;

    BandValueBubble (juce::AudioProcessorValueTreeState&, const ParameterHandles&, juce::UndoManager*);

    std::function<void()> onDismiss;

    void showForBand (int band, juce::Point<float> anchor, juce::Rectangle<float> area);
    void commit();
    void dismiss();

    int getBand() const noexcept { return band; }
    juce::TextEditor& fieldEditor (int index) { return fields[(size_t)index].editor; }
    juce::Label& fieldCaption (int index) { return fields[(size_t)index].caption; }

    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void paint (juce::Graphics&) override;

private:
    struct Field
    {
        juce::Label caption;
        juce::TextEditor editor;
        std::function<double (const juce::String&, double)> parser;
        const char* suffix = nullptr;
        juce::String textAtOpening;
    };

    void hide();
    int focusedField() const;

    juce::AudioProcessorValueTreeState& state;
    const ParameterHandles& handles;
    juce::UndoManager* undoManager;
    int band = -1;
    int shapeAtOpening = 0;
    std::array<Field, 3> fields;
};

// Where the bubble goes for a node at anchor inside area: right of the node and above it, else mirrored,
// always at least 4 px inside the area's left and top edges.
juce::Rectangle<int> bubbleBounds (juce::Point<float> anchor, juce::Rectangle<float> area) noexcept;
} // namespace corla::ui
