#pragma once

#include "shared/processor/ParameterTable.h"
#include "shared/processor/ParameterValues.h"
#include "shared/processor/ProductIdentity.h"
#include "shared/services/presets/Adapter.h"
#include "shared/services/presets/SharedName.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace talvane
{
// The processor shell every product derives from: identity, the parameter
// tree built from the product's table, raw values by table position, the
// shown-preset cell, host programs, A/B slots and the state blob. A product
// supplies its engine and block process, and fills the hooks below: what its
// programs are, which parameters a switch or preset keeps, and how its state
// blob is laid out (root name, slot children, extra records, older forms).
//
// Threads: everything here runs on the message thread except the reads of
// `values`, `usingB` and the published atomics, which any thread may make.
// No host call (parameter change, state replace) happens under slotLock.
class ProductProcessor : public juce::AudioProcessor
{
public:
    struct Setup
    {
        const ProductIdentity& identity;
        const params::ParameterTable& table;
        BusesProperties buses;
        bool withUndoManager = false; // the tree records edits; a whole-state apply clears them
        // The slot that is not live holds nothing until a switch or a copy
        // fills it; switching to an empty slot keeps the current values.
        bool slotsStartEmpty = false;
    };

    explicit ProductProcessor (const Setup& setup);
    ~ProductProcessor() override;

    const juce::String getName() const override;

    // What most products are; a product overrides what differs.
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }

    // A mono or stereo effect whose input is no wider than its output: mono to
    // mono, mono to stereo and stereo to stereo.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Host programs, through the hooks numPrograms, programName and applyProgram.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // The product's blob, through the hooks writeState and readState.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Makes slot B (true) or slot A live; parameters the product keeps stay.
    // An empty slot takes the live values, so the switch changes nothing.
    void selectSlot (bool useB);

    // Overwrites the slot that is not live with the live parameters.
    void copyActiveSlotToOther();

    // Overwrites slot B (true) or slot A with the live parameters; which slot
    // is live does not change.
    void storeSlot (bool toB);

    // Makes slot B (true) or slot A live from what it stores, without storing
    // the slot left: recalling the live slot drops the edits made since it
    // was stored. Parameters the product keeps stay.
    void recallSlot (bool fromB);

    // Brings every parameter's value into the tree and forgets every recorded
    // edit. The tree's timer records edits on the plug-in's message thread,
    // which in a host without an open window is not the thread the host
    // calls from: the history is cleared under the tree's own lock, never
    // through undoManager directly.
    void clearEditHistory();

    const ProductIdentity& identity;
    const params::ParameterTable& table;
    juce::UndoManager undoManager;
    presets::SharedName sharedName;
    juce::AudioProcessorValueTreeState parameters;
    params::ParameterValues values;
    std::atomic<bool> usingB{ false };

    // What a save hands to writeState, taken together under the slot lock.
    struct SavedState
    {
        juce::ValueTree live;             // the parameters as they are now
        juce::ValueTree storedA, storedB; // the slots as stored (the live one is stale)
        bool usingB = false;
        int program = 0; // the current host program
        presets::SharedName::Snapshot shown;

        // Slot A and B with the live slot taken from the live parameters.
        juce::ValueTree slotA() const { return usingB ? storedA : live; }
        juce::ValueTree slotB() const { return usingB ? live : storedB; }
    };

    // What readState found in a blob. Invalid trees and empty optionals keep
    // what the processor holds.
    struct RestoredState
    {
        juce::ValueTree live;
        juce::ValueTree slotA, slotB;
        std::optional<bool> usingB;
        std::optional<int> program; // clamped to the programs there are
        std::optional<presets::SharedName::Snapshot> shown;
        // Older forms without slots: both slots become the restored parameters.
        bool slotsFollowLive = false;
        // Slots left invalid above become empty instead of keeping theirs.
        bool clearsSlotsNotGiven = false;
        // Applied to each slot that holds a tree once the restore has set
        // them, kept slots included (an older form's migration).
        std::function<void (juce::ValueTree&)> adjustSlots;
    };

protected:
    // Programs the host sees (at least 1), their names, and what choosing one
    // does after the shell stored it and showed it in the preset cell.
    virtual int numPrograms() const { return 1; }
    virtual juce::String programName (int) const { return {}; }
    virtual void applyProgram (int) {}
    // Choosing the current program again applies it again.
    virtual bool reselectAppliesProgram() const { return true; }

    // True while a switch, program or user preset must leave this parameter
    // (a table position) at its current value, as a mix lock does.
    virtual bool keepsCurrentValue (int) const { return false; }

    // Each slot remembers the host program: the slot left (or overwritten by
    // a copy) stores it as "program", and the slot made live brings its own back.
    virtual bool slotsKeepProgram() const { return false; }

    // Builds the blob's root from a save, and reads one back: an empty result
    // means the blob is not this product's and nothing changes.
    virtual juce::ValueTree writeState (const SavedState& saved) const = 0;
    virtual std::optional<RestoredState> readState (const juce::ValueTree& root) = 0;

    // Records a product keeps as XML of their own (text content, which a
    // ValueTree cannot hold) beside the tree: added to the root's XML just
    // before a save is written; handed the blob's XML once a restore was
    // accepted and its parameter state applied. Text elements never reach
    // readState.
    virtual void writeExtraXml (juce::XmlElement&) const {}
    virtual void restoreExtraXml (const juce::XmlElement&) {}

    // Just before a whole parameter state goes live (restore or slot switch),
    // and after it did: the tree's change callbacks for it run in between.
    virtual void stateApplying() {}
    virtual void stateApplied() {}

    // Sets one parameter from a real value, snapped to its range, as a host
    // edit would. Message thread.
    void setParameterValue (int index, float realValue);

    // A full program row in table order: cells holding params::keep, and
    // parameters kept at their current value, are left alone.
    void applyProgramRow (const float* row);

    // The adapter fields every product shares: this processor, the identity,
    // the kept parameters and the shown-preset cell.
    presets::Adapter userPresetAdapter();

    // The host's tempo for this block, 0 when it gives none. Audio thread.
    double hostTempo() const;

private:
    using KeptValues = std::vector<std::pair<int, float>>; // table position, real value

    void makeSlotLive (bool useB, bool storeLeft);
    int beginApply (const juce::ValueTree& live);
    void applyLiveState (juce::ValueTree live, KeptValues kept, int generation, bool refreshSlots);
    void setEveryParameterToItsStoredValue();
    juce::ValueTree liveCopy();

    std::atomic<int> currentProgram{ 0 };

    juce::CriticalSection slotLock; // guards the slots and the apply bookkeeping
    juce::ValueTree slotA, slotB;
    // While a switch or restore applies its state (outside slotLock), a save
    // writes this tree as the live one, so usingB and the slots always agree.
    juce::ValueTree pendingLive;
    int applyGeneration = 0;
    int appliesInFlight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductProcessor)
};
} // namespace talvane
