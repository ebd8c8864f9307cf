/*
 * Shows the lanes of one group as a rack, stacked downwards for the bus and side by side for a
 * channel, with text fields for names and trims. tick rebuilds the lane list when the group
 * changes, then eases each lane's meter and fades toward the values in the shared registry slots.
 * A position in lanes is valid only until the next rebuild, so drags, edits and the selection are
 * held by slot handle and looked up again with indexOf. The layout runs in a fixed order: scale,
 * scroll limits, then the editors, which depend on both.
 */
#include "products/fennock/ui/LaneRack.h"

#include "products/fennock/FennockSummingAudioProcessor.h"
#include "products/fennock/ui/FennockPalette.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace fennock
{
const vantor4::ui::FeelSpec& trimFeel()
{
    // Built on the first call and then shared by reference, so all callers get the same trim
    // behaviour.
    static const vantor4::ui::FeelSpec feel = []
    {
        vantor4::ui::FeelSpec f;
        f.mode = vantor4::ui::FeelSpec::offset;
        f.step = 0.5;
        f.fineStep = 0.1;
        f.reference = 0.0;
        f.fineDragFactor = 0.1;
        f.snapGrid = 1.0;
        f.snapWindow = 0.15;
        f.detentValue = 0.0;
        f.detentWindow = 0.35;
        f.resetOnDoubleClick = true;
        f.resetValue = 0.0;
        return f;
    }();
    return feel;
}

namespace
{
} // namespace

LaneRack::LaneRack (FennockSummingAudioProcessor& p, Kind k) : processor (p), kind (k), gesture (p.registry)
{
    const bool bus = kind == Kind::Bus;
    setName (bus ? "Tracks: select a lane, adjust trim or solo" : "Group lanes");
    setTitle (getName());
    // Only the bus rack takes the keyboard focus.
    setWantsKeyboardFocus (bus);
    setTooltip (bus ? "TRACKS \xe2\x80\x94 drag a trim (Shift fine, Alt+wheel steps 0.5 dB); click its value for exact "
                      "dB; arrows select/trim, Enter edits, F2 renames, Space solos"
                    : "GROUP RACK \xe2\x80\x94 every Fennock Channel in this group, live; warmth = tone x All "
                      "Saturation. Wheel scrolls");

    renameEditor.setJustification (juce::Justification::centredLeft);
    renameEditor.setFont (vantor4::glass::makeKernedFont (11.0f, 0.06f, true));
    renameEditor.onReturnKey = [this] { commitRename(); };
    renameEditor.onEscapeKey = [this]
    {
        // Cancelled before the focus moves: the other way round, the focus loss would run
        // commitRename and keep the text.
        cancelRename();
        grabKeyboardFocus();
    };
    renameEditor.onFocusLost = [this] { commitRename(); };

    trimEditor.setName ("Selected channel trim in dB");
    trimEditor.setFont (vantor4::glass::makeFont (11.0f, false));
    trimEditor.setJustification (juce::Justification::centred);
    trimEditor.setSelectAllWhenFocused (true);
    trimEditor.setTooltip (trimTooltip);
    trimEditor.onReturnKey = [this] { commitTrimEntry(); };
    trimEditor.onEscapeKey = [this]
    {
        closeTrimEntry();
        grabKeyboardFocus();
    };
    trimEditor.onFocusLost = [this]
    {
        // A field that is already hidden is not committed, so a focus loss caused by closing it
        // does nothing.
        if (trimEditor.isVisible())
            commitTrimEntry();
    };
    trimEditor.onTextChange = [this]
    {
        // The error mark stays while the field still holds the rejected text and clears once the
        // text differs.
        if (trimEditor.getText() != rejectedText)
            setTrimEntryError (false);
    };

    addChildComponent (renameEditor);
    addChildComponent (trimEditor);
}

LaneRack::~LaneRack()
{
    // Cleared first, because hiding a focused field makes it lose focus, which would commit an
    // edit from inside the destructor.
    renameEditor.onFocusLost = nullptr;
    trimEditor.onFocusLost = nullptr;
    renameHandle = trimEntryHandle = {};
    renameEditor.setVisible (false);
    trimEditor.setVisible (false);
    setTrimEntryError (false);
    cancelInteractions();
    gesture.disable();
}

group::Registry& LaneRack::registry() const
{
    return processor.registry;
}

group::Slot& LaneRack::laneSlot (const Lane& lane) const
{
    return registry().slot (lane.slot);
}

//==============================================================================
void LaneRack::tick()
{
    juce::Component::SafePointer<LaneRack> alive (this);

    const int g = processor.record().group.load (std::memory_order_relaxed);
    const auto changes = registry().groupState (g).changeCount.load();
    // Rebuilding copies every member's label, so it waits for a new change count or another group.
    if (changes != lastChangeCount || g != lastGroup)
    {
        lastChangeCount = changes;
        lastGroup = g;
        rebuildLanes();
    }

    // A handle can go stale without the checks above noticing. The break is essential, as
    // rebuildLanes replaces the vector this loop walks.
    for (const auto& lane : lanes)
        if (!registry().isValid (lane.handle))
        {
            rebuildLanes();
            break;
        }

    const float busSaturation = registry().groupState (group::clampGroup (g)).busSaturation.load();
    bool anySolo = false;
    for (auto& lane : lanes)
    {
        const auto& s = laneSlot (lane);
        const float peak =
            std::max (s.peakL.load (std::memory_order_relaxed), s.peakR.load (std::memory_order_relaxed));
        // Silence is given -70 dB directly, because the logarithm of zero is minus infinity.
        const float db = peak > 0.0f ? std::max (20.0f * std::log10 (peak), -70.0f) : -70.0f;
        // Maps -60..0 dB to 0..1: -30 dB gives 0.5, and everything below -60 dB gives 0.
        const float target = juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f);
        // Rises quickly and falls slowly. Toward a target of 1 an empty meter reads 0.55 after one
        // tick and about 0.80 after two; a falling one loses a tenth of the gap per tick.
        lane.level += (target - lane.level) * (target > lane.level ? 0.55f : 0.10f);

        const float warm = juce::jlimit (0.0f, 1.0f, busSaturation * s.amount.load (std::memory_order_relaxed));
        lane.warmth += (warm - lane.warmth) * 0.15f;

        // While this rack rides the lane, the gesture's own value is shown, so the display follows
        // the hand and not what the slot last published.
        if (gesture.activeFor (lane.handle))
            lane.trimDb = gesture.valueDb();
        else
        {
            // The published level is the starting value, which peerTrimDb may replace.
            float db2 = s.levelDb.load (std::memory_order_relaxed);
            registry().peerTrimDb (lane.handle, db2);
            lane.trimDb = db2;
        }
        // Tested before lane is touched again, since the lanes die with the rack.
        if (alive == nullptr)
            return;

        lane.muted = s.muted.load (std::memory_order_relaxed) != 0;
        lane.solo = s.solo.load (std::memory_order_relaxed) != 0;
        lane.inactive =
            s.bypassed.load (std::memory_order_relaxed) != 0 || s.prepared.load (std::memory_order_relaxed) == 0;
        lane.appear += (1.0f - lane.appear) * 0.12f;
        lane.inactiveFade += ((lane.inactive ? 1.0f : 0.0f) - lane.inactiveFade) * 0.15f;
        anySolo = anySolo || lane.solo;
    }

    soloActivity += ((anySolo ? 1.0f : 0.0f) - soloActivity) * 0.14f;
    scroll += (scrollTarget - scroll) * 0.22f;
    repaint();
}

