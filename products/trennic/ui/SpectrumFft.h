#pragma once

#include <cstddef>
#include <vector>

namespace corla::ui
{
// The analyser's forward transform of 2^order complex points, unscaled, as
// juce::dsp::FFT's forward perform (within float rounding): radix-2 Stockham
// passes over separate real and imaginary rows, each pass a loop that runs
// eight points at a time on AVX2 machines (the first three, whose sequences
// are shorter than that, take eight points of several sequences at once; the
// later ones go two passes to a sweep through the rows).
// Fill real() and imag(), call perform(), and read them back.
class SpectrumFft
{
public:
    explicit SpectrumFft (int order);

    int size() const noexcept { return n; }
    float* real() noexcept { return re[0].data(); }
    float* imag() noexcept { return im[0].data(); }
    void perform() noexcept;
    // perform() on two channels of n samples in rings (left into the real
    // row, right into the imaginary), read from `start` on, each times
    // window[i] at its place i: the bits of writing those products into the
    // rows and calling perform(), without the pass that writes them.
    void performWindowed (const float* window, const float* left, const float* right, int start) noexcept;

private:
    // The passes from the one over sequences `span` long and `stride` apart,
    // reading rows `from`, the twiddles before it taken by earlier passes.
    void passesFrom (int from, int span, int stride, size_t twiddles) noexcept;

    int n;
    std::vector<float> re[2], im[2];
    std::vector<float> twiddleRe, twiddleIm; // each pass's, one after another
};
} // namespace corla::ui
