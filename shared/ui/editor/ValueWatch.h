#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace vantor4::ui
{
// The values an editor last saw of what the processor publishes (levels,
// serial numbers, the host's tempo), to tell a resting editor's hasNews
// whether any of them changed. Message thread.
class ValueWatch
{
public:
    // True when any value differs from the one at the same place last time
    // (or the count changed); remembers these.
    bool changed (std::initializer_list<double> values) { return changed (values.begin(), values.size()); }
    bool changed (const std::vector<double>& values) { return changed (values.data(), values.size()); }

    bool changed (const double* values, size_t count)
    {
        bool differs = count != seen.size();
        if (differs)
            seen.assign (count, 0.0);
        for (size_t i = 0; i < count; ++i)
        {
            const double v = values[i];
            if (v != seen[i] && !(v != v && seen[i] != seen[i])) // NaN stays NaN
            {
                seen[i] = v;
                differs = true;
            }
        }
        return differs;
    }

private:
    std::vector<double> seen;
};
} // namespace vantor4::ui
