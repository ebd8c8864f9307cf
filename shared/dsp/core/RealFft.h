#pragma once

#include <vector>

namespace talvane::dsp
{
// Real-input FFT of a power-of-two size N through one complex FFT of N/2
// points kept as separate real and imaginary arrays, so that its butterflies
// run four or eight at a time. Spectra are interleaved real and imaginary
// parts of bins 0..N/2, as JUCE's real-only transform lays them out; the
// inverse reads the same layout (the imaginary parts of bins 0 and N/2 play
// no part) and scales by 1/N, so a round trip gives the input back.
class RealFft
{
public:
    // Tables for 2^order points (order at least 3); allocates.
    explicit RealFft (int order);

    int size() const noexcept { return n; }

    // data: n real samples in, n + 2 floats (bins 0..n/2) out.
    void forward (float* data) noexcept;

    // data: n + 2 floats (bins 0..n/2) in, n real samples out.
    void inverse (float* data) noexcept;

private:
    // The complex transform's stages from the third on, on re/im in place (forward direction); the first two
    // run as re/im are filled.
    void laterStages() noexcept;

    int n, half;
    std::vector<int> bitReversed;
    std::vector<float> stageCos, stageSin; // twiddles of each stage from the third on, side by side
    std::vector<float> splitCos, splitSin; // e^(-2 pi i k / n) for k < n/2
    std::vector<float> re, im;
    std::vector<int> groupAt;            // 4 bitReversed[4u]: where the group holding point u starts, for u < n/8
};
} // namespace talvane::dsp
