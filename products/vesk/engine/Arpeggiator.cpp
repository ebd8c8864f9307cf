/*
 * Turns held or latched keys into a timed stream of note-ons and note-offs. For each block,
 * process first applies the incoming note messages to the lists, then walks the block from one
 * event to the next: due notes end, playStep picks the notes of a due step, and startNote writes
 * them and records their gate. The step counter, the time to the next step and the sounding notes
 * carry over between blocks. Each written note-on has an entry in the sounding list until endNote
 * writes its note-off.
 */
#include "products/vesk/engine/Arpeggiator.h"

#include "products/vesk/engine/EngineMath.h"
#include "products/vesk/engine/Modulation.h"
#include "products/vesk/engine/Random.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
void writeNote (juce::MidiBuffer& output, bool on, int note, int velocity, int position) noexcept
{
    const std::uint8_t data[3] = { (std::uint8_t) (on ? 0x90 : 0x80), (std::uint8_t)note, (std::uint8_t)velocity };
    output.addEvent (data, 3, position);
}

void append (Arpeggiator::Note* list, int& count, int note, float velocity) noexcept
{
    // Notes beyond the sixteenth are ignored.
    if (count < Arpeggiator::maxNotes)
        list[count++] = { note, velocity };
}
} // namespace

void Arpeggiator::prepare (double rate) noexcept
{
    sampleRate = rate;
    seed = 1;
    // Sounding notes are forgotten without note-offs, as there is no output to write to here.
    heldCount = latchedCount = pressed = step = samplesToNext = soundingCount = 0;
    active = false;
}

double Arpeggiator::stepLength (double tempo, int rateIndex) const noexcept
{
    // Samples per beat times the division's beats: at 48 kHz and 120 BPM a beat is 24000 samples,
    // so a quarter of a beat is 6000. The floor of 20 BPM also prevents a division by zero.
    return sampleRate * 60.0 / std::max (tempo, 20.0) * syncDivisionBeats[std::clamp (rateIndex, 0, 15)];
}

void Arpeggiator::endNote (juce::MidiBuffer& output, int index, int position) noexcept
{
    writeNote (output, false, sounding[index].note, 0, position);
    // The list therefore loses its start order, which is why each entry carries an order number.
    sounding[index] = sounding[soundingCount - 1]; // the last entry takes its place
    --soundingCount;
}

void Arpeggiator::releaseDue (juce::MidiBuffer& output, int position) noexcept
{
    // Walking backwards matters: endNote moves the last entry into the gap, and that entry has
    // already been checked. A forward walk would skip it.
    for (int i = soundingCount - 1; i >= 0; --i)
        if (sounding[i].countdown <= 0)
            endNote (output, i, position);
}

void Arpeggiator::releaseAll (juce::MidiBuffer& output) noexcept
{
    releaseDue (output, 0);
    while (soundingCount > 0)
        endNote (output, soundingCount - 1, 0);
}

void Arpeggiator::process (const juce::MidiBuffer& input, juce::MidiBuffer& output, int blockLength, double tempo,
                           const ArpSettings& s) noexcept
{
    output.clear();
    if (!s.on)
    {
        // Runs once after switching off. The note-offs go out before the input is passed on, so no
        // arpeggiated note is left hanging.
        if (active)
        {
            releaseAll (output);
            heldCount = latchedCount = pressed = step = samplesToNext = 0;
            active = false;
        }
        for (const auto event : input)
            output.addEvent (event.data, event.numBytes, event.samplePosition);
        return;
    }

    active = true;
    // The whole input is applied before any step plays, so a key pressed late in the block already
    // counts from its start. The channel is masked off, and notes from all channels share one
    // list.
    for (const auto event : input)
    {
        const int status = event.numBytes > 0 ? event.data[0] & 0xF0 : 0;
        const int note = event.numBytes > 1 ? event.data[1] & 0x7F : 0;
        const int velocity = event.numBytes > 2 ? event.data[2] & 0x7F : 0;
        if (status == 0x90 && velocity > 0)
        {
            // The first key after all were released starts a new latched chord; keys added while
            // another is down extend it.
            if (++pressed == 1 && s.latch)
                latchedCount = 0;
            const float v = (float)velocity / 127.0f;
            if (s.latch)
                append (latched, latchedCount, note, v);
            append (held, heldCount, note, v);
        }
        else if (status == 0x80 || status == 0x90)
        {
            pressed = std::max (pressed - 1, 0);
            for (int i = 0; i < heldCount; ++i)
                if (held[i].note == note)
                {
                    // Closing the gap keeps the order of pressing, which mode 3 plays. Only the
                    // first match goes, so a note held twice needs two releases.
                    std::copy (held + i + 1, held + heldCount, held + i);
                    --heldCount;
                    break;
                }
        }
        else
        {
            output.addEvent (event.data, event.numBytes, event.samplePosition);
        }
    }

    const Note* list = s.latch ? latched : held;
    const int count = s.latch ? latchedCount : heldCount;
    if (count == 0 && soundingCount == 0)
        return; // the step timer stands still

    const double length = stepLength (tempo, s.rateIndex);
    int p = 0;
    while (p < blockLength)
    {
        // Ending due notes before the step starts puts the note-off ahead of a new note-on of the
        // same pitch at the same position.
        releaseDue (output, p);
        if (samplesToNext <= 0)
        {
            // An empty list must not reach playStep, which takes remainders by the note count. The
            // step still advances while old gates run out.
            if (count > 0)
                playStep (output, p, length, s, list, count);
            double next = length;
            // Even steps grow by what odd steps lose, so a pair keeps its length: swing 0.5 on
            // 6000 samples gives 7500 and 4500.
            if (s.swing > 0.0f)
                next = length * (step % 2 == 0 ? 1.0 + s.swing / 2.0 : 1.0 - s.swing / 2.0);
            ++step;
            // At least 1, so that each pass of the loop moves forward.
            samplesToNext = std::max (1, (int)next);
        }
        // Up to the next step, the block's end or the next gate's end: note-offs come on time.
        int a = std::min (blockLength - p, samplesToNext);
        for (int i = 0; i < soundingCount; ++i)
            if (sounding[i].countdown > 0)
                a = std::min (a, sounding[i].countdown);
        samplesToNext -= a;
        for (int i = 0; i < soundingCount; ++i)
            sounding[i].countdown -= a;
        p += a;
    }
    // A gate ending exactly at the block's end is released on the last sample, since blockLength
    // itself lies outside the block.
    releaseDue (output, blockLength - 1);
}

