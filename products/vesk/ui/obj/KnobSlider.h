#pragma once

#include "shared/ui/PrecisionSlider.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vesk::ui::obj
{
// The invisible rotary slider over a knob's art: the kit's precision slider
// with a round hit area, a pointer-activity callback, snap points and a dead
// zone. It draws nothing.
class KnobSlider : public vantor4::ui::PrecisionSlider
{
public:
    KnobSlider();
    ~KnobSlider() override;

    std::function<void()> onMouseActivity;
    std::vector<double> snapPoints; // in the parameter's own units
    double snapPointWindow = 0.0;
    std::optional<std::pair<double, double>> deadZone; // low <= v < high shows as low

    bool hitTest (int x, int y) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

    void paint (juce::Graphics&) override {}

private:
    void activity (const juce::Component::SafePointer<KnobSlider>& safe);
};
} // namespace vesk::ui::obj
