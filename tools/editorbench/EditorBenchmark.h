#pragma once

namespace talvane::bench
{
// The products the benchmark knows.
enum class BenchProduct
{
    cavorn,
    daskel
};

// The built VST3 loaded through JUCE's hosting, its window opened in a
// desktop window: process CPU over the first 5 s after opening, then the
// share of a core over 10 s idle, 10 s with noise playing (the audio
// thread's own time left out) and 10 s after the noise stopped. The bundle
// is this build's unless a folder is given. The empty window has the
// product's default editor size.
void runHostedEditor (BenchProduct product, const char* bundleFolder);

// The editor in this process with noise playing: message-thread CPU per
// painted frame of the contour view (mean, median, 95th percentile, worst)
// and the frame rate.
void runFrameCost();

// The vocal chain's editor in this process with noise playing, at its
// default and its largest size: message-thread CPU and frame rate over
// 10 s, and the CPU time of painting the whole window into an image
// (first paint with the faceplate render, then mean, median, 95th
// percentile and worst of repeated full paints).
void runDaskelFrameCost();
} // namespace talvane::bench
