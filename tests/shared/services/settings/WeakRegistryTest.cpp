#include "shared/services/settings/WeakRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// Refuses to be made while `refuse` is set.
struct Service
{
    static inline bool refuse = false;

    Service()
    {
        if (refuse)
            throw std::runtime_error ("cannot start");
    }
};
} // namespace

TEST (WeakRegistry, AFailedCreationLeavesTheRegistryUsable)
{
    talvane::detail::WeakRegistry<Service> registry;

    Service::refuse = true;
    EXPECT_THROW (registry.getOrCreate(), std::runtime_error);

    // A lock left held by the failure would make this spin for ever.
    Service::refuse = false;
    const auto live = registry.getOrCreate();
    ASSERT_NE (live, nullptr);
    EXPECT_EQ (registry.getOrCreate(), live);
}
