#pragma once

#include <functional>

namespace daskel::analysis
{
// The cooperative stop check of the analysis loops: asks the stop function
// only on every 4096th sample, so the loops cost one bit test otherwise.
inline bool stopRequested (int sampleIndex, const std::function<bool()>& shouldStop)
{
    return (sampleIndex & 4095) == 0 && shouldStop && shouldStop();
}
} // namespace daskel::analysis
