#pragma once

#include <algorithm>

namespace talvane::dsp
{

/** Cuts n samples into consecutive chunks and hands each to process (offset, length): every chunk as long as
    longestFor (samples left) allows, and at least one sample. */
template <typename Longest, typename Process> void forEachChunk (int n, Longest&& longestFor, Process&& process)
{
    for (int done = 0; done < n;)
    {
        const int length = std::max (1, std::min (n - done, longestFor (n - done)));
        process (done, length);
        done += length;
    }
}

} // namespace talvane::dsp