void LaneRack::rebuildLanes()
{
    const int ownGroup = group::clampGroup (processor.record().group.load (std::memory_order_relaxed));
    const auto members = registry().membersOf (ownGroup);

    // Built beside the old list, which is still needed below for its animation values.
    std::vector<Lane> fresh;
    fresh.reserve (members.size());
    for (const auto& member : members)
    {
        if (member.handle.mode == group::busMode)
            continue;

        Lane lane;
        lane.slot = member.handle.index;
        lane.generation = member.handle.generation;
        lane.handle = member.handle;
        const auto label = registry().readLabel (lane.slot);
        // An unnamed lane is numbered by its place in the rack: after two lanes, named or not, it
        // becomes CH 3.
        lane.name =
            label.empty() ? "CH " + juce::String ((int)fresh.size() + 1) : juce::String::fromUTF8 (label.c_str());
        const auto& s = registry().slot (lane.slot);
        lane.trackColour = s.trackColour.load (std::memory_order_relaxed);
        lane.isSelf = lane.slot == processor.slotIndex();
        for (const auto& old : lanes)
            if (old.slot == lane.slot && old.generation == lane.generation)
            {
                lane.level = old.level;
                lane.warmth = old.warmth;
                lane.appear = old.appear;
                lane.inactiveFade = old.inactiveFade;
            }
        fresh.push_back (lane);
    }
    lanes = std::move (fresh);

    // The dragged lane may have moved in the new list, so its index is found again from the
    // handle. If the lane is gone, the drag ends.
    if (dragIndex >= 0)
    {
        const int moved = indexOf (dragHandle);
        if (moved < 0)
            cancelInteractions();
        else
            dragIndex = moved;
    }
    if (renameHandle.index >= 0 && indexOf (renameHandle) < 0)
        cancelRename();
    if (trimEntryHandle.index >= 0 && indexOf (trimEntryHandle) < 0)
        closeTrimEntry();
    if (selectedHandle.index >= 0 && indexOf (selectedHandle) < 0)
        selectedHandle = {};

    // The scroll limit depends on the scale, and the editors are placed from both, so this order
    // matters.
    updateLaneScale();
    clampScroll();
    placeEditors();
}

