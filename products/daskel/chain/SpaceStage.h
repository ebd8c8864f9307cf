#pragma once

#include "products/daskel/chain/LinearRamp.h"
#include "products/daskel/chain/StagePrimitives.h"
#include "products/daskel/chain/StereoFold.h"
#include "shared/dsp/core/DelayLine.h"
#include "shared/dsp/reverb/EarlyReflections.h"
#include "shared/dsp/reverb/FdnTank.h"

#include <array>

namespace daskel
{
// Stage 7 of the vocal chain: a tempo-synced echo (straight or ping-pong,
// with a tone tilt in its feedback) and a short vocal reverb (early
// reflections and the shared eight-line tank), both ducked by the voice and
// added to the unchanged dry signal. Per block the stage turns its record
// into targets; the sample loop of its revision does the rest.
class SpaceStage
{
public:
    int revision = 2;

    // Published after each block: the smoothed wet level.
    float activity = 0.0f;

    struct Parameters
    {
        bool delayOn = false;
        int sync = 4; // "Slap 80", "Slap 120", "1/8", "1/8 Dot", "1/4", "1/2", "Free"
        float timeMs = 250.0f;
        float feedback = 0.35f;
        float tone = -0.2f;
        bool pingPong = false;
        float delayMix = 0.18f;
        float delayDuck = 0.6f;
        bool reverbOn = true;
        int space = 1; // "Booth", "Plate", "Room", "Hall", "Chamber"
        float decay = 1.6f;
        float preDelayMs = 40.0f;
        float reverbTone = 0.0f;
        float width = 0.9f;
        float reverbMix = 0.15f;
        float reverbDuck = 0.5f;
    };
    Parameters params;

    double sampleRate = 48000.0;
    double tempo = 120.0; // beats a minute; the processor sets it from the host
    int channels = 2;

    void prepare (double sampleRate, int channels);
    void setRevision (int newRevision) noexcept { revision = dsp::clampRevision (newRevision); }
    void process (float* const* channelData, int numSamples) noexcept;

    // Silence in every line, tank and detector; glides and fades at their ends.
    void reset() noexcept;

    // Configures the tank row and reflection pattern of a space and applies its settings.
    void setSpace (int space) noexcept;

    // The tank's settings for the current space, decay and tone.
    cavorn::dsp::LateSettings reverbSettings() const noexcept;

    // Applies the settings when decay or tone changed or fits are pending; true when they changed.
    bool updateReverb (bool force) noexcept;

    // The echo time in samples that sync, tempo and time give.
    double echoTarget() const noexcept;

    // For the tests and the editor.
    double echoSamples() const noexcept { return echoTime.current; }
    float feedbackNow() const noexcept { return feedbackGlide.current; }
    float feedbackCeiling() const noexcept { return ceiling; }
    float echoDuckGain() const noexcept { return ducks[0].gain; }
    float reverbDuckGain() const noexcept { return ducks[1].gain; }
    int currentSpace() const noexcept { return spaceNow; }
    int pendingSpace() const noexcept { return spacePending; }
    float spaceFadeNow() const noexcept { return spaceFade; }
    const cavorn::dsp::FdnTank& reverbTank() const noexcept { return tank; }

    static constexpr int spaceTankRow (int space) noexcept
    {
        return space == 0 || space == 2 ? 3 : space == 1 ? 2 : space == 3 ? 0 : space == 4 ? 1 : space == 5 ? 4 : 2;
    }

private:
    struct TapTime
    {
        double current = -1.0, previous = -1.0, target = -1.0;
        float phase = 1.0f, gain = 1.0f;

        void settle() noexcept
        {
            current = previous = target;
            phase = gain = 1.0f;
        }
        void advance() noexcept
        {
            if (phase >= 1.0f)
            {
                if (target != current)
                {
                    previous = current;
                    current = target;
                    phase = gain = 0.0f;
                }
            }
            else
            {
                phase = std::min (1.0f, phase + 0.001f);
                gain = dsp::raisedCosine (phase);
            }
        }
        float read (const talvane::dsp::DelayLine& line) const noexcept
        {
            const float b = line.readLagrange (current);
            if (phase >= 1.0f)
                return b;
            const float a = line.readLagrange (previous);
            return a + (b - a) * gain;
        }
    };

    struct Duck
    {
        float attack = 0.0f, release = 0.0f, halfRelease = 0.0f, smoothing = 0.0f, slow = 0.0f;
        float envelope = 0.0f, gain = 1.0f, hold = 0.0f, amount = 0.0f, floorGain = 1.0f;

        void prepare (double attackSeconds, double releaseSeconds, double fs) noexcept;
        void stepRevision2 (float peak) noexcept;
        void stepRevision1 (float peak) noexcept;
    };

    // One sample's values the reverb pass needs after the tank has run.
    static constexpr int maxChunk = 64;
    struct Chunk
    {
        float feed[maxChunk], earlyL[maxChunk], earlyR[maxChunk], tankL[maxChunk], tankR[maxChunk];
        float duck[maxChunk], width[maxChunk], reverbMix[maxChunk], spaceFade[maxChunk];
        float echoL[maxChunk], echoR[maxChunk], dryL[maxChunk], dryR[maxChunk];
        bool reverbActive[maxChunk];
    };

    void updateTone() noexcept;
    void render (float* const* channelData, int numSamples, float delayMixTarget, float reverbMixTarget,
                 bool pingPong) noexcept;
    int sampleFront (const float* left, const float* right, int offset, int count, float delayMixTarget,
                     float reverbMixTarget, bool pingPong) noexcept;
    void echoSample (float xL, float xR, float send, bool pingPong, float& oL, float& oR) noexcept;

    double rate = 48000.0;
    std::array<talvane::dsp::DelayLine, 2> echoLines;
    talvane::dsp::DelayLine preDelayLine;
    TapTime echoTime, preDelay;
    dsp::Glide feedbackGlide, widthGlide;
    double widthLength = 960.0;
    float feedbackTarget = 0.0f;

    float lastTone = 1.0e9f, tiltCoefficient = 0.0f, tiltHigh = 1.0f, tiltLowMinusHigh = 0.0f, ceiling = 0.985f;
    std::array<float, 2> tiltState{};

    std::array<Duck, 2> ducks; // echo, reverb
    float smoothedDelayMix = 0.0f, smoothedReverbMix = 0.0f;
    float pingPongFade = 0.0f, inputFade = 1.0f, spaceFade = 1.0f;
    int spaceNow = -1, spacePending = -1, lastAppliedSpace = -1;
    float lastDecay = -1.0f, lastReverbTone = 1.0e9f;

    dsp::StereoFold fold;
    cavorn::dsp::FdnTank tank;
    cavorn::dsp::EarlyReflections early;
    bool firstBlock = true, tankDirty = false, reverbWasActive = false, lastUpdateChanged = false;
    bool delayOnNow = false, reverbOnNow = false;
    Chunk chunk;
};
} // namespace daskel