namespace
{
// Step `index` of an ordered pass over `count` notes and `octaves` octaves:
// the entry of the note-sorted list and the octave it is played in.
struct OrderedStep
{
    int entry;
    int octave;
};

OrderedStep orderedStep (int index, int total, int count, bool ascending) noexcept
{
    // With 3 notes over 2 octaves, index 4 ascending is entry 1 in octave 1; descending it is
    // entry 1 in octave 0. The total must be a non-zero multiple of count.
    const int i = index % total;
    if (ascending)
        return { i % count, i / count };
    return { count - 1 - i % count, total / count - 1 - i / count };
}

void sortByNote (const Arpeggiator::Note* list, int count, Arpeggiator::Note* sorted) noexcept
{
    std::copy (list, list + count, sorted);
    // Stable, so equal notes keep their order of pressing.
    stableSortInPlace (sorted, sorted + count,
                       [] (const Arpeggiator::Note& a, const Arpeggiator::Note& b) { return a.note < b.note; });
}
} // namespace

int Arpeggiator::orderedNote (int index, int total, const Note* list, int count, bool ascending) noexcept
{
    Note sorted[maxNotes];
    sortByNote (list, count, sorted);
    const auto at = orderedStep (index, total, count, ascending);
    return sorted[at.entry].note + 12 * at.octave;
}

void Arpeggiator::playStep (juce::MidiBuffer& output, int position, double length, const ArpSettings& s,
                            const Note* list, int count) noexcept
{
    const auto k = (std::uint64_t)step;
    // The draw takes 24 bits of the hash as a fraction below 1. A skipped step is silent, but
    // process still counts it, so the timing holds.
    if (s.probability < 0.999f)
    {
        std::uint64_t state = hashWords (seed, 2633, k);
        const float r = (float)(splitMix64 (state) >> 40) / 16777216.0f;
        if (r > s.probability)
            return;
    }

    // The gate follows the step length before swing: 0.6 of 6000 is 3600 samples. A gate above 1
    // makes notes overlap.
    const int gate = std::max (16, (int)(s.gate * length));
    const int octaves = std::clamp (s.octaves, 1, 4);
    const int total = octaves * count;
    Note sorted[maxNotes];
    sortByNote (list, count, sorted);

    const auto play = [&] (const Note& entry, int octave)
    { startNote (output, entry.note + 12 * octave, entry.velocity, position, gate); };
    const auto playOrdered = [&] (int index, bool ascending)
    {
        const auto at = orderedStep (index, total, count, ascending);
        play (sorted[at.entry], at.octave);
    };

    switch (s.mode)
    {
    case 0:
        playOrdered (step, true);
        break;
    case 1:
        playOrdered (step, false);
        break;
    case 2:
    {
        // Up and down again without repeating the end notes.
        const int period = std::max (2 * total - 2, 1);
        // Four notes have a period of 6 and play 0, 1, 2, 3, 2, 1. A single note would give a
        // period of 0, hence the minimum of 1.
        const int b = step % period;
        playOrdered (b < total ? b : period - b, true);
        break;
    }
    case 3:
    {
        const int i = step % total;
        play (list[i % count], i / count);
        break;
    }
    case 4:
    {
        // The different middle word keeps this choice apart from the probability draw of the same
        // step.
        std::uint64_t state = hashWords (seed, 2635, k);
        const auto c = (int)(splitMix64 (state) % (std::uint64_t)total);
        play (list[c % count], c / count);
        break;
    }
    default:
        for (int e = 0; e < count; ++e)
            play (list[e], 0);
        break;
    }
}

void Arpeggiator::startNote (juce::MidiBuffer& output, int note, float velocity, int position, int gateSamples) noexcept
{
    // High octaves can pass the MIDI range; such notes are dropped, not folded back.
    if (note > 127)
        return;
    // Never more than 32 at once: the oldest ends here, so every note-on keeps its note-off.
    if (soundingCount == maxSounding)
    {
        int oldest = 0;
        for (int i = 1; i < soundingCount; ++i)
            if (sounding[i].order < sounding[oldest].order)
                oldest = i;
        endNote (output, oldest, position);
    }
    writeNote (output, true, note, std::clamp ((int)std::lround (velocity * 127.0f), 0, 127), position);
    sounding[soundingCount++] = { (std::uint8_t)note, gateSamples, ++started };
}
} // namespace vesk
