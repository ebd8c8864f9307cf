#pragma once

#include "products/daskel/chain/ColourStage.h"
#include "products/daskel/chain/CompressorPair.h"
#include "products/daskel/chain/DoublerStage.h"
#include "products/daskel/chain/InputStage.h"
#include "products/daskel/chain/LevelStage.h"
#include "products/daskel/chain/SpaceStage.h"
#include "products/daskel/chain/ToneStage.h"
#include "products/daskel/chain/TuneStage.h"

namespace daskel
{
// The eight stages of the vocal chain in their fixed order, prepared
// together. The processor owns one and runs the stages on each block; the
// stages never allocate while a block runs, and preparing again with the
// settings already in place allocates nothing either (a host's reset
// re-prepares on the audio thread).
class VocalChain
{
public:
    int channels = 2;        // 1 or 2
    double sampleRate = 0.0; // of the last preparation; 0 until prepared
    bool trackMode = false;  // TRACK: no look-ahead; copied into stages 1 and 2
    int maxBlock = 0;        // block size of the last preparation
    int dspRevision = 2;     // 1 or 2, also held by every stage

    InputStage input;
    TuneStage tune;
    ToneStage tone;
    CompressorPair compressors;
    ColourStage colour;
    DoublerStage doubler;
    SpaceStage space;
    LevelStage level;

    VocalChain() = default;
    VocalChain (const VocalChain&) = delete;
    VocalChain& operator= (const VocalChain&) = delete;

    // Stores the rate and block size, clamps the channel count to 1 .. 2 and
    // prepares every stage in order.
    void prepare (double sampleRate, int blockSize, int channels);

    // Clamps to 1 .. 2; a new revision goes to every stage.
    void setDspRevision (int revision);

    // The TRACK flag, to the chain and the two stages that read it.
    void setTrackMode (bool track) noexcept
    {
        trackMode = track;
        input.trackMode = track;
        tune.trackMode = track;
    }

    // The latency the stages add now: stage 1's look-ahead while it is in,
    // plus stage 2's delay.
    int latencySamples() const noexcept
    {
        return (input.lookaheadIn() ? input.lookaheadLength : 0) + tune.signalDelay();
    }
};
} // namespace daskel
