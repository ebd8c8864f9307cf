#pragma once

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
    bool changed (std::initializer_list<double> values)
    {
        bool differs = values.size() != seen.size();
        if (differs)
            seen.assign (values.size(), 0.0);
        size_t i = 0;
        for (const double v : values)
        {
            if (v != seen[i] && !(v != v && seen[i] != seen[i])) // NaN stays NaN
            {
                seen[i] = v;
                differs = true;
            }
            ++i;
        }
        return differs;
    }

private:
    std::vector<double> seen;
};
} // namespace vantor4::ui
