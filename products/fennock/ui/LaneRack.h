#pragma once

#include "products/fennock/ui/TrimGesture.h"
#include "shared/ui/FeelSpec.h"
#include "shared/ui/KeptOpaquePicture.h"
#include "shared/ui/editor/ValueWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

class FennockSummingAudioProcessor;

namespace fennock
{
inline constexpr const char* trimTooltip = "Channel trim: -12 to +12 dB. Enter commits; Escape cancels.";

// The live list of every channel of the own group, read from the registry.
// On the channel page (Kind::Channel) read-only columns that scroll; on the
// bus page (Kind::Bus) the TRACKS rows, where the user selects lanes, rides
// each channel's trim, solos and renames channels and types exact trims.
// Polled by its page once per frame; message thread only.
class LaneRack : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum class Kind : int
    {
        Channel = 0,
        Bus = 1
    };

    struct Lane
    {
        int slot = -1;
        int generation = 0;
        group::SlotHandle handle;
        juce::String name;
        juce::uint32 trackColour = 0;
        bool isSelf = false, muted = false, solo = false, inactive = false;
        float level = 0.0f, warmth = 0.0f, trimDb = 0.0f, appear = 0.0f, inactiveFade = 0.0f;
    };

    LaneRack (FennockSummingAudioProcessor& processor, Kind kind);
    ~LaneRack() override;

    // One frame: follows the registry and repaints the lanes whose picture
    // changed; true while anything in it moves.
    bool tick();

    // Whether anything the rack reads from the registry changed since asked last.
    bool sourcesChanged();

    int laneCount() const noexcept { return (int)lanes.size(); }
    const std::vector<Lane>& getLanes() const noexcept { return lanes; }
    Kind getKind() const noexcept { return kind; }
    float getLaneScale() const noexcept { return laneScale; }
    float getScroll() const noexcept { return scroll; }
    int selectedLane() const { return indexOf (selectedHandle); }
    juce::TextEditor& getTrimEditor() noexcept { return trimEditor; }
    juce::TextEditor& getRenameEditor() noexcept { return renameEditor; }
    bool isTrimEntryInError() const noexcept { return trimEntryError; }
    TrimGesture& getGesture() noexcept { return gesture; }

    // Geometry: lane i's rectangle, and its blocks on a row.
    juce::Rectangle<float> laneBounds (int i) const;
    static juce::Rectangle<float> nameBlock (juce::Rectangle<float> lane);
    static juce::Rectangle<float> trimBlock (juce::Rectangle<float> lane);
    static juce::Rectangle<float> valueBox (juce::Rectangle<float> lane);
    static juce::Rectangle<float> sliderTrack (juce::Rectangle<float> lane);
    static juce::Rectangle<float> soloSquare (juce::Rectangle<float> lane);
    int laneAt (juce::Point<float> p) const;

    // The colour of a lane's meter at its top or bottom end.
    static juce::Colour warmthColour (const Lane& lane, bool top);

    float soloActivity = 0.0f;
    float lateFadeIn = 1.0f, fadeIn = 1.0f;

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

private:
    group::Registry& registry() const;
    group::Slot& laneSlot (const Lane& lane) const;
    float pitch() const { return kind == Kind::Bus ? 32.0f : 34.0f; }
    float available() const;

    void rebuildLanes();
    void updateLaneScale();
    void clampScroll();
    void ensureVisible (int i);
    int indexOf (const group::SlotHandle& handle) const;
    bool acting() const;
    bool cancelInteractions();
    void select (int i);
    void placeEditors();

    void nudgeTrim (int i, int steps, bool fine);
    void toggleSolo (int i);
    void beginTrimEntry (int i);
    bool commitTrimEntry();
    void closeTrimEntry();
    void setTrimEntryError (bool on);
    void beginRename (int i);
    void commitRename();
    void cancelRename();

    void renderScaleImage();
    void paintRow (juce::Graphics&, const Lane&, juce::Rectangle<float>, float alpha, bool selected);
    void paintColumn (juce::Graphics&, const Lane&, juce::Rectangle<float>, float alpha);

    FennockSummingAudioProcessor& processor;
    const Kind kind;
    // What a lane and the rack look like, to repaint only what changed.
    struct LanePicture
    {
        float level, warmth, trimDb, appear, inactiveFade;
        bool muted, solo, inactive;
        bool differsFrom (const LanePicture&) const noexcept;
    };
    struct RackPicture
    {
        float soloActivity, scroll, lateFadeIn, fadeIn;
        size_t lanes;
        bool differsFrom (const RackPicture&) const noexcept;
    };
    static LanePicture pictureOf (const Lane&) noexcept;
    RackPicture rackPicture() const noexcept;

    std::vector<Lane> lanes;
    std::vector<LanePicture> paintedLanes;
    std::optional<RackPicture> paintedRack;
    vantor4::ui::ValueWatch sources;
    std::vector<double> sourceValues;
    juce::int64 lastChangeCount = -1;
    int lastGroup = -1;
    float scroll = 0.0f, scrollTarget = 0.0f;
    float laneScale = 1.0f;
    float pixelScale = 1.0f;
    juce::Image scaleImage;
    vantor4::glass::KeptOpaquePicture scaleKept; // its clear pixels skipped at one pixel per point and full opacity

    int dragIndex = -1;
    float dragDb = 0.0f, dragLastX = 0.0f;

    juce::TextEditor renameEditor, trimEditor;
    juce::String trimEntryText, rejectedText;
    bool trimEntryError = false;
    group::SlotHandle renameHandle, trimEntryHandle, selectedHandle, dragHandle, soloPressHandle;
    TrimGesture gesture;
    vantor4::ui::WheelAccumulator wheel;
    group::SlotHandle wheelHandle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneRack)
};

// The trim feel of the rows: 0.5 dB steps (0.1 fine) from 0, whole-dB snaps, a 0 dB detent.
const vantor4::ui::FeelSpec& trimFeel();
} // namespace fennock
