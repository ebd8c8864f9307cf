#include "shared/ui/PolylineStroke.h"

#include <algorithm>
#include <cmath>

namespace vantor4::glass
{
namespace
{
using Point = juce::Point<float>;

// Turns wider than this get round outer joints, in steps no wider than it.
constexpr float kArcStep = 0.35f;
const float kArcCosine = std::cos (kArcStep);

Point unit (Point v) noexcept
{
    const float length = std::sqrt (v.x * v.x + v.y * v.y);
    return length > 0.0f ? v / length : Point();
}

// The normal to the left of a direction (x right, y down): the direction
// turned a quarter counter-clockwise on screen.
Point normalOf (Point direction) noexcept
{
    return { direction.y, -direction.x };
}

// JUCE sizes a path's edge table by the clip's bounds, and a nearly level
// line puts hundreds of edges on each row it crosses, regrowing the whole
// table as they come: a fill clipped to the rows `rows` covers (a band of
// the clip's height) costs only those rows, with the same pixels.
void fillWithinRows (juce::Graphics& g, const juce::Path& path, juce::Range<int> rows)
{
    const auto clip = g.getClipBounds();
    const auto band =
        clip.withTop (std::max (clip.getY(), rows.getStart())).withBottom (std::min (clip.getBottom(), rows.getEnd()));
    if (band.isEmpty())
        return;
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (band);
    g.fillPath (path);
}

juce::Range<int> rowsOf (const juce::Path& path)
{
    const auto box = path.getBounds().getSmallestIntegerContainer();
    return { box.getY() - 1, box.getBottom() + 1 };
}
} // namespace

void PolylineStroke::setCatmullRom (const Point* source, int count, float tolerance)
{
    points.clear();
    if (count <= 0)
        return;
    points.push_back (source[0]);
    const float tol = std::max (tolerance, 0.01f);
    const auto at = [source, count] (int i) { return source[juce::jlimit (0, count - 1, i)]; };
    for (int i = 0; i < count - 1; ++i)
    {
        const Point p0 = at (i), p3 = at (i + 1);
        const Point c1 = p0 + (p3 - at (i - 1)) / 6.0f;
        const Point c2 = p3 - (at (i + 2) - p0) / 6.0f;
        // The chord of a cubic's piece 1/n long strays at most |B''| / (8 n^2)
        // from it, and |B''| is at most six times the larger second difference.
        const Point d1 = p0 - c1 * 2.0f + c2, d2 = c1 - c2 * 2.0f + p3;
        const float bend = std::sqrt (std::max (d1.x * d1.x + d1.y * d1.y, d2.x * d2.x + d2.y * d2.y));
        const int n = juce::jlimit (1, 64, (int)std::ceil (std::sqrt (0.75f * bend / tol)));
        for (int k = 1; k < n; ++k)
        {
            const float t = (float)k / (float)n, u = 1.0f - t;
            const float b0 = u * u * u, b1 = 3.0f * u * u * t, b2 = 3.0f * u * t * t, b3 = t * t * t;
            points.push_back (
                { b0 * p0.x + b1 * c1.x + b2 * c2.x + b3 * p3.x, b0 * p0.y + b1 * c1.y + b2 * c2.y + b3 * p3.y });
        }
        points.push_back (p3);
    }
}

void PolylineStroke::setPolyline (const Point* source, int count)
{
    points.assign (source, source + std::max (count, 0));
}

bool PolylineStroke::runsRightwards() const noexcept
{
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i].x < points[i - 1].x)
            return false;
    return true;
}

void PolylineStroke::addOffsets (size_t first, size_t end, float hw)
{
    left.clear();
    right.clear();

    // Points closer than this to the last one kept add nothing.
    constexpr float minimumSquared = 1.0e-4f;
    size_t last = first;
    Point previousDirection;
    bool started = false;
    for (size_t i = first + 1; i < end; ++i)
    {
        const Point step = points[i] - points[last];
        if (step.x * step.x + step.y * step.y <= minimumSquared)
            continue;
        const Point direction = unit (step);
        const Point n1 = normalOf (direction);
        const Point at = points[last];
        if (!started)
        {
            left.push_back (at + n1 * hw);
            right.push_back (at - n1 * hw);
            started = true;
        }
        else
        {
            const Point n0 = normalOf (previousDirection);
            const Point sum = n0 + n1;
            const float sumSquared = sum.x * sum.x + sum.y * sum.y; // 2 + 2 cos(turn)
            const float turnCosine = previousDirection.x * direction.x + previousDirection.y * direction.y;
            // Turning towards the left normal puts the left side inside the turn.
            const bool leftInside = direction.x * n0.x + direction.y * n0.y > 0.0f;
            auto& inner = leftInside ? left : right;
            auto& outer = leftInside ? right : left;
            const float side = leftInside ? 1.0f : -1.0f; // the inner side's normal sign

            if (sumSquared >= 0.25f)
                inner.push_back (at + sum * (side * 2.0f * hw / sumSquared)); // the mitre
            else
            {
                inner.push_back (at + n0 * (side * hw));
                inner.push_back (at + n1 * (side * hw));
            }

            if (turnCosine >= kArcCosine)
                outer.push_back (at - sum * (side * 2.0f * hw / sumSquared));
            else
            {
                // Round: the outer normal turned from n0 to n1 in equal steps.
                const float turn = std::acos (juce::jlimit (-1.0f, 1.0f, turnCosine));
                const int steps = (int)std::ceil (turn / kArcStep);
                const float angle = (leftInside ? -1.0f : 1.0f) * turn / (float)steps;
                const float c = std::cos (angle), s = std::sin (angle);
                Point v = n0 * (-side * hw);
                for (int k = 0; k <= steps; ++k)
                {
                    outer.push_back (at + v);
                    v = { v.x * c - v.y * s, v.x * s + v.y * c };
                }
            }
        }
        previousDirection = direction;
        last = i;
    }
    if (started)
    {
        const Point n = normalOf (previousDirection);
        left.push_back (points[last] + n * hw);
        right.push_back (points[last] - n * hw);
    }
}

