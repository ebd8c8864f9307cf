#include "products/daskel/analysis/AnalysisEngine.h"
#include "tests/products/daskel/DaskelMatchHelpers.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace daskel::test;
using daskel::analysis::AnalysisEngine;

namespace
{
constexpr double kThreadsRate = 48000.0;

// The processor's reference status once its last request was handled.
bool waitForHandled (DaskelAudioProcessor& p)
{
    return pumpUntil (
        [&]
        {
            const auto s = p.getReferenceStatus();
            return s.handled == s.requested;
        });
}
} // namespace

TEST (DaskelAnalysisThreads, FileOutcomesReachTheProcessor)
{
    talvane::test::TempFolder folder;
    struct Case
    {
        const char* name;
        std::vector<float> samples;
        int channels;
        int status;
        const char* text;
    };
    std::vector<Case> cases;
    cases.push_back ({ "short.wav", sungNotes (kThreadsRate, 2.0), 1, 3, "TOO SHORT" });
    cases.push_back ({ "nine.wav", sungNotes (kThreadsRate, 4.0), 9, 2, "COULD NOT READ" });
    cases.push_back ({ "silent.wav", std::vector<float> ((size_t)(kThreadsRate * 5.0), 0.0f), 2, 4, "NO VOICE FOUND" });
    cases.push_back ({ "sung.wav", sungNotes (kThreadsRate, 8.0), 2, 1, "" });

    DaskelAudioProcessor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder / c.name;
        ASSERT_TRUE (writeWav (file, c.samples, kThreadsRate, c.channels, 16));
        p.analyseReferenceFile (file.getFullPathName(), false);
        EXPECT_EQ (p.getReferenceStatus().requested, p.getReferenceStatus().handled + 1);
        ASSERT_TRUE (waitForHandled (p));
        EXPECT_EQ (p.getReferenceStatus().status, c.status);
        EXPECT_EQ (p.getReferenceErrorText(), c.text);
    }
    // The sung file became the target, measured as a dry vocal.
    EXPECT_TRUE (p.targetProfile.isPresent());
    EXPECT_EQ (p.targetProfile.source, 0);
    EXPECT_EQ (p.fitOrigin, 0);
    EXPECT_TRUE (p.parameters.state.hasProperty ("fitTone"));

    // A file no format claims.
    const auto text = folder / "notes.txt";
    text.replaceWithText ("not audio");
    EXPECT_EQ (AnalysisEngine::readAndMeasure (text, false, {}).status, 1);

    // A file a format claims by its extension but cannot open (the failed
    // open must not free the stream twice).
    const auto damaged = folder / "damaged.wav";
    damaged.replaceWithText ("not audio either");
    EXPECT_EQ (AnalysisEngine::readAndMeasure (damaged, false, {}).status, 1);
}

// A file larger than the decoding cap is read as 16 excerpts: the first
// from the start, the last to the end, the rest spread evenly between.
TEST (DaskelAnalysisThreads, LongFilesAreReadAsSixteenExcerpts)
{
    talvane::test::TempFolder folder;
    const int length = 100000;
    std::vector<float> ramp ((size_t)length);
    for (int i = 0; i < length; ++i)
        ramp[(size_t)i] = (float)i / (float)length;
    const auto file = folder / "ramp.wav";
    ASSERT_TRUE (writeWav (file, ramp, kThreadsRate));

    const juce::int64 cap = 4 * 10007; // bytes of float samples: 10007 samples of one channel
    juce::AudioBuffer<float> buffer;
    double fs = 0.0;
    ASSERT_EQ (AnalysisEngine::decode (file, {}, cap, buffer, fs), 0);
    EXPECT_EQ (fs, kThreadsRate);
    ASSERT_EQ (buffer.getNumSamples(), 10007);

    const auto plan = AnalysisEngine::excerptPlan (length, 10007);
    ASSERT_EQ (plan.size(), 16u);
    EXPECT_EQ (plan[0].start, 0);
    EXPECT_EQ (plan[0].size, 626); // 10007 / 16 = 625, plus one for the first 7
    EXPECT_EQ (plan[7].size, 625);
    EXPECT_EQ (plan[15].start, length - 625);
    EXPECT_EQ (plan[5].start, (juce::int64) (5.0 * (length - 626) / 15.0)); // excerpts 0 .. 6 hold 626
    int place = 0;
    for (const auto& e : plan)
        for (int k = 0; k < e.size; ++k, ++place)
            ASSERT_FLOAT_EQ (buffer.getSample (0, place), (float)(e.start + k) / (float)length) << place;

    EXPECT_EQ (AnalysisEngine::excerptPlan (length, length).size(), 1u);
    // A stop before the first chunk ends the job as stopped.
    EXPECT_EQ (AnalysisEngine::decode (
                   file, [] { return true; }, cap, buffer, fs),
               4);
    EXPECT_EQ (AnalysisEngine::readAndMeasure (
                   file, false, [] { return true; }, cap)
                   .status,
               4);
}

