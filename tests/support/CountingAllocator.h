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

// True when the counting allocator is in place: a probe allocation is seen.
bool allocationsAreCounted();
} // namespace talvane::test
