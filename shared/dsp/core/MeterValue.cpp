/*
 * Converts linear gain to decibels with a lower limit; 0.5 gives about −6.02.
 */
#include "shared/dsp/core/MeterValue.h"

#include <cmath>

namespace talvane::dsp
{

float gainToMeterDb (double gain) noexcept
{
    // Negated so that NaN returns here too.
    if (!(gain > 0.0))
        return kMeterFloorDb;

    const double db = std::log10 (gain) * 20.0;
    return (float)(db > (double)kMeterFloorDb ? db : (double)kMeterFloorDb);
}

} // namespace talvane::dsp
