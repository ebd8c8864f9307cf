#include "tests/support/CountingAllocator.h"

#include <cstdlib>
#include <new>

// Only the thread that opened a counter counts, so JUCE's or the test
// runner's own threads never show up as allocations of the code under test.
namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;
thread_local const void* callers[talvane::test::ScopedAllocationCounter::kRecordedCallers];

void* allocate (std::size_t size, const void* caller)
{
    if (counting)
    {
        if (allocations < talvane::test::ScopedAllocationCounter::kRecordedCallers)
            callers[allocations] = caller;
        ++allocations;
    }
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size, __builtin_return_address (0));
}

void* operator new[] (std::size_t size)
{
    return allocate (size, __builtin_return_address (0));
}

// The nothrow forms too: left to the runtime, they would hand out memory our
// delete frees with a mismatched call (the sanitizers report it).
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size, __builtin_return_address (0));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size, __builtin_return_address (0));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void operator delete (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace talvane::test
{
ScopedAllocationCounter::ScopedAllocationCounter()
{
    allocations = 0;
    counting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    counting = false;
}

int ScopedAllocationCounter::count() const
{
    return allocations;
}

const void* ScopedAllocationCounter::caller (int index) const
{
    return index >= 0 && index < allocations && index < kRecordedCallers ? callers[index] : nullptr;
}

} // namespace talvane::test
