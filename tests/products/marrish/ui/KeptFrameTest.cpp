/*
 * Hands a hero frame, a small frame, a second hero frame and the knob's placement to the shared
 * kept-frame check.
 */
#include "products/marrish/ui/MarrishArt.h"
#include "tests/shared/ui/hw/KeptFrameCheck.h"

TEST (MarrishKeptFrame, PaintsTheResampledPixelsAndResamplesOnlyOnChange)
{
    talvane::test::expectKeptFramesPaintTheResampledPixels (
        { marrish::art::heroFrame (10), marrish::art::smallFrame (3) }, marrish::art::heroFrame (40),
        { marrish::art::knobSpan, 0.5f, marrish::art::knobAnchorY });
}
