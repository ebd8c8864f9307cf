#pragma once

#include "shared/services/settings/SpinLockWord.h"

#include <memory>
#include <mutex>

namespace talvane::detail
{
// The static record of a process-wide service: the live object while somebody
// holds it, else a new one. The lock guards only the weak pointer and the
// creation, and is released even when the creation throws.
template <typename Object> class WeakRegistry
{
public:
    std::shared_ptr<Object> getOrCreate()
    {
        const std::lock_guard<SpinLockWord> guard (lock);

        auto live = object.lock();
        if (live == nullptr)
        {
            live = std::make_shared<Object>();
            object = live;
        }
        return live;
    }

private:
    SpinLockWord lock;
    std::weak_ptr<Object> object;
};
} // namespace talvane::detail
