/*
 * Saves a processor's state, alters the bytes or the XML inside, and restores it into another
 * processor to see what survives. A block is four bytes of magic, four of length, then the XML;
 * stateXml unwraps it and blobOf wraps it again. Besides the parameter values, the tests follow
 * two things that travel with them: the shown preset, guarded by a check over the stored values,
 * and the state version. The last tests cover the preset adapter, the bus layouts and the
 * sidechain routing.
 */
#include "products/gendle/CompressorAudioProcessor.h"
#include "shared/services/presets/ShownPresetState.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using talvane::test::blobOf;
using talvane::test::getValue;
using talvane::test::paramElement;
using talvane::test::restoreState;
using talvane::test::saveState;
using talvane::test::setValue;
using talvane::test::stateXml;
using talvane::test::storedValue;

namespace
{
// Holds parameter values only. The shown preset is not among them, so tests that care about it
// check sharedName as well.
std::vector<float> valuesOf (CompressorAudioProcessor& p)
{
    return talvane::test::allValues (p);
}
} // namespace

TEST (GendleState, WritesTheParameterTreeWithVersionAndNoShownPreset)
{
    CompressorAudioProcessor p;
    setValue (p, "threshold", -31.5f);
    const auto block = saveState (p);
    // Eight bytes are the header alone; a block must hold more than that before its start is read.
    ASSERT_GT (block.getSize(), 8u);
    EXPECT_EQ (juce::String ((const char*)block.getData(), 4), "VC2!");

    const auto xml = stateXml (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 2);
    // One child for each parameter, including those still at their default.
    EXPECT_EQ (xml->getNumChildElements(), 18);
    EXPECT_DOUBLE_EQ (storedValue (*xml, "threshold"), -31.5);
    for (const auto* key : { "tqlvShownPreset", "tqlvShownUserPreset", "tqlvShownPresetCheck" })
        EXPECT_FALSE (xml->hasAttribute (key)) << key;
}

TEST (GendleState, ShownProgramSurvivesAReloadUnlessAValueWasEdited)
{
    CompressorAudioProcessor source;
    source.setCurrentProgram (3);
    const auto xml = stateXml (saveState (source));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("tqlvShownPreset"), 3);
    EXPECT_TRUE (xml->hasAttribute ("tqlvShownPresetCheck"));

    CompressorAudioProcessor reloaded;
    restoreState (reloaded, blobOf (*xml));
    EXPECT_EQ (reloaded.sharedName.get().factoryIndex, 3);
    EXPECT_FLOAT_EQ (getValue (reloaded, "threshold"), -26.0f);

    // Changes the stored value but leaves the check as it was, so the two no longer agree on load.
    paramElement (*xml, "threshold")->setAttribute ("value", -12.0);
    CompressorAudioProcessor edited;
    // Starts with program 5 shown, so the -1 below proves that the restore clears an old name and
    // does not merely fail to set one.
    edited.setCurrentProgram (5);
    restoreState (edited, blobOf (*xml));
    EXPECT_EQ (edited.sharedName.get().factoryIndex, -1);
    EXPECT_TRUE (edited.sharedName.get().userName.isEmpty());
    EXPECT_FLOAT_EQ (getValue (edited, "threshold"), -12.0f);

    // The keys never reach the live tree.
    EXPECT_FALSE (edited.parameters.state.hasProperty ("tqlvShownPresetCheck"));
}

TEST (GendleState, LegacyStatesKeepTheUnclampedTubeMakeup)
{
    // The empty string stands for a state with no version attribute at all. That and version 1
    // count as legacy; 2 is what a new save writes.
    for (const auto* version : { "", "1", "2" })
    {
        CompressorAudioProcessor source;
        auto xml = stateXml (saveState (source));
        if (juce::String (version).isEmpty())
            xml->removeAttribute ("stateVersion");
        else
            xml->setAttribute ("stateVersion", version);

        CompressorAudioProcessor p;
        restoreState (p, blobOf (*xml));
        const bool legacy = juce::String (version) != "2";
        EXPECT_EQ (p.isLegacyState(), legacy) << version;
        // The flag also has to reach the settings handed to the engine, or the loaded state would
        // be marked legacy and still sound like a current one.
        EXPECT_EQ (p.currentSettings().legacyState, legacy);

        // Saved again as loaded: a legacy state stays legacy.
        const auto again = stateXml (saveState (p));
        // A missing version must stay missing. If saving added a 2, the next load would take the
        // state for a current one and change its sound.
        EXPECT_EQ (again->hasAttribute ("stateVersion"), juce::String (version).isNotEmpty());
        CompressorAudioProcessor next;
        restoreState (next, saveState (p));
        EXPECT_EQ (next.isLegacyState(), legacy);
    }
}

