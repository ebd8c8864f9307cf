#pragma once

#include <array>

namespace marrish::dsp
{
// One tracked fundamental. Confidence 0 marks an empty slot whose frequency
// may be stale.
struct TrackSlot
{
    float frequency = 0.0f;
    float confidence = 0.0f;
};

// Follows up to three fundamentals of the decimated detect signal with a
// normalised difference function, run every 64 decimated samples. Slot 0 is
// the primary fundamental, guarded against octave errors and slewed; slots 1
// and 2 are other fundamentals that are not whole-number multiples of it.
// Fixed-size storage: nothing allocates.
class PitchTracker
{
public:
    static constexpr int ringSize = 1024;
    static constexpr int analysisLength = 512; // newest samples compared per analysis
    static constexpr int hop = 64;
    static constexpr int maxDips = 8;
    static constexpr int lagCap = 254;

    struct Setup
    {
        int decimation;
        double decimatedRate;
        int minLag, maxLag;
    };

    // The decimation and lag bounds for an input sample rate.
    static Setup setupFor (double sampleRate) noexcept;

    // Takes the decimated rate and lag bounds of a set-up, then resets.
    void prepare (const Setup& setup) noexcept;

    void reset() noexcept;

    // One decimated detect sample; may analyse, then applies the silence rule.
    void push (float x) noexcept;

    const std::array<TrackSlot, 3>& getSlots() const noexcept { return slots; }
    float getF0() const noexcept { return f0; }
    float getEnvelope() const noexcept { return envelope; }
    double getDecimatedRate() const noexcept { return decimatedRate; }
    int getMinLag() const noexcept { return minLag; }
    int getMaxLag() const noexcept { return maxLag; }
    int getPendingCount() const noexcept { return pendingCount; }

private:
    void analyse() noexcept;
    double refinedLag (const float* d, int k) const noexcept;
    void guardAndSlew (float candidate) noexcept;

    std::array<float, ringSize> ring{};
    std::array<float, ringSize> window{};
    std::array<TrackSlot, 3> slots{};
    double decimatedRate = 6000.0;
    int writeIndex = 0;
    int fill = 0;
    int hopCounter = 0;
    int minLag = 15;
    int maxLag = 240;
    float envelope = 0.0f;
    float f0 = 0.0f;
    float pendingOctave = 0.0f;
    int pendingCount = 0;
};
} // namespace marrish::dsp
