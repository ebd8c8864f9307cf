#pragma once

#include "products/daskel/analysis/Profile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace daskel::analysis
{
// Asked at regular points of a measurement; true ends it early.
using StopCheck = std::function<bool()>;

// The voice in a recording as a profile (channels 0 and 1 as their mean).
// Too short, silent or note-less recordings give confidence 0; a stop gives
// the plain default profile. Worker threads: allocates freely.
Profile measureVoice (const juce::AudioBuffer<float>& buffer, double fs, int source, const StopCheck& stop);

// The tune style of a take: 0 (natural) under 2 s of notes, else 2
// (hard-tuned) below 12 cents of mean deviation, 1 (tightly tuned) below 14, 0 from 14.
int tuneStyleFor (double noteSeconds, double deviationCents);

// A reference recording: a full mix first goes through the vocal focus
// (which changes the buffer) and is measured as source 1, else source 0.
Profile measureBuffer (juce::AudioBuffer<float>& buffer, double fs, bool isMix, const StopCheck& stop);

// Channel 0 := the mid signal band-limited to 90 Hz .. 14 kHz (each corner
// at most 0.475 × fs), copied to channel 1. In place.
void applyVocalFocus (juce::AudioBuffer<float>& buffer, double fs, const StopCheck& stop);

// The share of 100 ms blocks more than 30 dB under the loud half's mean;
// 0 for recordings under 1 s or 10 blocks.
double quietFraction (const juce::AudioBuffer<float>& buffer, double fs);

// Room and consonant measures of a mono signal: writes wetRatio,
// decayEstimateS and spaceConfidence when phrase ends are found and
// sibTransientRate when the recording reaches 1 s.
void measureSpace (const float* mono, int n, double fs, Profile& profile, const StopCheck& stop);
} // namespace daskel::analysis
