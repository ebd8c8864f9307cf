#pragma once

class VeskAudioProcessor;

namespace vesk
{
class VoiceSnapshot;
struct VoiceSnapshotFrame;
} // namespace vesk

namespace vesk::ui::frame
{
// What the face needs of the voice meter at one moment.
struct VoiceSnapshot
{
    bool sounding = false;
    int voices = 0;
    float levelDb = -120.0f;
    float loudestHeatDb = 0.0f; // drive heat (dB) of the loudest sounding voice
};

// Reads the newest published frame of the meter (lock-free: the meter hands
// the reader a frame the writer no longer touches; without a newer frame the
// last one is read again) and the output peak (linear).
VoiceSnapshot takeVoiceSnapshot (::vesk::VoiceSnapshot& meter, float outputPeak);

// The summary of one frame.
VoiceSnapshot summariseVoices (const ::vesk::VoiceSnapshotFrame& frame, float outputPeak);

// The processor's own meter and published output peak.
VoiceSnapshot takeVoiceSnapshot (VeskAudioProcessor& processor);
} // namespace vesk::ui::frame
