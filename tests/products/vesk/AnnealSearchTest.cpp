/*
 * Tests the search engine without its panel: the starting population, the number of evaluations,
 * cancelling, the order of published results and the way a genome is written to a processor. A
 * search is configured through public members, started with extracted features and then waited for
 * until its thread ends. The random stream starts from a fixed seed, so the first population can
 * be rebuilt here and compared gene by gene. Lower scores are better, and 1e9 marks a candidate
 * that has not been scored.
 */
#include "products/vesk/anneal/AnnealEngine.h"
#include "products/vesk/engine/Random.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "tests/support/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace anneal_search_test
{
// A target with a plucked, decaying tone.
vesk::anneal::Features pluckTarget()
{
    // One second at 220 Hz, falling to 1/e of its level after 9000 samples, about 0.19 s.
    std::vector<float> tone (48000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float)(std::exp (-(double)i / 9000.0) *
                          std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / 48000.0));
    return vesk::anneal::extractFeatures (tone.data(), (int)tone.size(), 48000.0);
}

// The governor's clock standing still: every block looks free, so a search
// under a slow checker renders as on a quiet machine.
std::uint64_t stillClock (void*)
{
    return 0;
}

// The engine makes its own processor, so this is handed over as onProcessorMade and not called by
// the tests.
void calmGovernor (VeskAudioProcessor& p)
{
    p.engine.governor.clock = { &stillClock, nullptr, 1.0e9 };
}

// Once this returns the search thread has ended, so counters that its callback wrote can be read
// without a lock.
void waitForThread (vesk::anneal::AnnealEngine& engine)
{
    while (engine.isThreadRunning())
        juce::Thread::sleep (5);
}
} // namespace anneal_search_test

using namespace anneal_search_test;

TEST (VeskAnnealSearch, MatchForScore)
{
    // A perfect score is held at 0.99, so a match is not displayed as 100 percent. A score of 1e9
    // underflows to exactly 0.
    EXPECT_FLOAT_EQ (vesk::anneal::matchForScore (0.0f), 0.99f);
    EXPECT_NEAR (vesk::anneal::matchForScore (0.25f), std::exp (-0.7f), 1.0e-6f); // about 0.50
    EXPECT_EQ (vesk::anneal::matchForScore (1.0e9f), 0.0f);
}

TEST (VeskAnnealSearch, FirstPopulationComesFromTheSeed)
{
    std::uint64_t state = vesk::hashWords (20260811, 10628769, 0);
    const auto population = vesk::anneal::AnnealEngine::initialPopulation (state);
    ASSERT_EQ (population.size(), 32u);
    EXPECT_EQ (population[0].genome[0], 0.0f);
    EXPECT_EQ (population[0].genome[1], 0.8f);
    EXPECT_EQ (population[0].genome[5], 0.3f);
    EXPECT_EQ (population[1].genome[21], 0.45f);
    EXPECT_EQ (population[1].genome[0], 0.25f);
    EXPECT_EQ (population[2].genome[20], 1.0f);
    EXPECT_EQ (population[2].genome[29], 0.4f);

    // Candidate 3's first gene is the stream's 100th draw.
    std::uint64_t replay = vesk::hashWords (20260811, 10628769, 0);
    // 99 draws come first, three times the 33 searched parameters. Adding or removing a draw ahead
    // of candidate 3 would shift its genes and those after it.
    std::uint64_t z = 0;
    for (int i = 0; i < 100; ++i)
        z = vesk::splitMix64 (replay);
    // The top 24 bits divided by 2^24 fit a float exactly, so the gene lies in [0, 1) and cannot
    // round up to 1.
    EXPECT_EQ (population[3].genome[0], (float)(z >> 40) / 16777216.0f);
    for (const auto& c : population)
        EXPECT_EQ (c.score, 1.0e9f);
}

TEST (VeskAnnealSearch, ShortTargetStartsNothing)
{
    vesk::anneal::AnnealEngine engine;
    std::vector<float> signal (4096, 0.25f);
    // A target with invalid features is refused before any processor is made.
    EXPECT_FALSE (engine.start (vesk::anneal::extractFeatures (signal.data(), 4095, 48000.0)));
    EXPECT_FALSE (engine.hasProcessor());
    engine.generations = 0;
    engine.onProcessorMade = calmGovernor;
    ASSERT_TRUE (engine.start (vesk::anneal::extractFeatures (signal.data(), 4096, 48000.0)));
    EXPECT_EQ (engine.getThreadName(), "Vesk Anneal");
    // stop() also lets go of the processor; no separate release call is needed after it.
    engine.stop();
    EXPECT_FALSE (engine.hasProcessor());
}

