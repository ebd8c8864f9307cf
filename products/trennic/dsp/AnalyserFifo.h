#pragma once

#include "shared/dsp/core/SpscFifo.h"

#include <algorithm>

namespace corla::dsp
{
// Two-channel frames from the audio thread to the spectrum analyser. A full
// FIFO drops what does not fit; neither side waits.
class AnalyserFifo
{
public:
    struct Frame
    {
        float left = 0.0f, right = 0.0f;
    };

    // Slots in the ring; one stays free, so 32767 frames wait at most.
    static constexpr int capacity = 32768;

    AnalyserFifo() { fifo.prepare (capacity); }

    // Audio thread: the first n samples of channel 0 and of channel 1 (or 0
    // again for a mono block).
    void push (const float* const* channels, int numChannels, int n) noexcept
    {
        if (numChannels < 1 || n < 1)
            return;
        const float* l = channels[0];
        const float* r = channels[std::min (1, numChannels - 1)];

        Frame frames[kStaging];
        for (int done = 0; done < n;)
        {
            const int count = std::min (kStaging, n - done);
            for (int i = 0; i < count; ++i)
                frames[i] = { l[done + i], r[done + i] };
            if (fifo.push (frames, count) < count)
                return;
            done += count;
        }
    }

    // Reader thread: up to maxFrames frames, oldest first; how many.
    int pop (Frame* destination, int maxFrames) noexcept { return fifo.pop (destination, maxFrames); }

    int available() const noexcept { return fifo.available(); }

private:
    static constexpr int kStaging = 256;
    talvane::dsp::SpscFifo<Frame> fifo;
};
} // namespace corla::dsp
