#pragma once

namespace talvane::test
{
// Makes X errors non-fatal for the whole process, as a plug-in host does.
// JUCE installs its own tolerant handler only in a standalone application,
// and test programs open and close windows while other test programs do the
// same on the display: a window that vanishes under a request must not end
// the process through Xlib's default handler. A hosted plug-in's own JUCE can
// restore the default, so call it again after loading, closing or destroying
// a plug-in.
void tolerateXErrors();
} // namespace talvane::test
