#include "products/cavorn/ui/PlateRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace cavorn::ui::plotrows;

// The renderer's arithmetic written out channel by channel: a premultiplied
// pixel at the factor `e` over `d`, each channel held at 255.
juce::uint32 over (juce::uint32 d, juce::uint32 s, unsigned e)
{
    const unsigned alpha = ((s >> 24) * e) >> 8;
    juce::uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const unsigned c = (((s >> shift) & 255u) * e >> 8) + (((d >> shift) & 255u) * (256 - alpha) >> 8);
        out |= (juce::uint32)std::min (c, 255u) << shift;
    }
    return out;
}

struct Case
{
    int width;
    unsigned weight, opacity, gridAlpha;
    bool grid;
    int stride;
    bool sparseGrid = false;  // clear but for a pixel in every 13, as most of the plot's grid
    bool sparseLight = false; // dark but for a pixel in every 11 of each light row, not the same in both
    bool heldGroups = false;  // the grid read only in the groups markGridGroups marks
};
} // namespace

// Every pixel of a composed row, whatever the width (so the pixels after the
// last whole group of four too), is the renderer's average of the two light
// rows blended over the backdrop and the grid's blend over that, a grid and
// light of lone lit pixels among clear ones too.
TEST (CavornPlotRows, AComposedRowIsTheRenderersBlendOfItsLayers)
{
    const Case cases[] = {
        { 1, 0, 256, 0, false, 4 },
        { 3, 128, 200, 256, true, 4 },
        { 4, 256, 256, 90, true, 3 },
        { 5, 17, 1, 256, true, 3 },
        { 6, 255, 217, 3, true, 4 },
        { 7, 64, 128, 180, false, 3 },
        { 8, 77, 256, 256, true, 4 },
        { 13, 200, 217, 40, true, 3 },
        { 1650, 201, 217, 150, true, 4 },
        { 1101, 99, 217, 150, true, 3 },
        { 1650, 201, 217, 150, true, 4, true },
        { 1101, 99, 217, 150, true, 3, true },
        { 1650, 201, 217, 150, true, 4, true, true },
        { 1101, 99, 217, 150, false, 3, false, true },
        { 1650, 201, 217, 150, true, 4, true, false, true },
        { 1101, 99, 217, 150, true, 3, true, true, true },
        { 13, 200, 217, 40, true, 4, false, false, true },
    };
    std::mt19937 random (7);
    for (const auto& c : cases)
    {
        const int W = c.width;
        std::vector<juce::uint16> upper ((size_t)(4 * W)), lower ((size_t)(4 * W));
        std::vector<juce::uint32> under ((size_t)W), grid ((size_t)W), mixed ((size_t)W);
        // Light channels as the stretch leaves them (a premultiplied pixel's
        // bytes times 256 at most), an opaque backdrop, and grid pixels of any
        // bytes, so that channels past 255 are held there too.
        const auto premultiplied = [&]
        {
            const unsigned a = random() % 256;
            return juce::PixelARGB ((juce::uint8)a, (juce::uint8) (random() % (a + 1)),
                                    (juce::uint8) (random() % (a + 1)), (juce::uint8) (random() % (a + 1)))
                .getNativeARGB();
        };
        for (int i = 0; i < W; ++i)
        {
            const auto p = premultiplied(), q = premultiplied();
            const unsigned wp = random() % 257;
            for (int k = 0; k < 4; ++k)
            {
                const unsigned a = (p >> (8 * k)) & 255u, b = (q >> (8 * k)) & 255u;
                upper[(size_t)(4 * i + k)] =
                    c.sparseLight && i % 11 != 3 ? (juce::uint16)0 : (juce::uint16) (a * (256 - wp) + b * wp);
                lower[(size_t)(4 * i + k)] = c.sparseLight && i % 11 != 7 ? (juce::uint16)0 : (juce::uint16) (b * 256);
            }
            under[(size_t)i] = 0xff000000u | (random() & 0xffffffu);
            grid[(size_t)i] = c.sparseGrid && i % 13 != 5 ? 0u : (juce::uint32)random();
        }
        std::vector<juce::uint8> dest ((size_t)(c.stride * W + 8), 0xa5), held ((size_t)W / 8);
        std::vector<juce::uint32> packed ((size_t)W);
        packed.resize ((size_t)markGridGroups (grid.data(), held.data(), packed.data(), W));
        composeRow (upper.data(), lower.data(), c.weight, c.opacity, under.data(), c.grid ? grid.data() : nullptr,
                    c.gridAlpha, mixed.data(), dest.data(), c.stride, W, c.heldGroups ? held.data() : nullptr,
                    c.heldGroups ? packed.data() : nullptr);

        int wrong = 0;
        for (int i = 0; i < W; ++i)
        {
            juce::uint32 light = 0;
            for (int k = 0; k < 4; ++k)
            {
                const unsigned v =
                    (upper[(size_t)(4 * i + k)] * (256 - c.weight) + lower[(size_t)(4 * i + k)] * c.weight + 32768u) >>
                    16;
                light |= (juce::uint32)v << (8 * k);
            }
            auto expected = over (under[(size_t)i], light, c.opacity);
            if (c.grid)
                expected = over (expected, grid[(size_t)i], c.gridAlpha);
            juce::uint32 got = 0;
            for (int k = 0; k < c.stride; ++k)
                got |= (juce::uint32)dest[(size_t)(c.stride * i + k)] << (8 * k);
            const auto want = c.stride == 4 ? (expected | 0xff000000u) : (expected & 0xffffffu);
            if (got != want && ++wrong <= 3)
                ADD_FAILURE() << "width " << W << " stride " << c.stride << " pixel " << i << ": " << std::hex << got
                              << " instead of " << want;
        }
        EXPECT_EQ (wrong, 0) << "width " << W << " stride " << c.stride;
        for (size_t k = (size_t)(c.stride * W); k < dest.size(); ++k)
            EXPECT_EQ (dest[k], 0xa5) << "written past the row's end, width " << W;

        // Composed with a copy beside it: both hold the same row, and nothing past it.
        std::vector<juce::uint8> again (dest.size(), 0xa5), copy (dest.size(), 0x5a);
        composeRow (upper.data(), lower.data(), c.weight, c.opacity, under.data(), c.grid ? grid.data() : nullptr,
                    c.gridAlpha, mixed.data(), again.data(), c.stride, W, c.heldGroups ? held.data() : nullptr,
                    c.heldGroups ? packed.data() : nullptr, copy.data());
        EXPECT_TRUE (again == dest) << "width " << W << " stride " << c.stride;
        EXPECT_TRUE (std::equal (copy.begin(), copy.begin() + c.stride * W, dest.begin()))
            << "the copy differs, width " << W << " stride " << c.stride;
        EXPECT_TRUE (std::all_of (copy.begin() + c.stride * W, copy.end(), [] (auto b) { return b == 0x5a; }))
            << "copied past the row's end, width " << W;
    }
}

