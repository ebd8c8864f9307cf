/*
 * Closes a block in two ways: it turns the measured render time into a load-saving level, and it
 * copies voice and effect values out for display. The governor's update ends the interval that
 * beginBlock opened, so the two belong around one render. Publishing also clears the per-voice
 * peaks and drive energies, so it must run once per block, after the voices have rendered.
 */
#include "products/vesk/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{
std::uint64_t highResolutionTicks (void*)
{
    return (std::uint64_t)juce::Time::getHighResolutionTicks();
}
} // namespace

GovernorClock GovernorClock::highResolution()
{
    GovernorClock c;
    c.now = &highResolutionTicks;
    c.ticksPerSecond = (double)juce::Time::getHighResolutionTicksPerSecond();
    return c;
}

// For example 16 voices become 12, 5 become 4 because of the floor, and 2 stay 2 because the outer
// min stops the floor from raising the count.
int Governor::cutPolyphony (int polyphony) noexcept
{
    return std::min (polyphony, std::max (4, polyphony * 3 / 4));
}

void Governor::update (int blockLength, double sampleRate, bool measuring) noexcept
{
    if (!measuring)
    {
        level.store (0);
        return;
    }
    const double elapsed = (double)(clock.now (clock.context) - blockStart) / clock.ticksPerSecond;
    const double duration = blockLength / sampleRate;
    // A new block weighs one tenth, so one slow block barely moves the load: from 0.5 it takes
    // twelve blocks at full block time to pass 0.85. The lower bound avoids dividing by zero for
    // an empty block.
    load = (float)(0.1 * (elapsed / std::max (duration, 1.0e-6)) + 0.9 * load);

    const int current = level.load();
    if (load > 0.85f && current < 3)
    {
        level.store (current + 1);
        calmBlocks = 0;
    }
    else if (load < 0.5f && current > 0)
    {
        // About three seconds of blocks below half the budget.
        if (++calmBlocks > (int)(sampleRate * 3.0 / std::max (blockLength, 1)))
        {
            // At 48 kHz and 512 samples the limit is 281, so the 282nd calm block in a row steps
            // down one level.
            level.store (current - 1);
            calmBlocks = 0;
        }
    }
    else
    {
        calmBlocks = 0;
    }
}

void Engine::publishState (const BlockParams& p, const fx::EffectSettings& effects, bool arpOn) noexcept
{
    float loudest = 0.0f;
    for (const auto& v : voiceBank.voices)
        if (v.isSounding())
            loudest = std::max (loudest, v.env[0].level);

    for (int k = 0; k < numOscillators; ++k)
    {
        published.oscillatorMeter[k].store (p.osc[k].on ? loudest * p.osc[k].level : 0.0f, std::memory_order_relaxed);
        published.unisonCount[k].store (p.osc[k].unisonCount, std::memory_order_relaxed);
    }
    const bool glass2 = p.filter[1].on && p.filter[1].model == 4;
    const bool glass1 = p.filter[0].on && p.filter[0].model == 4;
    published.glassLevel.store (glass1 || glass2 ? loudest : 0.0f, std::memory_order_relaxed);
    published.glassPosition.store (glass2 ? p.filter[1].glassPosition : p.filter[0].glassPosition,
                                   std::memory_order_relaxed);
    // Logarithmic position over three decades: 20 Hz gives 0, about 632 Hz gives 0.5 and 20 kHz
    // gives 1.
    published.cutoffPosition.store (
        std::clamp ((float)(std::log (p.filter[0].cutoff / 20.0) / std::log (1000.0)), 0.0f, 1.0f),
        std::memory_order_relaxed);
    published.anyEffectOn.store (
        std::any_of (std::begin (effects.enabled), std::end (effects.enabled), [] (bool on) { return on; }),
        std::memory_order_relaxed);

    const auto sequence = published.snapshotSequence.load (std::memory_order_relaxed) + 1;
    published.snapshotSequence.store (sequence, std::memory_order_relaxed);
    // The frame is reused from an earlier block, so the loop must write every entry, silent voices
    // included.
    auto& frame = voiceSnapshot.writeFrame();
    frame.sequence = sequence;
    const int unison = p.osc[0].unisonCount;
    int sounding = 0;
    float peak = 0.0f;
    for (int i = 0; i < VoiceBank::numVoices; ++i)
    {
        auto& v = voiceBank.voices[i];
        auto& e = frame.entries[i];
        e.startNumber = v.startNumber;
        e.sounding = v.isSounding();
        e.note = (std::uint8_t)std::clamp (v.note, 0, 127);
        e.chordGlide = v.chordSlot;
        e.retriggered = v.retriggered;
        e.shownPitch = v.shownPitch;
        e.pitchShown = std::abs (v.glideTarget - v.glidePitch) > 1.0e-6 ? v.glideStartPitch : v.shownPitch;
        e.level = std::clamp (v.ampGain * v.env[0].level, 0.0f, 1.0f);
        // Energy ratio in dB: four times the energy after the drive gives about 6 dB. A silent
        // input gives 0, and the tiny addend keeps the logarithm finite when the output is silent.
        e.driveGain = v.preDriveEnergy > 1.0e-20
                          ? (float)(10.0 * std::log10 ((v.postDriveEnergy + 1.0e-30) / v.preDriveEnergy))
                          : 0.0f;
        e.unisonCount = (std::uint8_t)std::clamp (unison, 1, 255);
        e.unisonDetune = unison >= 2 ? p.osc[0].unisonDetune : 0.0f;
        sounding += e.sounding ? 1 : 0;

        peak = std::max (peak, v.peak);
        // Cleared after reading, so the next snapshot covers just what happens after this one.
        v.retriggered = false;
        v.preDriveEnergy = v.postDriveEnergy = 0.0;
        v.peak = 0.0f;
    }
    frame.soundingCount = sounding;
    voiceSnapshot.publish();

    published.peakVoiceLevel.store (peak, std::memory_order_relaxed);
    published.arpeggiatorStep.store (arpOn ? arpeggiator.currentStep() : -1, std::memory_order_relaxed);
}
} // namespace vesk