// A second request stops the first, which delivers nothing; results come
// with their tags; a destroyed engine's queued result calls nothing.
TEST (DaskelAnalysisThreads, NewerRequestsWinAndDeadEnginesStaySilent)
{
    talvane::test::TempFolder folder;
    const auto longFile = folder / "long.wav";
    const auto shortFile = folder / "short.wav";
    ASSERT_TRUE (writeWav (longFile, sungNotes (kThreadsRate, 60.0), kThreadsRate, 2, 16));
    ASSERT_TRUE (writeWav (shortFile, sungNotes (kThreadsRate, 4.0), kThreadsRate, 1, 16));

    std::vector<AnalysisEngine::Result> results;
    {
        AnalysisEngine engine;
        engine.onResult = [&] (const AnalysisEngine::Result& r) { results.push_back (r); };
        engine.submit (longFile, false, 1);
        juce::Thread::sleep (30);
        engine.submit (shortFile, false, 2);
        ASSERT_TRUE (pumpUntil ([&] { return !results.empty(); }));
        pumpFor (0.3);
    }
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].tag, 2u);
    EXPECT_EQ (results[0].status, 0);

    int calls = 0;
    auto engine = std::make_unique<AnalysisEngine>();
    engine->onResult = [&] (const AnalysisEngine::Result&) { ++calls; };
    engine->submit (shortFile, false, 3);
    const auto start = juce::Time::getMillisecondCounter();
    while (engine->isThreadRunning() && juce::Time::getMillisecondCounter() - start < 3000)
        juce::Thread::sleep (10); // the result is posted but not yet delivered
    juce::Thread::sleep (500);
    engine.reset();
    pumpFor (0.3);
    EXPECT_EQ (calls, 0);

    // The same through a processor: its queued result finds it gone and calls nothing.
    auto processor = std::make_unique<DaskelAudioProcessor>();
    processor->analyseReferenceFile (shortFile.getFullPathName(), false);
    juce::Thread::sleep (1500);
    processor.reset();
    pumpFor (0.3);
}

// Stale results are dropped; a chain load while a reference is measured
// supersedes it: status 5, no text, and the late result changes nothing.
TEST (DaskelAnalysisThreads, StaleAndSupersededResults)
{
    DaskelAudioProcessor p;
    AnalysisEngine::Result stale;
    stale.profile.confidence = 0.5f;
    stale.status = 0;
    stale.tag = 7; // request 7 of epoch 0: never asked
    p.handleAnalysisResult (stale);
    EXPECT_FALSE (p.targetProfile.isPresent());
    EXPECT_EQ (p.getReferenceStatus().status, 0);
    EXPECT_EQ (p.getReferenceStatus().handled, 0);

    talvane::test::TempFolder folder;
    const auto file = folder / "take.wav";
    ASSERT_TRUE (writeWav (file, sungNotes (kThreadsRate, 6.0), kThreadsRate, 1, 16));
    p.analyseReferenceFile (file.getFullPathName(), false);
    p.loadFactoryChain (0);
    EXPECT_EQ (p.getReferenceStatus().status, 5);
    EXPECT_EQ (p.getReferenceStatus().handled, 1);
    EXPECT_EQ (p.getReferenceErrorText(), "");
    pumpFor (2.0);
    EXPECT_EQ (p.getReferenceStatus().status, 5);
    EXPECT_EQ (p.targetProfile.presetTarget, "Glass Lead");

    // A result of the current epoch but an older request is dropped too.
    AnalysisEngine::Result older;
    older.profile.confidence = 0.5f;
    older.status = 0;
    older.tag = ((uint64_t)(uint32_t)p.analysisEpoch.load() << 32) | 0u;
    p.handleAnalysisResult (older);
    EXPECT_EQ (p.targetProfile.presetTarget, "Glass Lead");
}

