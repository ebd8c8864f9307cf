/*
 * Keeps the sample of each slot with its display record and, when it fits the budget, an encoded
 * copy for the saved state. importFile loads, encodes and decodes a file, then hands the result to
 * setSlot, which swaps the published pointer and retires the old sample. Retired samples wait
 * until the block counters show that no running block can still use them. The lock guards the
 * records and owned samples, while the published pointers are atomics.
 */
#include "products/vesk/engine/SampleBank.h"

#include "products/vesk/engine/SampleImport.h"

#include <algorithm>

namespace vesk
{
namespace
{
// Stores the lowest and highest value over all channels for each column. Both start at 0, so a
// column's range always includes the zero line, and a sample with no frames gives a flat overview.
void buildOverview (const SampleData& sample, SampleSlotInfo& record)
{
    const int n = sample.numFrames();
    record.minOverview.assign (SampleBank::overviewColumns, 0.0f);
    record.maxOverview.assign (SampleBank::overviewColumns, 0.0f);
    for (int c = 0; c < SampleBank::overviewColumns; ++c)
    {
        // The product is formed in 64 bits because column times frames could overflow an int.
        const int start = (int)((std::int64_t)c * n / SampleBank::overviewColumns);
        int end = (int)((std::int64_t) (c + 1) * n / SampleBank::overviewColumns);
        // Each column covers at least one frame, so with fewer frames than columns neighbouring
        // columns repeat a frame instead of showing gaps.
        end = std::min (std::max (end, start + 1), n);
        float low = 0.0f, high = 0.0f;
        for (int ch = 0; ch < sample.numChannels(); ++ch)
        {
            const float* x = sample.audio.getReadPointer (ch);
            for (int i = start; i < end; ++i)
            {
                low = std::min (low, x[i]);
                high = std::max (high, x[i]);
            }
        }
        record.minOverview[(size_t)c] = low;
        record.maxOverview[(size_t)c] = high;
    }
}
} // namespace

SampleBank::SampleBank (const BlockCounters& blockCounters) : counters (blockCounters)
{
    for (auto& p : publishedSamples)
        p.store (nullptr);
}

SampleBank::~SampleBank() = default;

// A null sample empties the slot. Callers must check the slot number first, because jassert does
// nothing in a release build.
void SampleBank::setSlot (int slot, std::unique_ptr<SampleData> sample, SampleSlotInfo record, const juce::String& text,
                          std::int64_t bytes)
{
    jassert (slot >= 0 && slot < numSlots);
    if (sample != nullptr)
    {
        record.sampleRate = sample->sampleRate;
        record.frames = sample->numFrames();
        record.channels = sample->numChannels();
        // Done before taking the lock, so the scan over the whole sample doesn't hold up other
        // users of the bank.
        buildOverview (*sample, record);
    }

    {
        const juce::ScopedLock sl (lock);
        const auto s = (size_t)slot;
        // Read before record is moved from on the next line.
        const bool embedded = record.embedded;
        info[s] = std::move (record);
        embeddedText[s] = embedded ? text : juce::String();
        embeddedBytes[s] = embedded ? bytes : 0;

        auto old = std::move (owned[s]);
        owned[s] = std::move (sample);
        // This store and the counter load below use the default sequentially consistent order.
        // With a weaker order the count could be read before the new pointer is visible, and the
        // old sample freed too early.
        publishedSamples[s].store (owned[s].get());
        // Read after the swap: a block that may still hold the old pointer has begun by now.
        if (old != nullptr)
            retired.push_back ({ std::move (old), counters.blocksBegun.load() });
    }
    ++changeCount;
    freeFinished();
}

// A sample is freed once as many blocks are done as had begun when it was swapped out. If 10 had
// begun and 9 were done, it stays until the tenth ends; with 10 and 10 it goes at once.
void SampleBank::freeFinished()
{
    const juce::ScopedLock sl (lock);
    const auto done = counters.blocksDone.load();
    retired.erase (
        std::remove_if (retired.begin(), retired.end(), [done] (const Retired& r) { return r.stamp <= done; }),
        retired.end());
}

void SampleBank::clearSlot (int slot)
{
    if (slot >= 0 && slot < numSlots)
        setSlot (slot, nullptr, {}, {}, 0);
}

SampleSlotInfo SampleBank::getSlotInfo (int slot) const
{
    if (slot < 0 || slot >= numSlots)
        return {};
    const juce::ScopedLock sl (lock);
    return info[(size_t)slot];
}

// Changes the message only; the slot's sample and other details stay as they are.
void SampleBank::setStatus (int slot, const juce::String& status)
{
    if (slot < 0 || slot >= numSlots)
        return;
    {
        const juce::ScopedLock sl (lock);
        info[(size_t)slot].status = status;
    }
    ++changeCount;
}

std::array<SampleBank::Stored, SampleBank::numSlots> SampleBank::stored() const
{
    std::array<Stored, numSlots> result;
    // One lock covers the whole copy, so the slots all come from the same moment.
    const juce::ScopedLock sl (lock);
    for (size_t s = 0; s < (size_t)numSlots; ++s)
        result[s] = { info[s], embeddedText[s], embeddedBytes[s] };
    return result;
}

int SampleBank::retiredCount() const
{
    const juce::ScopedLock sl (lock);
    return (int)retired.size();
}

// Returns an empty string on success and a message on failure. A file that can't be loaded changes
// only the slot's status, so the previous sample keeps playing.
juce::String SampleBank::importFile (int slot, const juce::File& file)
{
    if (slot < 0 || slot >= numSlots)
        return noSuchSlot;

    auto loaded = loadSampleFile (file);
    if (loaded.sample == nullptr)
    {
        setStatus (slot, loaded.message);
        return loaded.message;
    }

    SampleSlotInfo record;
    record.name = file.getFileName();
    record.path = file.getFullPathName();
    record.rootNote = loaded.sample->rootNote;
    record.loopStart = loaded.sample->loopStart;
    record.loopEnd = loaded.sample->loopEnd;
    record.status = loaded.detail;

    auto sample = std::move (loaded.sample);
    juce::String text;
    std::int64_t bytes = 0;

    juce::MemoryBlock flac;
    float gain = 1.0f;
    if (sample->encodeFlac (flac, gain))
    {
        std::int64_t others = 0;
        {
            const juce::ScopedLock sl (lock);
            // This slot's own bytes are left out because the import replaces them.
            for (int s = 0; s < numSlots; ++s)
                if (s != slot && info[(size_t)s].embedded)
                    others += embeddedBytes[(size_t)s];
        }
        // The budget counts FLAC bytes, not the longer Base64 text, and a total exactly on the
        // limit still fits.
        if ((std::int64_t)flac.getSize() + others <= embeddedBudget)
        {
            auto decoded = loadEmbeddedSample (flac);
            if (decoded.sample != nullptr)
            {
                // What plays is what a restore of the saved state gives back.
                decoded.sample->setRootNote (record.rootNote);
                decoded.sample->loopStart = record.loopStart;
                decoded.sample->loopEnd = record.loopEnd;
                // The gain that encodeFlac reported is applied again after decoding, and stored in
                // the record below.
                if (gain > 1.0f)
                    decoded.sample->audio.applyGain (gain);
                sample = std::move (decoded.sample);
                record.embedded = true;
                record.gain = gain;
                text = juce::Base64::toBase64 (flac.getData(), flac.getSize());
                bytes = (std::int64_t)flac.getSize();
            }
        }
    }

    // The sample still plays from memory; the note is added after any detail from the loader,
    // separated by a slash.
    if (!record.embedded)
        record.status = record.status + (record.status.isNotEmpty() ? " / " : "") + budgetNote;

    setSlot (slot, std::move (sample), std::move (record), text, bytes);
    return {};
}

// Accepts plain decimal digits with an optional minus sign and inclusive limits, and leaves value
// untouched on failure. For example, "-12" and "007" are read as -12 and 7, while "+5", "1.5" and
// a lone "-" are refused.
bool readIntAttribute (const juce::XmlElement& element, const juce::String& name, std::int64_t minimum,
                       std::int64_t maximum, std::int64_t& value)
{
    if (!element.hasAttribute (name))
        return false;
    auto text = element.getStringAttribute (name).trim();
    const bool negative = text.startsWithChar ('-');
    if (negative)
        text = text.substring (1);
    // Twelve digits at most keeps the number far inside 64 bits, so the conversion can't overflow
    // before the range check.
    if (text.isEmpty() || text.length() > 12 || !text.containsOnly ("0123456789"))
        return false;
    const std::int64_t parsed = negative ? -text.getLargeIntValue() : text.getLargeIntValue();
    if (parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}
} // namespace vesk
