/*
 * Searches for synth settings whose rendered note resembles a target sound, using a genetic
 * algorithm on a background thread. start builds a private processor and launches the thread; run
 * breeds the genomes, and evaluate plays each one through that processor and scores its features,
 * lower being better. All random draws come from one seeded state, so their order affects the
 * outcome. The ranked results are published under resultsLock only at the end, so a search stopped
 * early leaves the list empty.
 */
#include "products/vesk/anneal/AnnealEngine.h"

#include "products/vesk/engine/Random.h"
#include "products/vesk/processor/VeskAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace vesk::anneal
{
namespace
{
constexpr int kRenderLength = 26400; // 0.55 s at 48 kHz
constexpr int kBlock = 512;
constexpr int kNoteOffAt = 19200; // the note is held 0.4 s
constexpr double kRenderRate = 48000.0;

float unitOf (std::uint64_t z)
{
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24, so the result is at
    // least 0 and below 1.
    return (float)(z >> 40) * (1.0f / 16777216.0f);
}

float scoreOf (const Features& target, const Features& candidate)
{
    // A score this large sorts behind any ordinary one, so an invalid render drops to the end of
    // the ranking.
    if (!target.valid || !candidate.valid)
        return 1.0e9f;
    const auto sq = [] (float a, float b) { return (double)(a - b) * (double)(a - b); };
    double sum = 0.0;
    // Dividing by 48 makes the bands count as one averaged term. If every band differs by 0.5 and
    // nothing else does, the score is sqrt(1.4 * 0.25), about 0.59.
    for (int i = 0; i < 48; ++i)
        sum += 1.4 * sq (target.bands[i], candidate.bands[i]) / 48.0;
    sum += 1.2 * sq (target.centroid, candidate.centroid) + 0.5 * sq (target.flux, candidate.flux) +
           0.8 * sq (target.periodicity, candidate.periodicity) + 1.0 * sq (target.attack, candidate.attack) +
           0.8 * sq (target.decay, candidate.decay) + 0.15 * sq (target.pitch, candidate.pitch);
    return (float)std::sqrt (sum);
}

void sortByScore (std::vector<Candidate>& population)
{
    // Stable, so candidates with equal scores keep their order and the ranking does not depend on
    // the library's sort.
    std::stable_sort (population.begin(), population.end(),
                      [] (const Candidate& a, const Candidate& b) { return a.score < b.score; });
}
} // namespace

// The order is the genome's layout: initialPopulation sets genes by index, such as 21 for
// flt1Cutoff and 28 for env1Attack. Moving an id changes what those starting genomes mean.
const std::array<const char*, numGenes>& searchParameterIds()
{
    static const std::array<const char*, numGenes> ids{
        "osc1Engine",        "osc1Level",     "osc1Oct",      "osc1AnaShape",  "osc1AnaPw",  "osc1WtPos",
        "osc1UniCount",      "osc1UniDetune", "osc1FmAmt",    "osc2On",        "osc2Engine", "osc2Level",
        "osc2Oct",           "osc2AnaShape",  "osc2WtPos",    "subOn",         "subLevel",   "noiseOn",
        "noiseLevel",        "noiseColor",    "flt1Model",    "flt1Cutoff",    "flt1Reso",   "flt1Morph",
        "flt1GlassMaterial", "flt1GlassSize", "flt1GlassPos", "flt1GlassDamp", "env1Attack", "env1Decay",
        "env1Sustain",       "env1Release",   "drift"
    };
    return ids;
}

void applyGenome (VeskAudioProcessor& processor, const float* genome, int length)
{
    const auto set = [&processor] (const char* id, float normalised)
    {
        // An id the processor does not know is skipped.
        if (auto* parameter = processor.parameters.getParameter (id))
            parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    };
    const auto& ids = searchParameterIds();
    for (int i = 0; i < numGenes && i < length; ++i)
        set (ids[(size_t)i], genome[i]);
    // These are not genes, so they are set for every genome: oscillator 1 and the filter stay on
    // whatever the search picks.
    set ("osc1On", 1.0f);
    set ("osc1FmSource", 0.5f); // of None, Osc 1, Osc 2, Osc 3: Osc 2
    set ("flt1On", 1.0f);
}

float matchForScore (float score)
{
    // Score 0 would give 1 and is capped at 0.99; a score of 0.25 gives e^-0.7, about 0.5.
    return (float)juce::jlimit (0.0, 0.99, std::exp (-2.8 * (double)score));
}

AnnealEngine::AnnealEngine() : juce::Thread ("Vesk Anneal") {}

AnnealEngine::~AnnealEngine()
{
    // The thread must have ended before members are destroyed, since run uses them.
    stop();
    const juce::ScopedLock hold (resultsLock);
    results.clear();
}

bool AnnealEngine::start (const Features& targetFeatures)
{
    if (!targetFeatures.valid || isThreadRunning())
        return false;
    // Frees the previous processor first, so two never exist side by side here. The running check
    // above ensures no search is still using it.
    processor.reset();
    processor = std::make_unique<VeskAudioProcessor>();
    processor->engine.prepare (kRenderRate, kBlock);
    if (onProcessorMade)
        onProcessorMade (*processor);
    target = targetFeatures;
    seed = searchSeed;
    progress = 0.0f;
    // Target, seed and flags are set before startThread, because run may read them at once.
    cancelled = false;
    finished = false;
    {
        const juce::ScopedLock hold (resultsLock);
        results.clear();
    }
    startThread();
    return true;
}

void AnnealEngine::stop()
{
    cancelled = true;
    signalThreadShouldExit();
    // -1 waits without a time limit. evaluate checks for a stop before each block, and the
    // processor is freed only once the thread has ended.
    stopThread (-1);
    processor.reset();
}

void AnnealEngine::releaseProcessorIfIdle()
{
    if (!isThreadRunning())
        processor.reset();
}

std::vector<Result> AnnealEngine::copyResults() const
{
    const juce::ScopedLock hold (resultsLock);
    return results;
}

void AnnealEngine::evaluate (Candidate& candidate)
{
    applyGenome (*processor, candidate.genome.data(), numGenes);
    auto& engine = processor->engine;
    engine.restartOfflineRender();

    std::vector<float> mono (kRenderLength, 0.0f);
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    int written = 0;
    for (int i = 0; i < kRenderLength; i += kBlock)
    {
        if (stopRequested())
        {
            // A render cut short gets the worst score and is not reported to onEvaluated.
            candidate.score = 1.0e9f;
            return;
        }
        midi.clear();
        if (i == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8)108), 0);
        // Sends the note-off in the block that contains it: sample 19200 falls in the block
        // starting at 18944, at offset 256.
        if (i <= kNoteOffAt && kNoteOffAt < i + kBlock)
            midi.addEvent (juce::MidiMessage::noteOff (1, 57, (juce::uint8)0), kNoteOffAt - i);
        engine.renderBlock (block, midi, 120.0, false);
        const float* left = block.getReadPointer (0);
        const float* right = block.getReadPointer (1);
        // 26400 is not a multiple of 512, so the 52nd block gives only its first 288 samples.
        for (int s = 0; s < kBlock && written < kRenderLength; ++s)
            mono[(size_t)written++] = (left[s] + right[s]) * 0.5f;
    }
    candidate.score = scoreOf (target, extractFeatures (mono.data(), kRenderLength, kRenderRate));
    if (onEvaluated)
        onEvaluated (candidate);
}

