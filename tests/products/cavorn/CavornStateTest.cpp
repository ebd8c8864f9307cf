/*
 * Saves, restores and switches the processor's state and checks both the live parameters and the
 * saved XML. A saved state is one root element with two parameter children, slot A first and slot
 * B second, plus attributes for the live slot, the mix lock and the shown preset. Tests turn a
 * blob into XML, inspect or edit it and wrap it again to feed it back. Only one slot is live at a
 * time: edits go to it, and switching stores it before the other is loaded. Two tests add a second
 * thread, because a host may save or restore while the user switches slots.
 */
#include "tests/products/cavorn/CavornTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace cavorn::test;

namespace
{
bool sameBlob (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Compares size and bytes, so tests using this also rely on equal states being saved as
    // identical bytes.
    return a == b;
}

// A on mix 10 stored in its slot, B live at mix 40.
void prepareSlots (CavornReverbAudioProcessor& p)
{
    // The order matters: the switch to B is what stores 10 in slot A, and only then may the live
    // mix move to 40.
    setValue (p, "mix", 10.0f);
    p.selectSlot (true);
    setValue (p, "mix", 40.0f);
}
} // namespace

TEST (CavornState, RoundTripWithBLive)
{
    CavornReverbAudioProcessor p;
    prepareSlots (p);
    // Set while B is live, so slot A keeps the default decay of 2 s. The last check of this test
    // relies on that.
    setValue (p, "decay", 5.0f);
    // Only records preset 7 as the one shown. The mix of 40 and the decay of 5 s stay, as the
    // saved values below confirm.
    p.sharedName.selectFactory (7);
    const auto blob = saveState (p);

    const auto xml = stateXml (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("CavornReverbState"));
    EXPECT_EQ (xml->getStringAttribute ("usingB"), "1");
    EXPECT_EQ (xml->getStringAttribute ("mixLock"), "0");
    EXPECT_EQ (xml->getIntAttribute ("tqlvShownPreset"), 7);
    // A factory preset and a user preset are not shown together, so the user key must be absent
    // here.
    EXPECT_FALSE (xml->hasAttribute ("tqlvShownUserPreset"));
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_TRUE (xml->getChildElement (0)->hasTagName ("PARAMETERS"));
    EXPECT_DOUBLE_EQ (storedValue (*xml->getChildElement (0), "mix"), 10.0);
    EXPECT_NEAR (storedValue (*xml->getChildElement (1), "mix"), 40.0, 1.0e-4);
    EXPECT_NEAR (storedValue (*xml->getChildElement (1), "decay"), 5.0, 1.0e-4);
    // Each slot stores all 33 parameters, bypass and trim included.
    EXPECT_EQ (xml->getChildElement (1)->getNumChildElements(), 33);

    CavornReverbAudioProcessor restored;
    restoreState (restored, blob);
    EXPECT_TRUE (restored.usingB.load());
    EXPECT_EQ (allValues (restored), allValues (p));
    EXPECT_EQ (restored.sharedName.get().factoryIndex, 7);
    // A restore asks the engine for exactly one reset. No block is processed in this test, so the
    // request is still pending and can be counted.
    EXPECT_EQ (restored.engine.resetRequested.load(), 1);
    EXPECT_TRUE (sameBlob (saveState (restored), blob));

    // Goes to the slot that was not live when saved, to show that its values came through the blob
    // as well.
    restored.selectSlot (false);
    EXPECT_FLOAT_EQ (getValue (restored, "mix"), 10.0f);
    EXPECT_FLOAT_EQ (getValue (restored, "decay"), 2.0f);
}

TEST (CavornState, CopyToOtherGivesTwoIdenticalChildren)
{
    CavornReverbAudioProcessor p;
    prepareSlots (p);
    // Copying a slot must not count as restoring a shown name, so the counter is compared before
    // and after.
    const int restores = p.sharedName.restoreCount.load();
    p.copyActiveSlotToOther();

    const auto xml = stateXml (saveState (p));
    ASSERT_NE (xml, nullptr);
    // With false as the second argument the order of attributes must match too, not just their
    // values.
    EXPECT_TRUE (xml->getChildElement (0)->isEquivalentTo (xml->getChildElement (1), false));
    EXPECT_EQ (p.sharedName.restoreCount.load(), restores);
    EXPECT_FLOAT_EQ (getValue (p, "mix"), 40.0f);
}

