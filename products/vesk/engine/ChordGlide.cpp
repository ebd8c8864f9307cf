/*
 * Matches the notes of a new chord to the pitches of the previous one with the least total travel,
 * then starts each note on its matched voice or on a newly allocated one. The modern path gathers
 * its sources at flush time; the legacy path relies on beginLegacyChord having gathered them
 * before the flush. Both leave the source slots, pending notes and start pitches in the bank,
 * where addChordNote consults them for a note that comes later. Source slots are sorted by pitch,
 * and a release time of 0 means the voice has no release to offer.
 */
#include "products/vesk/engine/EngineMath.h"
#include "products/vesk/engine/Random.h"
#include "products/vesk/engine/VoiceBank.h"

#include <algorithm>
#include <cmath>

// Chord glide: each note of a new chord starts at a pitch of the previous
// chord and glides to its own, retargeting the previous chord's voice where
// it can. The previous chord is the notes released shortly before (or held
// by the pedal), or, when nothing was released, the chord still held under
// the new notes.

namespace vesk
{
namespace
{
// Far above any sum of note distances, so a placement that cannot exist loses every comparison.
constexpr double kUnreachable = 1.0e18;
} // namespace

// Voice numbers break ties between equal pitches, so the same sources come out in the same order
// each time. A count of 0 simply empties the source list.
void VoiceBank::sortSources (int (&voiceOf)[maxChord], double (&pitchOf)[maxChord], int count) noexcept
{
    int order[maxChord];
    for (int i = 0; i < count; ++i)
        order[i] = i;
    std::sort (order, order + count,
               [&] (int a, int b)
               { return pitchOf[a] != pitchOf[b] ? pitchOf[a] < pitchOf[b] : voiceOf[a] < voiceOf[b]; });
    for (int i = 0; i < count; ++i)
    {
        sourcePitch[i] = pitchOf[order[i]];
        sourceVoice[i] = voiceOf[order[i]];
    }
    sourceCount = count;
}

// Dynamic programming over notes and sources, both in rising pitch, so the glides never cross.
// Example: notes 60, 64, 67 over sources 60 and 67 cost 0 + 3 + 0 = 3, with 64 sharing source 67;
// sharing source 60 instead would cost 4.
void VoiceBank::matchChordPitches() noexcept
{
    const int P = pendingCount, S = sourceCount;
    if (P <= 0 || S <= 0)
        return;

    int order[maxChord];
    for (int i = 0; i < P; ++i)
        order[i] = i;
    // Equal notes keep their order of arrival. Only the indices are sorted, so pendingNote stays
    // aligned with the velocities and channels.
    stableSortInPlace (order, order + P, [this] (int a, int b) { return pendingNote[a] < pendingNote[b]; });

    // cost[j][k]: the j lowest notes placed, the j-th on source k (both from 1).
    auto& cost = chordCost;
    auto& back = chordBack;
    for (int k = 1; k <= S; ++k)
    {
        cost[1][k] = std::abs (pendingNote[order[0]] - sourcePitch[k - 1]);
        back[1][k] = 1;
    }
    for (int j = 2; j <= P; ++j)
        for (int k = 1; k <= S; ++k)
        {
            // One source per note in order when there are enough, else neighbours may share.
            const int last = S >= P ? k - 1 : k;
            // With at least as many sources as notes, the j-th note cannot sit below source j, so
            // cells with k < j find no predecessor and stay unreachable. The strict comparison
            // gives ties to the lowest source.
            double best = kUnreachable;
            int bestL = 1;
            for (int l = 1; l <= last; ++l)
                if (cost[j - 1][l] < best)
                {
                    best = cost[j - 1][l];
                    bestL = l;
                }
            cost[j][k] =
                best < kUnreachable ? std::abs (pendingNote[order[j - 1]] - sourcePitch[k - 1]) + best : kUnreachable;
            back[j][k] = bestL;
        }

    int k = 1;
    for (int c = 2; c <= S; ++c)
        if (cost[P][c] < cost[P][k])
            k = c;
    // Walks back from the highest note, turning the 1-based source into a 0-based slot and writing
    // through order, so the results are indexed like the pending notes.
    for (int j = P; j >= 1; --j)
    {
        const int i = order[j - 1];
        pendingSource[i] = k - 1;
        pendingStartPitch[i] = sourcePitch[k - 1];
        k = std::max (back[j][k], 1);
    }
}

// Returns the slot's voice only while it is still in the state that made it a source: sounding and
// unpedalled for a held chord, releasing or pedal-held for a released one. Otherwise -1, and the
// caller allocates a voice while keeping the slot's pitch as the start.
int VoiceBank::releasedChordVoice (int slot) const noexcept
{
    if (slot < 0 || slot >= sourceCount)
        return -1;
    const int v = sourceVoice[slot];
    if (v < 0 || v >= numVoices || !availableForChords (v))
        return -1;
    const bool held = voices[v].sustainHeld;
    const bool matches = sourcesSounding ? (!releasing (v) && !held) : (releasing (v) || held);
    return matches ? v : -1;
}

void VoiceBank::startChordVoice (int index, int note, float velocity, int channel, double startPitch, bool legato,
                                 double glide, const BlockParams& params) noexcept
{
    auto& v = voices[index];
    // Clears the release record, so this voice is not offered as a source again on the strength of
    // its previous note.
    releaseTime[index] = 0;
    // A reused voice may have been caught in mid-glide, so it continues from where it actually is,
    // not from the nominal source pitch.
    if (legato)
        startPitch = v.glidePitch;

    bool retrigger = true;
    if (legato && sourcesSounding)
    {
        // The held voice keeps its envelopes; its old key's note-off is ignored once.
        retrigger = false;
        // Done ahead of start, while v.note is still the old key. The count stops at 255 instead
        // of going further.
        if (v.note >= 0 && v.note <= 127 && noteOffSkip[v.note] < 255)
            ++noteOffSkip[v.note];
    }

    v.resetGlide (startPitch);
    ++noteCounter;
    v.start (note, velocity, noteCounter, index, seedWord, retrigger, params, channel, legato);
    if (!params.pitchEnv.legato)
        v.pitchEnvTime = 1.0e9;

    // The hash depends on the voice index, the note counter and the seed, so the same sequence of
    // notes gets the same spread of glide times.
    const std::uint64_t r = hashWords ((std::uint64_t)index + 119, noteCounter, seedWord);
    v.setGlideTarget (note, glide, false);
    if (glide > 0.0 && std::abs (note - v.glidePitch) >= 1.0e-9)
    {
        // Exponential, each voice within ±12 % of the chord's time.
        v.chordGlideFrom = v.glidePitch;
        // The step and time of the ordinary glide are zeroed after setGlideTarget has run, leaving
        // the move to the chordGlide fields. For the duration, a remainder of 500 gives 0.5 - 1 =
        // -0.5 and a factor of 0.94, so a 0.5 s glide takes 0.47 s.
        v.chordGlideActive = true;
        v.chordGlideElapsed = 0.0;
        v.glideStep = 0.0;
        v.glideTime = 0.0;
        v.chordGlideDuration = std::max (0.001, glide * (1.0 + 0.12 * ((double)(r % 2001) / 1000.0 - 1.0)));
    }
    v.chordSlot = true;
}

// Unlike startChordVoice, this always retriggers and gives the note its own glide time from its
// own distance, with no random spread.
void VoiceBank::startChordVoiceLegacy (int index, int note, float velocity, int channel, double startPitch, bool legato,
                                       const VoiceSetup& setup, const BlockParams& params) noexcept
{
    auto& v = voices[index];
    releaseTime[index] = 0;
    if (legato)
        startPitch = v.glidePitch;
    else
        v.resetGlide (startPitch);
    ++noteCounter;
    v.start (note, velocity, noteCounter, index, seedWord, true, params, channel, legato);
    v.setGlideTarget (note, glideSeconds (setup, note - startPitch), false);
    v.chordSlot = true;
}

// The owner of each source slot: among the pending notes matched to it, the
// nearest to its pitch (ties: the earlier note); -1 for an unmatched slot.
void VoiceBank::ownersOfSources (int (&owner)[maxChord]) noexcept
{
    std::fill (std::begin (owner), std::end (owner), -1);
    for (int i = 0; i < pendingCount; ++i)
    {
        const int slot = pendingSource[i];
        if (slot < 0 || slot >= sourceCount)
            continue;
        const double distance = std::abs (pendingNote[i] - sourcePitch[slot]);
        // Strictly nearer, so an equal distance leaves the slot with the earlier note. Notes that
        // lose the slot still start at its pitch, on another voice.
        if (owner[slot] < 0 || distance < std::abs (pendingNote[owner[slot]] - sourcePitch[slot]))
            owner[slot] = i;
        // A slot counts as used as soon as a note is matched to it, even if its voice is not
        // reused. The pedal clean-up and addChordNote both read this flag.
        sourceUsed[slot] = true;
    }
}

void VoiceBank::flushPendingChord (const BlockParams& params) noexcept
{
    // Only the flag is cleared; the pending notes stay readable for addChordNote.
    pendingFlag = false;
    if (pendingCount == 0)
        return;
    if (!pendingModern)
    {
        flushLegacyChord (params);
        return;
    }

    sourceCount = 0;
    sourcesSounding = false;
    std::fill (std::begin (sourceUsed), std::end (sourceUsed), false);
    std::fill (std::begin (sourceSustainHeld), std::end (sourceSustainHeld), false);
    const std::uint64_t now = sampleCounter + 1;
    const auto window = (std::uint64_t) (1.5 * sampleRate);

    // A pedal-held voice qualifies however long ago its key was released; the others must lie
    // within 1.5 s. The zero test comes first because 0 marks a missing record, not a time.
    const auto qualifies = [&] (int v)
    {
        if (releaseTime[v] == 0)
            return false;
        const auto& voice = voices[v];
        return (availableForChords (v) && voice.sustainHeld) || now - releaseTime[v] <= window;
    };

    std::uint64_t newest = 0;
    for (int v = 0; v < numVoices; ++v)
        if (qualifies (v))
            newest = std::max (newest, releaseTime[v]);

    int voiceOf[maxChord];
    double pitchOf[maxChord];
    int found = 0;
    if (newest != 0)
    {
        // The notes released within 80 ms of the last release.
        const auto cluster = (std::uint64_t) (0.08 * sampleRate);
        for (int v = 0; v < numVoices && found < maxChord; ++v)
            if (qualifies (v) && newest - releaseTime[v] <= cluster)
            {
                voiceOf[found] = v;
                pitchOf[found++] = releasedNote[v];
                // Each release serves one chord: a later flush finds 0 here and passes the voice
                // over.
                releaseTime[v] = 0;
            }
    }
    else if (pendingCount > 1)
    {
        // Nothing released: a chord played over held notes morphs them.
        for (int v = 0; v < numVoices && found < maxChord; ++v)
        {
            const auto& voice = voices[v];
            if (availableForChords (v) && !releasing (v) && !voice.sustainHeld && voice.note >= 0 &&
                std::find (heldNotes, heldNotes + heldCount, voice.note) != heldNotes + heldCount)
            {
                voiceOf[found] = v;
                pitchOf[found++] = voice.note;
            }
        }
        // Morphing needs at least two held voices as well as two new notes. With fewer, the source
        // list is emptied and the notes take the plain path below.
        if (found > 1)
            sourcesSounding = true;
        else
            found = 0;
    }

    sortSources (voiceOf, pitchOf, found);
    for (int m = 0; m < sourceCount; ++m)
    {
        const auto& voice = voices[sourceVoice[m]];
        // Recorded before any voice is started, since the clean-up at the end needs to know which
        // sources the pedal was holding at this point.
        sourceSustainHeld[m] = !sourcesSounding && voice.isActive() && voice.sustainHeld;
    }

    if (sourceCount == 0)
    {
        // No previous chord: plain notes, each gliding from the one before.
        for (int i = 0; i < pendingCount; ++i)
        {
            // The first note glides from the note saved before the chord, if there was one; each
            // later note glides from the pending note ahead of it.
            const bool hasFrom = i > 0 || savedHasLastNote;
            const double from = i > 0 ? (double)pendingNote[i - 1] : savedLastNote;
            noteOnGliding (pendingNote[i], pendingVelocity[i], pendingChannel[i], savedSetup, params, from, hasFrom);
        }
        return;
    }

    matchChordPitches();
    double widest = 0.0;
    for (int i = 0; i < pendingCount; ++i)
        widest = std::max (widest, std::abs (pendingNote[i] - pendingStartPitch[i]));
    // The widest interval sets one time for the whole chord, so the voices arrive nearly together.
    // Moves of 2 and 7 semitones both get the time for 7, and never less than 5 ms.
    chordGlideTime = std::max (glideSeconds (savedSetup, widest), 0.005);

    int owner[maxChord];
    ownersOfSources (owner);
    bool started[maxChord] = {};
    // Source voices are claimed first, and allocate is called only afterwards for the notes left
    // over, so the matched voices are already restarted when it picks.
    for (int slot = 0; slot < sourceCount; ++slot)
    {
        const int i = owner[slot];
        const int voice = i >= 0 ? releasedChordVoice (slot) : -1;
        if (voice < 0)
            continue;
        startChordVoice (voice, pendingNote[i], pendingVelocity[i], pendingChannel[i], pendingStartPitch[i], true,
                         chordGlideTime, params);
        started[i] = true;
    }
    for (int i = 0; i < pendingCount; ++i)
        if (!started[i])
            startChordVoice (allocate (savedSetup), pendingNote[i], pendingVelocity[i], pendingChannel[i],
                             pendingStartPitch[i], false, chordGlideTime, params);

    // Voices the pedal alone kept, which no new note took, end now.
    for (int m = 0; m < sourceCount; ++m)
    {
        // Voices that were restarted as sources are excluded by sourceUsed; those already
        // releasing, stolen or in their drive tail are left to finish as they are.
        auto& voice = voices[sourceVoice[m]];
        if (sourceSustainHeld[m] && !sourceUsed[m] && voice.isActive() && !releasing (sourceVoice[m]) &&
            !voice.stolen && !voice.driveTail)
            voice.releaseNote (0.5f);
    }
}

// Must run before flushLegacyChord, which matches against the slots stored here. It also resets
// the used flags that ownersOfSources and addChordNote set later.
void VoiceBank::beginLegacyChord() noexcept
{
    // Sources now: the notes released within 80 ms of the last release of the last 1.5 s.
    const std::uint64_t now = sampleCounter + 1;
    const auto window = (std::uint64_t) (1.5 * sampleRate);
    std::uint64_t latest = 0;
    for (int v = 0; v < numVoices; ++v)
        if (releaseTime[v] != 0 && now - releaseTime[v] <= window)
            latest = std::max (latest, releaseTime[v]);

    int voiceOf[maxChord];
    double pitchOf[maxChord];
    int found = 0;
    if (latest != 0)
    {
        const auto cluster = (std::uint64_t) (0.08 * sampleRate);
        // The times are unsigned, so the test against latest has to precede the subtraction; a
        // release later than latest would otherwise wrap to a huge difference.
        for (int v = 0; v < numVoices && found < maxChord; ++v)
            if (releaseTime[v] != 0 && releaseTime[v] <= latest && latest - releaseTime[v] <= cluster)
            {
                voiceOf[found] = v;
                pitchOf[found++] = releasedNote[v];
                releaseTime[v] = 0;
            }
    }
    sourcesSounding = false;
    std::fill (std::begin (sourceUsed), std::end (sourceUsed), false);
    sortSources (voiceOf, pitchOf, found);
}

// Reuses a voice only if it is still releasing. Each note's glide time comes from its own
// interval, not from the widest one in the chord. With no sources it returns without starting
// anything.
void VoiceBank::flushLegacyChord (const BlockParams& params) noexcept
{
    if (sourceCount == 0)
        return;
    matchChordPitches();
    int owner[maxChord];
    ownersOfSources (owner);
    bool started[maxChord] = {};
    for (int slot = 0; slot < sourceCount; ++slot)
    {
        const int i = owner[slot];
        const int index = sourceVoice[slot];
        if (i < 0 || !availableForChords (index) || !releasing (index))
            continue;
        auto& v = voices[index];
        // Read before start, so the glide time reflects the distance from the pitch the voice has
        // really reached.
        const double from = v.glidePitch;
        releaseTime[index] = 0;
        ++noteCounter;
        v.start (pendingNote[i], pendingVelocity[i], noteCounter, index, seedWord, true, params, pendingChannel[i],
                 true);
        v.setGlideTarget (pendingNote[i], glideSeconds (savedSetup, pendingNote[i] - from), false);
        v.chordSlot = true;
        started[i] = true;
    }
    for (int i = 0; i < pendingCount; ++i)
    {
        if (started[i])
            continue;
        const int index = allocate (savedSetup);
        auto& v = voices[index];
        releaseTime[index] = 0;
        v.resetGlide (pendingStartPitch[i]);
        ++noteCounter;
        v.start (pendingNote[i], pendingVelocity[i], noteCounter, index, seedWord, true, params, pendingChannel[i],
                 false);
        v.setGlideTarget (pendingNote[i], glideSeconds (savedSetup, pendingNote[i] - pendingStartPitch[i]), false);
        v.chordSlot = true;
    }
}

// Fits a late note between the chord's existing glides: below is the highest start among lower
// notes, above the lowest start among higher ones. If 60 started at 59 and 67 at 65, a late 64 may
// start from 59 to 65, and a free source at 62 is taken.
void VoiceBank::addChordNote (int note, float velocity, int channel, const VoiceSetup& setup,
                              const BlockParams& params) noexcept
{
    double below = -1.0e9, above = 1.0e9;
    bool hasBelow = false, hasAbove = false;
    const auto consider = [&] (int other, double start)
    {
        if (other < note && (!hasBelow || start > below))
        {
            below = start;
            hasBelow = true;
        }
        if (other > note && (!hasAbove || start < above))
        {
            above = start;
            hasAbove = true;
        }
    };
    for (int i = 0; i < pendingCount; ++i)
        consider (pendingNote[i], pendingStartPitch[i]);
    for (int i = 0; i < lateCount; ++i)
        consider (lateNote[i], latePitch[i]);
    const bool onlyAbove = hasAbove && !hasBelow;
    const bool onlyBelow = hasBelow && !hasAbove;

    int bestFree = -1, bestTaken = -1;
    // Nearest source first, with 1e-9 of tolerance. On a tie, a note below all the others takes
    // the higher source and a note above all the others the lower one; a note in between keeps the
    // earlier slot.
    const auto better = [&] (int candidate, int current)
    {
        if (current < 0)
            return true;
        const double dc = std::abs (sourcePitch[candidate] - note), dk = std::abs (sourcePitch[current] - note);
        if (dc < dk - 1.0e-9)
            return true;
        if (std::abs (dc - dk) > 1.0e-9)
            return false;
        if (onlyAbove)
            return sourcePitch[candidate] > sourcePitch[current];
        if (onlyBelow)
            return sourcePitch[candidate] < sourcePitch[current];
        return false; // the earlier source stays
    };
    for (int m = 0; m < sourceCount; ++m)
    {
        if (sourcePitch[m] < below - 1.0e-9 || sourcePitch[m] > above + 1.0e-9)
            continue;
        // Free and taken sources are ranked separately: a free one can lend its voice as well as
        // its pitch, a taken one only its pitch.
        int& best = sourceUsed[m] ? bestTaken : bestFree;
        if (better (m, best))
            best = m;
    }

    // With no source in range, the note itself is limited to the allowed span. With a lower bound
    // of 62, note 60 starts at 62; with no neighbours it starts at 60 and does not move.
    double start;
    if (bestFree >= 0)
        start = sourcePitch[bestFree];
    else if (bestTaken >= 0)
        start = sourcePitch[bestTaken];
    else
        start = below > note ? below : std::min (above, (double)note);

    int reuse = -1;
    if (bestFree >= 0)
    {
        if (setup.modernChordGlide)
            reuse = releasedChordVoice (bestFree);
        else
        {
            const int v = sourceVoice[bestFree];
            reuse = availableForChords (v) && releasing (v) ? v : -1;
        }
        // Marked even when the voice could not be reused, so the next late note looks for a
        // different source.
        sourceUsed[bestFree] = true;
    }

    // Once the list is full the note still plays, but it no longer bounds the notes that follow.
    if (lateCount < maxChord)
    {
        lateNote[lateCount] = note;
        latePitch[lateCount++] = start;
    }

    const bool legato = reuse >= 0;
    const int voice = legato ? reuse : allocate (setup);
    if (!setup.modernChordGlide)
    {
        startChordVoiceLegacy (voice, note, velocity, channel, start, legato, setup, params);
        return;
    }
    // A late note gets a time from its own interval, since the chord's shared glide is already
    // under way.
    const double glide = std::max (glideSeconds (setup, note - start), 0.005);
    startChordVoice (voice, note, velocity, channel, start, legato, glide, params);
}
} // namespace vesk
