/*
 * Lays out and paints the Drive page and keeps its controls' visibility and lit or dimmed looks in
 * line with the chosen view. Positions are held in design pixels of a 1280-wide face; scale and
 * layout::toLocal turn them into local ones for layout, painting and partial repaints alike.
 * showView switches the groups, then has refreshStates update the looks. refresh, showView and
 * refreshStates only mark the readout as stale, and advance renews it on its next run with the
 * Drive view visible.
 */
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/pages/DrivePage.h"
#include "products/vesk/ui/type/Faces.h"
#include "products/vesk/ui/type/TextDrawing.h"

#include <algorithm>

namespace vesk::ui::pages
{
namespace drive_page_view
{
constexpr juce::uint32 kCaption = 0xff828a96;
constexpr juce::uint32 kOffValue = 0xffc4cad3;
constexpr juce::uint32 kValue = 0xfff2f5f8;

// Indexed by the type number, so the order must match the cases in estimateHeatGain.
const char* const kTypeWords[] = { "Soft", "Tube", "Hard", "Fold", "Fuzz", "Even" };

// Must name the types whose curve uses the bias in estimateHeatGain: 1, 4 and 5. The dimming, the
// tooltip and the note all follow this answer.
bool biasActs (int typeIndex)
{
    return typeIndex == 1 || typeIndex == 4 || typeIndex == 5;
}
} // namespace drive_page_view

float DrivePage::scale() const
{
    if (const auto* parent = getParentComponent())
        return (float)parent->getWidth() / 1280.0f;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return (float)display->userArea.getWidth() / 1280.0f;
    return 1.0f;
}

// The area is clipped to the page, and one that falls wholly outside requests no repaint.
void DrivePage::repaintDesign (juce::Rectangle<int> area)
{
    const auto local = layout::toLocal (area, glassBounds (layout::face()).getPosition(), scale());
    if (const auto r = local.getIntersection (getLocalBounds()); !r.isEmpty())
        repaint (r);
}

void DrivePage::refresh()
{
    estimateValid = false;
    readoutDirty = true;
    // Zero elapsed time renews the readout without adding animation time. If the page is hidden,
    // advance returns early and both flags stay set for later.
    advance (0.0f);
}

void DrivePage::settle()
{
    // These are the same four controls that advanceAnimated steps, so the two lists have to change
    // together.
    driveOn.settle();
    meter.settle();
    slides.settle();
    clipOn.settle();
    advance (0.0f);
}

void DrivePage::setGlow (bool on)
{
    for (auto* k :
         { &drive, &bias, &lowKeep, &tone, &mix, &output, &knock, &decay, &curve, &clipDrive, &knee, &bassMono })
        k->setGlow (on);
}

void DrivePage::refreshStates()
{
    // Reads the keys and the dial, not the parameters, so it shows what the controls themselves
    // show.
    const bool on = driveOn.isOn();
    for (auto* k : { &drive, &bias, &lowKeep, &tone, &mix, &output })
        k->setLit (on);
    type.setLit (on);

    const bool clip = clipOn.isOn();
    // Bass Mono is left out because it does not follow the clipper key.
    clipDrive.setLit (clip);
    knee.setLit (clip);

    slides.setCaption (slides.isOn() ? "Slides too" : "Fresh notes only");

    const bool active = drive_page_view::biasActs (type.getIndex());
    bias.setDimmed (!active);
    bias.getSlider().setTooltip (active ? "Bias\nAdds asymmetry (even harmonics) to Tube, Fuzz and Even, 0 to 100 %."
                                        : "Bias\nNo effect in Soft, Hard or Fold. Still adjustable; it acts when you "
                                          "pick Tube, Fuzz or Even.");

    readoutDirty = true;
    // Covers the bias note, whose words depend on the type; paint draws it two pixels lower within
    // this strip.
    repaintDesign ({ 928, 346, 120, 18 });
}

void DrivePage::showView (int index)
{
    view = std::clamp (index, 0, 2);
    // The tabs are in none of the three lists, so they stay visible in all views.
    for (auto* c : std::initializer_list<juce::Component*>{ &driveOn, &drive, &type, &bias, &lowKeep, &tone, &mix,
                                                            &output, &meter })
        c->setVisible (view == driveView);
    for (auto* c : std::initializer_list<juce::Component*>{ &knock, &decay, &curve, &slides })
        c->setVisible (view == knockView);
    for (auto* c : std::initializer_list<juce::Component*>{ &clipOn, &clipDrive, &knee, &bassMono })
        c->setVisible (view == clipperView);
    estimateValid = false;
    readoutDirty = true;
    // Runs after the groups are switched; the full repaint that follows is needed because captions
    // differ between views.
    refreshStates();
    repaint();
}

juce::String DrivePage::biasNote() const
{
    const int index = type.getIndex();
    if (drive_page_view::biasActs (index))
        return "Adds even harmonics";
    return juce::String ("Not used by ") + drive_page_view::kTypeWords[std::clamp (index, 0, 5)];
}

void DrivePage::paint (juce::Graphics& g)
{
    using namespace drive_page_view;
    // Taken once so that fonts and rectangles in this pass share one scale; an 11-pixel font at
    // 1.5 is drawn at 16.5.
    const float s = scale();
    const auto origin = glassBounds (layout::face()).getPosition();
    const auto at = [&] (juce::Rectangle<int> r) { return layout::toLocal (r, origin, s); };
    const auto caption = [&] (const juce::String& text, juce::Rectangle<int> r, juce::Justification j)
    { g.drawText (text, at (r), j, false); };

    g.setFont (type::regularFont (11.0f * s));
    g.setColour (juce::Colour (kCaption));

    if (view == knockView)
    {
        caption ("A pitch sweep into every note", { 648, 113, 392, 14 }, juce::Justification::centredLeft);
        return;
    }
    if (view == clipperView)
    {
        caption ("On the master, after the effects", { 776, 113, 264, 14 }, juce::Justification::centredLeft);
        caption ("Lows in mono below this", { 1064, 258, 192, 14 }, juce::Justification::centred);
        return;
    }

    caption ("Per voice, after the filter", { 776, 113, 264, 14 }, juce::Justification::centredLeft);
    caption (biasNote(), { 928, 348, 120, 14 }, juce::Justification::centredLeft);

    // Uses the painted copy, which advance changes just before asking for the repaint, so an
    // unrelated repaint shows the same numbers.
    const auto text = readoutText (painted, testLevelDb);
    type::drawValueWithUnit (g, text.value, text.unit, at ({ 1176, 408, 80, 16 }).toFloat(), 1,
                             juce::Colour (painted.mode == 0 ? kOffValue : kValue), juce::Colour (kCaption), 13.0f * s,
                             11.0f * s);
    // Set again so the rows do not depend on the font and colour left by the value drawing.
    g.setFont (type::regularFont (11.0f * s));
    g.setColour (juce::Colour (kCaption));
    const juce::Rectangle<int> rows[] = { { 1176, 426, 80, 14 }, { 1176, 442, 80, 14 }, { 1176, 456, 80, 14 } };
    for (int i = 0; i < 3; ++i)
        caption (text.rows[i], rows[i], juce::Justification::centredLeft);
}

void DrivePage::resized()
{
    const float s = scale();
    const auto origin = glassBounds (layout::face()).getPosition();
    for (auto* c : getChildren())
    {
        // A child of a type not tested below keeps this empty rectangle, so a new kind of control
        // needs its own branch.
        juce::Rectangle<int> design;
        if (auto* k = dynamic_cast<obj::KnobA*> (c))
            design = k->layoutBounds;
        else if (auto* key = dynamic_cast<obj::SwitchKey*> (c))
            design = key->layoutBounds;
        else if (auto* d = dynamic_cast<obj::IndexDial*> (c))
            design = d->layoutBounds;
        else if (auto* m = dynamic_cast<obj::HeatMeter*> (c))
            design = m->layoutBounds;
        else if (auto* w = dynamic_cast<obj::WordTabs*> (c))
            design = w->layoutBounds;
        c->setBounds (layout::toLocal (design, origin, s));
    }
}
} // namespace vesk::ui::pages
