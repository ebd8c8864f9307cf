/*
 * Turns mouse, keyboard and accessibility clicks on three buttons into presses and releases of one
 * shared ListenGesture, and paints the chips from the parameter's value. A mouse press runs
 * onPress in mouseDown and ends once: through onRelease in mouseUp, or through onCancel when
 * focus, visibility or enablement is lost first. The gesture writes the parameter, its attachment
 * calls showIndex, and the stored index decides which chip paint lights. Chip i stands for mode i
 * + 1, and index 0 lights none.
 */
#include "products/sibbet/ui/ListenChips.h"

#include "products/sibbet/ui/SibbetPalette.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"

namespace sibbet::ui
{
juce::Rectangle<int> thirdColumn (int width, int height, int index)
{
    // Integer division leaves up to two pixels over, which go to the last column: a width of 101
    // gives columns at 0, 33 and 66 that are 33, 33 and 35 wide.
    const int c = width / 3;
    return { index * c, 0, index == 2 ? width - 2 * c : c, height };
}

//==============================================================================
ListenSegmentButton::ListenSegmentButton (const juce::String& name, const juce::String& description)
    : juce::Button (name)
{
    setTitle (name);
    setDescription (description);
    setWantsKeyboardFocus (true);
    // Mouse clicks are reported through onRelease; this is for keys and accessibility.
    onClick = [this]
    {
        // The base mouseUp triggers this click too. By then pressed is already false, so releasing
        // is what keeps one mouse click from being reported twice.
        if (!pressed && !releasing && onKeyClick)
            onKeyClick();
    };
}

ListenSegmentButton::~ListenSegmentButton() = default;

void ListenSegmentButton::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || !e.mods.isLeftButtonDown() || e.mods.isRightButtonDown())
        return;
    // The base class calls may notify listeners that delete this button, so members are touched
    // again only after the check.
    juce::Component::SafePointer<ListenSegmentButton> safe (this);
    juce::Button::mouseDown (e);
    if (safe == nullptr)
        return;
    pressed = true;
    downTime = e.eventTime.toMilliseconds();
    // The hook runs from a local copy, which stays valid even if the call replaces the member or
    // deletes the button.
    if (const auto hook = onPress)
        hook();
}

void ListenSegmentButton::mouseUp (const juce::MouseEvent& e)
{
    if (!pressed)
        return;
    const bool outside =
        !juce::Rectangle<int> (0, 0, getWidth(), getHeight()).contains (e.getPosition()) || e.mods.isRightButtonDown();
    // Exactly 300 ms still counts as a click; 301 ms is a hold.
    const bool held = e.eventTime.toMilliseconds() - downTime > 300;
    // Cleared before the base call, so that a focus loss or hiding caused by it finds nothing to
    // cancel.
    pressed = false;
    releasing = true;
    juce::Component::SafePointer<ListenSegmentButton> safe (this);
    juce::Button::mouseUp (e);
    if (safe == nullptr)
        return;
    releasing = false;
    if (const auto hook = onRelease)
        hook (outside, held);
}

void ListenSegmentButton::cancel()
{
    // After a cancel the later mouseUp finds pressed false and reports no release, so the gesture
    // is not ended twice.
    if (!pressed)
        return;
    pressed = false;
    if (const auto hook = onCancel)
        hook();
}

void ListenSegmentButton::focusLost (FocusChangeType cause)
{
    juce::Component::SafePointer<ListenSegmentButton> safe (this);
    juce::Button::focusLost (cause);
    if (safe != nullptr)
        cancel();
}

void ListenSegmentButton::visibilityChanged()
{
    juce::Button::visibilityChanged();
    if (!isVisible())
        cancel();
}

void ListenSegmentButton::enablementChanged()
{
    juce::Button::enablementChanged();
    if (!isEnabled())
        cancel();
}

