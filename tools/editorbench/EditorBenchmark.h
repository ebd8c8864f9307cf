#pragma once

namespace talvane::bench
{
// The built VST3 loaded through JUCE's hosting, its window opened in a
// desktop window: process CPU over the first 5 s after opening, then the
// share of a core over 10 s idle, 10 s with noise playing (the audio
// thread's own time left out) and 10 s after the noise stopped. The bundle
// is this build's unless a folder is given.
void runHostedEditor (const char* bundleFolder);

// The editor in this process with noise playing: message-thread CPU per
// painted frame of the contour view (mean, median, 95th percentile, worst)
// and the frame rate.
void runFrameCost();
} // namespace talvane::bench
