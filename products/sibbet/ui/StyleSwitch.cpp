/*
 * Lets the user pick one of three reduction styles, with three unpainted buttons taking mouse,
 * keyboard and accessibility input while the parent draws everything. A click doesn't change the
 * display directly: it sets the style parameter, and the attachment's callback then updates
 * styleIndex, the toggle states and the picture. Host automation and presets arrive by the same
 * callback, so the parameter remains the one source of the selection. The latency mode is only
 * read here; it alters the caption and colour of a selected Surgical.
 */
#include "products/sibbet/ui/StyleSwitch.h"

#include "products/sibbet/ui/ListenChips.h"
#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/GlassFonts.h"

namespace sibbet::ui
{
namespace
{
const juce::Colour specialColour{ 0xffbcdfe6 }; // the accent with its saturation x 0.4
const char* const styleNames[] = { "Smooth", "Split", "Surgical" };
} // namespace

// Being focusable lets the Tab key reach the segment, which JUCE then clicks on Return. Title and
// description are what a screen reader announces; StyleSwitch replaces the title with a longer
// one.
InvisibleSegmentButton::InvisibleSegmentButton (const juce::String& name, const juce::String& description)
    : juce::Button (name)
{
    setTitle (name);
    setDescription (description);
    setWantsKeyboardFocus (true);
}

StyleSwitch::StyleSwitch (juce::RangedAudioParameter& style, juce::RangedAudioParameter& latencyMode)
    : styleAttachment (style,
                       [this] (float v)
                       {
                           styleIndex = juce::roundToInt (v);
                           // Toggle states follow the parameter without sending notifications, so
                           // an update from the host can't come back as a click and write the
                           // parameter again.
                           for (int i = 0; i < 3; ++i)
                               segments[(size_t)i]->setToggleState (styleIndex == i, juce::dontSendNotification);
                           repaint();
                       }),
      latencyAttachment (latencyMode,
                         [this] (float v)
                         {
                             liveMode = v > 0.5f;
                             repaint();
                         })
{
    for (int i = 0; i < 3; ++i)
    {
        const juce::String name (styleNames[i]);
        auto segment = std::make_unique<InvisibleSegmentButton> (name, "Select " + name + " reduction style");
        segment->setButtonText (name);
        segment->setTitle ("Style " + name);
        segment->setDescription ("Select " + name + " reduction style");
        segment->setRadioGroupId (1);
        segment->setToggleable (true);
        // The index is captured by value, so each segment keeps its own 0, 1 or 2. The whole
        // change is one host gesture.
        segment->onClick = [this, i] { styleAttachment.setValueAsCompleteGesture ((float)i); };
        addAndMakeVisible (*segment);
        segments[(size_t)i] = std::move (segment);
    }
    setTitle ("Style");
    setTooltip (juce::String::fromUTF8 ("STYLE \xe2\x80\x94 Smooth tilt, Split band or Surgical per-ess reduction; in "
                                        "Live mode Surgical runs as Split"));
    // These must follow the loop: the style callback dereferences all three segments, which are
    // null until then. They also replace the member defaults with the parameters' real values.
    styleAttachment.sendInitialUpdate();
    latencyAttachment.sendInitialUpdate();
}

StyleSwitch::~StyleSwitch() = default;

// Depends on its arguments alone. With live on, (2, 2) gives "SPLIT*", while (2, 1) still gives
// "SURGICAL", as the star marks only a selected segment. A segment index outside 0 to 2 is clamped
// to the nearest caption.
juce::String StyleSwitch::captionFor (int segment, int selected, bool live)
{
    if (segment == 2 && selected == 2 && live)
        return "SPLIT*";
    static const char* const captions[] = { "SMOOTH", "SPLIT", "SURGICAL" };
    return captions[juce::jlimit (0, 2, segment)];
}

void StyleSwitch::resized()
{
    // The segments take the clicks for what paint draws in thirds of the width, so both must
    // divide the width alike.
    for (int i = 0; i < 3; ++i)
        segments[(size_t)i]->setBounds (thirdColumn (getWidth(), getHeight(), i));
}

void StyleSwitch::paint (juce::Graphics& g)
{
    const float H = (float)getHeight();
    const float c = (float)getWidth() / 3.0f;
    // The icon size follows the tighter dimension: at 180 x 48 a column is 60 wide, and min (28.8,
    // 26.4) gives 26.4.
    const float s = std::min (0.6f * H, 0.44f * c);
    for (int f = 0; f < 3; ++f)
    {
        const float x0 = (float)f * c;
        auto& segment = *segments[(size_t)f];
        const bool selected = f == styleIndex;
        const bool special = selected && f == 2 && liveMode;

        juce::Colour colour;
        // Selection wins over hover, so a selected segment looks the same under the mouse. Hover
        // changes reach this method because a JUCE button repaints itself on them and, not being
        // opaque, has its parent painted beneath it.
        if (selected)
            colour = special ? specialColour : colours::accent;
        else if (segment.isOver())
            colour = colours::hoverText;
        else
            colour = colours::dim.withAlpha ((juce::uint8)140);

        // The icon is 0.85 s wide and s high, so these offsets centre it in its column to within a
        // few hundredths of s.
        const float xL = x0 + c / 2.0f - 0.42f * s;
        const float yB = H / 2.0f + 0.52f * s;
        juce::Path icon;
        icon.startNewSubPath (xL, yB);
        icon.lineTo (xL, yB - 0.62f * s);
        // All three icons rise 0.62 s on the left and end in a flat top; they differ in how they
        // climb the rest. Smooth bends through a curve, Split takes a square step at 0.18 s, and
        // Surgical goes up in a straight slant.
        if (f == 0)
            icon.quadraticTo (xL, yB - s, xL + 0.38f * s, yB - s);
        else if (f == 1)
        {
            icon.lineTo (xL + 0.18f * s, yB - 0.62f * s);
            icon.lineTo (xL + 0.18f * s, yB - s);
        }
        else
            icon.lineTo (xL + 0.38f * s, yB - s);
        icon.lineTo (xL + 0.85f * s, yB - s);

        // The wide, faint stroke forms a glow and has to be drawn before the thin line, which
        // would otherwise be tinted by it.
        if (selected)
        {
            g.setColour (colour.withAlpha ((juce::uint8)51));
            g.strokePath (icon, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }
        g.setColour (colour);
        g.strokePath (icon, juce::PathStrokeType (selected ? 1.9f : 1.2f, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::butt));

        // The owner draws the focus ring since the segment paints nothing. The ring is inset by 2
        // on each side, and the max calls keep its size from going negative in a column narrower
        // than 4.
        if (segment.hasKeyboardFocus (true))
        {
            g.setColour (colours::focusRing);
            g.drawRoundedRectangle (x0 + 2.0f, 2.0f, std::max (0.0f, c - 4.0f), std::max (0.0f, H - 4.0f), 4.0f, 1.0f);
        }

        g.setFont (vantor4::glass::makeKernedFont (9.5f, 0.04f, true));
        g.setColour (selected ? colours::hoverText : colours::dim);
        g.drawText (captionFor (f, styleIndex, liveMode), juce::Rectangle<float> (x0, H - 12.0f, c, 12.0f),
                    juce::Justification::centred, false);
    }
}
} // namespace sibbet::ui
