#include "products/trennic/ui/SpectrumModel.h"

#include "shared/dsp/core/SimdClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace corla::ui
{
namespace
{
constexpr float tilts[] = { 0.0f, 3.0f, 4.5f, 6.0f };
constexpr float spans[] = { 60.0f, 90.0f, 120.0f };
constexpr float rises[] = { 0.3f, 0.5f, 0.8f };
constexpr float falls[] = { 0.07f, 0.16f, 0.34f };
} // namespace

SpectrumModel::SpectrumModel (double sampleRate) : scratch ((size_t)scratchFrames)
{
    setSampleRate (sampleRate);
    for (int i = 0; i < numPoints; ++i)
        frequencies[(size_t)i] = 10.0 * std::pow (2.0, i / 24.0);
    resolution = -1;
    setResolution (1);
}

void SpectrumModel::setSampleRate (double r) noexcept
{
    rate = r > 0.0 ? r : 48000.0;
}

void SpectrumModel::setRange (int index) noexcept
{
    range = juce::jlimit (0, 2, index);
}

void SpectrumModel::setTilt (int index) noexcept
{
    tilt = juce::jlimit (0, 3, index);
}

void SpectrumModel::setSpeed (int index) noexcept
{
    speed = juce::jlimit (0, 2, index);
}

float SpectrumModel::bottomDb() const noexcept
{
    return topDb() - spans[range];
}

bool SpectrumModel::setResolution (int index)
{
    const int r = juce::jlimit (0, 2, index);
    if (r == resolution)
        return false;
    resolution = r;
    const int order = 12 + r;
    size = 1 << order;
    fft = std::make_unique<SpectrumFft> (order);
    window.resize ((size_t)size);
    for (int i = 0; i < size; ++i)
        window[(size_t)i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float)i / (float)(size - 1));
    resetTap (post);
    resetTap (pre);
    alikeFrames = size; // both rings silent
    return true;
}

void SpectrumModel::resetTap (Tap& t)
{
    for (auto& channel : t.time)
        channel.assign ((size_t)size, 0.0f);
    t.oldest = 0;
    t.fresh = 0;
    t.raw.fill (bottomDb());
    t.smoothed.fill (bottomDb());
    t.peak.fill (bottomDb());
    t.marks.fill (false);
    t.hasData = false;
    t.idleTicks = 0;
}

namespace
{
// Frames into the two channels' rings, a run of them side by side.
TALVANE_SIMD_CLONES void splitFrames (const dsp::AnalyserFifo::Frame* frames, float* left, float* right,
                                      int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        left[i] = frames[i].left;
        right[i] = frames[i].right;
    }
}
} // namespace

bool SpectrumModel::pull (Tap& t, dsp::AnalyserFifo& fifo)
{
    const int k = fifo.pop (scratch.data(), std::min (fifo.available(), scratchFrames));
    if (k <= 0)
    {
        t.idleTicks = std::min (t.idleTicks + 1, 1000000);
        return false;
    }
    t.idleTicks = 0;
    t.hasData = true;
    // The fresh frames replace the oldest ones: the run to the ring's end,
    // then from its start.
    const int fresh = std::min (k, size);
    const auto* frames = scratch.data() + (k - fresh);
    auto *left = t.time[0].data(), *right = t.time[1].data();
    const int first = std::min (fresh, size - t.oldest);
    splitFrames (frames, left + t.oldest, right + t.oldest, first);
    splitFrames (frames + first, left, right, fresh - first);
    t.oldest = (t.oldest + fresh) % size;
    t.fresh = fresh;
    return true;
}

