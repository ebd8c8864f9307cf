#pragma once

#include <cstring>

namespace skerrow
{
// A function's last result, worked out again only when its argument's bits change: most settings stay the same
// from one block to the next, and their transcendental functions need not run again.
class KeptResult
{
public:
    template <typename Function> double operator() (double x, Function&& f) noexcept
    {
        if (!held || std::memcmp (&x, &argument, sizeof (x)) != 0)
        {
            argument = x;
            result = f (x);
            held = true;
        }
        return result;
    }

private:
    double argument = 0.0, result = 0.0;
    bool held = false;
};
} // namespace skerrow
