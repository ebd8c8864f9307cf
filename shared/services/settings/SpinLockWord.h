#pragma once

#include "shared/platform/Platform.h"

#include <atomic>
#include <cstdint>

namespace talvane::detail
{
// The lock word of a process-wide registry (0 free, 1 held). Held only for a
// weak-pointer check and perhaps one construction, so spinning is cheap.
struct SpinLockWord
{
    std::atomic<std::uint32_t> word{ 0 };

    void lock() noexcept
    {
        for (int attempt = 0; attempt <= 20; ++attempt)
            if (tryLock())
                return;

        while (!tryLock())
            talvane::platform::yieldThread();
    }

    void unlock() noexcept { word.store (0, std::memory_order_release); }

private:
    bool tryLock() noexcept
    {
        std::uint32_t expected = 0;
        return word.compare_exchange_strong (expected, 1, std::memory_order_acquire);
    }
};
} // namespace talvane::detail
