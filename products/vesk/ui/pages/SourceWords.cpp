/*
 * Implements two small text controls that paint themselves. In the picker, the arrows and the menu
 * both end in choose, which hands the name to the processor, notifies the host, reads the name
 * back and then calls onChange. Painting and hit testing use the same arrow width, so the two must
 * change together.
 */
#include "products/vesk/engine/WavetableFactory.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/pages/SourcePage.h"
#include "products/vesk/ui/type/Faces.h"

// The Source page's table picker and its Load and Clear words.
namespace vesk::ui::pages
{
// The oscillator number counts from 1 here, as it becomes part of the state property's name, for
// example osc1Table.
SourcePage::TablePicker::TablePicker (VeskAudioProcessor& p, int osc, juce::Rectangle<int> bounds)
    : layoutBounds (bounds), processor (p), oscillator (osc)
{
    setName ("osc" + juce::String (osc) + "Table");
    setTooltip ("Table\nOne of Vesk's 80 wavetables. The arrows step through them; click the name to see them all. "
                "Position scans its frames.");
    refreshName();
}

void SourcePage::TablePicker::refreshName()
{
    // A state without this property shows as Init Saw. The page calls this on every refresh, so a
    // repaint follows only when the name differs.
    const auto name =
        processor.parameters.state.getProperty ("osc" + juce::String (oscillator) + "Table", "Init Saw").toString();
    if (name != shownName)
    {
        shownName = name;
        repaint();
    }
}

// Returns 0 for the left arrow, 1 for the name and 2 for the right arrow. At scale 1 and a width
// of 240, x below 18 gives 0, x above 222 gives 2, and anything between gives 1.
int SourcePage::TablePicker::zoneAt (float x) const
{
    const auto a = 18.0f * frame::chassis::scaleFor (*this);
    return x < a ? 0 : x > (float)getWidth() - a ? 2 : 1;
}

juce::PopupMenu SourcePage::TablePicker::tableMenu (const juce::StringArray& names, int current)
{
    juce::PopupMenu menu;
    for (int i = 0; i < names.size(); ++i)
    {
        // With 80 names the breaks fall before indices 20, 40 and 60, giving four columns.
        if (i > 0 && i % 20 == 0)
            menu.addColumnBreak();
        // Item ids start at 1 because JUCE reports 0 when a menu is dismissed.
        menu.addItem (i + 1, names[i], true, i == current);
    }
    return menu;
}

void SourcePage::TablePicker::choose (const juce::String& name)
{
    processor.setOscillatorTable (oscillator, name);
    // The table is saved state but not a parameter: tell the host it changed.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    juce::WeakReference<TablePicker> weak (this);
    // The name is read back from the state and not taken from the argument, so the picker shows
    // what is actually stored.
    refreshName();
    if (weak != nullptr && onChange)
        onChange();
}

void SourcePage::TablePicker::step (int direction)
{
    const auto names = vesk::WavetableFactory::names();
    const int n = names.size();
    // Guards the modulo below against division by zero.
    if (n == 0)
        return;
    const int d = std::max (0, names.indexOf (shownName));
    // Adding n before subtracting keeps the left operand from going negative, as -1 % 80 would
    // give -1 in C++. With 80 tables, right from 79 gives 0 and left from 0 gives 79.
    choose (names[direction > 0 ? (d + 1) % n : (d + n - 1) % n]);
}

void SourcePage::TablePicker::paint (juce::Graphics& g)
{
    const auto s = frame::chassis::scaleFor (*this);
    const auto a = 18.0f * s;
    const auto w = (float)getWidth(), h = (float)getHeight();
    g.setFont (type::regularFont (13.0f * s));
    g.setColour (juce::Colour (hoverZone == 0 ? palette::snow : palette::mist));
    g.drawText (juce::CharPointer_UTF8 ("\xe2\x80\xb9"), juce::Rectangle<float> (0.0f, 0.0f, a, h),
                juce::Justification::centred, false);
    g.setColour (juce::Colour (hoverZone == 2 ? palette::snow : palette::mist));
    g.drawText (juce::CharPointer_UTF8 ("\xe2\x80\xba"), juce::Rectangle<float> (w - a, 0.0f, a, h),
                juce::Justification::centred, false);
    g.setColour (juce::Colour (hoverZone == 1 ? palette::snow : palette::fog));
    // The width is held at zero or more for a picker narrower than its two arrows.
    g.drawText (shownName, juce::Rectangle<float> (a, 0.0f, std::max (0.0f, w - 2.0f * a), h),
                juce::Justification::centred, true);
}

void SourcePage::TablePicker::mouseMove (const juce::MouseEvent& e)
{
    // Repaints only when the pointer crosses into another zone, not on each movement.
    if (const int zone = zoneAt (e.position.x); zone != hoverZone)
    {
        hoverZone = zone;
        repaint();
    }
}

void SourcePage::TablePicker::mouseExit (const juce::MouseEvent&)
{
    // No zone has the value -1, so every part returns to its resting colour.
    hoverZone = -1;
    repaint();
}

void SourcePage::TablePicker::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || !interactionAllowed (*this))
        return;
    // Taken before the claim and tested right after it, so no member is touched if the picker was
    // destroyed meanwhile.
    juce::WeakReference<TablePicker> weak (this);
    if (!claimInteraction (*this) || weak == nullptr)
        return;
    const auto names = vesk::WavetableFactory::names();
    const int zone = zoneAt (e.position.x);
    if (zone != 1)
    {
        step (zone == 2 ? 1 : -1);
        return;
    }
    const int d = std::max (0, names.indexOf (shownName));
    // The menu answers later, so the callback holds a weak reference and its own copy of the
    // names. That copy keeps the result matched to the list that was shown: item 1 is names[0],
    // and 0 means nothing was picked.
    tableMenu (names, d).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                        [weak, names] (int r)
                                        {
                                            if (auto* picker = weak.get();
                                                picker != nullptr && r > 0 && r <= names.size())
                                                picker->choose (names[r - 1]);
                                        });
}

SourcePage::ActWord::ActWord (const juce::String& w, juce::Rectangle<int> bounds) : layoutBounds (bounds), word (w)
{
    setName (w);
}

void SourcePage::ActWord::paint (juce::Graphics& g)
{
    g.setFont (type::regularFont (13.0f * frame::chassis::scaleFor (*this)));
    g.setColour (juce::Colour (hovered ? palette::snow : palette::fog));
    g.drawText (word, getLocalBounds(), juce::Justification::centred, false);
}

void SourcePage::ActWord::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SourcePage::ActWord::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

// JUCE sends the release to the component where the press began, wherever the pointer is now. The
// bounds test therefore lets a user cancel by dragging off the word before letting go.
void SourcePage::ActWord::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    const auto p = e.getPosition();
    if (p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight() && interactionAllowed (*this) && onClick)
        onClick();
}
} // namespace vesk::ui::pages
