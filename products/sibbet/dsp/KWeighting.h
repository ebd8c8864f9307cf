#pragma once

namespace sibbet::engine
{
// Power response |H1|^2 * |H2|^2 of the two-stage BS.1770 K-weighting filter
// designed for this sample rate, at each bin centre i * sampleRate / fftLength
// (at least 1 Hz).
void fillKWeightingTable (float* table, int numBins, int fftLength, double sampleRate);
} // namespace sibbet::engine
