#pragma once

#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/format/ValueFormat.h"
#include "products/vesk/ui/obj/KnobSlider.h"
#include "products/vesk/ui/obj/ValueText.h"
#include "shared/ui/KeptOpaquePicture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vesk::ui::obj
{
// A cached knob picture of a strip slot that has no knob yet.
struct KnobPicture
{
    juce::Image image;
    juce::String key;
    int x = 0, y = 0, width = 0, height = 0;
    float scale = 1.0f;
    bool drawn = false;
};

// The synthesizer's rotary knob bound to one float parameter: film-strip art
// over an optional groove, a lit ring with bloom, a lens that lights on
// hover and press, a value text that opens an exact-value box, a label and
// value marks. Input goes through an invisible KnobSlider.
class KnobA : public juce::Component, public InteractionGroup
{
public:
    enum Size
    {
        hero = 0,
        macro = 1,
        secondary = 2,
        small = 3
    };

    struct Mark
    {
        double value = 0.0;
        juce::String text;
    };

    // Rectangles in design pixels of the 1280 x 860 face.
    struct Spec
    {
        juce::String id, label, tip;
        Size size = small;
        bool bipolar = false;
        juce::Rectangle<int> grooveRect, knobRect, valueRect, labelRect;
        int valueJustification = 4;
        int labelJustification = juce::Justification::centred;
        bool largeValue = false;
        float dragPixels = 200.0f;
        std::function<format::Shown (float)> format;
        std::function<std::optional<float> (const juce::String&)> parse;
        std::vector<double> snapPoints;
        double snapWindow = 0.0;
        std::optional<std::pair<double, double>> deadZone;
        std::function<bool (float)> isOff;
        float labelSize = 11.0f;
        juce::uint32 labelColour = 0xff828a96;
        float lensGain = 0.0f;
        std::vector<Mark> marks;
        float markRadius = 0.0f;
    };

    KnobA (juce::AudioProcessorValueTreeState& tree, Spec spec);
    ~KnobA() override;

    // The owner places the knob at these design-pixel bounds.
    juce::Rectangle<int> layoutBounds;

    void abandon() override;
    bool prepareInteraction();

    void setGlow (bool);
    void setLabel (const juce::String&);
    void setLit (bool);
    void setDimmed (bool);
    void setHeat (float);
    bool isLit() const noexcept { return lit; }
    bool isDimmed() const noexcept { return dimmed; }
    float getHeat() const noexcept { return heat; }

    // True when bound to a parameter of the tree.
    bool isBound() const noexcept { return parameter != nullptr; }
    bool isGlowing() const noexcept { return glow; }
    const Spec& getSpec() const noexcept { return spec; }
    KnobSlider& getSlider() noexcept { return slider; }
    ValueText* getValueText() noexcept { return valueText.get(); }
    juce::Rectangle<int> getLensRect() const noexcept { return lensRect; }
    float getScale() const noexcept { return scale; }

    // The look the next paint uses: state (0 idle, 1 hover, 2 pressed),
    // glow and lens level.
    struct Look
    {
        int state = 0;
        float position = 0.0f, glow = 0.0f, lens = 0.0f;
    };
    Look currentLook();

    // The reset words of the value text's tooltip ("Ctrl-click" on these keyboards).
    static juce::String valueTooltipFor (const juce::String& label);

    // Glow and lens level for a look state (pure rules of the knob).
    static float glowFor (int state, bool lit, bool dimmed, bool glow, bool off);
    static float lensFor (int state, bool lit, bool dimmed, float position, float lensGain, float heat);

    // Whether the ring is drawn, and the weight of a ring pixel at an angle.
    static bool ringShown (float angle, bool bipolar);
    static float ringWeight (float pixelAngle, float angle, bool bipolar);

    // Times the composed picture was rebuilt (cache misses).
    int pictureBuilds() const noexcept { return builds; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void closeOpenEdits();
    juce::Rectangle<int> grooveArtDesign() const;
    void drawPicture (juce::Graphics& g, float f, float glow, float lens);
    void addRing (juce::Image& image, float p, float angle, float glow);
    juce::String grooveName() const;
    juce::String artName() const;
    juce::Rectangle<int> markDesign (const Mark& mark) const;

    juce::AudioProcessorValueTreeState& tree;
    Spec spec;
    juce::RangedAudioParameter* parameter = nullptr;
    KnobSlider slider;
    std::unique_ptr<ValueText> valueText;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Rectangle<int> lensRect;
    float scale = 1.0f;
    bool lit = true, dimmed = false, abandoning = false, glow = false;
    float heat = 0.0f;
    juce::Image picture;
    vantor4::glass::KeptOpaquePicture keptPicture; // its opaque runs copied at one pixel per point
    juce::String pictureKey;
    float pictureScale = 0.0f;
    std::vector<float> angleTable;
    int angleWidth = 0, angleHeight = 0;
    int builds = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KnobA)
};

// The strip's cached knob picture (chassis, groove, frame and idle lens);
// false when nothing could be drawn.
bool drawKnobPicture (juce::Graphics& g, juce::Component& owner, KnobPicture& cache, const juce::String& grooveName,
                      juce::Rectangle<float> grooveRect, const juce::String& knobName, float value,
                      juce::Rectangle<float> knobRect);
} // namespace vesk::ui::obj
