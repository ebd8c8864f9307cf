/*
 * Replaces Xlib's process-wide error handler with one that only returns, letting execution
 * continue.
 */
#include "tests/support/XErrors.h"

#include <X11/Xlib.h>

namespace talvane::test
{
namespace
{
int ignoreXErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void tolerateXErrors()
{
    XSetErrorHandler (ignoreXErrors);
}
} // namespace talvane::test
