/*
 * Checks the link between the host's parameter tree and the engine, which reads values through
 * stored pointers to the tree's atomics. Binding looks up each id once; after that a host change
 * shows in the next captured parameter block with no further lookup. An engine that lacks a
 * pointer, has not been prepared or gets too few channels must output silence and leave its own
 * state as it was.
 */
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "tests/products/vesk/VeskTestEngine.h"

#include <gtest/gtest.h>

#include <set>

TEST (VeskBinding, EveryReferenceIsSetAndOutGainIsTheProcessors)
{
    VeskAudioProcessor processor;
    auto& tree = processor.parameters;
    const auto& refs = processor.engine.parameterRefs();

    int count = 0;
    std::set<juce::String> ids;
    // Comparing with the tree's own pointer shows that each reference sits under the right id, not
    // merely that it is set. The count and the set size must agree: a repeated id would keep the
    // count at 380 but shrink the set.
    refs.forEach (
        [&] (const juce::String& id, vesk::ParamRef ref)
        {
            ++count;
            ids.insert (id);
            EXPECT_NE (ref, nullptr) << id;
            EXPECT_EQ (ref, tree.getRawParameterValue (id)) << id;
        });
    EXPECT_EQ (count, 380);
    EXPECT_EQ (ids.size(), 380u);
    EXPECT_EQ (ids.count ("outGain"), 0u);
    EXPECT_TRUE (processor.engine.isBound());

    // Together with outGain, the references cover every parameter once.
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID;
        EXPECT_TRUE (ids.count (id) == 1 || id == "outGain") << id;
    }

    // Spot checks of array order. Indexes start at 0 and ids at 1, so modDepth[47] belongs to
    // mod48Depth.
    EXPECT_EQ (refs.modDepth[0], tree.getRawParameterValue ("mod1Depth"));
    EXPECT_EQ (refs.modDepth[47], tree.getRawParameterValue ("mod48Depth"));
    EXPECT_EQ (refs.fxOn[6], tree.getRawParameterValue ("fxDlyOn"));
    EXPECT_EQ (refs.fxOn[7], tree.getRawParameterValue ("fxRevOn"));
    EXPECT_EQ (refs.osc[2].route, tree.getRawParameterValue ("osc3Route"));
    EXPECT_EQ (refs.lfoFade[3], tree.getRawParameterValue ("lfo4Fade"));
}

TEST (VeskBinding, AMissingIdLeavesTheEngineUnboundAndSilent)
{
    vesk::Engine engine;
    std::atomic<float> cell{ 1.0f };
    // The lookup answers for all ids but one. Binding reports the id it could not resolve, and a
    // single gap is enough to leave the whole engine unbound.
    const auto missing = engine.bindParameters ([&] (const juce::String& id) -> vesk::ParamRef
                                                { return id == "fxDlyOn" ? nullptr : &cell; });
    EXPECT_EQ (missing, juce::StringArray ("fxDlyOn"));
    EXPECT_FALSE (engine.isBound());
}

TEST (VeskBinding, ATreeChangeIsSeenByTheNextSnapshot)
{
    VeskAudioProcessor processor;
    auto* cutoff = processor.parameters.getParameter ("flt2Cutoff");
    // The host call takes a position from 0 to 1, so 440 Hz is converted first. Filter 2 is index
    // 1 in the captured block.
    cutoff->setValueNotifyingHost (cutoff->convertTo0to1 (440.0f));
    vesk::BlockParams params;
    processor.engine.captureBlockParams (params, 120.0);
    EXPECT_NEAR (params.filter[1].cutoff, 440.0f, 0.01f);
}

// Unprepared, unbound or one-channel: the buffer is cleared and nothing in
// the engine moves (counters, chaos source, voices).
TEST (VeskBinding, SilentRendersChangeNothing)
{
    const auto noteOn = vesk::test::notes ({ { juce::MidiMessage::noteOn (1, 60, 1.0f), 0 } });
    const auto expectUntouched = [&] (vesk::Engine& engine, int channels)
    {
        // Taken before the render, as the chaos source would give a different sequence later if a
        // silent block advanced it.
        const auto chaos = engine.chaos.value;
        juce::AudioBuffer<float> buffer (channels, 256);
        buffer.clear();
        // One non-zero sample, so the magnitude check proves that the buffer was cleared and not
        // just left alone.
        buffer.setSample (0, 10, 0.7f);
        engine.renderBlock (buffer, noteOn, 120.0, false);
        EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
        EXPECT_EQ (engine.blockCounters.blocksBegun.load(), 0u);
        EXPECT_EQ (engine.renderedSamples(), 0u);
        EXPECT_EQ (engine.chaos.value, chaos);
        for (const auto& v : engine.voiceBank.voices)
            EXPECT_FALSE (v.isActive());
    };

    {
        vesk::test::TestEngine unprepared;
        expectUntouched (unprepared.engine, 2);
    }
    {
        // A bare engine that is prepared but never given parameters, so the missing binding alone
        // has to keep it silent.
        vesk::Engine unbound;
        unbound.prepare (48000.0, 256);
        expectUntouched (unbound, 2);
    }
    {
        vesk::test::TestEngine oneChannel;
        oneChannel.engine.prepare (48000.0, 256);
        expectUntouched (oneChannel.engine, 1);
    }
}