void SpectrumModel::matchFreshFrames()
{
    // Only the frames a pull wrote can have parted the rings; counting too
    // few alike only costs the shared analysis.
    if (post.oldest != pre.oldest || post.fresh != pre.fresh)
    {
        alikeFrames = 0;
        return;
    }
    const int fresh = post.fresh;
    const auto sameRun = [this] (int from, int count)
    {
        const auto bytes = (size_t)count * sizeof (float);
        return std::memcmp (post.time[0].data() + from, pre.time[0].data() + from, bytes) == 0 &&
               std::memcmp (post.time[1].data() + from, pre.time[1].data() + from, bytes) == 0;
    };
    const int start = (post.oldest - fresh + size) % size, first = std::min (fresh, size - start);
    if (sameRun (start, first) && sameRun (0, fresh - first))
    {
        alikeFrames = std::min (size, alikeFrames + fresh);
        return;
    }
    // The newest frames that still match, back to the first that does not.
    int alike = 0;
    for (int at = post.oldest; alike < fresh; ++alike)
    {
        at = at == 0 ? size - 1 : at - 1;
        if (std::memcmp (&post.time[0][(size_t)at], &pre.time[0][(size_t)at], sizeof (float)) != 0 ||
            std::memcmp (&post.time[1][(size_t)at], &pre.time[1][(size_t)at], sizeof (float)) != 0)
            break;
    }
    alikeFrames = alike;
}

void SpectrumModel::setTapsShown (bool postShown, bool preShown) noexcept
{
    shown[0] = postShown;
    shown[1] = preShown;
}

void SpectrumModel::mapBins()
{
    mappedSize = size;
    mappedRate = rate;
    mappedTilt = tilt;
    pointFirstBin.fill (0);
    pointEndBin.fill (0);
    binGain.assign ((size_t)size / 2, 0.0f);
    levels.assign ((size_t)size / 2, 0.0f);
    const float tiltDb = tilts[tilt];
    for (int j = 1; j < size / 2; ++j)
    {
        const double fj = j * rate / size;
        if (fj < 10.0 || fj > 30000.0 || fj >= rate * 0.5)
            continue;
        // The points rise with the bins: each point's bins are one run.
        const int p = juce::jlimit (0, numPoints - 1, (int)std::lround (24.0 * std::log2 (fj / 10.0)));
        if (pointEndBin[(size_t)p] == 0)
            pointFirstBin[(size_t)p] = j;
        pointEndBin[(size_t)p] = j + 1;
        const float tiltAt = tiltDb * (float)std::log2 (fj / 1000.0);
        binGain[(size_t)j] = (float)std::pow (10.0, tiltAt / 10.0);
    }
}

namespace
{
// Each bin's tilted power: a bin's magnitude is max (|Z + Zc|, |Z - Zc|) / size, Zc being conj Z[N - j]; below
// -140 dB it counts as -140 dB. Apart from the points' maxima, so that it runs several bins at a time.
TALVANE_SIMD_CLONES void binLevels (const float* re, const float* im, int size, int from, int to, const float* gain,
                                    float scale, float* levels) noexcept
{
    for (int j = from; j < to; ++j)
    {
        const float zr = re[j], zi = im[j], cr = re[size - j], ci = -im[size - j];
        const float ar = zr + cr, ai = zi + ci, br = zr - cr, bi = zi - ci;
        const float squared = std::max (ar * ar + ai * ai, br * br + bi * bi);
        levels[j] = std::max (squared * scale, 1.0e-14f) * gain[j];
    }
}

using V8 = float __attribute__ ((vector_size (32)));

// The largest of a run of positive levels, eight lanes at a time (a maximum
// is the same in any order).
TALVANE_SIMD_CLONES float loudestOf (const float* levels, int from, int to) noexcept
{
    float loudest = 0.0f;
    int j = from;
    if (to - from >= 16)
    {
        V8 lanes{};
        for (; j + 8 <= to; j += 8)
        {
            V8 v;
            std::memcpy (&v, levels + j, sizeof v);
            lanes = lanes > v ? lanes : v;
        }
        for (int l = 0; l < 8; ++l)
            loudest = std::max (loudest, lanes[l]);
    }
    for (; j < to; ++j)
        loudest = std::max (loudest, levels[j]);
    return loudest;
}
} // namespace

