#pragma once

#include "products/marrish/MarrishAudioProcessor.h"
#include "products/marrish/ui/ChipStripComponent.h"
#include "products/marrish/ui/FactoryPresets.h"
#include "products/marrish/ui/HwButtons.h"
#include "products/marrish/ui/HwKnobComponent.h"
#include "products/marrish/ui/HwScreenComponent.h"
#include "products/marrish/ui/HwVuComponent.h"
#include "shared/services/presetmenu/UserPresetMenu.h"
#include "shared/ui/GlassLookAndFeel.h"
#include "shared/ui/KeptImageMemory.h"
#include "shared/ui/KeptOpaquePicture.h"
#include "shared/ui/ParameterValueEntry.h"
#include "shared/ui/editor/ParameterWatch.h"
#include "shared/ui/editor/RendererPreference.h"
#include "shared/ui/editor/ShortcutDispatch.h"
#include "shared/ui/editor/TooltipHost.h"
#include "shared/ui/editor/ValueWatch.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The Marrish window: a hardware faceplate at 1160 x 640 scaled as a whole,
// with the spectrum screen, the generator chips, the VU, six film-strip
// knobs with their value boxes, two levers, the SOLO and PRESETS plates, the
// options dots and the power jewel. Split by concern: construction and
// layout here, the faceplate, the presets and the keys in their own files.
class MarrishAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    using FactoryPreset = marrish::ui::FactoryPreset;
    static constexpr const auto& kFactoryPresets = marrish::ui::kFactoryPresets;

    // The power lamp, lit while its parameter is on.
    class Jewel : public juce::Component
    {
    public:
        explicit Jewel (juce::RangedAudioParameter& parameter);
        ~Jewel() override;
        void paint (juce::Graphics& g) override;
        bool lit = false;
        talvane::hw::KeptFrame kept;

    private:
        juce::ParameterAttachment attachment;
    };

    // Three grooves in the resize corner.
    class CornerResizerLnF : public juce::LookAndFeel_V4
    {
    public:
        void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    };

    // The PRESETS plate: a click opens the menu; it never stays latched.
    class PresetButton : public marrish::hw::HwPlateButton
    {
    public:
        ~PresetButton() override;
        std::function<void()> onOpenMenu;
        void clicked() override;
    };

    explicit MarrishAudioProcessorEditor (MarrishAudioProcessor& processor);
    ~MarrishAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // Ends every open gesture of the knobs, the value boxes and the screen line.
    void endOpenGestures();

    // Whether a parameter, a published level, a slot or the screen's input changed since asked last.
    bool hasNews();

    // Presets.
    void addFactorySection (juce::PopupMenu& menu);
    void showPresetMenu();
    void handlePresetMenuResult (int id);
    void applyFactoryPreset (int index);
    void stepFactoryPreset (int direction);
    void loadUserPreset (int id);

    // Keys and options.
    void toggleSwitch (const juce::String& parameterId, const juce::String& label);
    void showOptionsMenu();
    void showShortcutSheet();

    // Draws the faceplate in logical coordinates.
    void paintFaceplate (juce::Graphics& g, int width, int height) const;
    void renderFaceplateCache (float scale);

    MarrishAudioProcessor& processor;
    talvane::presets::UserPresetMenu presetMenu;
    juce::Image faceplateCache;
    float faceplateCacheScale = 0.0f;
    vantor4::glass::KeptOpaquePicture faceplateKept; // copied where opaque at one pixel per point
    vantor4::glass::KeptImageMemory faceplateMemory; // the cache's pixels, kept across sizes
    vantor4::glass::GlassLookAndFeel lookAndFeel;

    marrish::hw::HwScreenComponent screen;
    marrish::hw::ChipStripComponent chips;
    marrish::hw::HwVuComponent vu;
    marrish::hw::HwKnobComponent blendKnob{ true }, resonanceKnob{ false }, detectKnob{ false }, overrideKnob{ false },
        outputKnob{ false }, clipKnob{ false };
    // BLEND, RESONANCE, DETECT, OVERRIDE, CLIP, OUTPUT.
    std::array<std::unique_ptr<vantor4::ui::ParameterValueEntry>, 6> valueBoxes;
    marrish::hw::HwToggleComponent engageSwitch, powerSwitch;
    marrish::hw::HwPlateButton soloButton;
    marrish::hw::MenuDots optionsButton{ "options" };
    PresetButton presetButton;
    std::unique_ptr<Jewel> jewel;

    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    vantor4::ui::TooltipHost tooltipHost;
    // The shortcut rows, the sheet (made on first use) and the shared key rules.
    vantor4::ui::ShortcutDispatch keys{ *this };
    CornerResizerLnF cornerLookAndFeel;
    vantor4::ui::RendererPreference renderer;
    vantor4::ui::ParameterWatch parameterWatch{ juce::AudioProcessorEditor::processor };
    vantor4::ui::ValueWatch published;

    // The knob of value box i (boxes run BLEND, RESONANCE, DETECT, OVERRIDE, CLIP, OUTPUT).
    marrish::hw::HwKnobComponent& knobOfBox (int box);

private:
    void wireControl (marrish::hw::HwKnobComponent& knob, const juce::String& parameterId, const juce::String& caption,
                      const juce::String& tooltip, std::function<juce::String (double)> formatter,
                      const vantor4::ui::FeelSpec& feel);
    void createValueBoxes (const std::array<vantor4::ui::FeelSpec, 6>& feels, const std::array<juce::String, 6>& tips);
    void buildShortcuts();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarrishAudioProcessorEditor)
};
