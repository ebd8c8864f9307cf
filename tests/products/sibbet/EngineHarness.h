#pragma once

#include "products/sibbet/dsp/SibbetEngine.h"

#include <vector>

namespace sibbet::test
{
// Drives the engine as the processor does: settings and the path latch once
// per block, then 48-sample chunks.
struct EngineHarness
{
    engine::SibbetEngine engine;
    engine::EngineParams params;
    bool live = false;
    int blockSize = 480;

    explicit EngineHarness (double rate = 48000.0, int channels = 2) { engine.prepare (rate, 4096, channels); }

    // Settings for a strong, deterministic reduction: an absolute ride far
    // below any ess.
    static engine::EngineParams reducing()
    {
        engine::EngineParams p;
        p.absoluteThreshold = true;
        p.absThresholdDb = -60.0f;
        return p;
    }

    // Processes the channels in place; `removed`, when given, receives the
    // removed part with the same shape.
    void run (std::vector<std::vector<float>>& io, std::vector<std::vector<float>>* removed = nullptr)
    {
        const int channels = (int)io.size();
        const int n = (int)io[0].size();
        if (removed != nullptr)
            removed->assign ((size_t)channels, std::vector<float> ((size_t)n, 0.0f));

        float* pointers[2] = { io[0].data(), io[channels > 1 ? 1 : 0].data() };
        float* removedPointers[2] = {};
        if (removed != nullptr)
        {
            removedPointers[0] = (*removed)[0].data();
            removedPointers[1] = (*removed)[(size_t)(channels > 1 ? 1 : 0)].data();
        }

        for (int start = 0; start < n; start += blockSize)
        {
            engine.setParameters (params);
            engine.beginBlock (live);
            const int end = std::min (n, start + blockSize);
            for (int offset = start; offset < end; offset += engine::SibbetEngine::chunkSize)
                engine.process (pointers, channels, offset, std::min (engine::SibbetEngine::chunkSize, end - offset),
                                removed != nullptr ? removedPointers : nullptr);
        }
    }
};
} // namespace sibbet::test
