#include "products/gendle/ui/RowTable.h"

#include "shared/ui/EdgeTableLine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace compui::displayfills
{
namespace
{
constexpr int scale = 256;
using Item = RowTable::Item;
static_assert (sizeof (Item) == 8 && offsetof (Item, level) == 4, "an item is its x then its level");

std::uint64_t wordOf (const Item* item)
{
    std::uint64_t word;
    std::memcpy (&word, item, sizeof (word));
    return word;
}

// Writes items one after another.
struct Copier
{
    Item* at;
    void add (std::uint64_t word) { std::memcpy (at++, &word, sizeof (word)); }
};

// juce::EdgeTable::sanitiseLevels as a row's points come in order of x: one
// point for each x, with the winding level so far corrected. It may write
// over the points it has been given.
class Leveller
{
public:
    Leveller (Item* out, int firstX, bool nonZeroWinding) : at (out), x (firstX), nonZero (nonZeroWinding) {}

    void add (std::uint64_t word)
    {
        Item item;
        std::memcpy (&item, &word, sizeof (item));
        *at = { x, corrected() }; // kept once a point of another x follows
        at += item.x != x ? 1 : 0;
        x = item.x;
        level += item.level;
    }

    // The end of the row, whose last level JUCE forces to zero.
    Item* finish()
    {
        *at = { x, 0 };
        return at + 1;
    }

private:
    int corrected() const noexcept
    {
        const int magnitude = std::abs (level);
        if (nonZero)
            return std::min (magnitude, 255);
        const int folded = magnitude & 511;
        return folded >= scale ? 511 - folded : folded;
    }

    Item* at;
    int x;
    int level = 0;
    const bool nonZero;
};

void levelInPlace (std::vector<Item>& row, bool nonZeroWinding)
{
    Leveller out (row.data(), row[0].x, nonZeroWinding);
    for (const auto& item : row)
        out.add (wordOf (&item));
    row.resize ((size_t)(out.finish() - row.data()));
}

// Merges the ascending runs [a, aEnd) and [b, bEnd) into `out` (a's first on
// equal x), choosing each item without a branch: a row's runs interleave
// too finely for the choice to be predicted.
template <class Out> void mergeRuns (const Item* a, const Item* aEnd, const Item* b, const Item* bEnd, Out& out)
{
    if (a != aEnd && b != bEnd)
    {
        auto wordA = wordOf (a), wordB = wordOf (b);
        for (;;)
        {
            const bool fromB = (int)(std::uint32_t)wordB < (int)(std::uint32_t)wordA;
            out.add (fromB ? wordB : wordA);
            a += fromB ? 0 : 1;
            b += fromB ? 1 : 0;
            if (a == aEnd || b == bEnd)
                break;
            wordA = wordOf (a);
            wordB = wordOf (b);
        }
    }
    for (; a != aEnd; ++a)
        out.add (wordOf (a));
    for (; b != bEnd; ++b)
        out.add (wordOf (b));
}

// Sorts a row by x, merging the ascending and descending runs it holds, and
// sanitises its levels as it merges the last two (the order of equal x does
// not matter: sanitising sums their levels).
void sortAndSanitise (std::vector<Item>& row, std::vector<Item>& spare, std::vector<size_t>& runs, bool nonZeroWinding)
{
    const size_t n = row.size();
    if (n == 0)
        return;
    if (n < 24)
    {
        for (size_t i = 1; i < n; ++i)
        {
            const auto item = row[i];
            size_t j = i;
            for (; j > 0 && item.x < row[j - 1].x; --j)
                row[j] = row[j - 1];
            row[j] = item;
        }
        levelInPlace (row, nonZeroWinding);
        return;
    }
    runs.clear();
    for (size_t start = 0; start < n;)
    {
        size_t end = start + 1;
        if (end < n && row[end].x < row[start].x)
        {
            while (end < n && row[end].x < row[end - 1].x)
                ++end;
            std::reverse (row.begin() + (std::ptrdiff_t)start, row.begin() + (std::ptrdiff_t)end);
        }
        else
            while (end < n && row[end].x >= row[end - 1].x)
                ++end;
        runs.push_back (start);
        start = end;
    }
    runs.push_back (n);
    if (runs.size() == 2)
    {
        levelInPlace (row, nonZeroWinding);
        return;
    }
    spare.resize (n);
    auto* from = &row;
    auto* to = &spare;
    while (runs.size() > 3)
    {
        size_t kept = 0;
        size_t i = 0;
        for (; i + 2 < runs.size(); i += 2)
        {
            const auto* source = from->data();
            Copier out{ to->data() + runs[i] };
            mergeRuns (source + runs[i], source + runs[i + 1], source + runs[i + 1], source + runs[i + 2], out);
            runs[kept++] = runs[i];
        }
        if (i + 1 < runs.size())
        {
            std::copy (from->begin() + (std::ptrdiff_t)runs[i], from->begin() + (std::ptrdiff_t)runs[i + 1],
                       to->begin() + (std::ptrdiff_t)runs[i]);
            runs[kept++] = runs[i];
        }
        runs[kept++] = n;
        runs.resize (kept);
        std::swap (from, to);
    }
    const auto* source = from->data();
    Leveller out (to->data(), std::min (source[0].x, source[runs[1]].x), nonZeroWinding);
    mergeRuns (source, source + runs[1], source + runs[1], source + n, out);
    const auto kept = (size_t)(out.finish() - to->data());
    if (to != &row)
        row.swap (spare);
    row.resize (kept);
}

std::vector<Item>& spareRow()
{
    static std::vector<Item> spare; // message thread only
    return spare;
}

std::vector<size_t>& runStarts()
{
    static std::vector<size_t> runs; // message thread only
    return runs;
}
} // namespace

void RowTable::build (juce::Rectangle<int> area, const juce::Path& path, const juce::AffineTransform& transform)
{
    bounds = area;
    const int height = std::max (0, area.getHeight());
    if (table.size() < (size_t)height)
        table.resize ((size_t)height);
    for (int i = 0; i < height; ++i)
        table[(size_t)i].clear();

    // juce::EdgeTable's constructor, line by line.
    const int leftLimit = scale * area.getX(), topLimit = scale * area.getY();
    const int rightLimit = scale * area.getRight(), heightLimit = scale * height;
    for (juce::PathFlatteningIterator line (path, transform); line.next();)
    {
        vantor4::glass::EdgeTableLine edge;
        if (!vantor4::glass::EdgeTableLine::of (line, topLimit, heightLimit, edge))
            continue;
        const int direction = edge.direction;
        int y1 = edge.y1;
        do
        {
            const int step = juce::jmin (edge.stepSize, edge.y2 - y1, 256 - (y1 & 255));
            int x = edge.stepX (y1, step);
            if (x < leftLimit)
                x = leftLimit;
            else if (x >= rightLimit)
                x = rightLimit - 1;
            // The point as one word from registers: an item put together on
            // the stack in halves and read back whole stalls every push.
            const auto word =
                (std::uint64_t) (std::uint32_t)x | ((std::uint64_t) (std::uint32_t) (direction * step) << 32);
            auto& row = table[(size_t)(y1 / scale)];
            row.emplace_back();
            std::memcpy (&row.back(), &word, sizeof (word));
            y1 += step;
        } while (y1 < edge.y2);
    }

    for (int i = 0; i < height; ++i)
    {
        auto& row = table[(size_t)i];
        sortAndSanitise (row, spareRow(), runStarts(), path.isUsingNonZeroWinding());
    }
}

std::pair<const Item*, int> RowTable::clipped (const std::vector<Item>& row, int y,
                                               const juce::RectangleList<int>& clip) const
{
    // The clip's columns in this row, within the table's, as ascending spans.
    const int left = bounds.getX(), right = bounds.getRight();
    if (y >= spansEnd)
    {
        spans.clear();
        spansEnd = std::numeric_limits<int>::max();
        for (const auto& r : clip)
        {
            if (r.getY() > y)
            {
                spansEnd = std::min (spansEnd, r.getY());
                continue;
            }
            if (y >= r.getBottom())
                continue;
            spansEnd = std::min (spansEnd, r.getBottom());
            const int from = std::max (left, r.getX()), to = std::min (right, r.getRight());
            if (from < to)
                spans.emplace_back (from, to);
        }
        std::sort (spans.begin(), spans.end());
        size_t merged = 0;
        for (const auto& s : spans)
        {
            if (merged > 0 && s.first <= spans[merged - 1].second)
                spans[merged - 1].second = std::max (spans[merged - 1].second, s.second);
            else
                spans[merged++] = s;
        }
        spans.resize (merged);
    }
    const size_t merged = spans.size();
    if (merged == 1 && spans[0].first == left && spans[0].second == right)
        return { row.data(), (int)row.size() };

    // JUCE's exclusion of the rest: each point where the level, cut to zero
    // outside the spans, changes; none at or past the table's right end.
    scratch.clear();
    const int rightX = right * scale;
    int lastLevel = 0, lastX = std::numeric_limits<int>::min();
    int level = 0;
    bool inside = false;
    size_t item = 0, edge = 0; // the next row point, and the next span edge (start, end, start, ...)
    const auto edgeX = [this] (size_t e) { return (e % 2 == 0 ? spans[e / 2].first : spans[e / 2].second) * scale; };
    const size_t edges = 2 * spans.size();
    while (item < row.size())
    {
        int nextX;
        if (edge >= edges || row[item].x <= edgeX (edge))
        {
            nextX = row[item].x;
            if (edge < edges && row[item].x == edgeX (edge))
                inside = edge++ % 2 == 0;
            level = row[item++].level;
        }
        else
        {
            nextX = edgeX (edge);
            inside = edge++ % 2 == 0;
        }
        if (nextX > lastX)
        {
            if (nextX >= rightX)
                break;
            lastX = nextX;
            const int nextLevel = inside ? level : 0;
            if (nextLevel != lastLevel)
            {
                scratch.push_back ({ nextX, nextLevel });
                lastLevel = nextLevel;
            }
        }
    }
    if (lastLevel > 0)
        scratch.push_back ({ rightX, 0 });
    return { scratch.data(), (int)scratch.size() };
}
} // namespace compui::displayfills
