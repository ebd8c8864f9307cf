#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/layout/ParamValue.h"

#include <gtest/gtest.h>

// The face layout's rows mapped to component pixels, the chassis scale and
// backdrop outside and inside a frame, and the parameter accessor.

namespace vesk::ui
{
namespace layout_test
{
// A frame stand-in: paints its chassis as a gradient of its own x and y.
struct Source : juce::Component, frame::chassis::ChassisSource
{
    // Red carries x and green y, so (34, 37, 77) was painted for the point (34, 37). The casts
    // wrap at 256, so only points below 256 on both axes can be told apart.
    void paintChassis (juce::Graphics& g) override
    {
        for (int y = 0; y < getHeight(); ++y)
            for (int x = 0; x < getWidth(); ++x)
            {
                g.setColour (juce::Colour ((juce::uint8)x, (juce::uint8)y, (juce::uint8)77));
                g.fillRect (x, y, 1, 1);
            }
    }
};

struct Processor : juce::AudioProcessor
{
    // makeLayout is static, so it can run before the tree member exists. The null argument leaves
    // the tree without an undo manager.
    Processor() : tree (*this, nullptr, "PARAMETERS", makeLayout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // The default lies between two steps: -6.25 is 107.5 steps of 0.5 above -60, and going up
        // to 108 gives -6.0.
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            "outGain", "Out", juce::NormalisableRange<float> (-60.0f, 12.0f, 0.5f), -6.25f));
        return layout;
    }

    const juce::String getName() const override { return "p"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};
} // namespace layout_test

TEST (VeskFaceLayout, MapsRowsToComponentPixels)
{
    const auto& f = layout::face();
    struct Case
    {
        const char* what;
        juce::Rectangle<int> row;
        juce::Point<int> origin;
        float scale;
        juce::Rectangle<int> expected;
    };
    // Edges are rounded, not sizes. In the halves case x runs from 2.5 to 3.5, which become 2 and
    // 4, so the width is 2 although 2 * 0.5 is 1. Its y edges, 3.5 and 4.5, both become 4, yet the
    // height expected is 1: a side that is not empty keeps one pixel, while a width of 0 stays 0.
    const Case cases[] = {
        { "sill in the sill", f.sill, f.sill.getPosition(), 1.0f, { 0, 0, 616, 76 } },
        { "glide knob in the sill", f.glideKnob, f.sill.getPosition(), 1.0f, { 507, 23, 40, 40 } },
        { "logo rule at 1120 wide", f.logoRule, {}, 0.875f, { 116, 12, 1, 18 } },
        { "halves go to even: 2.5 and 3.5", { 5, 7, 2, 2 }, {}, 0.5f, { 2, 4, 2, 1 } },
        { "a row of width 0", { 10, 10, 0, 5 }, {}, 1.25f, { 12, 12, 0, 7 } },
        { "a row of width 0 at 1", { 10, 10, 0, 0 }, {}, 1.0f, { 10, 10, 0, 0 } },
        { "the key bed at 1.5", f.keys, { 136, 720 }, 1.5f, { 0, 18, 1512, 168 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (layout::toLocal (c.row, c.origin, c.scale), c.expected) << c.what;

    EXPECT_EQ (layout::toLocal (f.glideKnob, f.sill, 1.0f), juce::Rectangle<int> (507, 23, 40, 40));
    EXPECT_EQ (f.railRuleY, 95);
    EXPECT_EQ (f.panel, juce::Rectangle<int> (648, 104, 608, 384));
    EXPECT_EQ (f.outCaption, juce::Rectangle<int> (1152, 822, 72, 14));
}

TEST (VeskFaceLayout, ScaleAndBackdropComeFromTheNearestChassis)
{
    juce::Component loose;
    loose.setSize (20, 10);
    EXPECT_FLOAT_EQ (frame::chassis::scaleFor (loose), 1.0f);

    juce::Image plain (juce::Image::ARGB, 20, 10, true);
    {
        juce::Graphics g (plain);
        frame::chassis::paintBehind (g, loose);
    }
    EXPECT_EQ (plain.getPixelAt (3, 7), juce::Colour (0xff141519));

    layout_test::Source source;
    source.setSize (1600, 200);
    juce::Component middle, child;
    source.addAndMakeVisible (middle);
    middle.setBounds (20, 30, 200, 100);
    middle.addAndMakeVisible (child);
    child.setBounds (10, 5, 20, 10);
    // The scale follows the source's width: 1600 / 1.25 = 1280 is the width that gives 1. The
    // search has to pass over middle, which is no chassis.
    EXPECT_FLOAT_EQ (frame::chassis::scaleFor (child), 1.25f);
    EXPECT_FLOAT_EQ (frame::chassis::scaleFor (source), 1.0f); // the source itself is not looked at

    juce::Image behind (juce::Image::ARGB, 20, 10, true);
    {
        juce::Graphics g (behind);
        frame::chassis::paintBehind (g, child);
    }
    // The child sits at (30, 35) in the source.
    EXPECT_EQ (behind.getPixelAt (0, 0), juce::Colour ((juce::uint8)30, (juce::uint8)35, (juce::uint8)77));
    EXPECT_EQ (behind.getPixelAt (4, 2), juce::Colour ((juce::uint8)34, (juce::uint8)37, (juce::uint8)77));
}

TEST (VeskFaceLayout, RulesAreADarkLineAboveALightOne)
{
    // Without alpha, a row left unpainted reads as opaque black, as row 43 must: the rule covers
    // two rows, 41 and 42.
    juce::Image image (juce::Image::RGB, 10, 100, true);
    {
        juce::Graphics g (image);
        frame::chassis::drawRule (g, 0.875f, 10.0f, 48); // 42 at this scale
    }
    EXPECT_EQ (image.getPixelAt (5, 41), juce::Colour (0xff08090b));
    EXPECT_EQ (image.getPixelAt (5, 42), juce::Colour (0xff24262c));
    EXPECT_EQ (image.getPixelAt (5, 43), juce::Colour (0xff000000));
}

TEST (VeskFaceLayout, ParamValueReadsOwnUnitsAndZeroForUnknownIds)
{
    layout_test::Processor processor;
    EXPECT_FLOAT_EQ (paramValue (processor.tree, "outGain"), -6.0f); // snapped to the 0.5 dB grid
    // The host's value is a position from 0 to 1, so 1.0 means the top of the range, 12 dB.
    processor.tree.getParameter ("outGain")->setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (paramValue (processor.tree, "outGain"), 12.0f);
    EXPECT_FLOAT_EQ (paramValue (processor.tree, "noSuchId"), 0.0f);
}
} // namespace vesk::ui
