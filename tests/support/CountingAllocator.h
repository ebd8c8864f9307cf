#pragma once

namespace talvane::test
{
// Counts heap allocations made by the calling thread while alive. The program
// must link talvane_counting_allocator, which replaces the global operator new.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    int count() const;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};

// The heap allocations the calling thread makes while running f.
template <typename Function> int allocationsIn (Function&& f)
{
    ScopedAllocationCounter counter;
    f();
    return counter.count();
}

// True when the replacement operator new is the one in use (one counted
// allocation for one new).
bool countingAllocatorInstalled();
} // namespace talvane::test
