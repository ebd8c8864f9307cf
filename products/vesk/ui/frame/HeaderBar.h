#pragma once

#include "products/vesk/ui/frame/ChromeButtons.h"

#include <functional>

namespace vesk::ui
{
class TuningTag;
}

namespace vesk::ui::frame
{
class UpdateChip;

// The previous / next sound glyphs; the editor steps the sound.
class PresetRocker : public juce::Component, public juce::SettableTooltipClient
{
public:
    PresetRocker();

    std::function<void (int)> onStepRequest; // -1 previous, +1 next

    ChromeGlyph previous{ "Previous sound", juce::String::fromUTF8 ("\xe2\x80\xb9"), 16.0f };
    ChromeGlyph next{ "Next sound", juce::String::fromUTF8 ("\xe2\x80\xba"), 16.0f };

    // Places both glyphs in the rocker's own pixels.
    void placeGlyphs (float scale);
};

// The current sound's name and detail line; a click opens the library.
class PresetTitle : public juce::Component, public juce::SettableTooltipClient
{
public:
    PresetTitle();

    std::function<void()> onClick;
    juce::String name{ "Init" };
    juce::String detail;
    bool hovered = false;

    // The hover underline's rectangle in the title's pixels.
    juce::Rectangle<int> underlineBounds() const;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent& e) override;
};

// The face's top band: logo, product word, preset rocker and title, tuning
// tag, the Save, Library and Options keys and the update chip. It only draws
// and lays out; the editor installs every action.
class HeaderBar : public juce::Component
{
public:
    explicit HeaderBar (TuningTag& tuningTag);
    ~HeaderBar() override;

    PresetRocker rocker;
    PresetTitle title;
    HeaderKey saveKey{ "Save", 0 };
    HeaderKey libraryKey{ "Library", 0 };
    HeaderKey optionsKey{ "Options", 1 };

    UpdateChip& getUpdateChip() noexcept { return *updateChip; }
    float getScale() const noexcept { return scale; }

    // Where the logo image is drawn (logical pixels), for an image of that size.
    juce::Rectangle<float> logoBounds (int imageWidth, int imageHeight) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    TuningTag& tuning;
    std::unique_ptr<UpdateChip> updateChip;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};
} // namespace vesk::ui::frame
