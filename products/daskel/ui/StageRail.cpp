/*
 * Draws a row of stage tiles that show how hard each stage is working, and in design mode lets the
 * user select a stage or switch it on and off. Activity flows from the trace feed through
 * activityTargets into followActivity, which smooths it and repaints when the change is large
 * enough to see. On and off states are read from cached parameter values, while changes are
 * written through the parameter tree with host gestures. Tile order, the switch table and the
 * activity list share one stage index, so they must stay in step.
 */
#include "products/daskel/ui/StageRail.h"

#include "products/daskel/ui/PanelPalette.h"
#include "shared/ui/GlassFonts.h"

#include <algorithm>
#include <cmath>

namespace daskel::hw
{
// Unused slots are null, and code walking a row skips them. The first stage has no switches, so
// stageIsOn reports it as on and toggleStage ignores it.
const std::array<std::array<const char*, 8>, numStages> stageUnitSwitches{ {
    {},
    { "tuneOn" },
    { "dhOn", "deOn", "eq1On", "eq2On", "eq3On", "eq4On", "eq5On" },
    { "c1On", "c2On" },
    { "satOn", "airOn" },
    { "dblOn" },
    { "revOn", "dlyOn" },
    { "riderOn", "limOn" },
} };

namespace
{
const juce::Colour railFace{ 0xff0d1218 };
const juce::Colour railFaceSelected{ 0xff383c41 };
const juce::Colour railNameLitSelected{ 0xffc3d2dc };
const juce::Colour railNameActive{ 0xff8ca1ad };
const juce::Colour railNameIdle{ 0xff5c6c77 };
// The leading 0xb2 is alpha, so the name of a stage that is off is drawn at about 70 percent
// opacity.
const juce::Colour railNameOff{ 0xb239444d };

// Infinity and NaN become 0. A NaN passed on to followActivity would stay in its running average
// for good.
float clamp01 (float v)
{
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}
} // namespace

StageRail::StageRail (juce::AudioProcessorValueTreeState& t, daskel::ui::TraceFeed& f) : tree (t), feed (f)
{
    // Looks the values up once, so that painting does not have to search by id. The loop starts at
    // 1 because the first row is empty.
    for (size_t s = 1; s < (size_t)numStages; ++s)
        for (size_t u = 0; u < 8; ++u)
            if (const char* id = stageUnitSwitches[s][u])
                units[s][u] = tree.getRawParameterValue (id);
    // The dash is given as UTF-8 bytes, so the literal goes through CharPointer_UTF8 and not the
    // plain const char* constructor, which expects ASCII.
    setTooltip (juce::String (juce::CharPointer_UTF8 (
        "STAGES \xe2\x80\x94 each tile lights with that stage's work right now; in Design, click or Left/Right "
        "selects; double-click or Enter switches the whole stage off, and back to the units it had")));
}

void StageRail::selectStage (int stage)
{
    selectedStage = stage;
    juce::WeakReference<StageRail> safe (this);
    // Calling a local copy keeps the function alive even if it replaces onSelect or deletes the
    // rail. The selection is stored beforehand, so the callback already sees the new stage.
    if (auto callback = onSelect)
        callback (stage);
    if (safe != nullptr)
        repaint();
}

// One unit above 0.5 is enough to make the stage count as on. A stage without switches is on as
// well.
bool StageRail::stageIsOn (int stage) const
{
    const auto& row = units[(size_t)juce::jlimit (0, 7, stage)];
    bool any = false;
    for (auto* unit : row)
        if (unit != nullptr)
        {
            any = true;
            if (unit->load() > 0.5f)
                return true;
        }
    return !any;
}

// Switches off the units that are on and remembers them, or brings the remembered ones back when
// none is on. The range check also absorbs the -1 that tileAt returns for a miss.
void StageRail::toggleStage (int stage)
{
    if (stage < 0 || stage >= numStages)
        return;
    const auto& row = units[(size_t)stage];
    int present = 0, bits = 0, first = -1;
    for (int u = 0; u < 8; ++u)
        if (row[(size_t)u] != nullptr)
        {
            // Bit u stands for slot u in the stage's row. With dhOn and eq1On engaged, slots 0 and
            // 2 give bits = 1 + 4 = 5.
            present |= 1 << u;
            if (first < 0)
                first = u;
            if (row[(size_t)u]->load() > 0.5f)
                bits |= 1 << u;
        }
    if (present == 0)
        return;

    float target = 0.0f;
    int change = bits;
    // Only units that need to change are in the mask. With nothing remembered, the first unit is
    // switched on, and first is valid here because present is not 0.
    if (bits != 0)
        rememberedUnits[(size_t)stage] = bits;
    else
    {
        target = 1.0f;
        change = rememberedUnits[(size_t)stage] != 0 ? rememberedUnits[(size_t)stage] : (1 << first);
    }

    juce::WeakReference<StageRail> safe (this);
    for (int u = 0; u < 8; ++u)
    {
        if ((change & (1 << u)) == 0)
            continue;
        auto* parameter = tree.getParameter (stageUnitSwitches[(size_t)stage][(size_t)u]);
        if (parameter == nullptr)
            continue;
        // Every changed unit gets its own complete gesture. Host notifications can run outside
        // code, so the rail's survival is checked after each call.
        parameter->beginChangeGesture();
        if (safe == nullptr)
            return;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (target));
        if (safe == nullptr)
            return;
        parameter->endChangeGesture();
        if (safe == nullptr)
            return;
    }
    repaint();
}

