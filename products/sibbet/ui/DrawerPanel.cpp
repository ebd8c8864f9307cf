/*
 * Builds the drawer's three selectors and six knobs from the tables below and binds them to the
 * plug-in's parameters. Four parameter attachments copy the mode values into members, and each
 * change works out anew which knobs are marked as stored, meaning that the present modes do not
 * use them. The tables, the knob array and KnobIndex are tied together by position, so their
 * orders must agree. Knobs have to exist before the attachments report, and the attachments must
 * go before the knobs do.
 */
#include "products/sibbet/ui/DrawerPanel.h"

#include "products/sibbet/SibbetParameters.h"
#include "products/sibbet/ui/EditorLayout.h"
#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/GlassFonts.h"

namespace sibbet::ui
{
namespace
{
using sibbet::Param;

// One selector's data; the row's position picks its slot in selectors and its line in the layout.
struct SelectorRow
{
    const char* caption;
    std::vector<const char*> segments;
    Param parameter;
    const char* tooltip;
};

// clang-format off
const SelectorRow selectorRows[] = {
    { "THRESHOLD", { "RELATIVE", "ABSOLUTE" }, Param::thresholdMode,
      "THRESHOLD \xe2\x80\x94 Relative rides the program level (the product); Absolute is fixed dBFS" },
    { "LATENCY", { "PRECISE", "LIVE" }, Param::latencyMode,
      "LATENCY \xe2\x80\x94 Precise adds 4 ms lookahead; Live is zero-latency for tracking" },
    { "DETECT", { "STEREO", "MID", "SIDES" }, Param::stereoMode,
      "DETECT \xe2\x80\x94 Stereo listens to the mid; Mid processes mid only; Sides processes sides only" },
};

// Row i makes knobs[i] and goes with knobTooltips[i]. A reordering must be carried over to
// KnobIndex too, since the notes and the layout pick knobs by it.
const KnobSpec knobRows[] = {
    { "OFFSET",  Param::thresholdOffset, 0.5, 0.1, 1.0, 0.35, 0.0 },
    { "ABS THR", Param::absThreshold,    1.0, 0.1, 1.0, 0.35, -30.0 },
    { "LINK",    Param::channelLink,     5.0, 1.0, 0.0, 0.0,  100.0 },
    { "ATTACK",  Param::attackTrim,      5.0, 1.0, 0.0, 0.0,  0.0 },
    { "RELEASE", Param::releaseTrim,     5.0, 1.0, 0.0, 0.0,  0.0 },
    { "SENSE",   Param::sensitivity,     5.0, 1.0, 0.0, 0.0,  50.0 },
};

// UTF-8 bytes, to be read with fromUTF8. The literals are split after an escape where a digit
// follows, because a hex escape takes in as many hex digits as it finds: "\xb1" and "12" joined
// would be one escape.
const char* const knobTooltips[] = {
    "OFFSET \xe2\x80\x94 biases the ride; \xc2\xb1" "12 dB. Double-click resets",
    "ABS THR \xe2\x80\x94 the fixed threshold used in Absolute mode; \xe2\x88\x92" "98 to \xe2\x88\x92" "38 dBFS of in-band level",
    "LINK \xe2\x80\x94 100% links channel depth; lower lets each side follow its own esses",
    "ATTACK \xe2\x80\x94 trims the engage speed; \xc2\xb1" "50%",
    "RELEASE \xe2\x80\x94 trims the release speed; \xc2\xb1" "50%",
    "SENSE \xe2\x80\x94 the detector's operating point; higher hears more, lower demands stronger evidence",
};
// clang-format on

const char* const offsetNote = "Used when threshold mode is Relative; editing prepares that mode.";
const char* const absThresholdNote = "Used when threshold mode is Absolute; editing prepares that mode.";
const char* const linkNote = "Used with Precise Split or Surgical in Stereo; editing prepares that mode.";
} // namespace

DrawerPanel::DrawerPanel (juce::AudioProcessorValueTreeState& state)
{
    for (size_t i = 0; i < selectors.size(); ++i)
    {
        const auto& row = selectorRows[i];
        juce::StringArray labels;
        for (auto* s : row.segments)
            labels.add (s);
        // The reference needs an existing parameter, so each id in the tables must be present in
        // state.
        selectors[i] = std::make_unique<vantor4::glass::SegmentSelector> (
            *state.getParameter (sibbet::paramId (row.parameter)), labels, false, row.caption);
    }

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i] = makeKnob (state, knobRows[i], true);
    }

    // modes and targets run in parallel: the value of modes[i] lands in targets[i].
    const Param modes[] = { Param::thresholdMode, Param::style, Param::latencyMode, Param::stereoMode };
    float* const targets[] = { &thresholdModeValue, &styleValue, &latencyModeValue, &stereoModeValue };
    for (size_t i = 0; i < modeAttachments.size(); ++i)
    {
        auto* target = targets[i];
        modeAttachments[i] =
            std::make_unique<juce::ParameterAttachment> (*state.getParameter (sibbet::paramId (modes[i])),
                                                         [this, target] (float v)
                                                         {
                                                             *target = v;
                                                             // Any of the four values can change a mark, so each
                                                             // change recomputes the set.
                                                             updateStoredTags();
                                                         });
    }

    for (size_t i = 0; i < selectors.size(); ++i)
    {
        auto& s = *selectors[i];
        s.accent = colours::accent;
        s.accentLight = colours::selectorLight;
        s.setTooltip (juce::String::fromUTF8 (selectorRows[i].tooltip));
        s.repaint();
        addAndMakeVisible (s);
    }
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        addAndMakeVisible (*knobs[i]);
        knobs[i]->setKnobTooltip (juce::String::fromUTF8 (knobTooltips[i]));
    }

    // Fills the four values with the parameters' present state. The marks pass through mixed
    // states on the way and are right after the last update.
    for (auto& a : modeAttachments)
        a->sendInitialUpdate();
    // Comes last because it leads to resized, which dereferences each selector and knob.
    setSize (designWidth, designHeight);
}

