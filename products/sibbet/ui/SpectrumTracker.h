#pragma once

#include "products/sibbet/ui/AnalyzerRules.h"
#include "shared/dsp/core/RealFft.h"
#include "shared/dsp/core/SpscFifo.h"

#include <array>
#include <utility>
#include <vector>

namespace sibbet::ui
{
// One of the analyzer's two spectra: drains its scope, keeps the last 4096
// samples, and turns them into 240 display levels with rise-at-once,
// fall-by-30 % ballistics. Without new samples the levels fall away. The
// only reader of its scope; message thread.
class SpectrumTracker
{
public:
    static constexpr int historySize = 4096;
    static constexpr int drainPiece = 2048;

    SpectrumTracker();

    // Drains the scope; true when the shown levels changed.
    bool update (talvane::dsp::SpscFifo<float>& scope, double sampleRate);

    // The same with samples already taken from a scope (none: no data arrived).
    bool update (const float* samples, int count, double sampleRate);

    const analyzer::Spectrum& levels() const noexcept { return spectrum; }
    int validSamples() const noexcept { return valid; }

private:
    void append (const float* samples, int count);
    bool afterDrain (bool arrived, double sampleRate);
    analyzer::Spectrum measure (double sampleRate);
    void placeBins (double sampleRate);

    talvane::dsp::RealFft fft{ 12 }; // vectorised, JUCE's layout
    std::vector<float> window, history, fftBuffer;
    int oldest = 0; // the history is a ring: its oldest sample's index
    int valid = 0;
    // Zero samples at the end of the history; a history of only zeros
    // measures the same every time (a host playing silence), once per rate.
    int zeroRun = 0;
    double silenceRate = 0.0;
    analyzer::Spectrum silenceLevels{};
    analyzer::Spectrum spectrum;
    // Each point's first and last bin, for the rate binsRate.
    std::array<std::pair<int, int>, analyzer::numPoints> bins{};
    double binsRate = 0.0;
};
} // namespace sibbet::ui