//==============================================================================
ListenChips::ListenChips (juce::RangedAudioParameter& listen)
    : gesture (std::make_shared<ListenGesture> (listen)),
      attachment (listen, [this] (float v) { showIndex (juce::roundToInt (v)); })
{
    static const char* const names[] = { "Band", "Voice", "Removed" };
    juce::Component::SafePointer<ListenChips> safe (this);
    for (int i = 0; i < 3; ++i)
    {
        const juce::String text (names[i]);
        auto chip = std::make_unique<ListenSegmentButton> ("Listen " + text, "Audition " + text);
        chip->setButtonText (text);
        chip->setToggleable (true);
        const int mode = i + 1;
        // The hooks share ownership of the gesture, so a release still completes when a parameter
        // callback deletes the chips halfway.
        auto g = gesture;
        chip->onPress = [g, mode] { g->press (mode); };
        chip->onRelease = [g, safe] (bool outside, bool held)
        {
            g->release (outside, held);
            if (safe == nullptr)
                return;
            // Read back from the parameter, because the release may have kept the mode, restored
            // the earlier one or switched listening off.
            const int now = g->currentIndex();
            for (int k = 0; k < 3; ++k)
                safe->chips[(size_t)k]->setToggleState (now == k + 1, juce::dontSendNotification);
        };
        chip->onCancel = [g] { g->release (true, false); };
        chip->onKeyClick = [g, mode]
        {
            // A key click has no duration or position, so it is a press with an immediate plain
            // release: on a new mode it latches, on the playing mode it turns listening off.
            g->press (mode);
            g->release (false, false);
        };
        addAndMakeVisible (*chip);
        chips[(size_t)i] = std::move (chip);
    }
    setTitle ("Listen");
    setTooltip (juce::String::fromUTF8 ("LISTEN \xe2\x80\x94 Band solos the pane, Voice everything outside it, Removed "
                                        "plays the delta. Click latches, hold is momentary"));
    attachment.sendInitialUpdate();
}

ListenChips::~ListenChips()
{
    // This bars further presses while release, which does not look at alive, can still close an
    // open gesture and restore the earlier mode.
    gesture->alive = false;
    gesture->release (true, false);
}

void ListenChips::showIndex (int index)
{
    listenIndex = index;
    for (int k = 0; k < 3; ++k)
        if (chips[(size_t)k] != nullptr)
            chips[(size_t)k]->setToggleState (index == k + 1, juce::dontSendNotification);
    repaint();
}

void ListenChips::visibilityChanged()
{
    if (!isVisible())
        gesture->release (true, false);
}

void ListenChips::resized()
{
    for (int i = 0; i < 3; ++i)
        chips[(size_t)i]->setBounds (thirdColumn (getWidth(), getHeight(), i));
}

void ListenChips::paint (juce::Graphics& g)
{
    static const char* const captions[] = { "BAND", "VOICE", "REMOVED" };
    // The buttons draw nothing, so their pills are painted here. At 150 by 36 each column is 50
    // wide, giving pills 46 by 24 at x = 2, 52 and 102 with a corner radius of 12.
    const float c = (float)getWidth() / 3.0f;
    const float h = (float)std::max (0, getHeight() - 12);
    for (int d = 1; d <= 3; ++d)
    {
        const auto rect = juce::Rectangle<float> ((float)(d - 1) * c + 2.0f, 6.0f, std::max (0.0f, c - 4.0f), h);
        const float r = h / 2.0f;
        auto& chip = *chips[(size_t)(d - 1)];
        const bool down = chip.isDown();
        const bool lit = listenIndex == d;
        if (lit)
            vantor4::glass::paintGlassPanel (g, rect, colours::deepAccent, colours::litBottom, r, down);
        else
            vantor4::glass::paintGlassButton (g, rect, r, chip.isOver(), down);

        if (chip.hasKeyboardFocus (true))
        {
            g.setColour (colours::focusRing);
            g.drawRoundedRectangle (rect.getX() + 1.0f, 7.0f, std::max (0.0f, rect.getWidth() - 2.0f),
                                    std::max (0.0f, h - 2.0f), r, 1.0f);
        }

        g.setFont (vantor4::glass::makeKernedFont (9.5f, 0.04f, true));
        g.setColour (lit ? colours::darkText : colours::caption);
        g.drawText (captions[d - 1], rect, juce::Justification::centred, false);
    }
}
} // namespace sibbet::ui