TEST (VeskAnnealSearch, CancelDuringTheFirstPopulation)
{
    vesk::anneal::AnnealEngine engine;
    engine.onProcessorMade = calmGovernor;
    int evaluations = 0;
    engine.onEvaluated = [&] (const vesk::anneal::Candidate&)
    {
        // Cancelling from inside the callback fixes the moment: the flag must be seen before a
        // fourth candidate is evaluated.
        if (++evaluations == 3)
            engine.cancelled = true;
    };
    ASSERT_TRUE (engine.start (pluckTarget()));
    waitForThread (engine);
    EXPECT_EQ (evaluations, 3);
    EXPECT_FALSE (engine.finished.load());
    EXPECT_TRUE (engine.copyResults().empty());
    // A cancelled search publishes nothing, and its processor outlives the thread until the owner
    // asks for its release.
    EXPECT_TRUE (engine.hasProcessor());
    engine.releaseProcessorIfIdle();
    EXPECT_FALSE (engine.hasProcessor());
}

TEST (VeskAnnealSearch, ShortSearchPublishesTheBestFour)
{
    vesk::anneal::AnnealEngine engine;
    engine.generations = 2;
    engine.onProcessorMade = calmGovernor;
    int evaluations = 0;
    engine.onEvaluated = [&] (const vesk::anneal::Candidate&) { ++evaluations; };
    ASSERT_TRUE (engine.start (pluckTarget()));
    waitForThread (engine);
    // The first population costs 32 evaluations and each generation 28 more, so two generations
    // make 88.
    EXPECT_EQ (evaluations, 32 + 2 * 28);
    ASSERT_TRUE (engine.finished.load());
    EXPECT_EQ (engine.progress.load(), 1.0f);
    const auto results = engine.copyResults();
    ASSERT_EQ (results.size(), 4u);
    for (size_t i = 0; i < results.size(); ++i)
    {
        EXPECT_LT (results[i].score, 1.0e9f);
        EXPECT_EQ (results[i].match, vesk::anneal::matchForScore (results[i].score));
        EXPECT_LE ((int)(results[i].match * 100.0f), 99);
        // Results come best first, and equal scores are allowed.
        if (i > 0)
            EXPECT_LE (results[i - 1].score, results[i].score);
    }
    // Rebuilds the population from the same seed words, which shows that the engine's run is
    // repeatable.
    std::uint64_t state = vesk::hashWords (20260811, 10628769, 0);
    const auto expected = vesk::anneal::AnnealEngine::initialPopulation (state);
    ASSERT_EQ (engine.firstPopulation.size(), 32u);
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ (engine.firstPopulation[i].genome, expected[i].genome);
}

TEST (VeskAnnealSearch, FullSearchEvaluatesElevenHundredFiftyTwoCandidates)
{
    vesk::anneal::AnnealEngine engine;
    engine.onProcessorMade = calmGovernor;
    // Atomic because the callback increments it on the search thread.
    std::atomic<int> evaluations{ 0 };
    engine.onEvaluated = [&] (const vesk::anneal::Candidate&) { ++evaluations; };
    ASSERT_TRUE (engine.start (pluckTarget()));
    waitForThread (engine);
    // 32 + 40 * 28 = 1152, so a search left at its defaults runs 40 generations.
    EXPECT_EQ (evaluations.load(), 1152);
    EXPECT_TRUE (engine.finished.load());
}

TEST (VeskAnnealSearch, ApplyGenomeChangesOnlyTheSearchedParameters)
{
    VeskAudioProcessor p;
    juce::MemoryBlock before;
    p.getStateInformation (before);
    const auto beforeXml = juce::AudioProcessor::getXmlFromBinary (before.getData(), (int)before.getSize());
    p.setOscillatorTable (1, "Tine");
    vesk::anneal::Genome genome;
    // One value for all genes, so nearly every searched parameter should move away from its
    // default.
    genome.fill (0.77f);
    vesk::anneal::applyGenome (p, genome.data(), vesk::anneal::numGenes);

    juce::StringArray touched;
    for (const auto* id : vesk::anneal::searchParameterIds())
        touched.add (id);
    touched.addArray ({ "osc1On", "osc1FmSource", "flt1On" });
    // 33 searched parameters and the three set along with them; a duplicate would also show up in
    // this count.
    ASSERT_EQ (touched.size(), 36);
    int changed = 0;
    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // The processor is new, so its defaults serve as the earlier values. The tolerance absorbs
        // rounding in the conversion to and from the 0 to 1 range.
        const bool differs = std::abs (ranged->getValue() - ranged->getDefaultValue()) > 1.0e-6f;
        if (!touched.contains (ranged->paramID))
            EXPECT_FALSE (differs) << ranged->paramID;
        changed += differs ? 1 : 0;
    }
    // Fewer than 36, since a stepped parameter can land on its default even with a gene of 0.77.
    EXPECT_GT (changed, 25);
    EXPECT_EQ (talvane::test::getValue (p, "osc1FmSource"), 2.0f); // Osc 2
    EXPECT_EQ (p.parameters.state["osc1Table"].toString(), "Tine");
    juce::ignoreUnused (beforeXml);
}
