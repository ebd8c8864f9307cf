#pragma once

#include <atomic>

namespace talvane::dsp
{

/** The floor of every published level: silence and anything quieter read as this. */
inline constexpr float kMeterFloorDb = -100.0f;

/** Gain in decibels, floored at kMeterFloorDb; 0, negative and NaN gains read as the floor. */
float gainToMeterDb (double gain) noexcept;

/** A value the audio thread publishes once per block and an editor reads on its timer. Each value stands
    alone, so relaxed ordering is enough; it never allocates or locks. */
class MeterValue
{
public:
    explicit MeterValue (float initial = 0.0f) noexcept : value (initial) {}

    void publish (float v) noexcept { value.store (v, std::memory_order_relaxed); }

    /** Publishes a linear gain as decibels (see gainToMeterDb). */
    void publishGain (double gain) noexcept { publish (gainToMeterDb (gain)); }

    float load (std::memory_order order = std::memory_order_relaxed) const noexcept { return value.load (order); }

private:
    std::atomic<float> value;
};

} // namespace talvane::dsp