std::vector<Candidate> AnnealEngine::initialPopulation (std::uint64_t& state)
{
    std::vector<Candidate> population (populationSize);
    for (auto& candidate : population)
        for (auto& gene : candidate.genome)
            gene = unitOf (splitMix64 (state));

    // Three starting points replace random genomes after all the draws are made, so the other
    // genomes stay the same. The first has an open filter and high sustain; the other two have no
    // attack time and no sustain, the third with flt1Model at its top value.
    auto& a = population[0].genome;
    a.fill (0.3f);
    a[0] = 0.0f, a[1] = 0.8f, a[21] = 0.9f, a[28] = 0.35f, a[30] = 0.9f;
    auto& b = population[1].genome;
    b.fill (0.25f);
    b[21] = 0.45f, b[28] = 0.0f, b[29] = 0.3f, b[30] = 0.0f, b[31] = 0.25f;
    auto& c = population[2].genome;
    c.fill (0.3f);
    c[20] = 1.0f, c[28] = 0.0f, c[29] = 0.4f, c[30] = 0.0f;
    return population;
}

void AnnealEngine::run()
{
    std::uint64_t state = hashWords (seed, 10628769, 0);
    auto population = initialPopulation (state);
    // Copied before scoring, so it holds the starting genomes without their results.
    firstPopulation = population;

    for (auto& candidate : population)
    {
        if (stopRequested())
            return;
        evaluate (candidate);
    }

    // The best of three random picks; a later pick wins only with a strictly lower score.
    const auto tournament = [&population, &state]
    {
        // The mask gives indices 0 to 31, so the population needs at least 32 members, and any
        // beyond that would never be picked.
        const Candidate* best = &population[splitMix64 (state) & 31];
        for (int pick = 0; pick < 2; ++pick)
        {
            const Candidate* other = &population[splitMix64 (state) & 31];
            if (other->score < best->score)
                best = other;
        }
        return best;
    };

    for (int g = 0; g < generations; ++g)
    {
        sortByScore (population);
        // The best candidates are copied with their scores, so the loop below starts at eliteCount
        // and does not render them again.
        std::vector<Candidate> next (population.begin(), population.begin() + eliteCount);
        while ((int)next.size() < populationSize)
        {
            const Candidate* parentA = tournament();
            const Candidate* parentB = tournament();
            Candidate child;
            for (int gene = 0; gene < numGenes; ++gene)
            {
                // Each gene comes from either parent with equal chance.
                float value =
                    (splitMix64 (state) & 1) != 0 ? parentA->genome[(size_t)gene] : parentB->genome[(size_t)gene];
                if (unitOf (splitMix64 (state)) < 0.15f)
                {
                    const float u1 = unitOf (splitMix64 (state));
                    const float u2 = unitOf (splitMix64 (state));
                    // About 15% of genes are shifted, by less than 0.2 or so either way: u1 = 0.5
                    // and u2 = 0.75 add 0.05. Multiplying two draws favours small shifts.
                    value = juce::jlimit (0.0f, 1.0f, value + u1 * (2.0f * u2 - 1.0f) * 0.5f * 0.4f);
                }
                child.genome[(size_t)gene] = value;
            }
            next.push_back (child);
        }
        // The parents point into the old population, so it is replaced only when all children are
        // made.
        population = std::move (next);
        for (int i = eliteCount; i < populationSize; ++i)
        {
            if (stopRequested())
                return;
            evaluate (population[(size_t)i]);
        }
        progress = (float)(g + 1) / (float)generations;
    }

    sortByScore (population);
    {
        const juce::ScopedLock hold (resultsLock);
        results.clear();
        for (int i = 0; i < std::min (eliteCount, populationSize); ++i)
            results.push_back ({ population[(size_t)i].genome, population[(size_t)i].score,
                                 matchForScore (population[(size_t)i].score) });
    }
    progress = 1.0f;
    // Set after the results are stored, so the list is already filled when the search is marked
    // finished.
    finished = true;
}
} // namespace vesk::anneal