TEST (CavornState, OlderBareParameterTreeIsAccepted)
{
    CavornReverbAudioProcessor source;
    setValue (source, "mix", 70.0f);
    setValue (source, "space", 5.0f);
    // The older form is the parameter tree itself as the root, with no slots around it and no
    // attributes for the lock or the shown preset.
    const auto older = blobOf (*source.apvts.copyState().createXml());

    CavornReverbAudioProcessor p;
    // Gives the processor the opposite of what the restore should leave: B live, the lock on and a
    // name shown. Each check below then tells a reset item from a kept one.
    prepareSlots (p);
    p.mixLock = true;
    p.sharedName.set ("Mine");
    restoreState (p, older);

    EXPECT_FALSE (p.usingB.load());
    // The older form says nothing about the lock, so it stays on. It does not hold back the
    // restored mix either, which becomes 70.
    EXPECT_TRUE (p.mixLock.load());
    EXPECT_FLOAT_EQ (getValue (p, "mix"), 70.0f);
    EXPECT_EQ (getValue (p, "space"), 5.0f);
    EXPECT_EQ (p.sharedName.get().factoryIndex, -1);
    EXPECT_TRUE (p.sharedName.get().userName.isEmpty());

    const auto xml = stateXml (saveState (p));
    // One stored tree has to fill two slots, so A and B must both hold it.
    EXPECT_TRUE (xml->getChildElement (0)->isEquivalentTo (xml->getChildElement (1), false));
    EXPECT_FALSE (xml->hasAttribute ("tqlvShownPreset"));
    EXPECT_FALSE (xml->hasAttribute ("tqlvShownUserPreset"));
}

TEST (CavornState, UnusableBlobsChangeNothing)
{
    CavornReverbAudioProcessor p;
    prepareSlots (p);
    p.sharedName.selectFactory (4);
    const auto good = saveState (p);
    const auto xml = stateXml (good);

    std::vector<juce::MemoryBlock> blobs;
    blobs.emplace_back(); // empty
    // The first half only, as if the data had been cut off.
    blobs.emplace_back (good.getData(), good.getSize() / 2);
    auto damaged = good;
    // Changes bytes 8, 15, 22 and so on. The first eight bytes stay as they were, so the damage is
    // in what follows them.
    for (size_t i = 8; i < damaged.getSize(); i += 7)
        damaged[i] = (char)(damaged[i] ^ 0x5a);
    blobs.push_back (damaged);
    blobs.push_back (blobOf (juce::XmlElement ("SomeOtherPluginState")));

    // The right root name but only one slot where two are needed.
    juce::XmlElement oneChild ("CavornReverbState");
    oneChild.addChildElement (new juce::XmlElement (*xml->getChildElement (0)));
    blobs.push_back (blobOf (oneChild));

    // Two children, but the second is not a parameter tree. Slot A is valid here, so it must not
    // be applied before B has been checked.
    juce::XmlElement foreignChild ("CavornReverbState");
    foreignChild.addChildElement (new juce::XmlElement (*xml->getChildElement (0)));
    foreignChild.addChildElement (new juce::XmlElement ("SOMETHING"));
    blobs.push_back (blobOf (foreignChild));

    juce::MemoryBlock random (512);
    // A fixed seed gives the same random bytes in each run.
    juce::Random r (7);
    r.fillBitsRandomly (random.getData(), random.getSize());
    blobs.push_back (random);

    p.prepareToPlay (48000.0, 256);
    // Cleared after preparing, so any count found later comes from one of the refused blobs.
    p.engine.resetRequested = 0;
    for (size_t i = 0; i < blobs.size(); ++i)
    {
        restoreState (p, blobs[i]);
        // A new save must equal the first one byte for byte, which covers both slots, the live
        // slot, the lock and the shown preset at once.
        EXPECT_TRUE (sameBlob (saveState (p), good)) << i;
    }
    p.setStateInformation (nullptr, 0);
    EXPECT_TRUE (sameBlob (saveState (p), good));
    EXPECT_EQ (p.engine.resetRequested.load(), 0);

    // An impulse through the processor shows that it still makes sound after all the refused
    // restores.
    const auto out = run (p, 2, 2048, 256, [] (int, int i) { return i == 0 ? 1.0f : 0.0f; });
    EXPECT_GT (out.getMagnitude (0, 2048), 0.0f);
    EXPECT_EQ (p.engine.nonFiniteCount.load(), 0u);
}

