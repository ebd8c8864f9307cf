/*
 * Turns an audio file into a measured profile on a background thread and hands the result to the
 * message thread. submit leaves one request in a slot guarded by the spin lock and raises pending;
 * run empties the slot, decodes the file, measures it and posts the outcome. The same pending flag
 * tells a running job that a newer request has arrived.
 */
#include "products/daskel/analysis/AnalysisEngine.h"

#include <cmath>

namespace daskel::analysis
{
namespace
{
constexpr int kReadChunk = 16384;
constexpr int kEngineStopTimeoutMs = 4000;
constexpr int kIdleWaitMs = 500;

std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file)
{
    // WAV, AIFF, FLAC, Ogg Vorbis, then MP3: the first that claims the
    // extension and opens the stream reads the file.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (!format->canHandleFile (file))
            continue;
        auto stream = std::make_unique<juce::FileInputStream> (file);
        if (!stream->openedOk())
            continue;
        // The stream stays ours when the format refuses it.
        if (auto* reader = format->createReaderFor (stream.get(), false))
        {
            // The reader now owns the stream; keeping it here as well would delete it twice.
            stream.release();
            return std::unique_ptr<juce::AudioFormatReader> (reader);
        }
    }
    return nullptr;
}

bool withinLimits (const juce::AudioFormatReader& r)
{
    const int channels = (int)r.numChannels;
    const double rate = r.sampleRate;
    const int bits = (int)r.bitsPerSample;
    return channels >= 1 && channels <= 8 && std::isfinite (rate) && rate >= 8000.0 && rate <= 384000.0 && bits >= 1 &&
           bits <= 32 && channels * ((bits + 7) / 8) <= 32 && r.lengthInSamples > 0;
}
} // namespace

std::vector<AnalysisEngine::Excerpt> AnalysisEngine::excerptPlan (juce::int64 length, int samples)
{
    std::vector<Excerpt> plan;
    if (samples >= length)
    {
        plan.push_back ({ 0, samples });
        return plan;
    }
    for (int c = 0; c < 16; ++c)
    {
        // The remainder goes to the first excerpts so that the sizes add up to samples: 100 gives
        // four of 7 and twelve of 6. Below 16 samples some sizes are 0, which decode passes over.
        const int size = samples / 16 + (c < samples % 16 ? 1 : 0);
        juce::int64 start = 0;
        // Set directly so that the last excerpt ends exactly on the file's last sample. For a
        // length of 1600 and 160 samples, excerpt 1 starts at 1590 / 15 = 106 and excerpt 15 at
        // 1590.
        if (c == 15)
            start = length - size;
        else if (c > 0)
            start = (juce::int64) ((double)c * (double)(length - size) / 15.0);
        plan.push_back ({ start, size });
    }
    return plan;
}

int AnalysisEngine::decode (const juce::File& file, const StopCheck& stop, juce::int64 byteCap,
                            juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    auto reader = openReader (file);
    if (reader == nullptr || !withinLimits (*reader))
        return 1;

    const int channels = (int)reader->numChannels;
    // A float takes 4 bytes, so the default cap of 2^27 bytes leaves 16777216 samples per channel
    // in stereo.
    const auto samples = (int)std::min (reader->lengthInSamples, byteCap / (4 * (juce::int64)channels));
    if (samples < 1)
        return 1;
    sampleRate = reader->sampleRate;
    buffer.setSize (channels, samples);

    // Runs on across excerpts, so they lie back to back in the buffer.
    int place = 0;
    for (const auto& excerpt : excerptPlan (reader->lengthInSamples, samples))
        for (int done = 0; done < excerpt.size;)
        {
            if (stop && stop())
                return 4;
            const int chunk = std::min (kReadChunk, excerpt.size - done);
            if (!reader->read (&buffer, place, chunk, excerpt.start + done, true, true))
                return 1;
            done += chunk;
            place += chunk;
        }
    return 0;
}

bool AnalysisEngine::decideFullMix (double quietShare, bool isMixHint)
{
    return quietShare < 0.04 ? true : (quietShare > 0.12 ? false : isMixHint);
}

AnalysisEngine::Result AnalysisEngine::readAndMeasure (const juce::File& file, bool isMixHint, const StopCheck& stop,
                                                       juce::int64 byteCap)
{
    Result result;
    try
    {
        juce::AudioBuffer<float> buffer;
        double fs = 0.0;
        result.status = decode (file, stop, byteCap, buffer, fs);
        if (result.status != 0)
            return result;

        const double q = quietFraction (buffer, fs);
        const bool isMix = decideFullMix (q, isMixHint);
        result.profile = measureBuffer (buffer, fs, isMix, stop);
        int outcome = 2;
        // Asked again because measureBuffer was given the same check and could have been cut
        // short.
        if (stop && stop())
            outcome = 4;
        else if (buffer.getNumSamples() >= 30 * (int)std::lround (fs * 0.1))
            outcome = 3;
        // A present profile counts as measured even below the 3 second limit (30 blocks of 0.1 s);
        // the length only tells the two failures apart.
        result.status = result.profile.isPresent() && outcome != 4 ? 0 : outcome;
        if (outcome == 4)
            result.profile = {};
    }
    catch (...)
    {
        result = {};
        result.status = 1;
    }
    return result;
}

AnalysisEngine::AnalysisEngine() : juce::Thread ("Daskel Analysis"), alive (std::make_shared<std::atomic<bool>> (true))
{
}

AnalysisEngine::~AnalysisEngine()
{
    // Cleared first so that callbacks already queued do nothing.
    alive->store (false);
    signalThreadShouldExit();
    notify();
    stopThread (kEngineStopTimeoutMs);
}

void AnalysisEngine::submit (const juce::File& file, bool isMixHint, uint64_t tag)
{
    if (!alive->load())
        return;
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        request = { file, isMixHint, tag };
        pending.store (true);
    }
    if (!isThreadRunning())
        startThread (juce::Thread::Priority::normal);
    notify();
}

void AnalysisEngine::run()
{
    while (!threadShouldExit())
    {
        Request job;
        bool taken = false;
        {
            const juce::SpinLock::ScopedLockType hold (lock);
            // Cleared before the job starts, or its own request would make the stop check below
            // end it at once.
            if (pending.exchange (false))
            {
                job = std::move (request);
                request = {};
                taken = true;
            }
        }
        if (!taken)
        {
            wait (kIdleWaitMs);
            continue;
        }

        const auto stop = [this] { return threadShouldExit() || pending.load(); };
        auto result = readAndMeasure (job.file, job.isMix, stop);
        result.tag = job.tag;
        if (result.status == 4 || threadShouldExit())
            continue;
        post (result);
    }
}

void AnalysisEngine::post (const Result& result)
{
    // Captures copies and no pointer to the engine, which may be gone when the message is handled.
    // onResult is copied on the analysis thread, so it has to be set before the first submit.
    juce::MessageManager::callAsync (
        [flag = alive, callback = onResult, result]
        {
            if (!flag->load())
                return;
            if (callback)
                callback (result);
        });
}
} // namespace daskel::analysis
