#pragma once

#include "shared/ui/FeelSpec.h"

namespace cavorn
{
// How the decay contour view drags the six band ratios: ×1.1 per coarse step,
// ×1.02 per fine step on a grid anchored at 1, no drag snapping, and a reset
// that returns a band to ratio 1.
constexpr vantor4::ui::FeelSpec bandRatioFeel{
    vantor4::ui::FeelSpec::logRatio, // mode
    1.1,                             // step
    1.02,                            // fineStep
    1.0,                             // reference
    0.1,                             // fineDragFactor
    0.0,                             // snapGrid
    0.15,                            // snapWindow
    0.0,                             // detentValue
    0.0,                             // detentWindow
    true,                            // resetOnDoubleClick
    1.0                              // resetValue
};
} // namespace cavorn
