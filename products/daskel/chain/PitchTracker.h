#pragma once

#include <memory>
#include <vector>

namespace juce::dsp
{
class FFT;
}

namespace daskel::dsp
{
// A tracker's result: frequency 0 when unvoiced; aperiodicity is the
// normalised difference at the chosen lag (1 after a reset).
struct PitchEstimate
{
    float frequencyHz = 0.0f;
    float aperiodicity = 1.0f;
    bool voiced = false;
};

// The FFT behind the tracker's correlation and its buffers (complex values
// as interleaved float pairs); rebuilt only when the size changes. The frame
// and the reversed window, both real, go through one complex transform as
// its real and imaginary parts.
struct FftWorkspace
{
    int size = 0;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> packed, spectrum, product, result; // 2 × size floats each

    FftWorkspace();
    ~FftWorkspace();
    void prepare (int fftSize);
    void release();
};

// A monophonic pitch tracker: the cumulative-mean-normalised difference of a
// frame, its difference function from an FFT correlation, an absolute
// threshold, an octave-jump guard and parabolic refinement. One estimate per
// hop; with spreading allowed and a large FFT, the work of one hop is spread
// over three calls.
class PitchTracker
{
public:
    PitchTracker();
    ~PitchTracker();

    void prepare (double rate, bool allowSpread);
    void reset() noexcept;

    // One sample; true when it completed an estimate.
    bool pushSample (float x) noexcept;

    void correlate() noexcept;
    void pickPeriod() noexcept;

    const PitchEstimate& estimate() const noexcept { return current; }
    double getRate() const noexcept { return rate; }
    int windowLength() const noexcept { return window; }
    int longestLag() const noexcept { return maxLag; }
    int shortestLag() const noexcept { return minLag; }
    int hopSize() const noexcept { return hop; }
    int transformSize() const noexcept { return fftSize; }
    bool spreadsWork() const noexcept { return spreadWork; }

private:
    void buildFrame() noexcept;
    void unvoiced (double d) noexcept;

    double rate = 48000.0;
    int window = 1024, maxLag = 600, minLag = 40, hop = 128, frameLength = 1624, fftSize = 4096;
    int writePosition = 0, hopCounter = 0, stage = 0, stepOneThird = 42, stepTwoThirds = 85;
    bool spreadWork = false;
    std::vector<float> ring, frame;
    std::vector<double> prefix, normalised;
    double previousPeriod = 0.0;
    PitchEstimate current;
    FftWorkspace workspace;
};
} // namespace daskel::dsp
