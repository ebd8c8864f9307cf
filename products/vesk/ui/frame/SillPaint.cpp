// The sill's pictures of empty slots (the running editor fills every slot
// before its first paint, so these show only while it is being built).

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/frame/Sill.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/type/Faces.h"
#include "products/vesk/ui/type/TextDrawing.h"

namespace vesk::ui::frame
{
// All measures are fractions of the key's height, written in 32nds so that they read as pixels on
// a key 32 high: corner radius 4, lamp 8 from the left, 2 wide and 16 tall.
void drawPlainSwitch (juce::Graphics& g, juce::Rectangle<float> key, const juce::String& caption, bool on, float lit)
{
    const float h = key.getHeight();
    auto body = juce::Colour (palette::chassis);
    // A pressed key darkens to 20/27 of the chassis colour, about 74 %; a released one is mixed
    // 3/13, about 23 %, towards white.
    body = on ? juce::Colour::fromFloatRGBA (body.getFloatRed() * 20.0f / 27.0f, body.getFloatGreen() * 20.0f / 27.0f,
                                             body.getFloatBlue() * 20.0f / 27.0f, 1.0f)
              : body.interpolatedWith (juce::Colours::white, 3.0f / 13.0f);
    g.setColour (body);
    g.fillRoundedRectangle (key, h * 4.0f / 32.0f);

    const juce::Rectangle<float> lamp (key.getX() + h * 8.0f / 32.0f, key.getCentreY() - h * 8.0f / 32.0f,
                                       h * 2.0f / 32.0f, h * 16.0f / 32.0f);
    // The dark lamp goes down first and the accent is laid over it with `lit` as its opacity, so 0
    // leaves the lamp dark and 0.7 lets a little of the dark through.
    g.setColour (juce::Colour (palette::pitch));
    g.fillRect (lamp);
    g.setColour (juce::Colour (palette::accent).withAlpha (juce::jlimit (0.0f, 1.0f, lit)));
    g.fillRect (lamp);

    g.setColour (juce::Colour (on ? palette::snow : palette::fog));
    // The caption grows with the key only up to 1.5 times: a key 48 high gets size 19.5, and so
    // does one 64 high.
    g.setFont (type::regularFont (13.0f * juce::jmin (1.5f, h / 32.0f)));
    g.drawText (caption, key.withTrimmedLeft (h * 16.0f / 32.0f), juce::Justification::centred, false);
}

// Tries the switch art first. The caption is added here only when the art was drawn, because
// drawPlainSwitch writes its own.
void Sill::paintSwitch (juce::Graphics& g, obj::SwitchPicture& cache, const juce::String& base,
                        juce::Rectangle<int> key, const juce::String& caption, bool on, float lit)
{
    const auto area = local (key).toFloat();
    if (obj::drawSwitchPicture (g, *this, cache, base, area, on, lit))
    {
        g.setColour (juce::Colour (on ? palette::snow : palette::fog));
        g.setFont (type::regularFont (13.0f * scale));
        // The left inset of 16 design units leaves the lamp's side free, so the caption centres on
        // the rest of the key. When on, it sits one pixel lower to follow the pressed key.
        auto text = area.withTrimmedLeft (16.0f * scale).withTrimmedRight (2.0f * scale);
        g.drawText (caption, on ? text.translated (0.0f, 1.0f) : text, juce::Justification::centred, false);
    }
    else
        drawPlainSwitch (g, area, caption, on, lit);
}

void Sill::paintGlide (juce::Graphics& g)
{
    const auto& f = layout::face();
    const auto well = local (f.glideGroove).toFloat();
    const auto knob = local (f.glideKnob).toFloat();
    float value = 0.0f;
    // The knob takes the parameter's normalised value, 0 to 1, at paint time, while the text below
    // comes from the copy that refresh made.
    if (auto* glide = processor.parameters.getParameter ("glideTime"))
        value = glide->getValue();
    if (!obj::drawKnobPicture (g, *this, glidePicture, "groove_54", well, "knob_small", value, knob))
        drawPlainKnob (g, well, knob);

    // Splits at the first space so that number and unit get their own size and colour: "120 ms"
    // becomes "120" and "ms". Text without a space is drawn whole as the number, with an empty
    // unit.
    const int blank = glideText.indexOfChar (' ');
    const auto number = blank >= 0 ? glideText.substring (0, blank) : glideText;
    const auto unit = blank >= 0 ? glideText.substring (blank + 1) : juce::String();
    type::drawValueWithUnit (g, number, unit, local (f.glideValue).toFloat(), 1, juce::Colour (palette::snow),
                             juce::Colour (palette::mist), 13.0f * scale, 11.0f * scale);
    g.setColour (juce::Colour (palette::mist));
    g.setFont (type::regularFont (11.0f * scale));
    g.drawText ("Glide", local (f.glideCaption), juce::Justification::centredLeft, false);
}

void Sill::paintVoiceMode (juce::Graphics& g)
{
    const auto& f = layout::face();
    // voiceMode is -1 until the first refresh, so it is clamped before it picks a column.
    const int mode = juce::jlimit (0, 2, voiceMode);
    const auto track = local (f.voiceModeSlot).toFloat();
    // Stays false when there is no store, no slot art or the slice drawing fails; each of these
    // leads to the plain track below.
    bool drawn = false;
    if (auto* store = art::Store::getInstance(); store != nullptr && store->hasArt ("slot_mid"))
    {
        const float margin = store->contract ("slot").margin * scale;
        drawn = art::drawThreeSlice (*store, g, "slot_{part}", track.expanded (margin, 0.0f));
        if (drawn)
        {
            const auto dimple = store->size1x ("slot_dimple");
            for (int i = 0; i < 3; ++i)
            {
                // Column centres lie 32, 96 and 160 design units from the track's left edge, and 6
                // below its middle.
                const juce::Point<float> centre (track.getX() + (32.0f + 64.0f * (float)i) * scale,
                                                 track.getCentreY() + 6.0f * scale);
                art::drawImage (
                    *store, g, "slot_dimple",
                    juce::Rectangle<float> (dimple.width * scale, dimple.height * scale).withCentre (centre));
                // The thumb is drawn after its own dimple so that it covers it.
                if (i == mode)
                    art::drawImage (*store, g, "thumb_14x22",
                                    juce::Rectangle<float> (14.0f * scale, 22.0f * scale).withCentre (centre));
            }
        }
    }
    if (!drawn)
    {
        g.setColour (juce::Colour (palette::pitch));
        g.fillRoundedRectangle (track.withSizeKeepingCentre (track.getWidth(), 4.0f * scale), 2.0f * scale);
        g.setColour (juce::Colour (palette::graphite));
        // Mode 2 puts the thumb at x = 801, 14 wide, so its centre is 808. That is also the middle
        // of the third word's column, 776 to 840.
        g.fillRoundedRectangle (local ({ 673 + 64 * mode, 529, 14, 22 }).toFloat(), 2.0f * scale);
    }

    const char* words[] = { "Poly", "Mono", "Legato" };
    g.setFont (type::regularFont (11.0f * scale));
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (juce::Colour (i == mode ? palette::snow : palette::fog));
        g.drawText (words[i], local ({ 648 + 64 * i, 506, 64, 14 }), juce::Justification::centred, false);
    }
}

