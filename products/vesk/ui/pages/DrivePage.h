#pragma once

#include "products/vesk/ui/frame/PagePlate.h"
#include "products/vesk/ui/obj/HeatMeter.h"
#include "products/vesk/ui/obj/IndexDial.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SwitchKey.h"
#include "products/vesk/ui/obj/WordControls.h"

#include <optional>

class VeskAudioProcessor;

namespace vesk::ui::pages
{
// The Drive page: three views on word tabs. Drive (the per-voice drive after
// the filter, with the heat meter and a heat readout that estimates the
// drive's heat on a -6 dB sine while no voice sounds), Knock (a pitch sweep
// into every note) and Clipper (the master clipper and Bass Mono). Every
// control binds itself; the page adds the views, the lit and dimmed states
// and the meter's feed. Message thread only.
class DrivePage : public frame::PagePlate
{
public:
    enum View
    {
        driveView = 0,
        knockView = 1,
        clipperView = 2
    };

    explicit DrivePage (VeskAudioProcessor& processor);
    ~DrivePage() override;

    void refresh() override;
    bool advance (float elapsedMs) override;
    void settle() override;
    void setGlow (bool) override;

    // Lit, dimmed and caption states from the controls' shown values.
    void refreshStates();

    // What the readout shows: mode 0 off, 1 estimate, 2 live.
    struct Readout
    {
        int mode = 0;
        float heat = 0.0f, inputDb = -120.0f, outputDb = -120.0f;
    };

    // The readout's four rows: the value and its unit, then rows 2 to 4.
    struct ReadoutText
    {
        juce::String value, unit, rows[3];
    };
    static ReadoutText readoutText (const Readout& readout, float testLevelDb);

    // A level as the readout writes it: "−∞" at -99 dB or below, else signed with 1 decimal.
    static juce::String levelText (float db);

    // The heat in dB that the drive adds to a -6 dB sine of one 256-sample period.
    static float estimateHeatGain (int type, float driveDb, float bias, float mix, float outputDb);

    // The Decay box's parser: seconds, or milliseconds when it ends in "ms" or is a bare number above 1.
    static std::optional<float> parseDecay (const juce::String& text);

    // The bias note under the bias knob.
    juce::String biasNote() const;

    int currentView() const noexcept { return view; }
    float estimatedHeat() const noexcept { return heatGainDb; }
    const Readout& shownReadout() const noexcept { return painted; }

    obj::WordTabs& viewTabs() noexcept { return tabs; }
    obj::SwitchKey& driveKey() noexcept { return driveOn; }
    obj::KnobA& driveKnob() noexcept { return drive; }
    obj::IndexDial& typeDial() noexcept { return type; }
    obj::KnobA& biasKnob() noexcept { return bias; }
    obj::KnobA& lowKeepKnob() noexcept { return lowKeep; }
    obj::KnobA& toneKnob() noexcept { return tone; }
    obj::KnobA& mixKnob() noexcept { return mix; }
    obj::KnobA& outputKnob() noexcept { return output; }
    obj::HeatMeter& heatMeter() noexcept { return meter; }
    obj::KnobA& knockKnob() noexcept { return knock; }
    obj::KnobA& decayKnob() noexcept { return decay; }
    obj::KnobA& curveKnob() noexcept { return curve; }
    obj::SwitchKey& slidesKey() noexcept { return slides; }
    obj::SwitchKey& clipperKey() noexcept { return clipOn; }
    obj::KnobA& clipperDriveKnob() noexcept { return clipDrive; }
    obj::KnobA& kneeKnob() noexcept { return knee; }
    obj::KnobA& bassMonoKnob() noexcept { return bassMono; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    static obj::KnobA::Spec heroSpec();
    static obj::KnobA::Spec knockSpec();
    static obj::KnobA::Spec clipDriveSpec();
    static obj::KnobA::Spec lowKeepSpec();
    static obj::KnobA::Spec bassMonoSpec();
    static obj::KnobA::Spec toneSpec();
    static obj::KnobA::Spec mixSpec();
    static obj::KnobA::Spec outputSpec();
    static obj::KnobA::Spec secondarySpec (const juce::String& id, const juce::String& label,
                                           juce::Rectangle<int> groove, const juce::String& tip);
    static obj::KnobA::Spec smallSpec (const juce::String& id, const juce::String& label, juce::Rectangle<int> groove,
                                       juce::Rectangle<int> knob, juce::Rectangle<int> value,
                                       juce::Rectangle<int> labelRect, bool bipolar);
    static obj::IndexDial::Spec typeSpec();
    static obj::HeatMeter::Spec meterSpec();

    void showView (int index);
    void estimateHeat();
    float valueOr (const char* id, float missing) const;
    float scale() const;
    void repaintDesign (juce::Rectangle<int> area);
    void advanceAnimated (float elapsedMs);

    VeskAudioProcessor& processor;
    obj::SwitchKey driveOn;
    obj::KnobA drive;
    obj::IndexDial type;
    obj::KnobA bias, lowKeep, tone, mix, output;
    obj::HeatMeter meter;
    obj::WordTabs tabs;
    obj::KnobA knock, decay, curve;
    obj::SwitchKey slides;
    obj::SwitchKey clipOn;
    obj::KnobA clipDrive, knee, bassMono;

    int view = driveView;

    struct EstimateInputs
    {
        float type = 0.0f, drive = 0.0f, bias = 0.0f, mix = 0.0f, output = 0.0f;
    } cached;
    bool estimateValid = false;

    float testLevelDb = -6.0f, heatGainDb = 0.0f;

    Readout painted;
    float sincePaintMs = 0.0f;
    bool readoutDirty = true;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DrivePage)
};
} // namespace vesk::ui::pages
