/*
 * Compares the built products with the table of rows by name, in both directions, so that a
 * missing row and a leftover row each fail with the name concerned.
 */
#include "tests/hosting/HostedProduct.h"

// The table covers exactly the products the build made.

namespace talvane::test
{
TEST (HostedProducts, EveryBuiltProductHasARowAndEveryRowAProduct)
{
    // With an empty list the first loop would pass without checking anything.
    ASSERT_FALSE (builtProducts().empty()) << builtProductsError();

    for (const auto& product : builtProducts())
        EXPECT_NE (findRow (product.name), nullptr)
            << "add a row for " << product.name << " to tests/hosting/ProductRows.cpp";

    for (const auto& row : productRows())
    {
        const bool built = std::any_of (builtProducts().begin(), builtProducts().end(),
                                        [&] (const BuiltProduct& p) { return p.name == row.name.c_str(); });
        EXPECT_TRUE (built) << "the row for " << row.name << " names no product in the deliverables list";
    }
}
} // namespace talvane::test