TEST (CavornState, ShownPresetKeys)
{
    struct Case
    {
        const char* presetAttr; // null: absent
        const char* userAttr;
        int expectedIndex;
        const char* expectedName;
    };
    // A missing or negative index counts as no factory preset and reads back as -1. A user name is
    // shown only when its own key is there.
    const Case cases[] = {
        { nullptr, "My Hall", -1, "My Hall" },
        { "3", nullptr, 3, "" },
        { "-5", nullptr, -1, "" },
        { nullptr, nullptr, -1, "" },
    };

    CavornReverbAudioProcessor source;
    const auto base = stateXml (saveState (source));

    for (const auto& c : cases)
    {
        juce::XmlElement xml (*base);
        // Both keys are removed first, so a case with a null really tests the absent key.
        xml.removeAttribute ("tqlvShownPreset");
        xml.removeAttribute ("tqlvShownUserPreset");
        if (c.presetAttr != nullptr)
            xml.setAttribute ("tqlvShownPreset", c.presetAttr);
        if (c.userAttr != nullptr)
            xml.setAttribute ("tqlvShownUserPreset", c.userAttr);

        CavornReverbAudioProcessor p;
        // A name left from before must be replaced even when the blob has neither key, so the last
        // case ends with -1 and an empty name.
        p.sharedName.restore ({ 9, "stale" });
        restoreState (p, blobOf (xml));
        EXPECT_EQ (p.sharedName.get().factoryIndex, c.expectedIndex);
        EXPECT_EQ (p.sharedName.get().userName, c.expectedName);

        const auto saved = stateXml (saveState (p));
        // The keys are written only when there is something to show. Thus \"-5\" is not written
        // back: it was read as -1 and the key is left out.
        EXPECT_EQ (saved->hasAttribute ("tqlvShownPreset"), c.expectedIndex >= 0);
        EXPECT_EQ (saved->hasAttribute ("tqlvShownUserPreset"), juce::String (c.expectedName).isNotEmpty());
    }
}

TEST (CavornState, SlotSwitchWithAndWithoutMixLock)
{
    for (bool lock : { true, false })
    {
        CavornReverbAudioProcessor p;
        // B stored at mix 40, A live at mix 10.
        setValue (p, "mix", 40.0f);
        // Puts 40 into B while A stays live. The edit to 10 that follows therefore changes A only.
        p.copyActiveSlotToOther();
        setValue (p, "mix", 10.0f);
        p.mixLock = lock;

        ParameterLog log;
        p.addListener (&log);
        p.selectSlot (true);
        p.removeListener (&log);

        SCOPED_TRACE (lock);
        EXPECT_TRUE (p.usingB.load());
        EXPECT_FLOAT_EQ (getValue (p, "mix"), lock ? 10.0f : 40.0f);
        EXPECT_EQ (p.engine.resetRequested.load(), 1);

        const int mixIndex = p.apvts.getParameter ("mix")->getParameterIndex();
        ASSERT_FALSE (log.changes.empty());
        // The mix must be the last parameter the host hears about, with the value that finally
        // holds. The log has normalised values, so a kept mix of 10 is 0.1 and B's own 40 is 0.4.
        EXPECT_EQ (log.changes.back().index, mixIndex);
        EXPECT_NEAR (log.changes.back().value, lock ? 0.1f : 0.4f, 1.0e-6f);

        // Selecting the live slot again does nothing, not even a notification.
        p.engine.resetRequested = 0;
        // The same log is used again, so it is cleared before the call. An empty log then means
        // that this call sent nothing.
        p.addListener (&log);
        log.changes.clear();
        p.selectSlot (true);
        p.removeListener (&log);
        EXPECT_TRUE (log.changes.empty());
        EXPECT_EQ (p.engine.resetRequested.load(), 0);

        // The slot left holds what A had.
        p.selectSlot (false);
        EXPECT_FLOAT_EQ (getValue (p, "mix"), 10.0f);
    }
}

