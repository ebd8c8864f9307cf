#pragma once

namespace talvane::test
{
// Counts heap allocations made by the calling thread while alive. The program
// must link talvane_counting_allocator, which replaces the global operator new.
// A program that exports it (ENABLE_EXPORTS) also counts the allocations of
// plug-in modules it loads, which bind to the program's operator new.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    int count() const;

    // The code address that asked for the allocation, for the first
    // kRecordedCallers allocations (null beyond them).
    static constexpr int kRecordedCallers = 256;
    const void* caller (int index) const;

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

} // namespace talvane::test