int StageRail::tileAt (juce::Point<float> p) const
{
    const float width = (float)getWidth();
    if (width <= 0.0f || p.x < 0.0f || p.x >= width || p.y < 0.0f || p.y >= (float)getHeight())
        return -1;
    // The pitch of an eighth here matches paint, and the 6 px gap belongs to no tile. At a width
    // of 800, x = 250 hits tile 2, while x = 296 falls in the gap after it and gives -1.
    const float w = width * 0.125f;
    const int b = (int)(p.x / w);
    return p.x < (float)(b + 1) * w - 6.0f ? b : -1;
}

// Scales each stage's reading to 0..1, in tile order. Gain reductions are negative dB, so they are
// negated: -6 dB of compression gives 0.5. Correction and rider gain count in both directions, so
// 30 cents either way also gives 0.5, but only while the signal is voiced.
std::array<float, numStages> StageRail::activityTargets (const daskel::ui::TraceFeed& f)
{
    using F = daskel::ui::TraceFeed;
    const bool voiced = f.voiced.load (std::memory_order_relaxed) != 0;
    return { clamp01 (1.0f - std::min (F::load (f.gateGain), F::load (f.breathGain))),
             voiced ? clamp01 (std::abs (F::load (f.correctionCents)) / 60.0f) : 0.0f,
             clamp01 ((-F::load (f.deHarshDb) - F::load (f.deEssDb)) / 12.0f),
             clamp01 (-F::load (f.compressionDb) / 12.0f),
             clamp01 (F::load (f.saturationHeat)),
             clamp01 (3.0f * F::load (f.doublerLevel)),
             clamp01 (3.0f * F::load (f.spaceLevel)),
             clamp01 (std::abs (F::load (f.riderGainDb)) / 6.0f) };
}

bool StageRail::followActivity (const std::array<float, numStages>& targets)
{
    float largest = 0.0f;
    for (size_t i = 0; i < (size_t)numStages; ++i)
    {
        // Each call closes a quarter of the distance, so a jump from 0 to 1 passes 0.25 and then
        // 0.4375. The speed therefore depends on how often this is called.
        smoothedActivity[i] += (targets[i] - smoothedActivity[i]) * 0.25f;
        // Comparing with what was last shown, not with the previous call, lets a slow drift add up
        // until it passes 0.02 and triggers a repaint.
        largest = std::max (largest, std::abs (smoothedActivity[i] - shownActivity[i]));
    }
    if (largest <= 0.02f)
        return false;
    shownActivity = smoothedActivity;
    repaint();
    return true;
}

//==============================================================================
bool StageRail::leftOnly (const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown();
}

void StageRail::mouseDown (const juce::MouseEvent& e)
{
    if (!designMode || !leftOnly (e))
    {
        pressedTile = -1;
        return;
    }
    pressedTile = tileAt (e.position);
    if (pressedTile >= 0)
        grabKeyboardFocus();
}

void StageRail::mouseDrag (const juce::MouseEvent& e)
{
    if (!designMode)
    {
        pressedTile = -1;
        return;
    }
    // Leaving the pressed tile cancels the click for good, and coming back before the release does
    // not restore it.
    if (tileAt (e.position) != pressedTile)
        pressedTile = -1;
}

