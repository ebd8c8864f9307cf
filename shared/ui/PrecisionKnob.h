#pragma once

#include "shared/ui/ExactKnob.h"

#include <functional>

namespace vantor4::ui
{
// Where a precision knob's caption, dial and readout go.
struct PrecisionKnobLayout
{
    juce::Rectangle<int> caption, dial, readout;
};

// The captioned precision knob: the exact knob with a caption label, a
// readout that rests as the slider's value text without needless zeros, and
// two layouts: stacked (layout 0: caption, dial, readout below) and row (any
// other layout: caption left, dial, readout right). The product names the
// slider properties its look-and-feel reads and chooses the drag: its own
// vertical drag over a fixed extent (240 px, or 8 px per step of a stepped
// range, at least 120), or the kit's drag.
class PrecisionKnob : public ExactKnob
{
public:
    struct Style
    {
        juce::Identifier stackedProperty; // set true on stacked knobs' sliders
        juce::Identifier rowProperty;     // set true on row knobs' sliders; may be null
        bool ownDrag = true;
        juce::String wideCaption; // a row caption given the wide caption column
        juce::uint8 hairlineAlpha = 0x21;
    };

    PrecisionKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   const juce::String& labelText, double resetValue, FeelSpec feel, int layout, Style style);
    ~PrecisionKnob() override;

    // Called whenever the user starts working the slider or the readout.
    std::function<void()> onInteraction;

    juce::Label label;

    // The editor's display scale: the readout's text grows with it (never
    // below 1), the layout follows it, the caption stays 10 px.
    void setUiScale (float scale);

    // Ends everything the knob has open: typed entry, coalesced gesture, nudge, drag.
    void endInteraction() { settle(); }

    int getLayout() const noexcept { return layout; }
    float getUiScale() const noexcept { return uiScale; }
    Readout* getReadout() noexcept { return entry.get(); }

    // The drag extent in pixels for a range: 240, or for a stepped feel
    // (snap grid above 0) 8 px per unit of the range, at least 120.
    static int dragExtentFor (const FeelSpec& feel, double rangeStart, double rangeEnd);

    static PrecisionKnobLayout layoutFor (int width, int height, float scale, int layout, bool wideCaption);

    void resized() override;

private:
    const int layout;
    const Style style;
    float uiScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrecisionKnob)
};
} // namespace vantor4::ui
