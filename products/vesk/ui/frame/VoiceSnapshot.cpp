/*
 * Reduces one frame of voice meter entries and an output peak to the few numbers the face draws.
 * Both takeVoiceSnapshot overloads end in summariseVoices; the processor's one first converts its
 * peak from dB to a linear gain.
 */
#include "products/vesk/ui/frame/VoiceSnapshot.h"

#include "products/vesk/processor/VeskAudioProcessor.h"

#include <cmath>

namespace vesk::ui::frame
{
VoiceSnapshot summariseVoices (const ::vesk::VoiceSnapshotFrame& frame, float outputPeak)
{
    VoiceSnapshot result;
    // Below zero, so that a voice sounding at level 0 still counts as loudest; on a tie the
    // earlier entry stays.
    float loudest = -1.0f;
    for (const auto& entry : frame.entries)
    {
        if (!entry.sounding)
            continue;
        ++result.voices;
        if (entry.level > loudest)
        {
            loudest = entry.level;
            result.loudestHeatDb = entry.driveGain;
        }
    }
    result.sounding = result.voices > 0;
    // A peak of zero keeps the default -120 dB.
    if (outputPeak > 0.0f)
        result.levelDb = juce::jmax (20.0f * std::log10 (outputPeak), -120.0f);
    return result;
}

VoiceSnapshot takeVoiceSnapshot (::vesk::VoiceSnapshot& meter, float outputPeak)
{
    return summariseVoices (meter.read(), outputPeak);
}

VoiceSnapshot takeVoiceSnapshot (VeskAudioProcessor& processor)
{
    // The processor publishes its peak in dB (an atomic the audio thread writes).
    const float peakDb = processor.outputPeakDb.load (std::memory_order_relaxed);
    return takeVoiceSnapshot (processor.engine.voiceSnapshot, juce::Decibels::decibelsToGain (peakDb, -120.0f));
}
} // namespace vesk::ui::frame
