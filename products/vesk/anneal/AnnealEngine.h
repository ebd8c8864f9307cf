#pragma once

#include "products/vesk/anneal/AnnealFeatures.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class VeskAudioProcessor;

// The patch search: a genetic search over 33 sound parameters whose
// candidates are rendered through a private processor on the "Vesk Anneal"
// thread and scored against the target's features. The panel prepares,
// starts, observes and stops it on the message thread; the two share only
// the atomics and the result list under its lock.
namespace vesk::anneal
{
constexpr int numGenes = 33;
using Genome = std::array<float, numGenes>;

// The searched parameters in gene order.
const std::array<const char*, numGenes>& searchParameterIds();

// Writes the genes (normalised) and the three fixed settings (oscillator 1
// on, its FM from oscillator 2, filter 1 on); nothing else changes.
void applyGenome (VeskAudioProcessor& processor, const float* genome, int length);

// The displayed match of a score: exp(-2.8 × score) within 0..0.99.
float matchForScore (float score);

struct Candidate
{
    Genome genome{};
    float score = 1.0e9f;
};

struct Result
{
    Genome genome{};
    float score = 1.0e9f;
    float match = 0.0f;
};

class AnnealEngine : public juce::Thread
{
public:
    static constexpr int populationSize = 32;
    static constexpr int eliteCount = 4;
    static constexpr int defaultGenerations = 40;
    static constexpr std::uint64_t searchSeed = 20260811;

    AnnealEngine();
    ~AnnealEngine() override;

    // Message thread, thread not running: a new private processor prepared
    // at 48 kHz with 512-sample blocks, seed, progress, flags and results
    // reset, then the thread started. False (nothing started) when the
    // target is not valid or the thread still runs.
    bool start (const Features& targetFeatures);

    // Cancels, waits for the thread without a time limit, then destroys the
    // private processor.
    void stop();

    // Destroys the private processor once the thread has ended.
    void releaseProcessorIfIdle();
    bool hasProcessor() const noexcept { return processor != nullptr; }

    std::vector<Result> copyResults() const;

    // Scores one candidate on the private processor (worker thread).
    void evaluate (Candidate& candidate);

    Features target;
    std::uint64_t seed = 1;
    std::atomic<float> progress{ 0.0f };
    std::atomic<bool> cancelled{ false };
    std::atomic<bool> finished{ false };

    // For tests and benchmarks: fewer generations, a hook told of every
    // evaluation, and the first population as it was drawn.
    int generations = defaultGenerations;
    std::function<void (const Candidate&)> onEvaluated;
    // Called on the message thread with each new private processor, before the thread starts.
    std::function<void (VeskAudioProcessor&)> onProcessorMade;
    std::vector<Candidate> firstPopulation;

    // The search's starting population from its random stream (the three
    // hand-made starting points first).
    static std::vector<Candidate> initialPopulation (std::uint64_t& state);

private:
    void run() override;
    bool stopRequested() const { return cancelled.load() || threadShouldExit(); }

    std::unique_ptr<VeskAudioProcessor> processor;
    juce::CriticalSection resultsLock;
    std::vector<Result> results;
};
} // namespace vesk::anneal
