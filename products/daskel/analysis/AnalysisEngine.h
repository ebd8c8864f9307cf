#pragma once

#include "products/daskel/analysis/Profile.h"
#include "products/daskel/analysis/VoiceMeasure.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace daskel::analysis
{
// Reads and measures dropped reference recordings on its own thread
// ("Daskel Analysis", started by the first request, then idle until the
// engine goes). A newer request replaces one not yet started and stops a
// running one at its next check; a stopped job delivers nothing. Results
// reach `onResult` on the message thread.
class AnalysisEngine : private juce::Thread
{
public:
    // Outcomes: 0 measured, 1 unreadable file, 2 too short, 3 no voice found.
    struct Result
    {
        Profile profile;
        int32_t status = 1;
        uint64_t tag = 0;
    };

    AnalysisEngine();
    ~AnalysisEngine() override;

    // Message thread; ignored once the engine is going.
    void submit (const juce::File& file, bool isMixHint, uint64_t tag);

    std::function<void (const Result&)> onResult;

    // The most float sample bytes a file is decoded into; longer files are
    // measured from 16 excerpts spread over them.
    static constexpr juce::int64 maxDecodedBytes = (juce::int64)1 << 27;

    // The job itself, on the calling thread: outcome 4 when stopped.
    static Result readAndMeasure (const juce::File& file, bool isMixHint, const StopCheck& stop,
                                  juce::int64 byteCap = maxDecodedBytes);

    // Where a file of `length` samples is read when only `samples` fit:
    // the whole file, or 16 excerpts spread over it, in reading order.
    struct Excerpt
    {
        juce::int64 start;
        int size;
    };
    static std::vector<Excerpt> excerptPlan (juce::int64 length, int samples);

    // Decodes a file within the limits (1 .. 8 channels, 8 .. 384 kHz, at
    // most byteCap bytes of float samples) in 16384-sample chunks, asking
    // the stop check before each: 0 read, 1 unreadable, 4 stopped.
    static int decode (const juce::File& file, const StopCheck& stop, juce::int64 byteCap,
                       juce::AudioBuffer<float>& buffer, double& sampleRate);

    // Whether a reference is measured as a full mix: yes below 4 % quiet
    // blocks, no above 12 %, the caller's hint between.
    static bool decideFullMix (double quietShare, bool isMixHint);

    using juce::Thread::isThreadRunning;

private:
    void run() override;
    void post (const Result& result);

    struct Request
    {
        juce::File file;
        bool isMix = false;
        uint64_t tag = 0;
    };

    juce::SpinLock lock;
    Request request;
    std::atomic<bool> pending{ false };
    std::shared_ptr<std::atomic<bool>> alive;
};
} // namespace daskel::analysis
