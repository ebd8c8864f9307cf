#include "shared/services/updates/VersionOrder.h"

#include <gtest/gtest.h>

using talvane::updates::isNewerVersion;

TEST (VersionOrder, Table)
{
    struct Case
    {
        const char* latest;
        const char* current;
        bool newer;
    };

    const Case cases[] = {
        { "1.2.0", "1.1.13", true },
        { "1.1", "1.1.0", false }, // missing pieces count as 0
        { "1.1.0", "1.1", false },
        { "1.2", "1.2.1", false },
        { "1.10", "1.9", true },  // numbers, not text
        { "1.2b", "1.2a", true }, // text comparison of the second piece
        { "1.0a", "1.0A", true }, // code point order, case-sensitive
        { "2", "10", false },
        { "1.0", "1.0", false },
        { "1.007", "1.7", false }, // leading zeros do not count
        { " 1.3 ", "1.2", true },
        { "1. 3", "1.2", true },   // pieces are trimmed
        { "1.0.2", "1..2", true }, // an empty piece is text, below "0"
        { "1..2", "1.0.2", false },
        { "", "1.0", false },
        { "1.0", "", false },
        // Pieces far beyond 32 bits keep their numeric order.
        { "4294967296", "1", true },
        { "1.99999999999999999999", "1.99999999999999999998", true },
        { "1.99999999999999999998", "1.99999999999999999999", false },
        { "100000000000000000000", "99999999999999999999", true },
        { "2147483648", "2147483647", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.latest, c.current), c.newer) << c.latest << " vs " << c.current;
}