TEST (CavornState, SaveDuringSlotSwitchesStaysConsistent)
{
    CavornReverbAudioProcessor p;
    // The lock stays off in this test. With it on, each switch would carry the live mix into the
    // other slot and the 10 and 40 would not last.
    prepareSlots (p); // A holds 10, B 40

    std::atomic<bool> done{ false };
    std::atomic<int> inconsistent{ 0 };
    std::atomic<int> saves{ 0 };
    std::thread saver (
        [&]
        {
            while (!done.load())
            {
                juce::MemoryBlock block;
                p.getStateInformation (block);
                const auto xml = stateXml (block);
                // Whichever slot is live when the save falls, A must be stored with 10 and B with
                // 40. A save that caught half a switch would show the wrong mix in one of them.
                if (xml == nullptr || std::abs (storedValue (*xml->getChildElement (0), "mix") - 10.0) > 1.0e-3 ||
                    std::abs (storedValue (*xml->getChildElement (1), "mix") - 40.0) > 1.0e-3)
                    ++inconsistent;
                ++saves;
            }
        });

    // Makes at least 400 switches and goes on until 50 saves are done, so a slow saver thread
    // still overlaps with them. B is live at the start and even steps choose A, so each step is a
    // real switch.
    for (int i = 0; i < 400 || saves.load() < 50; ++i)
        p.selectSlot (i % 2 == 0 ? false : true);

    // The saver must have ended before the count is read and before the processor it uses is
    // destroyed.
    done = true;
    saver.join();
    EXPECT_EQ (inconsistent.load(), 0);
}

