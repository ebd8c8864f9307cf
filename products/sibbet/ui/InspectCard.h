#pragma once

#include "products/sibbet/dsp/PublishedEvent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace sibbet::ui
{
// The card of one detected ess: a frozen copy of its record with when it
// happened, the commanded depth, the detector's confidence and frequency,
// and (when measured) its spectrum before and after the modelled reduction.
// Any click on it calls onClick.
class InspectCard : public juce::Component
{
public:
    using Event = sibbet::engine::PublishedEvent;

    InspectCard();
    ~InspectCard() override;

    std::function<void()> onClick;

    // Shows a copy of the event; inHistory tells whether the processor still holds it.
    void show (const Event& event, bool inHistory);

    const Event& getEvent() const noexcept { return event; }
    bool hasMeasuredSpectrum() const noexcept { return hasSpectrum; }
    const juce::String& getNote() const noexcept { return note; }

    // The texts of the title and figures rows.
    static juce::String titleText (const Event& event, bool withSpectrum);
    static juce::String figuresText (const Event& event);

    // The spectrum plot's mapping for a record, in a plot rectangle.
    struct Scale
    {
        juce::Rectangle<float> plot;
        int i0 = 0, i1 = -1; // bins between 375 Hz and 20 kHz; empty when i0 > i1
        float binWidth = 0.0f, top = 0.0f, floor = 0.0f;

        float xOfFrequency (float hz) const;
        float xOfBin (int bin) const { return xOfFrequency ((float)bin * binWidth); }
        float yOf (float db) const;
    };
    static Scale scaleFor (const Event& event, juce::Rectangle<float> plot);

    // The dashed marker's x, none outside 375 Hz .. 20 kHz (exclusive).
    static std::optional<float> markerX (const Scale& scale, float centreHz);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    Event event;
    bool hasSpectrum = false;
    juce::String note;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InspectCard)
};
} // namespace sibbet::ui
