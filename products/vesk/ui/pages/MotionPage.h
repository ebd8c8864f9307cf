#pragma once

#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/glass/GlassShape.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SwitchKey.h"
#include "products/vesk/ui/obj/WordControls.h"
#include "products/vesk/ui/pages/PlateParts.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VeskAudioProcessor;

namespace vesk::ui::pages
{
// The Motion page: the four envelopes, the four LFOs (both shown in the
// shape glass) and the 48-slot modulation matrix, eight slots at a time.
// Routes live in the processor's state (MODROUTES); only their depths are
// parameters. Message thread.
class MotionPage : public frame::PagePlate
{
public:
    // A word that opens a menu: the chosen name (or a placeholder) and a chevron.
    class MenuWord : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        MenuWord();

        juce::Rectangle<int> layoutBounds;
        juce::String placeholder;
        std::function<void()> onClick;

        void setText (const juce::String& text);
        const juce::String& getText() const noexcept { return text; }

        void paint (juce::Graphics&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;

    private:
        juce::String text;
        bool hovered = false;
    };

    struct MatrixRow
    {
        std::unique_ptr<MenuWord> source, target, clear;
        std::unique_ptr<obj::KnobA> depth;
        int pendingSource = 0;  // 0 none .. 24
        int pendingTarget = -1; // -1 none .. 128
    };

    static constexpr int sourceCount = 25;
    static constexpr int targetCount = 129;

    explicit MotionPage (VeskAudioProcessor& processor);
    ~MotionPage() override;

    void setView (int view);
    int getView() const noexcept { return view; }
    void refreshRoutes();
    void refreshLfoRate();
    void commitRow (int row);
    void clearRow (int row);
    void pickSource (int row);
    void pickTarget (int row);

    // What a menu's answer does (0 or less: cancelled).
    void sourceChosen (int row, int menuResult);
    void targetChosen (int row, int menuResult);

    // The menus the words open, with the row's pending choice ticked.
    static juce::PopupMenu sourceMenu (int pendingSource);
    static juce::PopupMenu targetMenu (int pendingTarget);

    // The shown name of source 0..24 ("None" for any other index).
    static juce::String sourceName (int index);

    obj::WordTabs& viewTabs() noexcept { return views; }
    obj::WordTabs& envelopeTabs() noexcept { return envelopeWords; }
    obj::WordTabs& lfoTabs() noexcept { return lfoWords; }
    obj::WordTabs& routePageTabs() noexcept { return routePages; }
    const MatrixRow& row (int r) const { return rows[(size_t)r]; }
    glass::GlassShape& shapeGlass() noexcept { return shape; }

    void refresh() override;
    bool advance (float elapsedMs) override;
    void settle() override;
    void setGlow (bool on) override;
    juce::Component* glassView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static obj::KnobA::Spec knob (const juce::String& id, const juce::String& caption, obj::KnobA::Size size, int x,
                                  int y, const juce::String& tip);
    static obj::KnobA::Spec timeKnob (obj::KnobA::Spec spec, float min, float max);
    static obj::KnobA::Spec curveKnob (obj::KnobA::Spec spec);

private:
    void buildEnvelope (int n);
    void buildLfo (int n);
    void buildRow (int r);
    void bindDepth (int r);
    void addControl (std::vector<PlacedControl>& list, std::unique_ptr<juce::Component> control,
                     juce::Rectangle<int> bounds);
    obj::SwitchKey& addKey (std::vector<PlacedControl>& list, obj::SwitchKey::Spec spec);
    obj::KnobA& addKnob (std::vector<PlacedControl>& list, obj::KnobA::Spec spec);
    void notifyHost();
    int slotOf (int r) const noexcept { return boundRoutePage * 8 + r; }

    VeskAudioProcessor& processor;
    obj::WordTabs views, envelopeWords, lfoWords, routePages;
    std::array<std::vector<PlacedControl>, 4> envelopes, lfos;
    std::array<MatrixRow, 8> rows;
    std::vector<obj::KnobA*> knobs;
    std::vector<obj::SwitchKey*> animated;
    glass::GlassShape shape;
    int view = 0;
    int boundRoutePage = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MotionPage)
};
} // namespace vesk::ui::pages
