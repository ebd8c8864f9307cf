/*
 * Exercises the gate between a knob, its slider and its typed entry against a real parameter tree.
 * The fixture supplies the host and the state; each test builds a knob on them and calls the
 * slider's mouse handlers or its hook directly. `value()` then shows whether the parameter moved.
 * The knob's own `beforeInteraction` decides if a press or double-click on the slider may go
 * ahead.
 */
#include "UiTestSupport.h"

#include "shared/ui/ExactKnob.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using vantor4::ui::ExactKnob;
using vantor4::ui::FeelSpec;

namespace
{
const juce::ModifierKeys leftPress (juce::ModifierKeys::leftButtonModifier);

juce::MouseEvent mouse (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, int clicks = 1)
{
    return talvane::test::mouseEvent (c, p, mods, { juce::Time::currentTimeMillis(), clicks });
}

// A parameter tree with one "size" parameter (50..200, default 100).
struct KnobHost : ::testing::Test
{
    // `state` keeps a reference to `host`, so `host` must be declared first and is destroyed last.
    vantor4::test::ParameterHost host;
    juce::AudioProcessorValueTreeState state{ host,
                                              nullptr,
                                              "PARAMETERS",
                                              { std::make_unique<juce::AudioParameterFloat> (
                                                  "size", "Size", juce::NormalisableRange<float> (50.0f, 200.0f, 1.0f),
                                                  100.0f) } };

    juce::RangedAudioParameter& size() { return *state.getParameter ("size"); }
    // The raw value is in real units, 100 for the default, while host notifications use the 0..1
    // scale.
    float value() { return state.getRawParameterValue ("size")->load(); }
};
} // namespace

TEST_F (KnobHost, SliderGate)
{
    auto knob = std::make_unique<ExactKnob> (state, "size", "SIZE", 100.0, FeelSpec());
    knob->setBounds (0, 0, 120, 140);
    knob->getSlider().setBounds (0, 0, 120, 110);
    knob->setVisible (true);
    auto& slider = knob->getSlider();
    int hookCalls = 0;
    knob->beforeInteraction = [&]
    {
        ++hookCalls;
        return true;
    };
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    // A right press, or a left press with the right button also down, does nothing at all.
    slider.mouseDown (mouse (slider, centre, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    slider.mouseDown (
        mouse (slider, centre,
               juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (hookCalls, 0);
    EXPECT_FALSE (slider.isDragActive());

    // A drag without an accepted press changes nothing.
    slider.mouseDrag (mouse (slider, centre.translated (0.0f, -60.0f), leftPress));
    EXPECT_NEAR (value(), 100.0f, 1e-4f);

    // A refused double-click leaves the value.
    knob->beforeInteraction = [] { return false; };
    // 150 becomes (150 - 50) / 150 = 0.667 on the 0..1 scale. It differs from the default of 100,
    // so a reset that got through would show.
    size().setValueNotifyingHost (size().convertTo0to1 (150.0f));
    slider.mouseDoubleClick (mouse (slider, centre, leftPress, 2));
    EXPECT_NEAR (value(), 150.0f, 1e-4f);

    // An accepted press starts a drag; hiding the knob ends it.
    knob->beforeInteraction = nullptr;
    // An empty hook counts as consent, so this press is accepted.
    slider.mouseDown (mouse (slider, centre, leftPress));
    EXPECT_TRUE (slider.isDragActive());
    knob->setVisible (false);
    EXPECT_FALSE (slider.isDragActive());
}

TEST_F (KnobHost, SliderPressClosesTheKnobsOwnEntry)
{
    ExactKnob knob (state, "size", "SIZE", 100.0, FeelSpec());
    int hookCalls = 0;
    knob.beforeInteraction = [&]
    {
        ++hookCalls;
        return true;
    };
    auto* entry = knob.getEntry();
    entry->beginEditing();
    entry->getEditor().setText ("150", false);
    // Opening the entry may have asked the hook too; the count restarts so that only the slider's
    // gate is measured.
    hookCalls = 0;
    EXPECT_TRUE (knob.getSlider().beforeInteraction());
    EXPECT_FALSE (entry->isEditing());
    EXPECT_EQ (hookCalls, 1);
    // The typed 150 is dropped, not committed, when the press closes the entry.
    EXPECT_NEAR (value(), 100.0f, 1e-4f);

    knob.beforeInteraction = [] { return false; };
    EXPECT_FALSE (knob.getSlider().beforeInteraction());
}

TEST_F (KnobHost, MissingParameterLeavesTheKnobUnboundAndDisabled)
{
    ExactKnob knob (state, "noSuchParameter", "NONE", 0.0, FeelSpec());
    EXPECT_EQ (knob.getParameter(), nullptr);
    EXPECT_EQ (knob.getEntry(), nullptr);
    EXPECT_FALSE (knob.getSlider().isEnabled());
    // Settling has to cope with having neither a parameter nor an entry.
    knob.settle();
}
