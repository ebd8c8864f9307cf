/*
 * Wraps a processor's scope fifo, its published levels and its sample rate in callbacks that the
 * view calls whenever it wants a fresh value.
 */
#include "products/cavorn/CavornReverbAudioProcessor.h"
#include "products/cavorn/ui/LightField.h"

namespace cavorn::ui
{

// The only place that knows where the processor publishes what the view reads.
LightField::LightField (CavornReverbAudioProcessor& processor) : LightField (processor.apvts, tapFor (processor)) {}

LightField::EngineTap LightField::tapFor (CavornReverbAudioProcessor& processor)
{
    // The callbacks keep this raw pointer, so the processor must outlive the tap. Each relaxed
    // load stands alone and orders no other data.
    auto* p = &processor;
    EngineTap t;
    t.scopeAvailable = [p] { return p->engine.wetFifo.available(); };
    t.popScope = [p] (float* dest, int maxCount) { return p->engine.wetFifo.pop (dest, maxCount); };
    t.duckReductionDb = [p] { return p->engine.duckReductionDb.load (std::memory_order_relaxed); };
    t.freezeLevel = [p] { return p->engine.freezeAmount.load (std::memory_order_relaxed); };
    t.preparedSampleRate = [p] { return p->currentSampleRate.load (std::memory_order_relaxed); };
    return t;
}
} // namespace cavorn::ui