TEST (CavornState, ARestoreDuringASlotSwitchIsTheStateLeftStanding)
{
    // A at decay 2 s (live in the blob), B at decay 5 s.
    CavornReverbAudioProcessor p;
    p.copyActiveSlotToOther();
    p.selectSlot (true);
    setValue (p, "decay", 5.0f);
    p.selectSlot (false);
    const auto blob = saveState (p);
    // Set after saving, so the blob itself has the lock off. It is needed for the switch to put
    // the kept mix back, which is the notification the listener waits for.
    p.mixLock = true;

    // While the switch to B tells the host about the kept mix, a host thread
    // restores the blob with A live and the switch waits for it. Were the
    // switch still holding abLock here, the two would deadlock.
    struct RestoreMidSwitch : juce::AudioProcessorListener
    {
        CavornReverbAudioProcessor& p;
        const juce::MemoryBlock& blob;
        int mixIndex;
        bool armed = true;

        RestoreMidSwitch (CavornReverbAudioProcessor& proc, const juce::MemoryBlock& b)
            : p (proc), blob (b), mixIndex (proc.apvts.getParameter ("mix")->getParameterIndex())
        {
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            // Reacts once, to the mix, on the message thread. Notifications sent by the restore
            // come from the other thread and are passed over, so it cannot start a second restore.
            if (!armed || index != mixIndex || !juce::MessageManager::getInstance()->isThisTheMessageThread())
                return;
            armed = false;
            std::thread host ([this] { restoreState (p, blob); });
            // Waiting here keeps the switch inside its notification until the restore has
            // finished, which fixes the order of the two.
            host.join();
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } listener (p, blob);

    p.addListener (&listener);
    p.selectSlot (true);
    p.removeListener (&listener);

    // If the mix notification never came, no restore ran and the checks below would prove nothing.
    ASSERT_FALSE (listener.armed);
    // The restore came after the switch had begun, so its slot A stays live although selectSlot
    // (true) returns later. Both slots must hold the blob's values, 2 s in A and 5 s in B.
    EXPECT_FALSE (p.usingB.load());
    EXPECT_NEAR (getValue (p, "decay"), 2.0f, 1.0e-5f);
    const auto xml = stateXml (saveState (p));
    EXPECT_EQ (xml->getStringAttribute ("usingB"), "0");
    EXPECT_NEAR (storedValue (*xml->getChildElement (0), "decay"), 2.0, 1.0e-5);
    EXPECT_NEAR (storedValue (*xml->getChildElement (1), "decay"), 5.0, 1.0e-5);
}

TEST (CavornState, UserPresetAdapter)
{
    CavornReverbAudioProcessor p;
    const auto adapter = p.makeUserPresetAdapter();
    EXPECT_EQ (adapter.processor, &p);
    EXPECT_EQ (adapter.productCode, "Cvq1");
    EXPECT_EQ (adapter.productName, "Cavorn Reverb");
    // Bypass is not part of a user preset, so loading one cannot switch the effect off or on.
    EXPECT_EQ (adapter.excludedIds, std::vector<std::string>{ "bypass" });
    EXPECT_EQ (adapter.shownPreset, &p.sharedName);
    EXPECT_FALSE (adapter.beforeLoad);
    EXPECT_FALSE (adapter.afterLoad);
    EXPECT_FALSE (adapter.captureExtras);
    EXPECT_FALSE (adapter.applyExtras);
    EXPECT_TRUE (adapter.extraFolders.empty());

    ASSERT_TRUE (adapter.keepCurrentValue);
    // Answers per parameter ID: only the mix is kept, and only while the lock is on.
    EXPECT_FALSE (adapter.keepCurrentValue ("mix"));
    p.mixLock = true; // read when the preset loads, not when the adapter was made
    EXPECT_TRUE (adapter.keepCurrentValue ("mix"));
    EXPECT_FALSE (adapter.keepCurrentValue ("decay"));
    EXPECT_FALSE (adapter.keepCurrentValue ("bypass"));
}

// Stored values that do not parse to a finite number must not reach the
// parameters: NaN gives the default, the infinities the range ends, and the
// plug-in keeps producing sound, in both slots and in the older form.
TEST (CavornState, NonFiniteStoredValuesLeaveParametersFinite)
{
    const auto allFinite = [] (CavornReverbAudioProcessor& p)
    {
        for (auto* parameter : p.getParameters())
            if (!std::isfinite (parameter->getValue()))
                return false;
        return true;
    };

    // 1e999 is too large for a double, so it stands for a plain number that overflows to infinity
    // when parsed.
    for (const auto* text : { "nan", "inf", "-inf", "1e999" })
    {
        CavornReverbAudioProcessor source;
        auto xml = stateXml (saveState (source));
        ASSERT_NE (xml, nullptr);
        for (auto* slot : xml->getChildIterator())
            for (auto* child : slot->getChildIterator())
                child->setAttribute ("value", text);

        // The same values in both accepted forms: the full state with two slots, then slot A alone
        // as the older bare tree.
        for (const auto& blob : { blobOf (*xml), blobOf (*xml->getChildElement (0)) })
        {
            CavornReverbAudioProcessor p;
            p.prepareToPlay (48000.0, 256);
            restoreState (p, blob);
            EXPECT_TRUE (allFinite (p)) << text;
            // Only NaN falls back to the default, which is 25 for the mix. The infinities end at a
            // limit of the range instead.
            if (juce::String (text) == "nan")
                EXPECT_FLOAT_EQ (getValue (p, "mix"), 25.0f);

            const auto out = run (p, 2, 4096, 256, [] (int, int i) { return i == 0 ? 1.0f : 0.0f; });
            EXPECT_GT (out.getMagnitude (0, 4096), 0.0f) << text;
            EXPECT_EQ (p.engine.nonFiniteCount.load(), 0u) << text;

            // The other slot's stored values reach the parameters only on a switch, so they need a
            // check of their own.
            p.selectSlot (true);
            EXPECT_TRUE (allFinite (p)) << text;
        }
    }
}

// A host may leave any normalised value on a parameter, a switch at 0.27
// included. After a restore every parameter shows exactly what the state
// holds, even where the tree already held that value.
TEST (CavornState, RestoreGivesEveryParameterItsSavedValue)
{
    juce::Random random (20261217);
    for (int round = 0; round < 20; ++round)
    {
        CavornReverbAudioProcessor p;
        const auto randomise = [&]
        {
            for (auto* parameter : p.getParameters())
                parameter->setValueNotifyingHost (random.nextFloat());
        };

        randomise();
        const auto blob = saveState (p);
        const auto xml = stateXml (blob);
        ASSERT_NE (xml, nullptr);
        // The live slot is the one a restore puts on the parameters, so the comparison has to use
        // that child.
        const auto* live = xml->getChildElement (p.usingB.load() ? 1 : 0);

        // Moves the parameters away from the saved values, so the restore has real work to do.
        randomise();
        restoreState (p, blob);

        for (auto* base : p.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
            SCOPED_TRACE (parameter->getParameterID());
            const float saved = (float)storedValue (*live, parameter->getParameterID());
            // The stored real value is converted to the normalised range and compared with the raw
            // parameter. What counts is the value in the state, so a switch left at 0.27 need not
            // come back as 0.27.
            EXPECT_NEAR (parameter->getValue(), parameter->convertTo0to1 (saved), 1.0e-6f);
        }
    }
}
