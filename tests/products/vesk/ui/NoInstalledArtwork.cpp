#include <cstdlib>

// This program checks the controls' placeholders: an installed Vesk (its
// bundle in ~/.vst3 carries the artwork) must not be found. The home folder is
// pointed at an empty place before any test asks where the artwork is.
namespace
{
const bool homeWithoutPlugIns = [] { return ::setenv ("HOME", "/nonexistent/vesk-controls-test-home", 1) == 0; }();
} // namespace
