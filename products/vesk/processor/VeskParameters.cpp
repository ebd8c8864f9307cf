/*
 * Expands the compile-time entries on the first call and returns that same table afterwards.
 */
#include "products/vesk/processor/VeskParameters.h"

namespace vesk
{
const talvane::params::ParameterTable& parameterTable()
{
    static const talvane::params::ParameterTable expanded (table::kEntries);
    return expanded;
}
} // namespace vesk