TEST (GendleState, ProgramsResetEverythingFirst)
{
    CompressorAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 8);
    EXPECT_EQ (p.getProgramName (4), "Drum Bus - Glue");
    // Indices run from 0 to 7, so 8 is the first one past the end and gives an empty name.
    EXPECT_EQ (p.getProgramName (8), "");

    p.setCurrentProgram (5); // FET ALL at 55 % mix
    EXPECT_FLOAT_EQ (getValue (p, "fetRatio"), 4.0f);
    EXPECT_FLOAT_EQ (getValue (p, "mix"), 55.0f);
    // Bypass and link are moved by hand, so the comparison with a fresh processor below shows that
    // choosing a program resets them as well.
    setValue (p, "bypass", 1.0f);
    setValue (p, "link", 30.0f);

    p.setCurrentProgram (0);
    CompressorAudioProcessor fresh;
    EXPECT_EQ (valuesOf (p), valuesOf (fresh));
    EXPECT_EQ (p.getCurrentProgram(), 0);

    p.setCurrentProgram (2);
    EXPECT_FLOAT_EQ (getValue (p, "mode"), 1.0f);
    EXPECT_FLOAT_EQ (getValue (p, "peakReduction"), 45.0f);
    EXPECT_FLOAT_EQ (getValue (p, "output"), 2.0f);
    EXPECT_FLOAT_EQ (getValue (p, "mix"), 100.0f);

    // Indices just outside either end are ignored: program 2 stays current.
    p.setCurrentProgram (8);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 2);
}

TEST (GendleState, DamagedTruncatedForeignAndEmptyBlobsChangeNothing)
{
    CompressorAudioProcessor p;
    p.setCurrentProgram (6);
    const auto before = valuesOf (p);
    const auto good = saveState (p);

    std::vector<juce::MemoryBlock> blobs;
    blobs.emplace_back();                                    // empty
    blobs.emplace_back (good.getData(), 8);                  // header only
    blobs.emplace_back (good.getData(), good.getSize() / 2); // cut inside the XML
    juce::MemoryBlock damaged (good);
    // The restore looks for the magic first, so one wrong byte is enough to refuse an otherwise
    // whole block.
    static_cast<char*> (damaged.getData())[0] = 'X'; // no magic
    blobs.push_back (damaged);
    juce::MemoryBlock zeroLength (good);
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4); // length 0
    blobs.push_back (zeroLength);
    blobs.push_back (blobOf (juce::XmlElement ("CavornReverbState"))); // foreign root
    blobs.push_back (blobOf (juce::XmlElement ("parameters")));        // case matters

    // The blobs go into the same processor one after another, so the values must still match the
    // first snapshot after each of them.
    for (const auto& blob : blobs)
    {
        restoreState (p, blob);
        EXPECT_EQ (valuesOf (p), before);
        EXPECT_EQ (p.sharedName.get().factoryIndex, 6);
    }
    // A host may hand over no data at all; the null pointer goes directly to the processor here,
    // without the helper.
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (valuesOf (p), before);
}

TEST (GendleState, LengthBeyondTheDataIsReadToTheEnd)
{
    CompressorAudioProcessor source;
    setValue (source, "knee", 9.0f);
    auto blob = saveState (source);
    // The largest positive 32-bit length, far more than the block holds. The reader has to limit
    // it to the bytes present, not refuse the block or run past its end.
    const juce::uint32 huge = 0x7fffffff;
    std::memcpy (static_cast<char*> (blob.getData()) + 4, &huge, 4);

    CompressorAudioProcessor p;
    restoreState (p, blob);
    // 9 differs from the default of 6, so it can only have come from the block.
    EXPECT_FLOAT_EQ (getValue (p, "knee"), 9.0f);
}

