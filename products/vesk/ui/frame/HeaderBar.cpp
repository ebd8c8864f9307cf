/*
 * Lays out the header band and draws its logo, rule and product word; the child components paint
 * themselves. Layout starts in HeaderBar::resized(), which derives one scale from the band's
 * width, turns the face's design rectangles into local ones and hands the scale on to the rocker,
 * the keys and the chip. Clicks leave through std::function callbacks that are tested when they
 * fire, so they may be installed after construction or left empty. The tuning tag is borrowed by
 * reference, while the update chip is owned.
 */
#include "products/vesk/ui/frame/HeaderBar.h"

#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/frame/TuningTag.h"
#include "products/vesk/ui/frame/UpdateChip.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/type/Faces.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/editor/BrandMark.h"

#include <cmath>

namespace vesk::ui::frame
{
namespace header_bar
{
int roundEven (float v)
{
    return (int)std::nearbyint (v);
}
} // namespace header_bar

PresetRocker::PresetRocker()
{
    setName ("Previous or next sound");
    setTooltip ("Previous / next sound\nAlso [ and ].");
    // The rocker lets clicks through between its children; only the two glyph buttons receive
    // them.
    setInterceptsMouseClicks (false, true);
    previous.setTooltip ("Previous sound\nAlso [.");
    next.setTooltip ("Next sound\nAlso ].");
    previous.onClick = [this]
    {
        if (onStepRequest)
            onStepRequest (-1);
    };
    next.onClick = [this]
    {
        if (onStepRequest)
            onStepRequest (1);
    };
    addAndMakeVisible (previous);
    addAndMakeVisible (next);
}

void PresetRocker::placeGlyphs (float scale)
{
    // An odd width gives its spare pixel to `next`: 45 splits into 22 and 23, with centres at 11
    // and 33.5. Both centres are in the rocker's coordinates, and ChromeGlyph::place() makes them
    // relative to each button.
    const int w = getWidth(), h = getHeight(), half = w / 2;
    previous.place ({ 0, 0, half, h }, { (float)half / 2.0f, (float)h / 2.0f }, scale);
    next.place ({ half, 0, w - half, h }, { (float)half + (float)(w - half) / 2.0f, (float)h / 2.0f }, scale);
}

PresetTitle::PresetTitle()
{
    setName ("Preset");
    setTooltip ("Preset\nClick to open the Library.");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::Rectangle<int> PresetTitle::underlineBounds() const
{
    // The title takes its scale from its own width, 312 design units being 1, so nobody has to
    // pass it one.
    const float s = (float)getWidth() / 312.0f;
    const float nameWidth = type::regularFont (16.0f * s).getStringWidthFloat (name);
    // Sits on the first row under the name's box. A name wider than the title is shortened by
    // paint(), so the line stops at the title's width too.
    return { 0, header_bar::roundEven (18.0f * s), (int)juce::jmin (nameWidth, (float)getWidth()), 1 };
}

void PresetTitle::paint (juce::Graphics& g)
{
    using header_bar::roundEven;
    const float s = (float)getWidth() / 312.0f;
    g.setColour (juce::Colour (palette::snow));
    g.setFont (type::regularFont (16.0f * s));
    g.drawText (name, juce::Rectangle<int> (0, 0, getWidth(), roundEven (18.0f * s)), juce::Justification::centredLeft,
                true);
    if (hovered)
    {
        g.setColour (juce::Colour (0x99c4cad3));
        g.fillRect (underlineBounds());
    }
    g.setColour (juce::Colour (palette::fog));
    g.setFont (type::regularFont (11.0f * s));
    g.drawText (detail, juce::Rectangle<int> (0, roundEven (19.0f * s), getWidth(), roundEven (14.0f * s)),
                juce::Justification::centredLeft, true);
}

void PresetTitle::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetTitle::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PresetTitle::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even when the pointer has left it.
    // Testing the position lets the user cancel a click by dragging off; the right and bottom
    // edges count as outside.
    const auto at = e.getPosition();
    if (at.x >= 0 && at.x < getWidth() && at.y >= 0 && at.y < getHeight() && onClick)
        onClick();
}

HeaderBar::HeaderBar (TuningTag& tuningTag) : tuning (tuningTag), updateChip (std::make_unique<UpdateChip>())
{
    setName ("Header");
    addAndMakeVisible (rocker);
    addAndMakeVisible (title);
    addAndMakeVisible (saveKey);
    addAndMakeVisible (tuning);
    addAndMakeVisible (libraryKey);
    addAndMakeVisible (optionsKey);
    // Hidden until the checker knows of a newer version.
    addChildComponent (*updateChip);
    updateChip->refresh();
    saveKey.setTooltip ("Save\nOpens the Library on the save row; name and tag the sound there.");
    libraryKey.setTooltip (
        "Library\nBrowse, play and save sounds. The keys keep playing while it is open; Esc closes it.");
    optionsKey.setTooltip ("Options\nTooltips, keyboard shortcuts, tuning, Anneal from audio and Check for updates.");
}

// Defined here because unique_ptr needs the complete UpdateChip to delete it, and the header only
// declares that class.
HeaderBar::~HeaderBar()
{
    // The tag belongs to the editor and may outlive the header.
    removeChildComponent (&tuning);
}

void HeaderBar::resized()
{
    using layout::toLocal;
    const auto& f = layout::face();
    scale = (float)getWidth() / 1280.0f;
    const auto local = [this, &f] (juce::Rectangle<int> row) { return toLocal (row, f.header, scale); };
    rocker.setBounds (local (f.presetRocker));
    // Reads the rocker's width and height, so the bounds must be set first.
    rocker.placeGlyphs (scale);
    // Runs from the top of the name row to the bottom of the detail row, so one component holds
    // both lines and takes the click.
    title.setBounds (local (f.presetName.withBottom (f.presetLine.getBottom())));
    saveKey.place (local (f.saveKey), scale);
    tuning.setBounds (local (f.tuningTag));
    libraryKey.place (local (f.libraryKey), scale);
    optionsKey.place (local (f.optionsKey), scale);
    updateChip->setScale (scale);
    updateChip->setBounds (local (UpdateChip::designBounds()));
}

juce::Rectangle<float> HeaderBar::logoBounds (int imageWidth, int imageHeight) const
{
    const auto box = layout::toLocal (layout::face().logo, layout::face().header, scale).toFloat();
    if (imageWidth <= 0 || imageHeight <= 0 || box.isEmpty())
        return {};
    // The smaller ratio keeps the proportions. A 400 x 80 image in a 100 x 40 box gets u = 0.25
    // and is drawn 100 x 20, at the box's left edge and 10 below its top.
    const float u = juce::jmin (box.getWidth() / (float)imageWidth, box.getHeight() / (float)imageHeight);
    const float w = (float)imageWidth * u, h = (float)imageHeight * u;
    return { box.getX(), box.getY() + (box.getHeight() - h) / 2.0f, w, h };
}

void HeaderBar::paint (juce::Graphics& g)
{
    using header_bar::roundEven;
    const auto& f = layout::face();
    const auto& logo = vantor4::glass::brandMarkImage();
    const auto area = logoBounds (logo.getWidth(), logo.getHeight());
    if (logo.isValid() && !area.isEmpty())
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (logo, area);
    }

    g.setColour (juce::Colour (0x1affffff));
    g.fillRect (layout::toLocal (f.logoRule, f.header, scale));

    // Edges are rounded after scaling and the word's height is their difference. At a scale of
    // 1.5, 17 and 31 become 25.5 and 46.5, which round to 26 and 46: a height of 20, where scaling
    // 14 directly would give 21.
    const auto R = [this] (float v) { return roundEven (v * scale); };
    auto font = vantor4::glass::makeFont (13.0f * scale, false);
    font.setExtraKerningFactor (0.3f);
    g.setColour (juce::Colour (0xd9f2ede8));
    g.setFont (font);
    g.drawText ("VESK", juce::Rectangle<int> (R (144), R (17), juce::jmax (0, R (90)), juce::jmax (1, R (31) - R (17))),
                juce::Justification::centredLeft, false);
}
} // namespace vesk::ui::frame
