#pragma once

#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/glass/FilterResponse.h"
#include "shared/ui/PointerGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::glass
{
// The Filter page's glass: the shown voice filter's measured response, the
// other filter's faintly behind it when on, and a point at the cutoff that
// drags Cutoff (sideways) and Resonance (up and down). The responses are
// measured with the display's own filter copies, only after a change.
// Message thread only.
class GlassFilter : public juce::Component, public juce::SettableTooltipClient, public InteractionGroup
{
public:
    explicit GlassFilter (VeskAudioProcessor& processor);
    ~GlassFilter() override;

    // Shows filter 1 or 2 (clamped); a change abandons a drag and remeasures.
    void showFilter (int number);
    int shownFilter() const noexcept { return shown; }

    void abandon() override;

    // A filter parameter's plain value (0 for the shown filter); 0 when missing.
    float filterParam (const juce::String& suffix, int number = 0) const;
    bool isGlassModel() const;
    FilterSettings settingsOf (int number) const;

    // The responses, measured first when something changed.
    const Response& response (int number);
    bool isDirty() const noexcept { return dirty; }
    void markDirty();

    FilterGlassGeometry geometry() const;
    juce::Point<float> pointPosition();
    bool hitsPoint (juce::Point<float> position);
    juce::Path curvePath (const Response& levels) const;

    bool isDragging() const noexcept { return dragging; }
    bool isHovered() const noexcept { return hovered; }

    // The text shown while the point is hovered or dragged.
    juce::String readoutText() const;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    void measureIfDirty();
    juce::RangedAudioParameter* shownParameter (const juce::String& suffix) const;
    void paintScale (juce::Graphics& g, const FilterGlassGeometry& geo);
    void paintPoint (juce::Graphics& g, const FilterGlassGeometry& geo);

    VeskAudioProcessor& processor;
    std::vector<std::unique_ptr<juce::ParameterAttachment>> attachments;
    std::array<std::unique_ptr<FilterMeter>, 2> meters;
    std::array<Response, 2> responses{};
    vantor4::ui::PointerGesture cutoffGesture, resonanceGesture;
    juce::Point<float> lastDrag;
    int shown = 1;
    bool dirty = true, dragging = false, hovered = false, closing = false, writing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GlassFilter)
};
} // namespace vesk::ui::glass
