#pragma once

#include "products/trennic/dsp/AnalyserFifo.h"
#include "products/trennic/ui/SpectrumFft.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace corla::ui
{
// The analyser's numbers without the drawing: both taps' time buffers, a windowed FFT of the two channels at
// once, 279 display points 1/24 octave apart from 10 Hz, rise/fall smoothing and a falling peak.
class SpectrumModel
{
public:
    static constexpr int numPoints = 279;
    static constexpr int scratchFrames = 32768;

    struct Tap
    {
        // The last fftSize samples of each channel, oldest at `oldest`, in a ring.
        std::vector<float> time[2];
        int oldest = 0;
        int fresh = 0; // frames the last step's pull wrote
        std::array<float, numPoints> raw{}, smoothed{}, peak{};
        std::array<bool, numPoints> marks{};
        bool hasData = false;
        int idleTicks = 0;
    };

    explicit SpectrumModel (double sampleRate);

    void setSampleRate (double rate) noexcept; // of the FIFO samples
    void setRange (int index) noexcept;        // 60, 90, 120 dB below +6 dB
    void setTilt (int index) noexcept;         // 0, 3, 4.5, 6 dB/oct about 1 kHz
    void setSpeed (int index) noexcept;
    bool setResolution (int index); // FFT order 12..14; a change restarts both taps from the floor

    int rangeIndex() const noexcept { return range; }
    int tiltIndex() const noexcept { return tilt; }
    int resolutionIndex() const noexcept { return resolution; }
    float topDb() const noexcept { return 6.0f; }
    float bottomDb() const noexcept;
    double frequency (int point) const noexcept { return frequencies[(size_t)point]; }
    int fftSize() const noexcept { return size; }

    // One 16 ms step: drains both FIFOs, and unless frozen analyses and smooths both taps; true when a point
    // of a shown tap moved.
    bool tick (dsp::AnalyserFifo& post, dsp::AnalyserFifo& pre, bool frozen);

    // Which taps are drawn (both, unless told). A hidden tap is analysed as ever, so its trace and peak hold
    // are current when it shows again, but its moves ask for no repaint.
    void setTapsShown (bool postShown, bool preShown) noexcept;

    Tap post, pre;

private:
    bool pull (Tap&, dsp::AnalyserFifo&);
    void analyse (Tap&);
    // Whether the taps hold the same samples bit for bit (a flat or bypassed
    // EQ): then one analysis serves both.
    bool tapsAlike() const noexcept;
    // After a step's pulls: how many of the newest frames the rings hold alike.
    void matchFreshFrames();
    bool buildDisplayPoints (Tap&, bool idle);
    void resetTap (Tap&);
    void mapBins();

    double rate = 48000.0;
    int range = 1, tilt = 2, speed = 1, resolution = 1;
    int size = 8192;
    std::unique_ptr<SpectrumFft> fft;
    std::vector<float> window;
    std::vector<dsp::AnalyserFifo::Frame> scratch;
    std::array<double, numPoints> frequencies{};
    bool shown[2] = { true, true };
    // Per display point, the FFT bins that feed it (side by side; none where
    // first == end), and per bin the factor that turns its |Z|^2 into its
    // tilted power; made for the size, rate and tilt.
    std::array<int, numPoints> pointFirstBin{}, pointEndBin{};
    std::vector<float> binGain;
    std::vector<float> levels; // the last transform's, per bin
    int alikeFrames = 0;       // the newest frames both rings hold bit for bit, at the same places
    int mappedSize = 0, mappedTilt = -1;
    double mappedRate = 0.0;
};
} // namespace corla::ui
