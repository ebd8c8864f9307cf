/*
 * Sets up an EQ curve component over a live processor for mouse and gesture tests. A test prepares
 * values with set(), builds mouse events for the curve with event() and left(), then reads the
 * outcome through get(), transaction() and the log. The log listens to each processor parameter
 * from the end of construction until the destructor.
 */
#pragma once

#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/TrennicParameters.h"
#include "products/trennic/ui/EqCurve.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

namespace trennic::test
{
// Records what a host sees of the parameters: gesture begins and ends, in order, by parameter index.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    std::vector<std::pair<int, bool>> gestures;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int index, bool starting) override { gestures.push_back ({ index, starting }); }
    int begins() const
    {
        return (int)std::count_if (gestures.begin(), gestures.end(), [] (auto& g) { return g.second; });
    }
    // Compares counts only: four entries need two begins. An empty log is balanced too.
    bool balanced() const { return begins() * 2 == (int)gestures.size(); }
};

struct GraphFixture
{
    // Declared first, so JUCE's GUI side is up before the processor and the curve exist and goes
    // down after them.
    juce::ScopedJuceInitialiser_GUI gui;
    CorlaAudioProcessor processor;
    corla::ui::ParameterHandles handles{ processor.apvts };
    corla::ui::EqCurve curve{ processor.apvts, handles, &processor.undoManager, 48000.0 };
    GestureLog log;

    GraphFixture()
    {
        curve.setSize (1200, 676);
        for (auto* p : processor.getParameters())
            p->addListener (&log);
        processor.undoManager.clearUndoHistory();
    }

    ~GraphFixture()
    {
        // The log is declared last and so destroyed first; it has to leave the parameters'
        // listener lists before that.
        for (auto* p : processor.getParameters())
            p->removeListener (&log);
    }

    float get (int band, const char* suffix) const
    {
        return processor.apvts.getRawParameterValue (corla::bandParamId (band, suffix))->load();
    }

    void set (int band, const char* suffix, float plain)
    {
        auto* p = processor.apvts.getParameter (corla::bandParamId (band, suffix));
        // The host side works in 0 to 1, so the plain value is converted first. No gesture is
        // opened, so this call itself adds nothing to the log.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    juce::String transaction() const { return processor.undoManager.getCurrentTransactionName(); }

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                            bool dragged = false, int clicks = 1, juce::int64 timeMs = 0)
    {
        return talvane::test::mouseEvent (curve, at, mods, { timeMs, clicks, dragged, 1.0f });
    }

    static juce::ModifierKeys left (int extra = 0)
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra);
    }
};
} // namespace trennic::test