//==============================================================================
float LaneRack::available() const
{
    // Measures along the direction the lanes run, less a 10 point margin at each end.
    return kind == Kind::Bus ? (float)std::max (0, getHeight() - 20) : (float)std::max (0, getWidth() - 20);
}

void LaneRack::updateLaneScale()
{
    // An empty rack would divide by zero below.
    if (lanes.empty())
    {
        laneScale = 1.0f;
        return;
    }
    // Lanes stretch or shrink to fill the rack. At a pitch of 32, eight lanes in 384 points get
    // 1.5 and twenty get 0.6; more than twenty stay at 0.6 and have to scroll.
    const float s = available() / ((float)lanes.size() * pitch());
    laneScale = juce::jlimit (0.6f, kind == Kind::Bus ? 2.0f : 1.6f, s);
}

void LaneRack::clampScroll()
{
    const float content = (float)lanes.size() * pitch() * laneScale;
    // When the lanes fit, the upper limit is 0 and the rack cannot scroll.
    scrollTarget = juce::jlimit (0.0f, std::max (0.0f, content - available()), scrollTarget);
}

void LaneRack::ensureVisible (int i)
{
    if (i < 0 || i >= laneCount())
        return;
    if (kind == Kind::Bus)
    {
        // laneBounds uses the eased scroll, so the shift shows where the lane will rest: with
        // scroll 100 and target 160 it moves up by 60.
        const auto r = laneBounds (i).translated (0.0f, scroll - scrollTarget);
        if (r.getY() < 10.0f)
            scrollTarget -= 10.0f - r.getY();
        if (r.getBottom() > (float)getHeight() - 10.0f)
            scrollTarget += r.getBottom() - ((float)getHeight() - 10.0f);
    }
    clampScroll();
    // Jumps without easing, so bounds read straight afterwards, as in placeEditors, are final.
    scroll = scrollTarget;
}

juce::Rectangle<float> LaneRack::laneBounds (int i) const
{
    const float s = laneScale;
    // At scale 1 a bus lane is 26 points high with a gap of 6, and a channel lane 26 wide with a
    // gap of 8. Only the lane thickness and spacing scale; the margins stay at 10.
    if (kind == Kind::Bus)
        return { 10.0f, 10.0f + 32.0f * s * (float)i - scroll, (float)std::max (0, getWidth() - 20), 26.0f * s };
    return { 10.0f + 34.0f * s * (float)i - scroll, 10.0f, 26.0f * s, (float)std::max (0, getHeight() - 20) };
}

juce::Rectangle<float> LaneRack::nameBlock (juce::Rectangle<float> lane)
{
    return lane.withWidth (std::min (lane.getWidth(), 108.0f));
}

juce::Rectangle<float> LaneRack::trimBlock (juce::Rectangle<float> lane)
{
    const float w = std::min (lane.getWidth(), 148.0f);
    return lane.withTrimmedLeft (lane.getWidth() - w);
}

