/*
 * Turns the wet signal into a picture. pollScope slides new samples into a window, transforms it
 * into one level per column and blurs the result into smoothedLevels, which feeds both the light
 * and the silhouette. scrollLight moves lightImage up a row and colours a new bottom row from
 * lightPalette, so rebuildPalette has to have run before it. firstLitRow marks where light begins
 * and lets fading, repaint bounds and painting pass over the clear rows above. paintLight
 * stretches the small image over the plot, either itself or through the renderer, and
 * paintSilhouette draws the curve.
 */
#include "products/cavorn/ui/LightField.h"

#include "products/cavorn/ui/PlateRows.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace cavorn::ui
{

// The wet tail as light: the scope analysis, the per-column light palette,
// the scrolling light image and the spectrum silhouette.

float LightField::columnFrequency (int i) noexcept
{
    // Geometric spacing from 30 Hz to 18 kHz: equal distances across are equal frequency ratios,
    // and the point halfway lies near 735 Hz.
    return 30.0f * std::pow (600.0f, (float)i / (float)(numColumns - 1));
}

void LightField::computeBins (double rate, int* low, int* high) noexcept
{
    for (int i = 0; i < numColumns; ++i)
    {
        const double f = columnFrequency (i);
        // Neighbouring columns meet at the geometric mean of their frequencies, so their ranges
        // join without a gap; the outer two end at 30 Hz and 18 kHz.
        const double lower = i == 0 ? 30.0 : std::sqrt ((double)columnFrequency (i - 1) * f);
        const double upper = i == numColumns - 1 ? 18000.0 : std::sqrt (f * (double)columnFrequency (i + 1));
        // Bin 0, the DC bin, is left out, and high is held at or above low, so each column has at
        // least one bin. At 48 kHz with 2048 points, 30 Hz falls on 1.28 and takes bin 1, and 18
        // kHz takes bin 768. Low columns can share a bin.
        low[i] = juce::jlimit (1, fftSize / 2 - 1, (int)(lower * fftSize / rate));
        high[i] = juce::jlimit (low[i], fftSize / 2 - 1, (int)(upper * fftSize / rate));
    }
}

void LightField::pollScope()
{
    // Drain the ring; the window keeps the newest 2048 samples.
    int total = 0;

    if (tap.popScope && tap.scopeAvailable)
    {
        // Read once, so samples that arrive during the drain wait for the next call and can't keep
        // the loop going.
        int available = tap.scopeAvailable();

        while (available > 0)
        {
            const int n = tap.popScope (scopeChunk.data(), juce::jmin (available, fftSize));
            if (n < 1)
                break;

            if (n < fftSize)
            {
                // The oldest n samples drop out. With 512 new ones, samples 512 to 2047 move to
                // the front and the new ones fill 1536 to 2047. The ranges overlap, hence memmove.
                std::memmove (scopeWindow.data(), scopeWindow.data() + n, sizeof (float) * (size_t)(fftSize - n));
                std::memcpy (scopeWindow.data() + (fftSize - n), scopeChunk.data(), sizeof (float) * (size_t)n);
            }
            else
            {
                std::memcpy (scopeWindow.data(), scopeChunk.data(), sizeof (float) * (size_t)fftSize);
            }

            total += n;
            available -= n;
        }
    }

    // Bin tables for the prepared rate.
    double rate = tap.preparedSampleRate ? tap.preparedSampleRate() : analysisRate;
    // Written as a negation so that NaN fails too; the last usable rate then stays in force.
    if (!(std::isfinite (rate) && rate > 0.0))
        rate = analysisRate;

    // A last bin of 1 or less is taken to mean that the tables have not been filled yet.
    if (std::abs (rate - analysisRate) > 1.0 || binHigh[numColumns - 1] <= 1)
    {
        analysisRate = rate;
        computeBins (rate, binLow.data(), binHigh.data());
    }

    if (total < 1)
    {
        // Nothing new: every level falls 6 %.
        for (auto& level : levels)
            level -= 0.06f * level;
    }
    else
    {
        // One transform of the newest window.
        for (int n = 0; n < fftSize; ++n)
        {
            // A NaN let through would reach every bin and then stay in levels, because each new
            // level is computed from the old one.
            const float v = scopeWindow[(size_t)n];
            fftBuffer[(size_t)n] = (std::isfinite (v) ? v : 0.0f) * hannWindow[(size_t)n];
        }
        fft->forward (fftBuffer.data());

        // The transform's magnitude grows with its length; for 2048 points this takes off about
        // 66.2 dB.
        const float windowGainDb = 20.0f * std::log10 ((float)fftSize);

        for (int i = 0; i < numColumns; ++i)
        {
            double power = 0.0;
            for (int b = binLow[(size_t)i]; b <= binHigh[(size_t)i]; ++b)
            {
                const double re = fftBuffer[(size_t)(2 * b)];
                const double im = fftBuffer[(size_t)(2 * b + 1)];
                power += re * re + im * im;
            }

            // Columns that span several bins use the mean power, so the wide high columns don't
            // look brighter merely for holding more bins.
            const int count = binHigh[(size_t)i] - binLow[(size_t)i] + 1;
            if (count >= 2)
                power /= count;
            // Keeps silence away from the logarithm of zero; the floor is -120 dB before the
            // offsets.
            power = juce::jmax (power, 1e-12);

            const float db = 10.0f * (float)std::log10 (power) - windowGainDb + 42.0f + columnTilt[(size_t)i];
            // Maps -64 dB to 0 and -6 dB to 1. A power of 1 with no tilt gives -24.2 dB, so t is
            // about 0.69.
            const float t = juce::jlimit (0.0f, 1.0f, (db + 64.0f) / 58.0f);
            auto& level = levels[(size_t)i];
            // Rises fast and falls slowly: from 0 towards 1 the first update gives 0.55, and from
            // 1 towards 0 it gives 0.88.
            level += (t > level ? 0.55f : 0.12f) * (t - level);
        }
    }

    // Spatial blur.
    for (int i = 0; i < numColumns; ++i)
        smoothedLevels[(size_t)i] = 0.25f * levels[(size_t)juce::jmax (i - 1, 0)] + 0.5f * levels[(size_t)i] +
                                    0.25f * levels[(size_t)juce::jmin (i + 1, numColumns - 1)];
}

//==============================================================================
juce::Colour LightField::mixColours (juce::Colour a, juce::Colour b, float t)
{
    // Mixes in hue, saturation and brightness, not in RGB, so the way between two strong hues
    // stays colourful. Alpha is mixed as well, which callers must allow for. t is expected within
    // 0 to 1.
    float ha = a.getHue(), hb = b.getHue();
    const float sa = a.getSaturation(), sb = b.getSaturation();

    // A grey has no hue of its own; it takes the other colour's.
    if (sa < 0.001f)
        ha = hb;
    else if (sb < 0.001f)
        hb = ha;

    // Takes the short way round the hue circle. From 0.95 to 0.05 the difference of -0.9 wraps to
    // 0.1, so the mix passes through red at 0 and not through the hues between.
    float dh = hb - ha;
    dh -= std::floor (dh + 0.5f); // wrapped into -0.5 .. 0.5
    float h = ha + dh * t;
    h -= std::floor (h);

    const float s = sa + (sb - sa) * t;
    const float v = a.getBrightness() + (b.getBrightness() - a.getBrightness()) * t;
    const float alpha = (float)a.getAlpha() + ((float)b.getAlpha() - (float)a.getAlpha()) * t;

    return juce::Colour (h, s, v, (juce::uint8)juce::jlimit (0, 255, (int)std::lround (alpha)));
}

// Scales each channel's distance from white by k and leaves alpha alone: with k = 0.5 a channel of
// 55 becomes 155, while k = 1 changes nothing.
juce::Colour LightField::lighten (juce::Colour c, float k)
{
    auto channel = [k] (juce::uint8 v)
    { return (juce::uint8)juce::jlimit (0, 255, (int)(255.0f - (255.0f - (float)v) * k)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

void LightField::rebuildPalette()
{
    const auto primary = palette.primary, secondary = palette.secondary, tertiary = palette.tertiary;
    // Without the cavorn look the columns share one palette, so one is computed and copied to the
    // others below.
    const int columnsToCompute = cavornLook ? numColumns : 1;

    for (int a = 0; a < columnsToCompute; ++a)
    {
        float t = 0.0f, dip = 0.0f;
        juce::Colour base = primary, glow = secondary;

        if (cavornLook)
        {
            // The blend stays at 0 up to column 29 and reaches 1 from column 78, so the crossover
            // from primary to tertiary is confined to the middle.
            t = juce::jlimit (0.0f, 1.0f, (std::pow ((float)a / 111.0f, 0.8f) - 0.35f) / 0.4f);
            base = mixColours (primary, tertiary, t);
            glow = mixColours (secondary, lighten (tertiary, 0.7692308f), t);
            // Zero at both ends of the crossover and 0.42 in its middle, this tones down the
            // saturation where the two colours mix.
            dip = 0.42f * std::sin (juce::MathConstants<float>::pi * t);
        }

        const float g = base.getSaturation();
        const float hue = base.getHue();
        // The dip can't take saturation below 0.6. For g = 0.8, a floor of 0.85 and the full dip,
        // 0.85 * 0.58 is 0.49 and is raised to 0.6.
        const auto sat = [g, dip] (float floor) { return juce::jmax (juce::jmax (g, floor) * (1.0f - dip), 0.6f); };

        // Alpha climbs with the level from 0 to 242, so the entry for silence is fully transparent
        // and leaves a clear pixel.
        std::array<juce::Colour, 4> stops{
            juce::Colour (hue, sat (0.6f), 0.1f, (juce::uint8)0),
            juce::Colour (hue, sat (0.85f), juce::jmin (base.getBrightness() * 0.82f, 1.0f), (juce::uint8)76),
            juce::Colour (hue, sat (0.95f), base.getBrightness(), (juce::uint8)191),
            lighten (glow, 0.71428573f).withAlpha ((juce::uint8)242),
        };

        if (cavornLook)
        {
            const auto amber = mixColours (juce::Colour (0xffffb06b), tertiary, t);
            const auto warm = amber.withSaturation (juce::jmin (amber.getSaturation() * (1.0f - 0.55f * dip), 1.0f));
            // Mixing also blends the alphas, and warm brings its own, so the stop's alpha is set
            // back to 191 here and to 242 below.
            stops[2] = mixColours (stops[2], warm.withSaturation (0.88f), juce::jlimit (0.0f, 1.0f, 0.12f + 0.28f * t))
                           .withAlpha ((juce::uint8)191);
            stops[3] = lighten (mixColours (glow, warm, juce::jlimit (0.0f, 1.0f, 0.1f + 0.55f * t)), 0.70422536f)
                           .withAlpha ((juce::uint8)242);
        }

        constexpr float positions[4] = { 0.0f, 0.35f, 0.7f, 1.0f };

        for (int i = 0; i < paletteSize; ++i)
        {
            const float u = (float)i / 255.0f;
            // Finds the segment and the place within it. Entry 128 has u = 0.502, lies in segment
            // 1 and mixes its two stops at about 0.43.
            const int seg = u <= 0.35f ? 0 : u <= 0.7f ? 1 : 2;
            const float local = juce::jlimit (
                0.0f, 1.0f, (u - positions[seg]) / juce::jmax (positions[seg + 1] - positions[seg], 0.0001f));
            lightPalette[(size_t)(a * paletteSize + i)] =
                mixColours (stops[(size_t)seg], stops[(size_t)seg + 1], local);
        }
    }

    // With the table filled for every column, scrollLight can index it the same way in both looks.
    for (int a = columnsToCompute; a < numColumns; ++a)
        std::copy_n (lightPalette.begin(), paletteSize, lightPalette.begin() + a * paletteSize);

    // Records the colours and the look that the table now stands for.
    paletteKey.colours = palette;
    paletteKey.cavornLook = cavornLook;
    paletteKey.built = true;
}

//==============================================================================
namespace
{
// Each byte of `from` faded into `to` as (uint8) (v * 0.945f), which for every
// byte equals (v * 61933) >> 16; true if any faded byte is not zero.
bool fadeRow (const juce::uint8* __restrict from, juce::uint8* __restrict to, int count) noexcept
{
    // 61933 / 65536 is about 0.945. A byte of 255 becomes 240 and 1 becomes 0; rounding down
    // lowers every nonzero byte, so old light dies out completely.
    constexpr unsigned factor = 61933;
    int i = 0;
    unsigned any = 0;
#if defined(__SSE2__)
    // The factor doesn't fit a signed short, but the cast keeps its bits and the unsigned high
    // multiply below reads them as 61933 again.
    const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16 ((short)factor);
    __m128i anyLanes = zero;
    for (; i + 16 <= count; i += 16)
    {
        const __m128i v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + i));
        const __m128i lo = _mm_mulhi_epu16 (_mm_unpacklo_epi8 (v, zero), k);
        const __m128i hi = _mm_mulhi_epu16 (_mm_unpackhi_epi8 (v, zero), k);
        // Faded values are at most 240, so the saturating pack clips nothing.
        const __m128i faded = _mm_packus_epi16 (lo, hi);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (to + i), faded);
        anyLanes = _mm_or_si128 (anyLanes, faded);
    }
    // A mask of 0xffff means that all sixteen lanes stayed zero through every block.
    any = (unsigned)(_mm_movemask_epi8 (_mm_cmpeq_epi8 (anyLanes, zero)) != 0xffff);
#endif
    // Handles the last bytes that don't fill a block of sixteen, or the whole row without SSE2.
    for (; i < count; ++i)
    {
        to[i] = (juce::uint8) ((from[i] * factor) >> 16);
        any |= to[i];
    }
    return any != 0;
}
} // namespace

bool LightField::scrollLight()
{
    // A frozen tail keeps its picture.
    if (freezeAmount > 0.9f)
        return false;

    // Noted before the fade, which may clear the last lit row; that change still has to be shown.
    const bool wasLit = firstLitRow < lightRows;
    rowAccumulator += 1.0f;

    while (rowAccumulator >= 1.0f)
    {
        rowAccumulator -= 1.0f;

        juce::Image::BitmapData data (lightImage, juce::Image::BitmapData::readWrite);

        // Up one row and faded in one pass: premultiplied, so every channel
        // scales with the alpha. The first row left with any light is noted
        // on the way. Rows above the first lit one are clear and stay so.
        jassert (data.pixelStride == 4);
        // Starts one row above the first lit one, where its light moves to; with no light the loop
        // is empty. Rows must run from top to bottom, since each reads the row below before that
        // row is overwritten.
        const int firstFaded = juce::jmax (0, firstLitRow - 1);
        firstLitRow = lightRows;
        for (int row = firstFaded; row < lightRows - 1; ++row)
            if (fadeRow (data.getLinePointer (row + 1), data.getLinePointer (row), 4 * numColumns) &&
                firstLitRow == lightRows)
                firstLitRow = row;

        // Each column's palette entry first, in a loop of its own: the
        // palette lies far apart and has left the cache since the last
        // frame, and these reads wait for memory together rather than one
        // after another between the other columns' work.
        std::array<juce::Colour, numColumns> entries;
        for (int col = 0; col < numColumns; ++col)
        {
            const float v = juce::jlimit (0.0f, 1.0f, smoothedLevels[(size_t)col]);
            // Rounds the level to one of 256 entries, so 0.5 picks entry 128 of the column's own
            // palette.
            entries[(size_t)col] = lightPalette[(size_t)(col * paletteSize + (int)(v * 255.0f + 0.5f))];
        }

        auto* bottom = data.getLinePointer (lightRows - 1);
        juce::uint32 any = 0;
        for (int col = 0; col < numColumns; ++col)
        {
            const float v = juce::jlimit (0.0f, 1.0f, smoothedLevels[(size_t)col]);
            const auto p = entries[(size_t)col];
            const float a = std::pow (v, 1.1f);

            int alpha = p.getAlpha();
            // Lifts the palette's alpha where the level's own curve is higher. At a level of 0.35
            // the palette gives 76, but 0.35 to the power 1.1 is 0.315, so alpha becomes 80.
            if (a > (float)alpha / 255.0f)
                alpha = (int)std::lround (juce::jmin (a, 0.95f) * 255.0f);

            // The image stores premultiplied pixels, so no channel may exceed alpha: 200 at an
            // alpha of 128 is stored as 100. Full alpha has its own case because the division by
            // 256 would turn 255 into 254.
            const auto premultiply = [alpha] (juce::uint8 ch) -> juce::uint8
            {
                if (alpha == 0)
                    return 0;
                if (alpha == 255)
                    return ch;
                return (juce::uint8) (((int)ch * alpha + 127) / 256);
            };

            auto* px = reinterpret_cast<juce::PixelARGB*> (bottom + col * data.pixelStride);
            px->setARGB ((juce::uint8)alpha, premultiply (p.getRed()), premultiply (p.getGreen()),
                         premultiply (p.getBlue()));
            any |= px->getNativeARGB();
        }
        // The bottom row counts as the first lit one only if the fade found no light above it.
        if (any != 0 && firstLitRow == lightRows)
            firstLitRow = lightRows - 1;
    }

    // An empty light scrolled stays as it was.
    const bool changed = wasLit || firstLitRow < lightRows;
    // wasLit keeps the version moving on the call that clears the last light, so the emptied
    // picture counts as a change too.
    if (changed)
        ++lightVersion;
    return changed;
}

bool LightField::silhouetteMoved()
{
    // Heights as paintSilhouette draws them. Changes under 1/256 px are below
    // what the rasteriser resolves, so they need no repaint.
    const float A = 0.27f * plotArea.getHeight();
    std::array<float, numColumns> heights;
    bool moved = false;
    for (int i = 0; i < numColumns; ++i)
    {
        heights[(size_t)i] = std::pow (smoothedLevels[(size_t)i], 1.35f) * A;
        moved = moved || std::abs (heights[(size_t)i] - shownSilhouette[(size_t)i]) > 1.0f / 256.0f;
    }
    // The kept heights change only when a move is reported. Slow drift is therefore measured
    // against the last reported shape and adds up until it passes the threshold.
    if (moved)
        shownSilhouette = heights;
    return moved;
}

// Gives the topmost row that moving parts can touch. With the plot's bottom at 300 and a highest
// point of 50, the silhouette gives floor (246.5) - 2 = 244. Light that is absent or switched off
// contributes getHeight(), which lies too low to win.
int LightField::movingTop() const noexcept
{
    // The silhouette's widest stroke reaches 2.5 px above its highest point,
    // and its antialiasing a pixel further.
    float highest = 0.0f;
    for (auto height : shownSilhouette)
        highest = juce::jmax (highest, height);
    const int silhouetteTop = (int)std::floor (plotArea.getBottom() - 1.0f - highest - 2.5f) - 2;
    const bool lit = !reducedEffects && firstLitRow < lightRows;
    return juce::jmin (silhouetteTop, lit ? litTop() : getHeight());
}

//==============================================================================
namespace
{
// A source position in 1/256 pixel for an output pixel's centre, and its
// first pixel and weight with the image's edges held.
void lightSample (int out, int outSize, int sourceSize, int& first, int& weight) noexcept
{
    // Pixel centres are matched, hence the two halves. Stretching 112 pixels to 448, output 4
    // gives 160, so pixel 0 with weight 160 towards pixel 1. Output 0 gives -96, which the test
    // below holds at pixel 0.
    const int at = (int)std::floor ((((float)out + 0.5f) * (float)sourceSize / (float)outSize - 0.5f) * 256.0f);
    first = at >> 8;
    weight = at & 255;
    if (first < 0)
        first = weight = 0;
    else if (first >= sourceSize - 1)
    {
        first = sourceSize - 1;
        weight = 0;
    }
}
static_assert (juce::PixelARGB::indexA == 3 && juce::PixelARGB::indexB == 0,
               "the light's rows are read as little-endian native pixels");
} // namespace

void LightField::prepareStretch (int W)
{
    // The tables depend on the width alone, because the source is numColumns wide; height is
    // handled row by row in stretchedLightRow.
    if ((int)columnSource.size() == W)
        return;
    columnSource.resize ((size_t)W);
    columnWeight.resize ((size_t)W);
    for (int i = 0; i < W; ++i)
    {
        int first = 0, weight = 0;
        lightSample (i, W, numColumns, first, weight);
        columnSource[(size_t)i] = first;
        columnWeight[(size_t)i] = (juce::uint16)weight;
    }
    plotrows::planStretch (numColumns, columnSource.data(), W, stretchPlan);
    for (auto& row : stretchedRows)
        row.assign ((size_t)W * 4, 0);
    // The buffers have just been cleared, so neither may pass for a stretched source row.
    stretchedRowOf[0] = stretchedRowOf[1] = -1;
}

// One source row across, each channel times 256 (at most 65280).
const juce::uint16* LightField::stretchedSourceRow (const juce::Image::BitmapData& source, int sourceRow, int avoid)
{
    // Two buffers act as a small cache. Neighbouring output rows often need the same source rows,
    // and those are then reused without another stretch.
    for (int k = 0; k < 2; ++k)
        if (stretchedRowOf[k] == sourceRow)
            return stretchedRows[k].data();
    // avoid names the other row of the pair, which must not be overwritten. Going from rows 5 and
    // 6 to 6 and 7, row 6 is found and row 7 replaces row 5.
    const int k = stretchedRowOf[0] == avoid ? 1 : 0;
    juce::uint16* out = stretchedRows[k].data();
    jassert (source.pixelStride == 4);
    plotrows::stretchRow (reinterpret_cast<const juce::uint32*> (source.getLinePointer (sourceRow)), numColumns,
                          columnSource.data(), columnWeight.data(), out, (int)columnSource.size(), stretchPlan);
    stretchedRowOf[k] = sourceRow;
    return out;
}

// The two pointers refer to the shared buffers and hold only until another row is asked for.
// weight is the lower row's share of 256.
LightField::StretchedRow LightField::stretchedLightRow (const juce::Image::BitmapData& source, int y, int H)
{
    int first = 0, weight = 0;
    lightSample (y, H, lightRows, first, weight);
    // At the last source row both pointers lead to the same data, so the blend returns that row
    // unchanged.
    const int next = juce::jmin (first + 1, lightRows - 1);
    const auto* upper = stretchedSourceRow (source, first, next);
    const auto* lower = stretchedSourceRow (source, next, first);
    return { upper, lower, (unsigned)weight };
}

// Fills just the rows asked for; others keep what an earlier call left there, so the caller must
// draw no further than its range.
const juce::Image& LightField::stretchLight (juce::Point<int> size, juce::Range<int> rows)
{
    const int W = size.x, H = size.y;
    if (stretchedLight.getWidth() != W || stretchedLight.getHeight() != H)
        stretchedLight = juce::Image (juce::Image::ARGB, W, H, true, juce::SoftwareImageType());
    prepareStretch (W);
    stretchedRowOf[0] = stretchedRowOf[1] = -1; // the light may have changed since

    const juce::Image::BitmapData source (lightImage, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dest (stretchedLight, juce::Image::BitmapData::writeOnly);
    for (int y = juce::jmax (0, rows.getStart()); y < juce::jmin (H, rows.getEnd()); ++y)
    {
        const auto row = stretchedLightRow (source, y, H);
        // The weights add up to 256 and a row value is at most 65280, so the sum fits in 32 bits
        // and full brightness comes out as 255.
        const unsigned wb = row.weight, wa = 256 - wb;
        juce::uint8* out = dest.getLinePointer (y);
        // The same sum and rounding as the renderer's four-pixel average.
        for (int k = 0; k < 4 * W; ++k)
            out[k] = (juce::uint8) ((row.upper[k] * wa + row.lower[k] * wb + 32768u) >> 16);
    }
    return stretchedLight;
}

// With plotDrawn set, the light over the plot is skipped, and what remains to draw is the strip at
// the side.
void LightField::paintLight (juce::Graphics& g, float c, bool plotDrawn)
{
    // Only what lies below the first lit row is drawn.
    if (firstLitRow >= lightRows)
        return;

    const float x = plotArea.getX(), y = plotArea.getY(), w = plotArea.getWidth(), h = plotArea.getHeight();

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (getLocalBounds().withTop (litTop()));
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);

    g.setOpacity (juce::jmin (0.85f * c, 1.0f));
    // On whole pixels the light is stretched here, one row at a time, and
    // copied; elsewhere the renderer stretches it. A composed plate holds it already.
    const float r = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.01f);
    const auto physical = plotArea * r;
    const auto whole = physical.getSmallestIntegerContainer();
    // Position and size must match whole physical pixels to within a thousandth. At a scale of
    // 1.5, a plot starting at 10 begins on pixel 15 and can qualify; one starting at 11 begins at
    // 16.5 and can't.
    const bool wholePixels = !whole.isEmpty() &&
                             whole.toFloat().getPosition().getDistanceFrom (physical.getPosition()) < 1.0e-3f &&
                             std::abs ((float)whole.getWidth() - physical.getWidth()) < 1.0e-3f &&
                             std::abs ((float)whole.getHeight() - physical.getHeight()) < 1.0e-3f;
    if (!plotDrawn && wholePixels)
    {
        const auto clip = g.getClipBounds();
        // The clip is turned into physical rows counted from the plot's top, with one spare row at
        // each end for rounding.
        stretchLight ({ whole.getWidth(), whole.getHeight() },
                      { (int)std::floor (((float)clip.getY() - y) * r) - 1,
                        (int)std::ceil (((float)clip.getBottom() - y) * r) + 1 });
        // Scaling by 1 / r cancels the display scale, so one image pixel lands on one physical
        // pixel.
        g.drawImageTransformed (stretchedLight, juce::AffineTransform::scale (1.0f / r).translated (x, y));
    }
    else if (!plotDrawn)
        g.drawImage (lightImage, plotArea, juce::RectanglePlacement::stretchToFit);

    if (sideReserve > 0)
    {
        g.setOpacity (juce::jmin (0.48f * c, 1.0f));
        const auto strip = stripArea();
        // The light's last two columns fill the reserve, each half as wide as it: a reserve of 12
        // scales them by 6. The renderer draws them only if blendStrip declines.
        const auto placed = juce::AffineTransform::scale ((float)sideReserve / 2.0f, (float)(int)h / (float)lightRows)
                                .translated ((float)(int)(x + w), (float)(int)y);
        if (g.clipRegionIntersects (strip) && !blendStrip (g, placed))
            g.drawImageTransformed (lightImage.getClippedImage ({ numColumns - 2, 0, 2, lightRows }), placed);
    }
}