void StageRail::mouseUp (const juce::MouseEvent& e)
{
    // The field is cleared before selectStage, whose callback may delete the rail.
    const int pressed = pressedTile;
    pressedTile = -1;
    if (designMode && pressed >= 0 && tileAt (e.position) == pressed)
        selectStage (pressed);
}

void StageRail::mouseExit (const juce::MouseEvent&)
{
    pressedTile = -1;
}

void StageRail::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!designMode)
    {
        pressedTile = -1;
        return;
    }
    // JUCE sends the double click after the second release, so the clicks have already selected
    // the tile by the time its stage is toggled.
    if (leftOnly (e))
        toggleStage (tileAt (e.position));
}

bool StageRail::keyPressed (const juce::KeyPress& key)
{
    if (!designMode || key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
        toggleStage (selectedStage);
    else if (code == juce::KeyPress::leftKey)
        selectStage ((selectedStage + 7) % 8);
    else if (code == juce::KeyPress::rightKey)
        selectStage ((selectedStage + 1) % 8);
    else
        return false;
    return true;
}

void StageRail::focusLost (FocusChangeType)
{
    pressedTile = -1;
    repaint();
}

void StageRail::paint (juce::Graphics& g)
{
    const float w = (float)getWidth() * 0.125f;
    const float c = w - 6.0f;
    const float H = (float)getHeight();
    const float glow = glowLevel;
    auto font = vantor4::glass::makeFont (labelHeight, true);
    font.setExtraKerningFactor (0.08f);
    g.setFont (font);

    for (int i = 0; i < numStages; ++i)
    {
        const float x = (float)i * w;
        const bool selected = designMode && i == selectedStage;
        // Read from the live parameter values on each paint, so a repaint is enough to show a
        // switch changed elsewhere.
        const bool on = stageIsOn (i);
        const auto accent = colours::stageAccent (i);
        const float activity = shownActivity[(size_t)i];
        const juce::Rectangle<float> tile (x, 0.0f, c, H);

        g.setColour (selected ? railFaceSelected : railFace);
        g.fillRoundedRectangle (tile, 3.0f);
        if (selected)
        {
            g.setGradientFill (juce::ColourGradient (withAlphaFraction (accent, 0.16f * glow), x + c / 2.0f, H,
                                                     juce::Colours::transparentBlack, x + c / 2.0f, 4.0f, false));
            g.fillRoundedRectangle (tile, 3.0f);
        }

        g.setColour (withAlphaFraction (juce::Colours::white, selected ? 0.11f : 0.05f));
        g.fillRect (x + 3.0f, 1.0f, c - 6.0f, 1.0f);
        g.setColour (blackAt (0x66));
        g.fillRect (x + 3.0f, H - 1.0f, c - 6.0f, 1.0f);

        g.setColour (withAlphaFraction (accent, (selected ? 0.5f : (on ? 0.28f : 0.1f)) * glow));
        g.fillRect (x + 6.0f, H - 4.5f, c - 12.0f, 2.0f);
        // A bar over the dim strip shows activity by its length: on a 94 px tile the strip is 82
        // px, and 0.5 fills 41. The 0.02 limit matches the repaint threshold in followActivity,
        // which can leave that much on show after a stage falls quiet.
        if (on && activity > 0.02f)
        {
            g.setColour (withAlphaFraction (accent, 0.95f * glow));
            g.fillRect (x + 6.0f, H - 4.5f, std::max (0.0f, (c - 12.0f) * activity), 2.0f);
        }

        // A selected stage that is off takes the idle colour, so its name stays readable on the
        // lighter face.
        juce::Colour name = railNameOff;
        if (on)
            name = selected ? railNameLitSelected : (activity > 0.02f ? railNameActive : railNameIdle);
        else if (selected)
            name = railNameIdle;
        g.setColour (name);
        g.drawText (stageTable[(size_t)i].name, juce::Rectangle<float> (x, 0.0f, c, std::max (0.0f, H - 5.0f)),
                    juce::Justification::centred, true);

        if (selected && hasKeyboardFocus (false))
        {
            g.setColour (accent);
            g.drawRoundedRectangle ({ x + 1.0f, 1.0f, std::max (0.0f, c - 2.0f), std::max (0.0f, H - 2.0f) }, 2.0f,
                                    1.0f);
        }
    }
}
} // namespace daskel::hw
