#pragma once

#include "products/sibbet/dsp/DetectorChain.h"
#include "products/sibbet/dsp/EngineParams.h"
#include "products/sibbet/dsp/EventPublisher.h"
#include "products/sibbet/dsp/FrameProcessor.h"
#include "products/sibbet/dsp/LinkwitzRiley.h"
#include "products/sibbet/dsp/SpectralMasks.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

namespace sibbet::engine
{
// The de-esser's signal path. Per chunk of at most 48 samples: the detector
// hears a mono (or side) mix, its request becomes a commanded depth, the
// style shapes a 129-bin gain mask that is smoothed bin by bin and applied
// to each channel (or the mid or side part) through a 256-point STFT with
// 191 samples of latency (Precise) or through zero-latency filters (Live: a
// high shelf for Smooth, a Linkwitz-Riley band split for Split and
// Surgical). A 5 ms fade out and in hides a change of path. Audio thread only,
// except the event ring's readers.
class SibbetEngine
{
public:
    static constexpr int chunkSize = 48;
    static constexpr int preciseLatency = FrameProcessor::latency;

    SibbetEngine();
    SibbetEngine (const SibbetEngine&) = delete; // the frame callbacks point at it
    SibbetEngine& operator= (const SibbetEngine&) = delete;

    void prepare (double sampleRate, int maxBlockSize, int numChannels);

    // The block's settings: detector copy, band bins and bin width.
    void setParameters (const EngineParams& p) noexcept;

    // Attack and release coefficients and the Live path and style latch; once
    // per block after setParameters.
    void beginBlock (bool live) noexcept;

    // One chunk of count <= 48 samples at offset in each channel (1 or 2).
    // removed is null or two buffers (same offset) for the removed part.
    void process (float* const* channels, int numChannels, int offset, int count, float* const* removed) noexcept;

    float depthDb() const noexcept { return commandedDepthDb; }
    bool isLive() const noexcept { return currentLive; }
    int crossfadeState() const noexcept { return fadeState; }
    float crossfadePosition() const noexcept { return fadePosition; }
    int lowBin() const noexcept { return bandLowBin; }
    int highBin() const noexcept { return bandHighBin; }
    float attackCoefficient() const noexcept { return attackCoef; }
    float releaseCoefficient() const noexcept { return releaseCoef; }
    const Mask& targetGains() const noexcept { return targetMask; }
    const Mask& appliedGains() const noexcept { return appliedMask; }
    const DetectorChain& detector() const noexcept { return detectorChain; }
    const EventRing& events() const noexcept { return publisher.ring(); }
    std::int64_t generation() const noexcept { return publisher.generation(); }

private:
    enum FadeState
    {
        idle = 0,
        fadingOut = 1,
        fadingIn = 2
    };

    void buildTargetMask() noexcept;
    void processChannel (float* data, int n, int channel, float* removed) noexcept;
    void processLive (float* data, int n, int channel, float* removed) noexcept;
    void processBandSplitPair (float* left, float* right, int n, float* removedLeft, float* removedRight) noexcept;
    void setBandSplitCutoffs (size_t channel) noexcept;
    void applySpectralGain (float* spectrum) noexcept;
    void applyCrossfade (float* const* channels, int numChannels, int offset, int n) noexcept;
    void resetPathHistory() noexcept;
    float safeCutoff (float hz) const noexcept;

    DetectorChain detectorChain;
    std::array<FrameProcessor, 2> channelFrames;
    EngineParams params;

    int bandLowBin = 24, bandHighBin = 53;
    float binWidth = 187.5f;
    Mask targetMask{}, appliedMask{};
    // What targetMask was last built from; a chunk that brings none of it new keeps the mask.
    struct MaskKey
    {
        int style = -1, lowBin = -1, highBin = -1;
        float depthDb = 0.0f;
        std::int64_t frame = -1; // the detector frame whose powers shaped a Surgical mask
        bool operator== (const MaskKey& o) const noexcept
        {
            return style == o.style && lowBin == o.lowBin && highBin == o.highBin && depthDb == o.depthDb &&
                   frame == o.frame;
        }
    };
    MaskKey targetKey;
    Mask smoothMaskShape{};
    int smoothShapeBin = -1;
    float smoothShapeWidth = 0.0f;
    float attackCoef = 0.5f, releaseCoef = 0.9f;
    float commandedDepthDb = 0.0f, liveDepthDb = 0.0f;

    int fadeState = idle;
    float fadePosition = 1.0f;
    bool currentLive = false, pendingLive = false, initialised = false;
    int currentLiveStyle = 2, pendingLiveStyle = 2;

    std::array<juce::SingleThreadedIIRFilter, 2> shelves;
    juce::IIRCoefficients shelfDesign;
    float shelfGain = -1.0f, shelfCutoff = -1.0f; // what shelfDesign was made for
    std::array<LinkwitzRiley, 2> lowPassLo, highPassLo, lowPassHi, highPassHi, allPassHi;

    std::array<float, chunkSize> workMix{}, workProcessed{}, workOther{}, workRemoved{};
    std::array<float, preciseLatency> otherDelay{};
    int otherDelayIndex = 0;

    EventPublisher publisher;
    double sampleRate = 48000.0;
};
} // namespace sibbet::engine