void LightField::paintSilhouette (juce::Graphics& g, float c)
{
    const float x = plotArea.getX(), w = plotArea.getWidth(), h = plotArea.getHeight();
    const float b = plotArea.getY() + h - 1.0f;
    const float A = 0.27f * h;

    // The height formula has to match silhouetteMoved, which decides from the same numbers whether
    // a repaint is due. With a height of 300, a level of 0.5 rises 0.392 * 81, about 31.8 pixels.
    std::array<juce::Point<float>, numColumns> line;
    for (int i = 0; i < numColumns; ++i)
        line[(size_t)i] = { x + (float)i * w / 111.0f, b - std::pow (smoothedLevels[(size_t)i], 1.35f) * A };
    silhouette.setPolyline (line.data(), numColumns);

    const auto primary = palette.primary, secondary = palette.secondary;
    juce::ColourGradient gradient (atAlpha (primary, 0.42f * c), x, b,
                                   atAlpha (cavornLook ? palette.tertiary : primary, 0.42f * c), x + w, b, false);
    gradient.addColour (0.5, atAlpha (primary, 0.4f * c));
    g.setGradientFill (gradient);

    using Ends = vantor4::glass::PolylineStroke::Ends;
    // Ordered from wide and faint to narrow and strong, so the thin lines lie on top of the broad
    // glow.
    const std::pair<float, juce::Colour> strokes[] = {
        { 5.0f, atAlpha (secondary, juce::jmin (0.2f * c, 1.0f)) },
        { 1.4f, atAlpha (secondary, juce::jmin (0.85f * c, 1.0f)) },
        { 1.0f, atAlpha (secondary.interpolatedWith (primary, 0.65f), juce::jmin (0.95f * c, 1.0f)) },
    };

    // The area under the line and the strokes' outlines, filled whole by a
    // CoverageFill as layers blended row by row where the renderer allows,
    // else by the renderer in strips.
    if (silhouetteFill != SilhouetteFill::strips)
    {
        // The curve is closed along the baseline b to give the area under it.
        silhouettePath.clear();
        silhouettePath.startNewSubPath (line.front());
        for (size_t i = 1; i < line.size(); ++i)
            silhouettePath.lineTo (line[i]);
        silhouettePath.lineTo (line.back().x, b);
        silhouettePath.lineTo (line.front().x, b);
        silhouettePath.closeSubPath();
        const bool direct = silhouetteFill == SilhouetteFill::coverage;
        // The area goes first, while the gradient is still the current fill; setColour replaces it
        // for the strokes. If coverage refuses the area, control falls through to the strips
        // below.
        if (!direct || coverage.add (g, silhouettePath))
        {
            if (!direct)
                g.fillPath (silhouettePath);
            for (const auto& [width, colour] : strokes)
            {
                g.setColour (colour);
                silhouette.outline (width, Ends::butt, strokePath);
                if (strokePath.isEmpty())
                    continue;
                // A stroke that coverage won't take is filled by the renderer, without giving up
                // the whole coverage pass.
                if (!direct || !coverage.add (g, strokePath))
                    g.fillPath (strokePath);
            }
            coverage.finish();
            // Counts the passes in which coverage took the area, not those filled by the renderer.
            silhouetteCoverageFills += direct ? 1 : 0;
            return;
        }
    }

    // Reached when strips are chosen or coverage refused the area. The gradient is passed along
    // explicitly, and the strokes follow in the same order as above.
    fillSilhouette (g, gradient, b);
    for (const auto& [width, colour] : strokes)
    {
        g.setColour (colour);
        silhouette.stroke (g, width, Ends::butt);
    }
}
} // namespace cavorn::ui
