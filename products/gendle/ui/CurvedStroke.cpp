#include "products/gendle/ui/CurvedStroke.h"

#include <cmath>

namespace compui
{
namespace
{
// juce::PathStrokeHelpers::lineIntersection, operation for operation.
bool lineIntersection (float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& ix,
                       float& iy)
{
    if (x2 == x3 && y2 == y3)
    {
        ix = x2;
        iy = y2;
        return true;
    }
    const float dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x4 - x3, dy2 = y4 - y3;
    const float divisor = dx1 * dy2 - dx2 * dy1;
    if (divisor == 0.0f)
    {
        if (!((dx1 == 0.0f && dy1 == 0.0f) || (dx2 == 0.0f && dy2 == 0.0f)))
        {
            if (dy1 == 0.0f && dy2 != 0.0f)
            {
                const float along = (y1 - y3) / dy2;
                ix = x3 + along * dx2;
                iy = y1;
                return along >= 0 && along <= 1.0f;
            }
            if (dy2 == 0.0f && dy1 != 0.0f)
            {
                const float along = (y3 - y1) / dy1;
                ix = x1 + along * dx1;
                iy = y3;
                return along >= 0 && along <= 1.0f;
            }
            if (dx1 == 0.0f && dx2 != 0.0f)
            {
                const float along = (x1 - x3) / dx2;
                ix = x1;
                iy = y3 + along * dy2;
                return along >= 0 && along <= 1.0f;
            }
            if (dx2 == 0.0f && dx1 != 0.0f)
            {
                const float along = (x3 - x1) / dx1;
                ix = x3;
                iy = y1 + along * dy1;
                return along >= 0 && along <= 1.0f;
            }
        }
        ix = 0.5f * (x2 + x3);
        iy = 0.5f * (y2 + y3);
        return false;
    }
    const float along1 = ((y1 - y3) * dx2 - (x1 - x3) * dy2) / divisor;
    ix = x1 + along1 * dx1;
    iy = y1 + along1 * dy1;
    if (along1 >= 0 && along1 <= 1.0f)
    {
        const float along2 = ((y1 - y3) * dx1 - (x1 - x3) * dy1) / divisor;
        if (along2 >= 0 && along2 <= 1.0f)
            return true;
    }
    return false;
}

// Whether (ax, ay) and (bx, by) turn by less than atan (0.099) for certain,
// so clearly under the stroker's arc step of 0.1 that rounding cannot take
// their arc tangents past it. Across the tangents' wrap at +-pi the stroker's
// arc then takes no points either.
bool turnsLessThanAStep (float ax, float ay, float bx, float by)
{
    const float dot = ax * bx + ay * by, cross = ax * by - ay * bx;
    return std::abs (cross) <= 0.099f * dot; // and so dot >= 0: the same way
}

// juce::PathStrokeHelpers::addEdgeAndJoint for curved joints.
void addEdgeAndJoint (juce::Path& dest, float width, float x1, float y1, float x2, float y2, float x3, float y3,
                      float x4, float y4, float midX, float midY)
{
    if ((x3 == x4 && y3 == y4) || (x1 == x2 && y1 == y2))
    {
        dest.lineTo (x2, y2);
        dest.lineTo (x3, y3);
        return;
    }
    float jx, jy;
    if (lineIntersection (x1, y1, x2, y2, x3, y3, x4, y4, jx, jy))
    {
        dest.lineTo (jx, jy);
        return;
    }
    dest.lineTo (x2, y2);
    if (!turnsLessThanAStep (x2 - midX, y2 - midY, x3 - midX, y3 - midY))
    {
        float angle1 = std::atan2 (x2 - midX, y2 - midY);
        float angle2 = std::atan2 (x3 - midX, y3 - midY);
        const float angleIncrement = 0.1f;
        if (std::abs (angle1 - angle2) > angleIncrement)
        {
            if (angle2 > angle1 + juce::MathConstants<float>::pi ||
                (angle2 < angle1 && angle2 >= angle1 - juce::MathConstants<float>::pi))
            {
                if (angle2 > angle1)
                    angle2 -= juce::MathConstants<float>::twoPi;
                angle1 -= angleIncrement;
                while (angle1 > angle2)
                {
                    dest.lineTo (midX + width * std::sin (angle1), midY + width * std::cos (angle1));
                    angle1 -= angleIncrement;
                }
            }
            else
            {
                if (angle1 > angle2)
                    angle1 -= juce::MathConstants<float>::twoPi;
                angle1 += angleIncrement;
                while (angle1 < angle2)
                {
                    dest.lineTo (midX + width * std::sin (angle1), midY + width * std::cos (angle1));
                    angle1 += angleIncrement;
                }
            }
        }
    }
    dest.lineTo (x3, y3);
}
} // namespace

void CurvedStroke::setLine (const juce::Path& path, const juce::AffineTransform& transform, float extraAccuracy)
{
    sections.clear();
    subPathEnds.clear();
    closedSource = nullptr;
    // juce::PathStrokeHelpers::createStroke's walk: the segments it keeps, whatever the width.
    juce::PathFlatteningIterator it (path, transform, juce::Path::defaultToleranceForMeasurement / extraAccuracy);
    Section l{};
    while (it.next())
    {
        if (it.closesSubPath)
        {
            closedSource = &path;
            closedTransform = transform;
            closedAccuracy = extraAccuracy;
            return;
        }
        if (it.subPathIndex == 0)
        {
            if (!sections.empty() && (subPathEnds.empty() || subPathEnds.back() != sections.size()))
                subPathEnds.push_back (sections.size());
            l.x1 = it.x1;
            l.y1 = it.y1;
        }
        l.x2 = it.x2;
        l.y2 = it.y2;
        const float dx = l.x2 - l.x1, dy = l.y2 - l.y1;
        if (dx * dx + dy * dy > 0.0001f || it.isLastInSubpath())
        {
            sections.push_back (l);
            l.x1 = it.x2;
            l.y1 = it.y2;
        }
    }
    if (!sections.empty() && (subPathEnds.empty() || subPathEnds.back() != sections.size()))
        subPathEnds.push_back (sections.size());
}

void CurvedStroke::outline (float thickness, juce::Path& dest)
{
    if (thickness <= 0)
    {
        dest.clear();
        return;
    }
    if (closedSource != nullptr)
    {
        juce::PathStrokeType (thickness, juce::PathStrokeType::curved)
            .createStrokedPath (dest, *closedSource, closedTransform, closedAccuracy);
        return;
    }
    dest.clear();
    dest.setUsingNonZeroWinding (true);
    const float width = 0.5f * thickness;
    for (auto& l : sections)
    {
        float dx = l.x2 - l.x1, dy = l.y2 - l.y1;
        const float len = std::sqrt (dx * dx + dy * dy);
        if (len == 0.0f)
        {
            l.rx1 = l.rx2 = l.lx1 = l.lx2 = l.x1;
            l.ry1 = l.ry2 = l.ly1 = l.ly2 = l.y1;
            continue;
        }
        const float offset = width / len;
        dx *= offset;
        dy *= offset;
        l.rx2 = l.x1 - dy;
        l.ry2 = l.y1 + dx;
        l.lx1 = l.x1 + dy;
        l.ly1 = l.y1 - dx;
        l.lx2 = l.x2 + dy;
        l.ly2 = l.y2 - dx;
        l.rx1 = l.x2 - dy;
        l.ry1 = l.y2 + dx;
    }
    size_t first = 0;
    for (const auto end : subPathEnds)
    {
        addSubPath (dest, first, end, width);
        first = end;
    }
}

// juce::PathStrokeHelpers::addSubPath for an open line with butt ends.
void CurvedStroke::addSubPath (juce::Path& dest, size_t first, size_t end, float width) const
{
    const auto& firstLine = sections[first];
    float lastX1 = firstLine.lx1, lastY1 = firstLine.ly1, lastX2 = firstLine.lx2, lastY2 = firstLine.ly2;
    dest.startNewSubPath (firstLine.rx2, firstLine.ry2);
    dest.lineTo (lastX1, lastY1);
    for (size_t i = first + 1; i < end; ++i)
    {
        const auto& l = sections[i];
        addEdgeAndJoint (dest, width, lastX1, lastY1, lastX2, lastY2, l.lx1, l.ly1, l.lx2, l.ly2, l.x1, l.y1);
        lastX1 = l.lx1;
        lastY1 = l.ly1;
        lastX2 = l.lx2;
        lastY2 = l.ly2;
    }
    const auto& lastLine = sections[end - 1];
    dest.lineTo (lastX2, lastY2);
    dest.lineTo (lastLine.rx1, lastLine.ry1);
    lastX1 = lastLine.rx1;
    lastY1 = lastLine.ry1;
    lastX2 = lastLine.rx2;
    lastY2 = lastLine.ry2;
    for (size_t i = end - 1; i-- > first;)
    {
        const auto& l = sections[i];
        addEdgeAndJoint (dest, width, lastX1, lastY1, lastX2, lastY2, l.rx1, l.ry1, l.rx2, l.ry2, l.x2, l.y2);
        lastX1 = l.rx1;
        lastY1 = l.ry1;
        lastX2 = l.rx2;
        lastY2 = l.ry2;
    }
    dest.lineTo (lastX2, lastY2);
    dest.closeSubPath();
}
} // namespace compui