DrawerPanel::~DrawerPanel()
{
    // Attachments go first: their callback reaches into the knobs, so none may fire once those are
    // being destroyed.
    for (auto& a : modeAttachments)
        a.reset();
    for (auto& k : knobs)
        k.reset();
    for (auto& s : selectors)
        s.reset();
}

// A mark is true when the knob has no effect in the present modes. Threshold mode 0 leaves offset
// in use and marks absThreshold; mode 1 does the reverse. Link is in use with latency 0, style
// above 0.5 and stereo 0 together, so changing any one of them marks it.
DrawerPanel::StoredMarks DrawerPanel::storedMarks (float thresholdMode, float style, float latencyMode,
                                                   float stereoMode)
{
    StoredMarks marks;
    marks.offset = thresholdMode >= 0.5f;
    marks.absThreshold = thresholdMode < 0.5f;
    marks.link = !(latencyMode < 0.5f && style > 0.5f && stereoMode < 0.5f);
    return marks;
}

void DrawerPanel::updateStoredTags()
{
    // The constructor makes the knobs in one loop before any attachment exists, so the first one
    // stands for all.
    if (knobs[0] == nullptr)
        return;
    const auto marks = storedMarks (thresholdModeValue, styleValue, latencyModeValue, stereoModeValue);
    knobs[offsetKnob]->setStored (marks.offset, offsetNote);
    knobs[absThresholdKnob]->setStored (marks.absThreshold, absThresholdNote);
    knobs[linkKnob]->setStored (marks.link, linkNote);
}

void DrawerPanel::closeEditors()
{
    // Closing an editor may run code that deletes this panel, so the pointer is checked again
    // before each knob is touched.
    juce::Component::SafePointer<DrawerPanel> safe (this);
    for (auto index : { offsetKnob, absThresholdKnob, linkKnob, attackKnob, releaseKnob, senseKnob })
    {
        if (safe == nullptr)
            return;
        knobs[(size_t)index]->closeEditors();
    }
}

bool DrawerPanel::animate()
{
    bool moving = false;
    for (auto& s : selectors)
        moving = s->animateHighlight() || moving;
    return moving;
}

void DrawerPanel::visibilityChanged()
{
    // An open text field must not outlive the panel's being shown.
    if (!isVisible())
        closeEditors();
}

void DrawerPanel::resized()
{
    const auto l = computeDrawerLayout (getWidth(), getHeight());
    // Rows: threshold with offset and abs threshold; latency with sense and
    // attack; detect with link and release.
    const KnobIndex first[] = { offsetKnob, senseKnob, linkKnob };
    // Read together with first, by row: row 1, latency, gets the sense knob and then the attack
    // knob. All of them take the layout's horizontal scale.
    const KnobIndex second[] = { absThresholdKnob, attackKnob, releaseKnob };
    for (int row = 0; row < 3; ++row)
    {
        selectors[(size_t)row]->setBounds (l.selectors[row]);
        auto& a = *knobs[(size_t)first[row]];
        auto& b = *knobs[(size_t)second[row]];
        a.setBounds (l.firstKnobs[row]);
        b.setBounds (l.secondKnobs[row]);
        a.setScale (l.x);
        b.setScale (l.x);
    }
    updateStoredTags();
}

void DrawerPanel::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    colours::paintPanelBody (g, w, h, juce::Colour (0xfc0d1116));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)15));
    g.drawLine (8.0f, 1.0f, w - 8.0f, 1.0f, 1.0f);
    g.setColour (colours::caption);
    g.setFont (vantor4::glass::makeKernedFont (9.5f, 0.18f, true));
    // The caption is 14 pixels high in a panel of 22 or more and shrinks to nothing at 8; the
    // outer max keeps the size from going negative.
    g.drawText (
        "DRAWER",
        juce::Rectangle<int> (12, 4, std::max (0, getWidth() - 24), std::max (0, std::min (getHeight(), 22) - 8)),
        juce::Justification::centredLeft, true);
}
} // namespace sibbet::ui
