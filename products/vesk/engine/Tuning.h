#pragma once

#include "products/vesk/engine/BlockCounters.h"
#include "products/vesk/engine/MtsEspClient.h"
#include "products/vesk/engine/TuningFiles.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace vesk
{
// The engine's tuning: 12-TET, a Scala scale with an optional keyboard map,
// or an MTS-ESP master, which then replaces the table's pitches and lifts its
// key filter. Loads run on the message thread and take the lock only to
// install; the audio thread loads the table pointer without locking, and a
// replaced table is freed once every block begun before the swap is done.
class Tuning
{
public:
    explicit Tuning (const BlockCounters* counters = nullptr) : blockCounters (counters) {}
    ~Tuning();

    // Parses, builds and installs; both texts empty return to 12-TET. On a
    // failure nothing changes and `message` holds ".scl: " or ".kbm: " and
    // the phrase.
    bool loadScala (const juce::String& sclText, const juce::String& sclName, const juce::String& kbmText,
                    const juce::String& kbmName, juce::String& message);

    void resetToEqual();

    // The texts and names a state save and the editor show.
    struct Texts
    {
        juce::String sclText, sclName, kbmText, kbmName;
        juce::String scaleName = "12-TET";
        int degreeCount = 0;
        bool hasTable = false;
    };
    Texts texts() const;

    // Creates the MTS-ESP client when there is none (engine prepare).
    void ensureClient();
    // Replaces the client (tests hand in one bound to functions of their own).
    void setClient (std::unique_ptr<MtsEspClient> client);
    const MtsEspClient* client() const noexcept { return mtsClient.get(); }

    // Audio thread. The table for this block (or none), loaded once per block.
    const KeyTable* acquireTable() const noexcept { return currentTable.load(); }
    bool hasMaster() const noexcept { return mtsClient != nullptr && mtsClient->hasMaster(); }

    // Whether a note-on for this key sounds under a table.
    bool playsKey (const KeyTable* table, int key) const noexcept
    {
        return table == nullptr || table->plays[key < 0 ? 0 : (key > 127 ? 127 : key)] || hasMaster();
    }

    // The note's offset from 12-TET in semitones (channel 0..15).
    double offsetSemitones (const KeyTable* table, int note, int channel) const noexcept
    {
        if (hasMaster())
            return mtsClient->retuningSemitones (note, channel);
        return table != nullptr ? table->offset[note < 0 ? 0 : (note > 127 ? 127 : note)] : 0.0;
    }

    // Tables replaced and not yet freed.
    int retiredCount() const;

    void setBlockCounters (const BlockCounters* counters) noexcept { blockCounters = counters; }

private:
    // Publishes a table (or none) with the lock held; frees what is safe to free.
    void installTable (std::unique_ptr<KeyTable> table);

    const BlockCounters* blockCounters = nullptr;
    std::unique_ptr<MtsEspClient> mtsClient;
    juce::CriticalSection lock;
    std::atomic<const KeyTable*> currentTable{ nullptr };
    std::unique_ptr<KeyTable> ownedTable;
    struct Retired
    {
        std::unique_ptr<KeyTable> table;
        std::uint64_t stamp = 0;
    };
    std::vector<Retired> retired;
    juce::String sclText, sclName, kbmText, kbmName;
    juce::String scaleName = "12-TET";
    int degreeCount = 0;
};
} // namespace vesk
