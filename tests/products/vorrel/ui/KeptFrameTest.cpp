/*
 * Hands three art frames, a further hero frame and the knob's span and anchors to the shared
 * kept-frame check.
 */
#include "products/vorrel/ui/VorrelArt.h"
#include "tests/shared/ui/hw/KeptFrameCheck.h"

TEST (VorrelKeptFrame, PaintsTheResampledPixelsAndResamplesOnlyOnChange)
{
    talvane::test::expectKeptFramesPaintTheResampledPixels (
        { vorrel::art::heroFrame (10), vorrel::art::smallFrame (3), vorrel::art::coalFrame (7) },
        vorrel::art::heroFrame (40), { vorrel::art::knobSpan, vorrel::art::knobAnchorX, vorrel::art::knobAnchorY });
}
