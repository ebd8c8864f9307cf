#pragma once

#include "shared/dsp/core/RealFft.h"

#include <array>
#include <functional>

namespace sibbet::engine
{
// Short-time Fourier block: 192-sample square-root-Hann frames, 256-point
// FFT, hop 48, 129 bins. Each frame's spectrum (interleaved real and
// imaginary parts of bins 0..128) goes to the frame callback, which may change
// it; overlap-add brings the result back. Output is the input exactly 191
// samples late when the callback changes nothing.
class FrameProcessor
{
public:
    static constexpr int frameLength = 192;
    static constexpr int fftLength = 256;
    static constexpr int hop = 48;
    static constexpr int numBins = 129;
    static constexpr int latency = frameLength - 1;

    using FrameCallback = std::function<void (float* spectrum)>;

    FrameProcessor();

    // Stores the callback, builds the window and resets.
    void setFrameCallback (FrameCallback callback);

    // Analysis only: frames reach the callback, nothing is resynthesised and
    // the output is silence (the detector never listens to its output).
    void setAnalysisOnly (bool onlyAnalyse) noexcept { analysisOnly = onlyAnalyse; }

    void reset() noexcept;

    // Input and output may be the same buffer.
    void process (const float* input, float* output, int count) noexcept;

    const std::array<float, frameLength>& window() const noexcept { return windowTable; }

private:
    void runFrame() noexcept;
    // Where frame position p (0..191) of the current frame sits in the circular input buffer.
    int inputSlot (int p) const noexcept
    {
        return p < frameLength - frameStart ? frameStart + p : p - (frameLength - frameStart);
    }

    talvane::dsp::RealFft fft{ 8 };
    std::array<float, frameLength> windowTable{};
    std::array<float, frameLength> inputBuffer{}; // circular: the frame starts at frameStart
    std::array<float, 2 * fftLength> transform{};
    std::array<float, frameLength> accumulator{}; // circular: the next hop out starts at accumulatorStart
    std::array<float, 2 * hop> outputRing{};
    int writePosition = 0; // frame position of the next input
    int frameStart = 0, accumulatorStart = 0;
    int ringRead = 0;
    int ringWrite = 0;
    int ringCount = 0;
    FrameCallback frameCallback;
    bool analysisOnly = false;
};
} // namespace sibbet::engine
