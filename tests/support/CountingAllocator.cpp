#include "tests/support/CountingAllocator.h"

#include <cstdlib>
#include <new>

// Only the thread that opened a counter counts, so JUCE's or the test
// runner's own threads never show up as allocations of the code under test.
namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;
} // namespace

void* operator new (std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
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

bool allocationsAreCounted()
{
    ScopedAllocationCounter probe;
    int* volatile p = new int (1);
    delete p;
    return probe.count() == 1;
}
} // namespace talvane::test
