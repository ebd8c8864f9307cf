/*
 * Gives editor tests a real processor, parameter access in plain units and synthetic mouse events.
 * Construction switches bands 0 to 23 off, a test sets the parameters it needs, and then open() or
 * openSettled() builds the editor on that processor.
 */
#pragma once

#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/CorlaAudioProcessorEditor.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

#include <memory>

namespace trennic::test
{
// A processor with only the bands a test activates, and its editor opened on demand.
struct EditorFixture
{
    // Members are destroyed in reverse order, so JUCE's GUI scope outlives the processor, and the
    // processor outlives the editor that was built on it.
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaAudioProcessor processor;
    std::unique_ptr<CorlaAudioProcessorEditor> editor;

    EditorFixture()
    {
        for (int b = 0; b < 24; ++b)
            set (b, "active", 0.0f);
    }

    ~EditorFixture() { editor.reset(); }

    CorlaAudioProcessorEditor& open()
    {
        // The new editor is built before the assignment releases an old one; a test that reopens
        // should reset the pointer first, or both exist for a moment.
        editor = std::make_unique<CorlaAudioProcessorEditor> (processor);
        return *editor;
    }

    // The editor on the desktop, its reveal run to the end (false without a display).
    bool openSettled()
    {
        auto& e = open();
        e.addToDesktop (0);
        e.setVisible (true);
        if (!e.isShowing())
            return false;
        // Feeds made-up frame times 16 ms apart until the state is 0, so no real time has to pass.
        for (double time = 10.0; e.getReveal().state != 0; time += 0.016)
            e.advanceReveal (time);
        return true;
    }

    void set (int band, const char* suffix, float plain) { setId (corla::bandParamId (band, suffix), plain); }

    // Takes the value in the parameter's own units and converts it to 0..1 for the host; the id
    // must exist, as the pointer is not checked.
    void setId (const juce::String& id, float plain)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    float get (int band, const char* suffix) const
    {
        return processor.apvts.getRawParameterValue (corla::bandParamId (band, suffix))->load();
    }

    juce::var stateKey (const char* key) const { return processor.apvts.state.getProperty (key); }

    // Counts a parameter's gesture begins and ends.
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        int begins = 0, ends = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
    };

    static juce::MouseEvent event (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods,
                                   bool dragged = false, int clicks = 1)
    {
        return talvane::test::mouseEvent (c, at, mods, { 0, clicks, dragged, 1.0f });
    }
};
} // namespace trennic::test