TEST (GendleState, NonFiniteStoredValuesAreDroppedButTheCheckUsesTheTreeAsLoaded)
{
    for (const auto* text : { "nan", "inf", "-inf" })
    {
        CompressorAudioProcessor source;
        source.setCurrentProgram (1);
        auto xml = stateXml (saveState (source));
        paramElement (*xml, "mix")->setAttribute ("value", text);
        paramElement (*xml, "input")->setAttribute ("value", text);

        CompressorAudioProcessor p;
        // Set before the restore, so that a skipped entry (70 stays) can be told from one reset to
        // the default of 100. Input is left alone and keeps its default of 0.
        setValue (p, "mix", 70.0f);
        restoreState (p, blobOf (*xml));
        EXPECT_FLOAT_EQ (getValue (p, "mix"), 70.0f) << text; // kept its value
        EXPECT_FLOAT_EQ (getValue (p, "input"), 0.0f) << text;
        EXPECT_FLOAT_EQ (getValue (p, "attack"), 45.0f) << text; // the rest applies
        EXPECT_EQ (p.sharedName.get().factoryIndex, -1) << text; // edited values drop the name

        // Re-signed over the damaged tree, the shown preset stands.
        xml->setAttribute ("tqlvShownPresetCheck",
                           talvane::presets::makeShownPresetCheck (juce::ValueTree::fromXml (*xml)));
        // The check was made over the tree that still contains the bad texts. It matches only if
        // the restore computes its own before dropping those entries; afterwards the values would
        // differ and the name would be lost.
        CompressorAudioProcessor q;
        restoreState (q, blobOf (*xml));
        EXPECT_EQ (q.sharedName.get().factoryIndex, 1) << text;
        // Accepting the preset's name must not let the bad values through to the parameters.
        for (auto* parameter : q.getParameters())
            EXPECT_TRUE (std::isfinite (parameter->getValue()));
    }
}

TEST (GendleState, CheckKeyOfAKnownTree)
{
    juce::ValueTree tree ("PARAMETERS");
    tree.setProperty ("stateVersion", 2, nullptr);
    // Each PARAM child adds "id=value;" in tree order, with the value as text: the integer 2 gives
    // "2" and the double 0.5 gives "0.5". A change in order or number format would therefore make
    // the check of saved states fail.
    for (const auto& [id, value] : { std::pair<const char*, juce::var>{ "mode", 2 }, { "input", 0.5 } })
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        tree.appendChild (child, nullptr);
    }
    // A child of another type adds nothing to the hashed text, and neither does the stateVersion
    // property.
    tree.appendChild (juce::ValueTree ("OTHER"), nullptr);
    // hashCode64 of "mode=2;input=0.5;": h = h * 101 + code point.
    EXPECT_EQ (talvane::presets::makeShownPresetCheck (tree), "5bfa0e675fb17dc2");
}

TEST (GendleState, UserPresetAdapter)
{
    CompressorAudioProcessor p;
    const auto adapter = p.makeUserPresetAdapter();
    EXPECT_EQ (adapter.productCode, "Gnq1");
    EXPECT_EQ (adapter.productName, "Gendle Compressor");
    // Bypass stays out of user presets, so loading one does not switch the compressor on or off.
    EXPECT_EQ (adapter.excludedIds, std::vector<std::string>{ "bypass" });
    // The adapter points at the processor's own sharedName, so it must not be used after the
    // processor is gone.
    EXPECT_EQ (adapter.shownPreset, &p.sharedName);
    EXPECT_TRUE (adapter.extraFolders.empty());
}

TEST (GendleProcessor, BusesAndMonoSidechain)
{
    CompressorAudioProcessor p;
    EXPECT_EQ (p.getName(), "Gendle Compressor");
    ASSERT_EQ (p.getBusCount (true), 2);
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (p.getBus (true, 1)->isEnabled());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getLatencySamples(), 0);

    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (p.setBusesLayout (layout));
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    // This layout is only asked about, never set. The processor keeps the stereo main bus and mono
    // key accepted above, which is why the buffer below has three channels.
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout)); // mono in, stereo out
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::create5point1();
    // The main input goes back to stereo, so the six-channel sidechain is the reason for the
    // refusal.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout));

    // extSc with a mono key: both channels hear the key.
    setValue (p, "extSc", 1.0f);
    setValue (p, "scListen", 1.0f);
    p.prepareToPlay (48000.0, 256);
    // Channels 0 and 1 are the main pair and channel 2 is the key. The main pair is constant with
    // opposite signs and the key is a ramp, so the output shows which one was heard.
    juce::AudioBuffer<float> buffer (3, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 256; ++i)
    {
        buffer.setSample (0, i, 0.1f);
        buffer.setSample (1, i, -0.1f);
        buffer.setSample (2, i, 0.002f * (float)i);
    }
    p.processBlock (buffer, midi);
    for (int i = 0; i < 256; ++i)
    {
        // Holds from the first sample, so listen starts without a fade. The ramp ends at 0.51,
        // about -6 dB and well over the -18 dB threshold, yet comes out unchanged: listen applies
        // no gain reduction, and the high-pass at its lowest setting of 20 Hz does not filter.
        ASSERT_NEAR (buffer.getSample (0, i), 0.002f * (float)i, 1.0e-6f);
        ASSERT_NEAR (buffer.getSample (1, i), 0.002f * (float)i, 1.0e-6f);
    }

    // Off again: internal detection, the key is ignored.
    setValue (p, "extSc", 0.0f);
    setValue (p, "scListen", 0.0f);
    p.processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getSample (0, 255)));
}
