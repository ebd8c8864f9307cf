#pragma once

#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/glass/GlassWave.h"
#include "products/vesk/ui/obj/Animated.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SlideSelector.h"
#include "products/vesk/ui/obj/SwitchKey.h"
#include "products/vesk/ui/obj/WordControls.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::pages
{
// The Source page: the three oscillators, each with a Sound view (by engine:
// wavetable, analog lane or user sample), a Unison view and a Pitch view.
// Loads samples from a chooser or a dropped file. Lends the wave glass.
// Message thread.
class SourcePage : public frame::PagePlate, public juce::FileDragAndDropTarget
{
public:
    enum class Kind
    {
        Percent = 0,
        Whole,
        Choice,
        Semitones,
        Cents,
        Pan,
        Degrees
    };

    // The wavetable chooser: arrows step through the factory tables, the name opens them all.
    class TablePicker : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        TablePicker (VeskAudioProcessor& processor, int oscillator, juce::Rectangle<int> bounds);

        std::function<void()> onChange;
        juce::Rectangle<int> layoutBounds;

        void refreshName();
        const juce::String& getShownName() const noexcept { return shownName; }
        void choose (const juce::String& name);
        // The arrows: +1 right, -1 left, wrapping; counts from the first table when the name is not one.
        void step (int direction);
        int zoneAt (float x) const;

        // Every table, the current one ticked, 20 to a column.
        static juce::PopupMenu tableMenu (const juce::StringArray& names, int current);

        void paint (juce::Graphics&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        VeskAudioProcessor& processor;
        int oscillator;
        juce::String shownName;
        int hoverZone = -1;
        JUCE_DECLARE_WEAK_REFERENCEABLE (TablePicker)
    };

    // The Load and Clear words.
    class ActWord : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        ActWord (const juce::String& word, juce::Rectangle<int> bounds);

        std::function<void()> onClick;
        juce::Rectangle<int> layoutBounds;
        const juce::String word;

        void paint (juce::Graphics&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        bool hovered = false;
    };

    struct Placement
    {
        std::unique_ptr<juce::Component> control;
        juce::Rectangle<int> bounds;
        int view = 0;
        int engine = -1; // -1 every engine
    };

    struct OscControls
    {
        std::vector<Placement> placements;
        TablePicker* picker = nullptr;
    };

    explicit SourcePage (VeskAudioProcessor& processor);
    ~SourcePage() override;

    int shownOsc() const noexcept { return oscTabs.getSelected(); }
    int shownView() const noexcept { return viewTabs.getSelected(); }
    obj::WordTabs& oscillatorTabs() noexcept { return oscTabs; }
    obj::WordTabs& viewWords() noexcept { return viewTabs; }
    const OscControls& controlsOf (int osc) const { return oscs[(size_t)osc]; }
    glass::GlassWave& waveGlass() noexcept { return glass; }

    // Loads a file into the shown oscillator's slot; the engine switches to Sample on success.
    void loadSample (const juce::File& file);
    // Empties the shown oscillator's slot.
    void clearSample();
    void openChooser();

    void refresh() override;
    bool advance (float elapsedMs) override;
    void settle() override;
    void setGlow (bool on) override;
    juce::Component* glassView() override { return &glass; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr const char* sampleExtensions = "wav;aif;aiff;flac";

private:
    void build (int index);
    obj::KnobA::Spec knob (int index, const juce::String& suffix, const juce::String& caption, obj::KnobA::Size size,
                           int x, int y, Kind kind, const juce::String& tip) const;
    void add (int index, std::unique_ptr<juce::Component> control, juce::Rectangle<int> bounds, int view, int engine);
    int currentEngine() const;
    void showCurrent();
    void refreshOnState();

    VeskAudioProcessor& processor;
    obj::WordTabs oscTabs, viewTabs;
    std::array<OscControls, 3> oscs;
    std::vector<obj::Animated*> animated;
    std::vector<obj::KnobA*> knobs;
    glass::GlassWave glass;
    std::unique_ptr<juce::FileChooser> chooser;
    int lastEngine = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SourcePage)
};
} // namespace vesk::ui::pages
