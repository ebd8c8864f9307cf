/*
 * Builds, lays out, animates and paints the page of one channel instance. User actions go out
 * through callbacks to the processor and its registry, while tick reads the record back and
 * updates the buttons, the chip and the level text, so the page shows the processor's state and
 * not its own guess. resized computes the rectangles that paint and paintBackdrop later draw from.
 * The entrance runs in three stages, which applyReveal spreads over the child components and paint
 * follows for the parts it draws itself.
 */
#include "products/fennock/ui/ChannelView.h"

#include "products/fennock/FennockSummingAudioProcessor.h"
#include "products/fennock/ui/FennockDrawing.h"
#include "products/fennock/ui/FennockPalette.h"
#include "products/fennock/ui/widgets/MeterCells.h"
#include "shared/ui/GlassFonts.h"
#include "shared/ui/editor/BackdropPainters.h"

#include <cmath>

namespace fennock
{
namespace
{
vantor4::ui::FeelSpec percentFeel()
{
    vantor4::ui::FeelSpec f;
    f.mode = vantor4::ui::FeelSpec::offset;
    f.step = 5.0;
    f.fineStep = 1.0;
    return f;
}

vantor4::ui::FeelSpec trimKnobFeel()
{
    vantor4::ui::FeelSpec f;
    f.mode = vantor4::ui::FeelSpec::offset;
    f.step = 0.5;
    f.fineStep = 0.1;
    f.snapGrid = 1.0;
    f.detentWindow = 0.35;
    return f;
}

} // namespace

ChannelView::ChannelView (FennockSummingAudioProcessor& p)
    : processor (p), rack (p, LaneRack::Kind::Channel),
      toneKnob (p.parameters, "tone", "TONE", 25.0, percentFeel(), false),
      compKnob (p.parameters, "comp", "COMP", 0.0, percentFeel(), false),
      outputKnob (p.parameters, "trim", "OUTPUT", 0.0, trimKnobFeel(), false)
{
    toneKnob.setTooltip ("TONE \xe2\x80\x94 transformer saturation; 0-100 %, scaled by the Bus ALL SATURATION. "
                         "Double-click resets");
    compKnob.setTooltip ("COMP \xe2\x80\x94 gentle 1.5:1 into the fennock; slow attack, fast release, max 6 dB. "
                         "0 = exact bypass");
    outputKnob.setTooltip ("OUTPUT \xe2\x80\x94 channel trim; \xc2\xb1"
                           "12 dB, the Bus TRACKS view can ride it remotely. Double-click resets");

    muteButton.setClickingTogglesState (true);
    muteButton.setTooltip ("MUTE \xe2\x80\x94 cuts this Channel's own audio; 10 ms fade, click-free");
    // If the parameter does not exist, the button stays without an attachment and the page still
    // works.
    if (auto* mute = p.parameters.getParameter ("mute"))
        muteAttachment = std::make_unique<juce::ButtonParameterAttachment> (*mute, muteButton);
    // A click does not flip the button by itself. It asks the processor for the opposite of the
    // recorded state, and tick copies the record back into the button, so a solo changed elsewhere
    // shows up here too.
    soloButton.setClickingTogglesState (false);
    soloButton.setTooltip ("SOLO \xe2\x80\x94 solo within the group; every other Fennock Channel ducks. Session state, "
                           "never automated");
    groupChip.setTooltip ("GROUP \xe2\x80\x94 this instance's console (1-8); one group = one desk. The menu also holds "
                          "OPTIONS");
    modeSwitch.setTooltip ("MODE \xe2\x80\x94 CHANNEL on every track, BUS on the master; one Bus per group");
    modeSwitch.setMode (false);

    // OUTPUT can also be moved from the bus page. The knob therefore asks outputMayInteract first,
    // and its own interaction ends the trim gestures registered for this slot. Without a slot
    // there is nothing to end.
    outputKnob.mayInteract = [this] { return outputMayInteract(); };
    outputKnob.onInteraction = [this]
    {
        if (processor.slotIndex() >= 0)
            processor.registry.endTrimGestures (processor.registry.handleFor (processor.slotIndex()));
    };

    soloButton.onClick = [this] { processor.setSolo (processor.record().solo.load() == 0); };

    connectGroupChip (groupChip, processor);
    modeSwitch.onChange = [this] (bool bus) { processor.setMode (bus ? 1 : 0); };

    // Children added later lie in front, so the veil comes last in order to cover the others.
    for (auto* c : std::initializer_list<juce::Component*>{ &rack, &toneKnob, &compKnob, &outputKnob, &muteButton,
                                                            &soloButton, &groupChip, &modeSwitch, &veil })
        addAndMakeVisible (c);

    // The stage count and the hidden state must be set before applyReveal, which reads the
    // progress of stages 0 to 2 and gives the children their starting alpha and shift.
    reveal.count = 3;
    reveal.state = vantor4::glass::Reveal::hidden;
    applyReveal();
}

// The attachment refers to muteButton and the knob's callbacks capture this view, so both links
// are cut before the members are destroyed.
ChannelView::~ChannelView()
{
    muteAttachment.reset();
    outputKnob.mayInteract = nullptr;
    outputKnob.onInteraction = nullptr;
}

// An instance without a slot may move OUTPUT freely. With a slot, it must be in use and its
// control not busy, and both are read under the registry's lock. That is a plain std::mutex, so
// the caller must not already hold it.
bool ChannelView::outputMayInteract() const
{
    if (processor.slotIndex() < 0)
        return true;
    auto& registry = processor.registry;
    const std::lock_guard<std::mutex> guard (registry.lock);
    const int i = processor.slotIndex();
    const auto& s = registry.slots[i];
    return s.inUse.load() != 0 && registry.controls[i].busy == 0;
}

void ChannelView::refreshFromProcessor()
{
    outputKnob.cancelInteraction();
}

// Ends a running drag on all three knobs. A false result means that the view was deleted on the
// way, and the caller must not touch it again.
bool ChannelView::finishInteraction()
{
    juce::Component::SafePointer<ChannelView> safe (this);
    for (auto* knob : { &toneKnob, &compKnob, &outputKnob })
    {
        knob->cancelInteraction();
        // Checked after each knob, since the next one in the list would be gone together with the
        // view.
        if (safe == nullptr)
            return false;
    }
    return true;
}

juce::Slider* ChannelView::primarySlider()
{
    return &toneKnob.getSlider();
}

//==============================================================================
ChannelView::PanelLayout ChannelView::layoutPanel (juce::Rectangle<int> pr)
{
    // The panel has two arrangements, and both end by setting rowTop and rowHeight, the space left
    // for the two buttons. The rows are cut in turn from the remaining height, so a low panel
    // starves the last rows first.
    PanelLayout out;
    const int pw = pr.getWidth(), ph = pr.getHeight();
    int x0, v, rowTop, rowHeight;
    // Wide panels put the chip and the readout side by side above the name. A panel of 200 by 92
    // at the origin gets its chip at (10, 7), 64 by 16, a readout 110 wide from x = 80, the name
    // at y = 23 and the button row from y = 41, 44 high.
    if (pw >= 150)
    {
        x0 = pr.getX() + 10;
        v = std::max (pw - 20, 0);
        const int y0 = pr.getY() + 7, u = std::max (ph - 14, 0), A = std::min (u, 16), C = std::min (v, 64);
        out.chip = { x0, y0, C, A };
        out.readout = { x0 + C + 6, y0, std::max (v - C - 6, 0), A };
        const int D = std::min (u - A, 18);
        out.nameBox = { x0, y0 + A, v, D };
        rowTop = y0 + A + D;
        rowHeight = u - A - D;
    }
    else
    {
        // Narrow panels stack chip, name and readout. At 100 by 92 these start at y = 5, 21 and
        // 37, and the buttons share the 37 px below y = 55.
        x0 = pr.getX() + 7;
        v = std::max (pw - 14, 0);
        const int F = std::max (ph - 10, 0), top = pr.getY(), first = std::min (F, 16);
        // The chip keeps its size of 64 by 16 here even when the row is smaller. It is then
        // centred over the row and reaches past it.
        out.chip = { x0 + (v - 64) / 2, top + 5 + (first - 16) / 2, 64, 16 };
        const int N = std::min (F - first, 16);
        out.nameBox = { x0, top + first + 5, v, N };
        const int R = std::min (F - first - N, 18);
        out.readout = { x0, top + first + N + 5, v, R };
        rowTop = top + first + N + 5 + R;
        rowHeight = std::max (0, pr.getBottom() - rowTop);
    }
    // The 70 px are two buttons of 30 with a gap of 10. The height turns negative when the row is
    // lower than 2 px, hence the clamp to zero in both rectangles.
    const int bx = x0 + (v - 70) / 2, bh = std::min (rowHeight - 2, 26), by = rowTop + (rowHeight - bh) / 2;
    out.mute = { bx, by, 30, std::max (0, bh) };
    out.solo = { bx + 40, by, 30, std::max (0, bh) };
    return out;
}

// Splits the page into a header of 38 px, a bottom strip of up to 128 px and the rack between
// them, inside side margins of 14 px. At 828 by 600 the rack gets y = 42 and height 426, the knobs
// start at y = 482 and are 110 by 108, and the panel becomes 200 by 92 at (369, 490).
void ChannelView::resized()
{
    const int W = getWidth(), H = getHeight();
    const int b = std::max (W - 28, 0), hh = std::min (H, 38), ch = std::max (hh - 14, 0);

    const int modeWidth = std::min (b, 132);
    modeSwitch.setBounds (14 + b - modeWidth, 7, modeWidth, ch);
    // The header is filled from the right: the mode switch, then a gap of up to 8 px, then the
    // group chip from whatever width remains.
    int c = b - modeWidth;
    c -= std::min (c, 8);
    const int chipWidth = std::min (c, 86);
    groupChip.setBounds (14 + c - chipWidth, 7, chipWidth, ch);

    const int a = H - hh, sh = std::min (a, 128);
    rack.setBounds (14, hh + 4, b, std::max (a - sh - 8, 0));

    const int f = hh + 10 + a - sh, l = std::max (sh - 20, 0);
    const int k = std::min (b / 4 - 8, 110);
    const int toneWidth = std::min (b, k);
    toneKnob.setBounds (14, f, toneWidth, l);
    const int compWidth = std::min (b - toneWidth, k);
    compKnob.setBounds (14 + toneWidth, f, compWidth, l);
    const int rest = b - toneWidth - compWidth, outWidth = std::min (rest, k);
    outputKnob.setBounds (14 + b - outWidth, f, outWidth, l);

    // The panel is centred in the gap between COMP and OUTPUT and keeps at least 6 px clear on
    // either side while there is room.
    const int g = rest - outWidth, gapX = 14 + toneWidth + compWidth;
    const int pw = std::min (g - 12, 200), ph = std::min (l, 92);
    panel = { gapX + (g - pw) / 2, f + (l - ph) / 2, std::max (0, pw), std::max (0, ph) };
    // The results are in this view's coordinates, so they serve both as child bounds for the
    // buttons and as the rectangles that paint uses.
    const auto inside = layoutPanel (panel);
    chip = inside.chip;
    readout = inside.readout;
    nameBox = inside.nameBox;
    muteButton.setBounds (inside.mute);
    soloButton.setBounds (inside.solo);

    // Derived from the knobs' bounds, so the knobs must have been placed first.
    wells[0] = dialWellFor (toneKnob.getBounds());
    wells[1] = dialWellFor (compKnob.getBounds());
    wells[2] = dialWellFor (outputKnob.getBounds());

    veil.setBounds (getLocalBounds());
    // The veil starts at this view's origin, so the rack's bounds hold in its coordinates without
    // conversion.
    veil.hole = rack.getBounds();
    // paintBackdrop draws from panel and wells, so the backdrop is rendered once both are up to
    // date.
    renderBackdrop (palette::channelAccent, 0.5f, 0.7f);
}

//==============================================================================
bool ChannelView::tick (float elapsedMs)
{
    // The rack's tick can end in the deletion of this view. In that case the method returns false
    // and leaves the members alone.
    juce::Component::SafePointer<ChannelView> safe (this);
    bool moving = advanceReveal (elapsedMs);
    moving = rack.tick() || moving;
    if (safe == nullptr)
        return false;
    moving = modeSwitch.animate() || moving;

    const auto& rec = processor.record();
    const int shownGroup = group::clampGroup (rec.group.load (std::memory_order_relaxed)) + 1;
    if (groupChip.group != shownGroup)
    {
        groupChip.group = shownGroup;
        groupChip.repaint();
    }
    // Set without notification, so that mirroring the record does not count as a click and send
    // the solo back to the processor.
    soloButton.setToggleState (rec.solo.load (std::memory_order_relaxed) != 0, juce::dontSendNotification);
    moving = setDim (rack.soloActivity) || moving;

    const float peak =
        std::max (rec.peakL.load (std::memory_order_relaxed), rec.peakR.load (std::memory_order_relaxed));
    const float db = peak > 0.0f ? std::max (20.0f * std::log10 (peak), -120.0f) : -120.0f;
    // Rises quickly and falls slowly, by a fixed share per call. From -120 toward -20 the first
    // call reaches -60, while the way back loses 9 % of the distance each time.
    shownLevelDb += (db - shownLevelDb) * (db > shownLevelDb ? 0.6f : 0.09f);

    auto label = juce::String::fromUTF8 (group::readLabel (rec).c_str());
    if (label.isEmpty())
        label = "THIS TRACK";
    // The level is compared in whole tenths of a dB. -23.46 becomes -235, and movement within the
    // same tenth causes no repaint.
    const int tenths = juce::roundToInt (std::max (shownLevelDb, -120.0f) * 10.0f);
    const bool labelChanged = label != lastLabel;
    // lastLabel keeps the label as it was read, for the comparison, while shownName holds the
    // upper-case form that paint draws.
    if (labelChanged)
    {
        lastLabel = label;
        shownName = label.toUpperCase();
    }
    if (labelChanged || tenths != lastLevelTenths)
    {
        lastLevelTenths = tenths;
        // Readout and name both lie inside the panel, so its area is enough to repaint.
        const auto area = panel.getIntersection (getLocalBounds());
        if (!area.isEmpty())
            repaint (area);
        moving = true;
    }
    return moving;
}

bool ChannelView::hasNews()
{
    const auto& rec = processor.record();
    return rack.sourcesChanged() ||
           published.changed (
               { (double)rec.group.load (std::memory_order_relaxed), (double)rec.solo.load (std::memory_order_relaxed),
                 (double)rec.peakL.load (std::memory_order_relaxed), (double)rec.peakR.load (std::memory_order_relaxed),
                 (double)rec.labelSeq.load (std::memory_order_relaxed) });
}

// Stage 0 carries the header, stage 1 the rack and stage 2 the knobs and buttons.
void ChannelView::applyReveal()
{
    const float p0 = stageProgress (0), p1 = stageProgress (1), p2 = stageProgress (2);
    for (auto* c : std::initializer_list<juce::Component*>{ &groupChip, &modeSwitch })
        setRevealStep (*c, p0, stageOffset (0));
    // The rack moves with its stage but keeps full alpha. Its fade is passed on through fadeIn and
    // lateFadeIn, the latter following the whole entrance and not just one stage.
    setRevealStep (rack, 1.0f, stageOffset (1));
    rack.lateFadeIn =
        juce::jlimit (0.0f, 1.0f, reveal.state == vantor4::glass::Reveal::shown ? 1.0f : reveal.progress());
    rack.fadeIn = juce::jlimit (0.0f, 1.0f, p1);
    for (auto* c :
         std::initializer_list<juce::Component*>{ &toneKnob, &compKnob, &outputKnob, &muteButton, &soloButton })
        setRevealStep (*c, p2, stageOffset (2));
}

void ChannelView::paint (juce::Graphics& g)
{
    g.fillAll (palette::pageFill);
    drawBackdrop (g);

    {
        juce::Graphics::ScopedSaveState save (g);
        // The same shift that applyReveal gives the header's components, so that the painted title
        // travels with them. The panel texts do the same with stage 2.
        g.addTransform (juce::AffineTransform::translation (0.0f, stageOffset (0)));
        drawTitle (g, juce::Rectangle<int> (14, 0, std::max (getWidth() - 28, 0), std::min (getHeight(), 38)).toFloat(),
                   stageProgress (0), {});
    }

    // A chip without area means that there is no laid-out panel to fill, so the rest is skipped.
    if (chip.getWidth() <= 0 || chip.getHeight() <= 0)
        return;
    juce::Graphics::ScopedSaveState save (g);
    g.addTransform (juce::AffineTransform::translation (0.0f, stageOffset (2)));
    const float e = stageProgress (2);
    const auto c = chip.toFloat();
    g.setColour (palette::channelAccent.withAlpha (0.1f * e));
    g.fillRoundedRectangle (c, c.getHeight() / 2.0f);
    g.setColour (palette::channelAccent.withAlpha (0.55f * e));
    g.drawRoundedRectangle (c.reduced (0.5f), c.getHeight() / 2.0f, 1.0f);
    g.setColour (palette::channelAccent.withAlpha (0.95f * e));
    g.setFont (vantor4::glass::makeKernedFont (9.5f, 0.08f, true));
    g.drawText ("CHANNEL", c, juce::Justification::centred, false);

    drawReadout (g, readout.toFloat(), widgets::levelText (shownLevelDb, -99.95f), "dB",
                 palette::lightened (palette::channelAccent, 0.2592593f).withAlpha (e), 0.3f);

    g.setColour (palette::light.withAlpha (e));
    g.setFont (vantor4::glass::makeKernedFont (10.5f, 0.14f, true));
    g.drawText (shownName, nameBox, juce::Justification::centred, true);
}

// Draws the parts that do not depend on level, name or entrance: the panel's body with its edges,
// and the wells under the knobs.
void ChannelView::paintBackdrop (juce::Graphics& g)
{
    if (!panel.isEmpty())
    {
        const auto r = panel.toFloat();
        g.setColour (palette::panel);
        g.fillRoundedRectangle (r, 10.0f);
        vantor4::glass::drawTopHighlight (g, r, 10.0f, 0.06f);
        paintAccentRim (g, r, 10.0f, palette::channelAccent, 0.08f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)8));
        g.drawLine (r.getX() + 7.0f, r.getY() + 2.3f, r.getRight() - 7.0f, r.getY() + 2.3f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)46));
        g.drawLine (r.getX() + 7.0f, r.getBottom() - 1.5f, r.getRight() - 7.0f, r.getBottom() - 1.5f, 1.0f);
    }
    for (const auto& well : wells)
        if (!well.isEmpty())
            paintDialWell (g, well);
}
} // namespace fennock