void SpectrumModel::analyse (Tap& t)
{
    if (mappedSize != size || mappedRate != rate || mappedTilt != tilt)
        mapBins();
    // Oldest first, the window taken as the transform reads the rings.
    fft->performWindowed (window.data(), t.time[0].data(), t.time[1].data(), t.oldest);
    const float *re = fft->real(), *im = fft->imag();

    // Two real signals in one complex transform: each channel's spectrum from Z[j] and conj Z[N - j]. A point
    // takes its loudest bin, so the powers are compared and only each point's is turned into decibels.
    const float scale = 1.0f / ((float)size * (float)size);
    int from = size / 2, to = 0;
    for (int p = 0; p < numPoints; ++p)
        if (pointEndBin[(size_t)p] > pointFirstBin[(size_t)p])
        {
            from = std::min (from, pointFirstBin[(size_t)p]);
            to = std::max (to, pointEndBin[(size_t)p]);
        }
    binLevels (re, im, size, from, to, binGain.data(), scale, levels.data());
    const float floor = bottomDb();
    for (int p = 0; p < numPoints; ++p)
    {
        const int first = pointFirstBin[(size_t)p], end = pointEndBin[(size_t)p];
        t.marks[(size_t)p] = end > first;
        t.raw[(size_t)p] = end > first ? 10.0f * std::log10 (loudestOf (levels.data(), first, end)) : floor;
    }
}

bool SpectrumModel::tapsAlike() const noexcept
{
    return post.hasData && pre.hasData && post.oldest == pre.oldest && alikeFrames >= size;
}

bool SpectrumModel::buildDisplayPoints (Tap& t, bool idle)
{
    // analyse left each marked point's loudest level in raw.
    const float floor = bottomDb();
    if (idle || !t.hasData)
    {
        t.raw.fill (floor);
        t.marks.fill (false);
    }
    else
    {
        int last = -1;
        for (int p = 0; p < numPoints; ++p)
        {
            if (!t.marks[(size_t)p])
                continue;
            t.raw[(size_t)p] = std::max (t.raw[(size_t)p], floor);
            for (int q = last + 1; last >= 0 && q < p; ++q)
                t.raw[(size_t)q] = t.raw[(size_t)last] +
                                   (t.raw[(size_t)p] - t.raw[(size_t)last]) * (float)(q - last) / (float)(p - last);
            last = p;
        }
        for (int q = last + 1; q < numPoints; ++q)
            t.raw[(size_t)q] = floor;
        int first = 0;
        while (first < numPoints && !t.marks[(size_t)first])
            t.raw[(size_t)first++] = floor;
    }

    bool changed = false;
    for (int p = 0; p < numPoints; ++p)
    {
        const float raw = t.raw[(size_t)p];
        auto& s = t.smoothed[(size_t)p];
        const float before = s, peakBefore = t.peak[(size_t)p];
        s += (raw - s) * (raw > s ? rises[speed] : falls[speed]);
        if (std::abs (raw - s) <= 0.01f)
            s = raw;
        t.peak[(size_t)p] = std::max (s, peakBefore - 0.3f);
        changed = changed || std::abs (s - before) > 0.01f || std::abs (t.peak[(size_t)p] - peakBefore) > 0.01f;
    }
    return changed;
}

bool SpectrumModel::tick (dsp::AnalyserFifo& postFifo, dsp::AnalyserFifo& preFifo, bool frozen)
{
    post.fresh = pre.fresh = 0;
    const bool postArrived = pull (post, postFifo);
    const bool preArrived = pull (pre, preFifo);
    matchFreshFrames();
    if (frozen)
        return false;
    if (post.hasData)
        analyse (post);
    if (tapsAlike())
    {
        pre.raw = post.raw;
        pre.marks = post.marks;
    }
    else if (pre.hasData)
        analyse (pre);
    bool changed = false;
    for (int k = 0; k < 2; ++k)
    {
        auto& t = k == 0 ? post : pre;
        const bool arrived = k == 0 ? postArrived : preArrived;
        const bool moved = buildDisplayPoints (t, !arrived && t.idleTicks > 24);
        changed = (moved && shown[k]) || changed;
    }
    return changed;
}
} // namespace corla::ui
