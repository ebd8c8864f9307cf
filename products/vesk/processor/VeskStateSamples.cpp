/*
 * Writes the sample slots to XML and rebuilds them from it. Each stored record is first cleaned
 * field by field, then its audio is sought in the embedded text and, failing that, at the recorded
 * path. A slot with no audio from either still keeps its record, marked missing. Slots are
 * numbered from 1 in the XML and from 0 in the bank, and slots not claimed during a restore are
 * cleared at the end.
 */
#include "products/vesk/engine/SampleImport.h"
#include "products/vesk/processor/VeskAudioProcessor.h"

#include <cmath>

// The oscillator samples in the saved state: a SAMPLE per occupied slot with
// its name, path, root and loop, and the FLAC audio as Base64 text when it is
// embedded. A restore takes the embedded audio when every check passes, else
// the file on disk, else marks the slot missing.

namespace
{
// 16 MiB is 16777216 bytes, which encode to 22369624 characters; the limit leaves 16 more.
constexpr int kMaxEmbeddedText = 22369640; // Base64 of 16 MiB, with room for its padding

// The embedded audio of a SAMPLE, or none when any check fails.
std::unique_ptr<vesk::SampleData> embeddedAudio (const juce::XmlElement& sample, float& gain, juce::String& text,
                                                 std::int64_t& bytes)
{
    const auto* embedded = sample.getChildByName ("EMBEDDED");
    if (embedded == nullptr || embedded->getStringAttribute ("format") != "flac")
        return nullptr;
    // The declared size is range-checked here and later compared with the decoded size, so cut or
    // altered text is refused. On a later failure bytes and text may already be filled, and the
    // caller has to discard them.
    if (!vesk::readIntAttribute (*embedded, "bytes", 1, vesk::maxEmbeddedSampleBytes, bytes))
        return nullptr;
    const double g = sample.getDoubleAttribute ("gain", 1.0);
    // An absent gain means 1. The finite test is needed because NaN would pass both comparisons.
    if (!std::isfinite (g) || g < 1.0 || g > 64.0)
        return nullptr;
    text = embedded->getAllSubText();
    // Checked before decoding, so oversized text does not cost a matching buffer.
    if (text.length() > kMaxEmbeddedText)
        return nullptr;

    juce::MemoryOutputStream decoded;
    if (!juce::Base64::convertFromBase64 (decoded, text) || (std::int64_t)decoded.getDataSize() != bytes)
        return nullptr;
    auto loaded = vesk::loadEmbeddedSample (decoded.getMemoryBlock());
    if (loaded.sample == nullptr)
        return nullptr;
    // Set after the last check, so a failure leaves the caller's gain of 1 in place.
    gain = (float)g;
    if (g > 1.0)
        loaded.sample->audio.applyGain (gain);
    // The move is explicit because a member of a local object is not moved automatically on
    // return.
    return std::move (loaded.sample);
}
} // namespace

void VeskAudioProcessor::writeSamples (juce::XmlElement& root) const
{
    const auto slots = engine.sampleBank.stored();
    juce::XmlElement* samples = nullptr;
    for (int s = 0; s < vesk::SampleBank::numSlots; ++s)
    {
        const auto& stored = slots[(size_t)s];
        const auto& info = stored.info;
        // The name marks a slot as occupied, which is why a restore replaces an empty name with
        // "Sample".
        if (info.name.isEmpty())
            continue;
        // Created with the first occupied slot, so an empty bank adds no element.
        if (samples == nullptr)
            samples = root.createNewChildElement ("SAMPLES");
        auto* sample = samples->createNewChildElement ("SAMPLE");
        sample->setAttribute ("slot", s + 1);
        sample->setAttribute ("name", info.name);
        sample->setAttribute ("path", info.path);
        sample->setAttribute ("root", info.rootNote);
        sample->setAttribute ("loopStart", info.loopStart);
        sample->setAttribute ("loopEnd", info.loopEnd);
        if (info.embedded && stored.embeddedText.isNotEmpty())
        {
            sample->setAttribute ("gain", (double)info.gain);
            auto* embedded = sample->createNewChildElement ("EMBEDDED");
            embedded->setAttribute ("format", "flac");
            // Stored as a string because setAttribute has no 64-bit integer overload.
            embedded->setAttribute ("bytes", juce::String (stored.embeddedBytes));
            embedded->addTextElement (stored.embeddedText);
        }
    }
}

