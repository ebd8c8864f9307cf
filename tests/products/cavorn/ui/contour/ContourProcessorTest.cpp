/*
 * Runs the contour view against the real reverb processor, not the fixture's fake engine. A sine
 * goes through processBlock and fills the engine's wet ring, which advanceFrame then empties to
 * work out the view's levels. The same test follows freeze from its parameter through the engine
 * to the view, and a mouse drag from the view back to a band's parameter. Audio has to be
 * processed before advanceFrame, as the view shows what the engine has published by then.
 */
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/cavorn/ui/LightField.h"

#include <gtest/gtest.h>

#include <cmath>

using cavorn::ui::LightField;

namespace
{
void process (CavornReverbAudioProcessor& p, int blocks, float amplitude)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Static, so the next call carries the sine on where the last one stopped and no jump enters
    // the reverb between calls.
    static int phase = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int n = 0; n < 512; ++n, ++phase)
        {
            const float s =
                amplitude * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * phase / 44100.0);
            buffer.setSample (0, n, s);
            buffer.setSample (1, n, s);
        }
        p.processBlock (buffer, midi);
    }
}
} // namespace

TEST (ContourOnProcessor, BindsEveryBandAndReadsTheEnginesPublishedValues)
{
    CavornReverbAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 44100.0, 512);
    processor.prepareToPlay (44100.0, 512);

    LightField view (processor);
    view.setBounds (0, 0, 900, 500);
    view.resized();

    for (int j = 0; j < LightField::numBands; ++j)
    {
        ASSERT_NE (view.bandParameter (j), nullptr) << j;
        ASSERT_NE (view.entry (j), nullptr) << j;
    }

    process (processor, 20, 0.5f);
    ASSERT_GT (processor.engine.wetFifo.available(), 0);

    view.advanceFrame();
    EXPECT_EQ (processor.engine.wetFifo.available(), 0); // the view drained the ring
    EXPECT_EQ (view.analysisRate, 44100.0);
    // The top column ends at 18 kHz: 18000 * 2048 / 44100 = 835.9, cut to bin 835.
    EXPECT_EQ (view.binHigh[111], 835);

    float peak = 0.0f;
    for (auto v : view.smoothedLevels)
        peak = std::max (peak, v);
    EXPECT_GT (peak, 0.003f);

    // Freeze: the view shows the engine's smoothed amount.
    auto* freeze = processor.apvts.getParameter ("freeze");
    ASSERT_NE (freeze, nullptr);
    freeze->setValueNotifyingHost (1.0f);
    process (processor, 200, 0.5f);
    view.advanceFrame();
    EXPECT_GT (view.freezeAmount, 0.5f);
    EXPECT_FLOAT_EQ (view.freezeAmount, juce::jlimit (0.0f, 1.0f, processor.engine.freezeAmount.load()));

    // A drag reaches the processor's parameter.
    auto& band = *view.bandParameter (2);
    const auto node = view.nodePosition (2);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    auto event = [&] (juce::Point<float> p)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, left, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &view, &view, juce::Time(), p, juce::Time(), 1, false);
    };
    view.mouseDown (event (node));
    view.mouseDrag (event (node.translated (0.0f, -0.18f * view.plotArea.getHeight())));
    // The release comes at the node's old place, yet the band must keep the 2.0 that the drag gave
    // it.
    view.mouseUp (event (node));
    EXPECT_NEAR (band.convertFrom0to1 (band.getValue()), 2.0f, 1e-3f);
}