// A stretched row weighs each output pixel's two source pixels channel by
// channel, the last source pixel held, for odd and even widths alike, with
// sources in any order and in the order a stretch (or a shrink) takes them:
// through a plan of its groups' picks the same (the plot's widths at a few
// sizes and display scales among them), the plan taking most of a stretch's.
TEST (CavornPlotRows, AStretchedRowWeighsEachPixelsTwoSources)
{
    std::mt19937 random (3);
    constexpr int columns = 112;
    std::vector<juce::uint32> line (columns);
    for (auto& p : line)
        p = (juce::uint32)random();
    const struct
    {
        int width;
        bool ordered;
    } cases[] = { { 1, false },   { 2, false },   { 7, false },   { 1101, false }, { 1650, false },
                  { 1016, true }, { 1567, true }, { 113, true },  { 450, true },   { 61, true },
                  { 1008, true }, { 1512, true }, { 1260, true }, { 2016, true },  { 1891, true } };
    for (const auto [W, ordered] : cases)
    {
        std::vector<int> source ((size_t)W);
        std::vector<juce::uint16> weight ((size_t)W);
        for (int i = 0; i < W; ++i)
        {
            const int stretched =
                juce::jlimit (0, columns - 1, (int)std::floor (((float)i + 0.5f) * columns / W - 0.5f));
            source[(size_t)i] = ordered ? stretched : i == W - 1 ? columns - 1 : (int)(random() % columns);
            weight[(size_t)i] = (juce::uint16) (random() % 257);
        }
        StretchPlan plan;
        planStretch (columns, source.data(), W, plan);
        if (ordered && W >= 2 * columns)
            EXPECT_LE (plan.others.size(), plan.first.size() / 10) << "width " << W;
        for (const bool planned : { false, true })
        {
            std::vector<juce::uint16> out ((size_t)(4 * W) + 4, 0xa5a5);
            if (planned)
                stretchRow (line.data(), columns, source.data(), weight.data(), out.data(), W, plan);
            else
                stretchRow (line.data(), columns, source.data(), weight.data(), out.data(), W);
            int wrong = 0;
            for (int i = 0; i < W; ++i)
            {
                const int s = source[(size_t)i];
                const auto a = line[(size_t)s], b = line[(size_t)std::min (s + 1, columns - 1)];
                for (int k = 0; k < 4; ++k)
                {
                    const unsigned expected = ((a >> (8 * k)) & 255u) * (256u - weight[(size_t)i]) +
                                              ((b >> (8 * k)) & 255u) * weight[(size_t)i];
                    if (out[(size_t)(4 * i + k)] != expected && ++wrong <= 3)
                        ADD_FAILURE() << "width " << W << (planned ? " planned" : "") << " pixel " << i << " channel "
                                      << k << ": " << out[(size_t)(4 * i + k)] << " instead of " << expected;
                }
            }
            EXPECT_EQ (wrong, 0) << "width " << W << (planned ? " planned" : "");
            for (size_t k = (size_t)(4 * W); k < out.size(); ++k)
                EXPECT_EQ (out[k], 0xa5a5) << "written past the row's end, width " << W;
        }
    }
}
