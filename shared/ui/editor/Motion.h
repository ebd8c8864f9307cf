#pragma once

namespace vantor4::glass
{
// The kit's easing curve: cubic Bezier (0, 0), (0.16, 1), (0.3, 1), (1, 1)
// evaluated at x = t (clamped to 0..1). Rises fast, settles slowly.
float easeMotion (float t) noexcept;
} // namespace vantor4::glass
