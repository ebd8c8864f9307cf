/*
 * Gives each test a real processor in a known state, a parent component for controls and a
 * listener that counts gestures. A test builds a control on tree(), places it on the face and
 * hands its mouse methods events from press(), dragTo() and release(), in that order and with one
 * starting point. The resulting changes reach the host by parameter index and are read back with
 * get() and counts(). The host is attached last in the constructor, so the reset itself is not
 * counted.
 */
#pragma once

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

// A face for the controls: the chassis (its width sets the controls' scale)
// and the interaction host, over a real processor whose parameter gestures a
// fake host counts. The fake host may call back into the editor from inside
// begin, set and end.
namespace vesk::ui::controls_test
{
struct FakeHost : juce::AudioProcessorListener
{
    struct Counts
    {
        int begins = 0, sets = 0, ends = 0;
    };
    std::map<int, Counts> counts;
    std::function<void()> reenter;
    // Above zero while reenter runs. A parameter change made by the callback comes back into
    // call(), and without this guard it would recurse.
    int depth = 0;

    void call()
    {
        if (reenter && depth == 0)
        {
            ++depth;
            reenter();
            --depth;
        }
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++counts[index].sets;
        call();
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        ++counts[index].begins;
        call();
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        ++counts[index].ends;
        call();
    }
};

struct Face : juce::Component, frame::chassis::ChassisSource, InteractionHost
{
    InteractionArbiter arbiter{ *this };
    // beforeTyping() answers with this flag, so a case can refuse typing; the other three host
    // calls go to the arbiter.
    bool typingAllowed = true;

    // The gallery's screenshot test compares a pixel with this colour, so change both together.
    void paintChassis (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff141519)); }
    void paint (juce::Graphics& g) override { paintChassis (g); }
    bool prepareControl (juce::Component* control) override { return arbiter.prepareControl (control); }
    bool idle() override { return arbiter.idle(); }
    bool beforeTyping() override { return typingAllowed; }
    void hold (bool raise) override { arbiter.hold (raise); }
};

struct ControlsFixture : ::testing::Test
{
    std::unique_ptr<VeskAudioProcessor> processor{ static_cast<VeskAudioProcessor*> (vesk::createProcessor()) };
    Face face;
    FakeHost host;

    ControlsFixture()
    {
        // A new instance plays the default sound; the cases start from Init,
        // with the tree holding Init's values before the history is cleared.
        processor->resetToInit();
        // copyState() is called for its side effect of writing pending values into the tree;
        // otherwise the tree's timer could record them as an undo step after the clear.
        juce::ignoreUnused (processor->parameters.copyState());
        processor->undoManager.clearUndoHistory();
        face.setSize (1280, 860);
        processor->addListener (&host);
    }
    ~ControlsFixture() override { processor->removeListener (&host); }

    juce::AudioProcessorValueTreeState& tree() { return processor->parameters; }
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *tree().getParameter (id); }
    int indexOf (const juce::String& id) { return parameter (id).getParameterIndex(); }
    // Returns a copy, so an earlier reading stays as it was; a parameter not touched yet reads as
    // zeros.
    FakeHost::Counts counts (const juce::String& id) { return host.counts[indexOf (id)]; }

    float get (const juce::String& id) { return tree().getRawParameterValue (id)->load(); }
    void set (const juce::String& id, float value)
    {
        // The value comes in the parameter's own units, such as a choice index, and is converted
        // to the 0 to 1 range the host call expects. The host sees a set without a begin or end.
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // Adds a control to the face at its design bounds at the face's scale.
    template <typename Control> Control& place (Control& control)
    {
        // The face does not own the control, which stays with the test. At the fixture's width of
        // 1280 the scale is 1.
        face.addAndMakeVisible (control);
        control.setBounds (
            layout::toLocal (control.layoutBounds, juce::Point<int>(), (float)face.getWidth() / 1280.0f));
        return control;
    }

    // The tree records parameter changes in the undo history on its own timer.
    juce::String undoNameWhenRecorded (const juce::String& expected)
    {
        // Runs the message loop in 20 ms slices so that the timer can fire, for about 3 s at most,
        // and returns whatever name is there, so a failing comparison shows it.
        for (int waited = 0; waited < 3000 && processor->undoManager.getUndoDescription() != expected; waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return processor->undoManager.getUndoDescription();
    }
};

inline juce::MouseEvent press (juce::Component& c, juce::Point<float> at, juce::int64 t = 1000,
                               juce::ModifierKeys extra = {})
{
    return talvane::test::mouseEvent (c, at, extra.withFlags (juce::ModifierKeys::leftButtonModifier), { t, 1, false });
}

inline juce::MouseEvent dragTo (juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                                juce::int64 t = 1100, juce::ModifierKeys extra = {})
{
    // The default times describe one click: pressed at 1000, dragged at 1100, released at 1200.
    // The press time is worked out as t - 100 here and t - 200 in release(), so another t has to
    // keep those distances.
    const juce::Time time (t);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), to,
                             extra.withFlags (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                             &c, time, from, juce::Time (t - 100), 1, true);
}

inline juce::MouseEvent release (juce::Component& c, juce::Point<float> from, juce::Point<float> at,
                                 juce::int64 t = 1200)
{
    const juce::Time time (t);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, time, from, juce::Time (t - 200), 1, true);
}
} // namespace vesk::ui::controls_test
