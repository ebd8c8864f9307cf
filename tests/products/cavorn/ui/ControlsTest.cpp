/*
 * Tests the size and arc rules of the look-and-feel, then which mouse presses a parameter knob
 * accepts. Events are built by hand and passed straight to the slider's handlers, so no pointer
 * has to move. The knob test is one sequence on one knob: refused input comes first, the accepted
 * press last, and the steps build on the value and hook left by earlier ones.
 */
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/cavorn/ui/CavornLookAndFeel.h"
#include "products/cavorn/ui/ExactKnob.h"

#include <gtest/gtest.h>

using namespace cavorn::ui;

namespace
{
juce::MouseEvent mouse (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, int clicks = 1)
{
    // The point serves as both the current and the mouse-down position, relative to the component.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), clicks, false);
}

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

struct ControlsFixture : ::testing::Test
{
    CavornReverbAudioProcessor processor;

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }
    float get (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }
};
} // namespace

TEST (CavornLookAndFeelRules, UtilityGeometryAndValueArcThreshold)
{
    const auto g = CavornLookAndFeel::utilityGeometry (0, 0, 4, 40);
    EXPECT_FLOAT_EQ (g.diameter, 0.0f);
    EXPECT_FLOAT_EQ (g.radius, -1.0f);
    EXPECT_EQ (g.bodySize, 16);

    // The 2 px inset turns 54 x 50 into 50 x 46; the shorter side gives the diameter, half of each
    // side the centre.
    const auto h = CavornLookAndFeel::utilityGeometry (10, 20, 54, 50);
    EXPECT_FLOAT_EQ (h.diameter, 46.0f);
    EXPECT_FLOAT_EQ (h.cx, 10.0f + 2.0f + 25.0f);
    EXPECT_FLOAT_EQ (h.cy, 20.0f + 2.0f + 23.0f);
    EXPECT_EQ (h.bodySize, 33); // 46 × 0.72 = 33.12

    // The comparison is strict: the threshold itself draws no arc.
    EXPECT_FALSE (CavornLookAndFeel::drawsValueArc (0.004f));
    EXPECT_TRUE (CavornLookAndFeel::drawsValueArc (0.0041f));
}

TEST_F (ControlsFixture, PrecisionSliderGate)
{
    auto knob = std::make_unique<ExactKnob> (processor.apvts, "size", "SIZE", 100.0, vantor4::ui::FeelSpec(), false);
    knob->setBounds (0, 0, 120, 140);
    knob->setVisible (true);
    auto& slider = knob->getSlider();
    int hookCalls = 0;
    knob->beforeInteraction = [&]
    {
        // The hook would accept, so a count of 0 shows the press was dropped before the hook was
        // asked, not refused by it.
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
    slider.mouseDrag (mouse (slider, centre.translated (0.0f, -60.0f), left));
    EXPECT_NEAR (get ("size"), 100.0f, 1e-4f);

    // A refused double-click leaves the value.
    knob->beforeInteraction = [] { return false; };
    auto& p = parameter ("size");
    // The setter takes a normalised value, so 150 is converted first; it differs from the 100 held
    // before, so a reset would show.
    p.setValueNotifyingHost (p.convertTo0to1 (150.0f));
    slider.mouseDoubleClick (mouse (slider, centre, left, 2));
    EXPECT_NEAR (get ("size"), 150.0f, 1e-4f);

    // An accepted press starts a drag; hiding the knob ends it.
    knob->beforeInteraction = nullptr;
    slider.mouseDown (mouse (slider, centre, left));
    EXPECT_TRUE (slider.isDragActive());
    // No mouseUp is sent, so hiding alone has to end the drag.
    knob->setVisible (false);
    EXPECT_FALSE (slider.isDragActive());
}
