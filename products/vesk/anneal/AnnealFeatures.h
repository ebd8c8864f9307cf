#pragma once

namespace vesk::anneal
{
// A sound's compact description: 3 time segments × 16 log-spaced band
// levels and six scalar measures, all 0..1. Valid only for 4096 samples or more.
struct Features
{
    float bands[48] = {};
    float centroid = 0.0f;
    float flux = 0.0f;
    float periodicity = 0.0f;
    float attack = 0.0f;
    float decay = 0.0f;
    float pitch = 0.0f;
    bool valid = false;
};

// The description of a mono signal at its sample rate. Pure; allocates its
// own transform and scratch buffers, so never on the audio thread.
Features extractFeatures (const float* samples, int count, double sampleRate);

// Root mean square of samples first .. end - 1 (the sum is divided by 1 for
// fewer than 2 samples; 0 for an empty range).
double rms (const float* samples, int first, int end);

// Band b's first bin (b = 0..16) for a 2048-point transform at the rate.
int bandEdge (int band, double sampleRate);
} // namespace vesk::anneal
