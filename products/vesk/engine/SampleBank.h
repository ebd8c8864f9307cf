#pragma once

#include "products/vesk/engine/BlockCounters.h"
#include "products/vesk/engine/SampleData.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace vesk
{
// What the editor and the saved state know of one sample slot.
struct SampleSlotInfo
{
    juce::String name; // the file name with its extension
    juce::String path; // the full path of the file it came from
    int rootNote = 60;
    int loopStart = 0, loopEnd = 0;
    double sampleRate = 0.0;
    int frames = 0, channels = 0;
    bool embedded = false;                       // its FLAC encoding is part of the saved state
    bool missing = false;                        // the saved state names a sample that was found nowhere
    float gain = 1.0f;                           // embedded FLAC × gain = the sample
    juce::String status;                         // a line for the user about the slot
    std::vector<float> minOverview, maxOverview; // 512 columns, empty without a sample
};

// The three oscillators' user samples (slot 0 is oscillator 1's). Every
// operation runs on the message thread under the bank's lock; the audio
// thread only loads the published pointers, once per block. A replaced sample
// is freed by a later install once every block begun before the swap is done.
class SampleBank
{
public:
    static constexpr int numSlots = 3;
    static constexpr int overviewColumns = 512;
    static constexpr std::int64_t embeddedBudget = 16777216; // FLAC bytes over the three slots

    using BlockCounters = vesk::BlockCounters;

    explicit SampleBank (const BlockCounters& counters);
    ~SampleBank();

    // Replaces the whole slot (0..2; the caller checks the index). The text
    // and byte count are kept only when the record says embedded.
    void setSlot (int slot, std::unique_ptr<SampleData> sample, SampleSlotInfo info, const juce::String& embeddedText,
                  std::int64_t embeddedBytes);

    // Back to empty; other indices do nothing.
    void clearSlot (int slot);

    // A copy of the slot's record; the default record outside 0..2.
    SampleSlotInfo getSlotInfo (int slot) const;

    void setStatus (int slot, const juce::String& status);

    // Imports a file into a slot: embedded as FLAC when the budget allows
    // (the sample then plays exactly as a restore will give it back), else
    // linked. Returns the failure sentence, or an empty text on success; a
    // failure leaves the slot's sample as it was and shows the sentence.
    juce::String importFile (int slot, const juce::File& file);

    // The state writer's view: each slot's record, embedded text and bytes, taken together.
    struct Stored
    {
        SampleSlotInfo info;
        juce::String embeddedText;
        std::int64_t embeddedBytes = 0;
    };
    std::array<Stored, numSlots> stored() const;

    // Audio thread: the sample slot `slot` plays, or none.
    const SampleData* published (int slot) const noexcept { return publishedSamples[(size_t)slot].load(); }

    // Advanced by every change of a slot, so displays know when to redraw.
    int generation() const noexcept { return changeCount.load(); }

    // Replaced samples not yet freed.
    int retiredCount() const;

    static constexpr const char* noSuchSlot = "No such slot.";
    static constexpr const char* budgetNote = "linked, not embedded (patch sample budget is 16 MB)";

private:
    void freeFinished();

    const BlockCounters& counters;
    juce::CriticalSection lock;
    std::array<std::atomic<const SampleData*>, numSlots> publishedSamples;
    std::array<std::unique_ptr<SampleData>, numSlots> owned;
    std::array<SampleSlotInfo, numSlots> info;
    std::array<juce::String, numSlots> embeddedText;
    std::array<std::int64_t, numSlots> embeddedBytes{};
    struct Retired
    {
        std::unique_ptr<SampleData> sample;
        std::uint64_t stamp = 0;
    };
    std::vector<Retired> retired;
    std::atomic<int> changeCount{ 0 };
};

// An integer attribute, strictly: blanks around it, one optional leading "-",
// then 1 to 12 digits, within [minimum, maximum]. True and `value` set only then.
bool readIntAttribute (const juce::XmlElement& element, const juce::String& name, std::int64_t minimum,
                       std::int64_t maximum, std::int64_t& value);
} // namespace vesk