void PolylineStroke::addCap (juce::Path& dest, Point centre, Point from, Point ahead, float hw)
{
    // Half a circle from `from` (a unit normal) through `ahead` to -from.
    constexpr int steps = 9;
    for (int k = 1; k < steps; ++k)
    {
        const float phi = juce::MathConstants<float>::pi * (float)k / (float)steps;
        dest.lineTo (centre + (from * std::cos (phi) + ahead * std::sin (phi)) * hw);
    }
}

void PolylineStroke::outline (float width, Ends ends, juce::Path& dest)
{
    outlineRange (0, points.size(), width, ends == Ends::rounded, ends == Ends::rounded, dest);
}

void PolylineStroke::outlineRange (size_t first, size_t end, float width, bool roundStart, bool roundEnd,
                                   juce::Path& dest)
{
    dest.clear();
    const float hw = 0.5f * width;
    if (!(hw > 0.0f) || end < first + 2)
        return;
    addOffsets (first, end, hw);
    if (left.empty())
        return;

    // The first and last directions, for the caps.
    const Point startNormal = unit (left.front() - right.front());
    const Point endNormal = unit (left.back() - right.back());
    const Point startCentre = (left.front() + right.front()) * 0.5f;
    const Point endCentre = (left.back() + right.back()) * 0.5f;

    dest.preallocateSpace ((int)(3 * (left.size() + right.size()) + 64));
    dest.setUsingNonZeroWinding (true);
    dest.startNewSubPath (left.front());
    for (size_t i = 1; i < left.size(); ++i)
        dest.lineTo (left[i]);
    if (roundEnd)
        addCap (dest, endCentre, endNormal, { -endNormal.y, endNormal.x }, hw);
    for (size_t i = right.size(); i-- > 0;)
        dest.lineTo (right[i]);
    if (roundStart)
        addCap (dest, startCentre, -startNormal, { startNormal.y, -startNormal.x }, hw);
    dest.closeSubPath();
}

template <typename DrawPiece>
void PolylineStroke::inStrips (juce::Graphics& g, float reach, int stripWidth, DrawPiece&& draw)
{
    const size_t count = points.size();
    if (count < 2)
        return;
    const float left0 = points.front().x, right0 = points.back().x;
    if (stripWidth <= 0 || right0 - left0 <= (float)stripWidth || !runsRightwards())
    {
        draw (size_t{ 0 }, count);
        return;
    }
    // Each strip draws the stretch of line that can reach it, clipped to it:
    // every pixel is drawn once, with the coverage of the whole line.
    const int from = (int)std::floor (left0 - reach), to = (int)std::ceil (right0 + reach);
    size_t first = 0;
    for (int x0 = from; x0 < to; x0 += stripWidth)
    {
        const int x1 = std::min (x0 + stripWidth, to);
        while (first + 1 < count && points[first + 1].x <= (float)x0 - reach)
            ++first;
        size_t end = first + 1;
        while (end < count && points[end - 1].x < (float)x1 + reach)
            ++end;
        const auto clip = g.getClipBounds();
        const juce::Rectangle<int> strip (x0, clip.getY(), x1 - x0, clip.getHeight());
        if (!g.clipRegionIntersects (strip))
            continue;
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (strip);
        draw (first, end);
    }
}

void PolylineStroke::stroke (juce::Graphics& g, float width, Ends ends, int stripWidth)
{
    const size_t count = points.size();
    const bool round = ends == Ends::rounded;
    inStrips (g, 0.5f * width + 2.0f, stripWidth,
              [&] (size_t first, size_t end)
              {
                  outlineRange (first, end, width, round && first == 0, round && end == count, path);
                  if (!path.isEmpty())
                      fillWithinRows (g, path, rowsOf (path));
              });
}

void PolylineStroke::fillDownTo (juce::Graphics& g, float bottom, int stripWidth)
{
    inStrips (g, 1.0f, stripWidth,
              [&] (size_t first, size_t end)
              {
                  path.clear();
                  path.preallocateSpace ((int)(3 * (end - first) + 16));
                  path.startNewSubPath (points[first]);
                  for (size_t i = first + 1; i < end; ++i)
                      path.lineTo (points[i]);
                  float lowest = points[first].y;
                  for (size_t i = first + 1; i < end; ++i)
                      lowest = std::max (lowest, points[i].y);
                  path.lineTo (points[end - 1].x, bottom);
                  path.lineTo (points[first].x, bottom);
                  path.closeSubPath();
                  // The rows the line crosses, then those wholly under it.
                  const auto rows = rowsOf (path);
                  const int split = std::min (rows.getEnd(), (int)std::ceil (lowest) + 1);
                  fillWithinRows (g, path, rows.withEnd (split));
                  fillWithinRows (g, path, rows.withStart (split));
              });
}
} // namespace vantor4::glass
