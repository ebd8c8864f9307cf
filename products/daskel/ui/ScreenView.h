#pragma once

#include "products/daskel/TraceFeed.h"
#include "products/daskel/analysis/Profile.h"
#include "products/daskel/ui/FrameFeeds.h"
#include "products/daskel/ui/NoteKeyboard.h"
#include "products/daskel/ui/SoftCellComponent.h"
#include "products/daskel/ui/StageRail.h"
#include "products/daskel/ui/StationScope.h"
#include "shared/ui/GlassLookAndFeel.h"

#include <functional>
#include <memory>
#include <vector>

namespace daskel::hw
{
// The dark glass screen in the middle of the panel: the pitch trace over a
// grid of note lines, the readout band, the reference card with the fit's
// reasons and the stage rail; in DESIGN a deck opens above the rail with the
// shown stage's soft rail (tabs, soft cells, the note keyboard for TUNE) and
// the station scope slides in at the right. The editor feeds the trace,
// moves the reveal and keeps the card current. Message thread.
class ScreenView : public juce::Component
{
public:
    struct Providers
    {
        std::function<bool()> hasTarget;
        std::function<const analysis::Profile*()> targetProfile;
        std::function<juce::StringArray()> explanations;
        std::function<bool()> isPresetTarget;
        std::function<bool()> olderDspRevision;
    };

    // The section tabs' look: the kit font at tabTextHeight, kerned.
    struct PageLookAndFeel : public vantor4::glass::GlassLookAndFeel
    {
        float tabTextHeight = 9.5f;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    };

    ScreenView (juce::AudioProcessorValueTreeState& tree, daskel::ui::TraceFeed& feed, Providers providers);
    ~ScreenView() override;

    std::function<void (const juce::String& parameterId, juce::Component* source)> onControlTouched;
    std::function<void (int stage)> onStageShown;

    void showStage (int stage);
    void showValueFlash (const juce::String& text);
    void settleCells (const juce::String& parameterId, juce::Component* except);
    void rebuildSoftRail();
    void layoutScreen();
    void layoutSoftRail();

    // One frame's parts the editor runs (each true when the screen must repaint).
    bool followReveal (float elapsedMs, bool jump);
    bool expireFlash (juce::uint32 nowMs);
    bool followCard();
    // The readouts' values moved past what can be seen; at most one readout
    // change every readoutIntervalMs (numbers changing faster cannot be read).
    bool readoutsMoved (juce::uint32 nowMs);
    static constexpr juce::uint32 readoutIntervalMs = 50;
    // Repaints only the readout band's two boxes (the note and cents, GR and loudness).
    void repaintReadouts();
    // Repaints only where the trace was painted and where the next paint puts
    // it (the whole plot when its note lines or time labels change).
    void repaintTrace();

    void paint (juce::Graphics& g) override;
    const juce::Image& backdropPicture() const noexcept { return backdrop; }
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Texts the readout band and the card show now (what paint draws).
    juce::String cardTitle() const;

    Providers providers;
    bool olderDspRevision = false;
    StageRail rail;
    StationScope scope;
    std::unique_ptr<NoteKeyboard> noteKeyboard;
    std::vector<std::unique_ptr<SoftCellComponent>> softCells;
    PageLookAndFeel pageLookAndFeel;
    std::vector<std::unique_ptr<juce::TextButton>> sectionTabs;
    int sectionPage = 0;

    daskel::ui::TraceRing trace;
    float centreNote = 57.0f;
    float presence = 0.0f;
    int shownStage = 1;
    float reveal = 0.0f, revealTarget = 0.0f;
    float cellTextHeight = 9.5f;
    juce::Rectangle<float> plotArea, deckArea;

    juce::String flashText;
    juce::uint32 flashStampMs = 0;

    bool cardShown = false, cardExpanded = false, cardIsPresetTarget = false;
    juce::StringArray reasoning;
    juce::Rectangle<float> cardArea;

    int paints = 0; // paints so far (tests and benchmarks)

private:
    void paintGridAndAxis (juce::Graphics& g, float mid, float pitch);
    void paintTrace (juce::Graphics& g, float mid, float pitch, juce::Colour traceColour);
    void paintReadouts (juce::Graphics& g);
    void paintStationPanel (juce::Graphics& g);
    void paintCard (juce::Graphics& g, juce::Colour traceColour);
    // The band the trace covers with the plot centred on `centre`, with its glow and marks.
    juce::Rectangle<int> traceBand (float centre) const;
    float centreAfterPaint() const;
    void addCell (const juce::String& id, const juce::String& label);
    float raw (const juce::String& id) const;

    juce::AudioProcessorValueTreeState& tree;
    daskel::ui::TraceFeed& feed;
    juce::Image backdrop;
    float backdropScale = 0.0f;
    juce::Path rawPath, correctedPath, doublerUpper, doublerLower;
    // The readouts as last painted.
    float shownCompression = 0.0f, shownCents = 0.0f, shownLoudness = -100.0f, shownPitch = 0.0f;
    bool shownVoiced = false;
    juce::uint32 readoutStampMs = 0;
    // Where paints drew the trace since the last repaintTrace, and the time axis they drew.
    juce::Rectangle<int> paintedTrace;
    float paintedSeconds = 0.0f;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ScreenView)
    JUCE_DECLARE_NON_COPYABLE (ScreenView)
};
} // namespace daskel::hw