// Only slots without a control are painted, so a picture never shows behind a real control. Slot 4
// has no picture and stays blank until it is filled.
void Sill::paint (juce::Graphics& g)
{
    const auto& f = layout::face();
    if (slots[3].control == nullptr)
        paintGlide (g);
    if (slots[0].control == nullptr)
        paintVoiceMode (g);
    if (slots[1].control == nullptr)
    {
        const bool poly = voiceMode == 0;
        paintSwitch (g, chordGlidePicture, "switch32", f.chordGlideKey, "Chord Glide", chordGlide,
                     chordGlide ? (poly ? 0.7f : 0.25f) : 0.0f);
        g.setColour (juce::Colour (palette::mist));
        g.setFont (type::regularFont (11.0f * scale));
        const juce::String state = !chordGlide ? "Off"
                                   : poly      ? juce::String (juce::CharPointer_UTF8 ("On \xc2\xb7 Poly"))
                                               : juce::String ("Needs Poly");
        g.drawText (state, local (f.chordGlideState), juce::Justification::centredLeft, false);
    }
    if (slots[2].control == nullptr)
        paintSwitch (g, cleanLegatoPicture, "switch28", f.cleanLegatoKey, "Clean Legato", cleanLegato,
                     cleanLegato ? 0.7f : 0.0f);
}
} // namespace vesk::ui::frame