// The processor feeds LEARN from its blocks, faster than real time.
namespace
{
void feedSeconds (DaskelAudioProcessor& p, const std::vector<float>& source, int& position, double seconds)
{
    const int block = 512;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const int end = position + (int)(seconds * kThreadsRate);
    for (; position < end; position += block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                buffer.setSample (c, i, source.empty() ? 0.0f : source[(size_t)(position + i) % source.size()]);
        p.processBlock (buffer, midi);
    }
    // Let the capture thread drain what was fed.
    const auto start = juce::Time::getMillisecondCounter();
    while (p.voiceCapture.fifo.getNumReady() > 0 && juce::Time::getMillisecondCounter() - start < 2000)
        juce::Thread::sleep (2);
    juce::Thread::sleep (25);
}
} // namespace

TEST (DaskelAnalysisThreads, LearnOnSilenceFailsAtFortyFiveSeconds)
{
    DaskelAudioProcessor p;
    prepare (p, kThreadsRate, 512);
    ASSERT_TRUE (p.startVoiceCapture());
    EXPECT_EQ (p.voiceCapture.state.load(), 1);
    int position = 0;
    for (int second = 0; second < 44; ++second)
        feedSeconds (p, {}, position, 1.0);
    EXPECT_EQ (p.voiceCapture.state.load(), 1);
    EXPECT_EQ (p.voiceCapture.activeSeconds.load(), 0.0f);
    feedSeconds (p, {}, position, 1.5);
    ASSERT_TRUE (pumpUntil ([&] { return p.voiceCapture.state.load() == 4; }, 60.0));
    pumpFor (0.1);
    EXPECT_FALSE (p.takeProfile.isPresent());
    EXPECT_EQ (p.voiceCapture.droppedSamples.load(), 0);
}

TEST (DaskelAnalysisThreads, LearnOnSingingEndsAfterTenSecondsOfVoice)
{
    DaskelAudioProcessor p;
    prepare (p, kThreadsRate, 512);
    const auto voice = sungNotes (kThreadsRate, 30.0, 2.0, 0.02);
    ASSERT_TRUE (p.startVoiceCapture());
    int position = 0;
    double fed = 0.0;
    while (p.voiceCapture.state.load() == 1 && fed < 20.0)
    {
        feedSeconds (p, voice, position, 0.25);
        fed += 0.25;
    }
    EXPECT_GE (fed, 10.0);
    EXPECT_LE (fed, 11.0);
    ASSERT_TRUE (pumpUntil ([&] { return p.takeProfile.isPresent(); }, 60.0));
    EXPECT_EQ (p.voiceCapture.state.load(), 3);
    EXPECT_EQ (p.takeProfile.source, 2);
    EXPECT_TRUE (p.heardProfile.isPresent());

    // Cancelling while the take is measured posts nothing.
    ASSERT_TRUE (p.startVoiceCapture());
    p.takeProfile = {};
    position = 0;
    while (p.voiceCapture.state.load() == 1 && position < (int)(20.0 * kThreadsRate))
        feedSeconds (p, voice, position, 0.5);
    const auto start = juce::Time::getMillisecondCounter();
    while (p.voiceCapture.state.load() != 2 && juce::Time::getMillisecondCounter() - start < 3000)
        juce::Thread::yield();
    ASSERT_EQ (p.voiceCapture.state.load(), 2);
    p.voiceCapture.cancel();
    EXPECT_EQ (p.voiceCapture.state.load(), 0);
    pumpFor (0.5);
    EXPECT_FALSE (p.takeProfile.isPresent());

    // Outside 8 .. 384 kHz nothing starts.
    EXPECT_FALSE (p.voiceCapture.start (7999.0));
    EXPECT_FALSE (p.voiceCapture.start (384001.0));
    EXPECT_EQ (p.voiceCapture.state.load(), 0);
}