void VeskAudioProcessor::restoreSamples (const juce::XmlElement& root)
{
    auto& bank = engine.sampleBank;
    bool taken[vesk::SampleBank::numSlots] = {};

    if (const auto* samples = root.getChildByName ("SAMPLES"))
    {
        int looked = 0;
        for (const auto* sample : samples->getChildWithTagNameIterator ("SAMPLE"))
        {
            // Refused elements count too, so a long list of bad ones cannot prolong the loop.
            if (++looked > vesk::SampleBank::numSlots)
                break;
            std::int64_t slotNumber = 0;
            // The upper bound 3 must agree with numSlots, as the number indexes taken. The first
            // element for a slot wins and repeats are skipped.
            if (!vesk::readIntAttribute (*sample, "slot", 1, 3, slotNumber) || taken[slotNumber - 1])
                continue;
            const int slot = (int)slotNumber - 1;
            // Claimed before the audio is loaded, so a slot marked missing is not emptied by the
            // final loop.
            taken[slot] = true;

            vesk::SampleSlotInfo record;
            record.name = sample->getStringAttribute ("name").substring (0, 512);
            if (record.name.isEmpty())
                record.name = "Sample";
            record.path = sample->getStringAttribute ("path").substring (0, 4096);
            std::int64_t rootKey = 60;
            if (!vesk::readIntAttribute (*sample, "root", 0, 127, rootKey))
                rootKey = 60;
            record.rootNote = (int)rootKey;

            std::int64_t loopStart = 0, loopEnd = 0;
            if (!vesk::readIntAttribute (*sample, "loopStart", 0, vesk::SampleData::maxFrames, loopStart) ||
                !vesk::readIntAttribute (*sample, "loopEnd", 0, vesk::SampleData::maxFrames, loopEnd) ||
                loopStart >= loopEnd)
                loopStart = loopEnd = 0;

            float gain = 1.0f;
            juce::String text;
            std::int64_t bytes = 0;
            auto audio = embeddedAudio (*sample, gain, text, bytes);
            if (audio != nullptr)
            {
                record.embedded = true;
                record.gain = gain;
            }
            else if (juce::File::isAbsolutePath (record.path))
            {
                // The gain stays 1 and embedded stays unset for audio taken from disk.
                auto loaded = vesk::loadSampleFile (juce::File (record.path));
                if (loaded.sample != nullptr)
                {
                    audio = std::move (loaded.sample);
                    record.status = "restored from the file on disk";
                }
                // Drops what a failed embedded attempt may have left, so it is not stored beside
                // the audio from disk.
                text = {};
                bytes = 0;
            }

            if (audio == nullptr)
            {
                record.missing = true;
                record.status = "sample missing: " + record.name;
                bank.setSlot (slot, nullptr, std::move (record), {}, 0);
                continue;
            }

            audio->setRootNote (record.rootNote);
            // The stored loop needs a start above 0, more than 16 frames and 3 frames after its
            // end. With 1000 frames, 100 to 997 is taken, while 100 to 116 and 100 to 998 are not.
            if (loopStart > 0 && loopEnd - loopStart > 16 && loopEnd <= audio->numFrames() - 3)
            {
                audio->loopStart = (int)loopStart;
                audio->loopEnd = (int)loopEnd;
            }
            // Read back from the audio so the record shows the loop in use, and read before the
            // audio is moved away.
            record.loopStart = audio->loopStart;
            record.loopEnd = audio->loopEnd;
            bank.setSlot (slot, std::move (audio), std::move (record), text, bytes);
        }
    }

    // Slots the state does not mention are emptied.
    for (int s = 0; s < vesk::SampleBank::numSlots; ++s)
        if (!taken[s] && bank.getSlotInfo (s).name.isNotEmpty())
            bank.clearSlot (s);
}

juce::String VeskAudioProcessor::importSample (int slot, const juce::File& file)
{
    // An empty string means success. The host is told of a state change only then, and a problem
    // text goes back to the caller.
    const auto problem = engine.sampleBank.importFile (slot, file);
    if (problem.isEmpty())
        updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    return problem;
}
