/*
 * Builds the expanded table on the first call and returns it thereafter.
 */
#include "products/gendle/GendleParameters.h"

namespace gendle
{
const talvane::params::ParameterTable& parameterTable()
{
    static const talvane::params::ParameterTable expanded (table::kEntries);
    return expanded;
}
} // namespace gendle