juce::Rectangle<float> LaneRack::valueBox (juce::Rectangle<float> lane)
{
    const auto block = trimBlock (lane);
    // The value takes the last 58 points of the trim block, and sliderTrack leaves out the same
    // 58.
    const float w = std::min (block.getWidth(), 58.0f);
    return block.withTrimmedLeft (block.getWidth() - w);
}

juce::Rectangle<float> LaneRack::sliderTrack (juce::Rectangle<float> lane)
{
    const auto block = trimBlock (lane);
    // In a full block of 148 points, 90 remain beside the value and an inset of 6 at each end
    // leaves a track of 78.
    const float length = std::max (0.0f, std::max (0.0f, block.getWidth() - 58.0f) - 12.0f);
    return { block.getX() + 6.0f, lane.getY(), length, lane.getHeight() };
}

juce::Rectangle<float> LaneRack::soloSquare (juce::Rectangle<float> lane)
{
    const auto name = nameBlock (lane);
    const float last = std::min (name.getWidth(), 16.0f);
    // Centred 8 points inside the name block's right edge: a lane starting at 10 has its block end
    // at 118, so the square spans 103 to 117.
    return juce::Rectangle<float> (14.0f, 14.0f).withCentre ({ name.getRight() - last / 2.0f, name.getCentreY() });
}

int LaneRack::laneAt (juce::Point<float> p) const
{
    const juce::Rectangle<float> content (10.0f, 10.0f, (float)std::max (0, getWidth() - 20),
                                          (float)std::max (0, getHeight() - 20));
    // Scrolled lanes reach past the margins, so points there are refused first. A point in a gap
    // between lanes also gives -1.
    if (!content.contains (p))
        return -1;
    for (int i = 0; i < laneCount(); ++i)
        if (laneBounds (i).contains (p))
            return i;
    return -1;
}

int LaneRack::indexOf (const group::SlotHandle& handle) const
{
    for (int i = 0; i < laneCount(); ++i)
        if (sameHandle (lanes[(size_t)i].handle, handle))
            return i;
    return -1;
}

void LaneRack::resized()
{
    // A drag or an open field relies on the old lane positions, so all of them end before the new
    // scale is worked out.
    cancelInteractions();
    cancelRename();
    closeTrimEntry();
    updateLaneScale();
    clampScroll();
    renderScaleImage();
}

void LaneRack::visibilityChanged()
{
    if (!isVisible())
    {
        cancelInteractions();
        cancelRename();
        closeTrimEntry();
    }
}

void LaneRack::placeEditors()
{
    const auto place = [this] (const group::SlotHandle& handle, juce::TextEditor& editor, bool name)
    {
        const int i = indexOf (handle);
        if (i < 0 || !editor.isVisible())
            return;
        // Must come before laneBounds, as it may change the scroll the bounds are computed from.
        ensureVisible (i);
        const auto lane = laneBounds (i);
        if (name)
            editor.setBounds (juce::Rectangle<float> (lane.getX() + 2.0f, lane.getY() + 2.0f,
                                                      std::max (0.0f, nameBlock (lane).getWidth() - 4.0f),
                                                      std::max (0.0f, lane.getHeight() - 4.0f))
                                  .toNearestInt());
        else
        {
            const auto box = valueBox (lane);
            editor.setBounds (juce::Rectangle<float> (box.getX() + 1.0f, lane.getY() + 2.0f,
                                                      std::max (0.0f, box.getWidth() - 2.0f),
                                                      std::max (0.0f, lane.getHeight() - 4.0f))
                                  .toNearestInt());
        }
    };
    place (renameHandle, renameEditor, true);
    place (trimEntryHandle, trimEditor, false);
}

bool LaneRack::cancelInteractions()
{
    juce::Component::SafePointer<LaneRack> alive (this);
    dragIndex = -1;
    dragHandle = soloPressHandle = {};
    wheel = {};
    wheelHandle = {};
    // Called last, with the drag and wheel state already cleared, because ending the gesture may
    // delete the rack. The result tells callers whether they may go on using it.
    gesture.end();
    return alive != nullptr;
}
} // namespace fennock
