/*
 * Passes preparation and revision changes to the eight stages in chain order.
 */
#include "products/daskel/chain/VocalChain.h"

namespace daskel
{
void VocalChain::prepare (double fs, int blockSize, int channelCount)
{
    sampleRate = fs;
    maxBlock = blockSize;
    channels = dsp::clampChannels (channelCount);

    // The stages get the clamped channel count, not the caller's, so all agree with the chain.
    input.prepare (fs, channels);
    tune.prepare (fs, channels);
    tone.prepare (fs, channels);
    compressors.prepare (fs, channels);
    colour.prepare (fs, channels);
    doubler.prepare (fs, channels);
    space.prepare (fs, channels);
    level.prepare (fs, channels);
}

void VocalChain::setDspRevision (int revision)
{
    revision = dsp::clampRevision (revision);
    // Compared after clamping: a request for 5 while at 2 becomes 2 and touches no stage.
    if (revision == dspRevision)
        return;

    dspRevision = revision;
    input.setRevision (revision);
    tune.setRevision (revision);
    tone.setRevision (revision);
    compressors.setRevision (revision);
    colour.setRevision (revision);
    doubler.setRevision (revision);
    space.setRevision (revision);
    level.setRevision (revision);
}
} // namespace daskel
