/*
 * Drives the Drive view's meter, knob heat and text readout from one animation step. In that step
 * advance refreshes the estimate, takes a voice snapshot, picks the off, estimate or live mode,
 * then feeds the meter and knob directly while holding the text back. estimateHeat links the
 * parameters to estimateHeatGain and keeps its last result until an input changes or estimateValid
 * is cleared. The painted copy is both what the readout draws and what new values are compared
 * with.
 */
#include "products/vesk/engine/DriveCurves.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/format/FormatText.h"
#include "products/vesk/ui/format/ValueFormat.h"
#include "products/vesk/ui/frame/VoiceSnapshot.h"
#include "products/vesk/ui/pages/DrivePage.h"

#include <algorithm>
#include <cmath>

namespace vesk::ui::pages
{
namespace drive_page_heat
{
constexpr int kPeriod = 256;
// Small changes wait this long between text redraws; a new mode or readoutDirty does not wait.
constexpr float kRepaintMs = 120.0f;
constexpr float kReadoutStep = 0.05f;
} // namespace drive_page_heat

float DrivePage::estimateHeatGain (int type, float driveDb, float biasAmount, float mixAmount, float outputDb)
{
    // Peak of the test sine: 10^(-6/20), about 0.501.
    const double a = std::pow (10.0, -0.3);
    const double g = std::pow (10.0, std::clamp (driveDb, 0.0f, 36.0f) / 20.0);
    const double b = std::clamp (biasAmount, 0.0f, 1.0f);
    // The bias offset grows with the driven peak: at 20 dB of drive g is 10, so with b = 0.5 k is
    // about 2.5.
    const double k = b * g * a;
    const double m = std::clamp (mixAmount, 0.0f, 1.0f);
    const double o = outputDb <= -100.0f ? 0.0 : std::pow (10.0, outputDb / 20.0);
    const auto h = [] (double v) { return (double)hardClipCurve ((float)v); };

    double sumIn = 0.0, sumOut = 0.0;
    for (int n = 0; n < drive_page_heat::kPeriod; ++n)
    {
        const double x = a * std::sin (2.0 * juce::MathConstants<double>::pi * n / drive_page_heat::kPeriod);
        const double u = g * x;
        double y = 0.0;
        switch (std::clamp (type, 0, 5))
        {
        case 0:
            y = std::tanh (u);
            break;
        case 1:
            // Subtracting the curve's value at rest keeps silence silent: at u = 0 the two terms
            // cancel. Type 4 does the same with its own offset.
            y = std::tanh (u + 0.45 * k) - std::tanh (0.45 * k);
            break;
        case 2:
            y = h (u);
            break;
        case 3:
            // The division holds the sine's argument below 12 however hard the drive. At 36 dB u
            // peaks near 31.6, which becomes 31.6 / 3.64, about 8.7 radians, so the wave folds
            // over several times.
            y = std::sin (u / (std::abs (u) / 12.0 + 1.0));
            break;
        case 4:
            y = h (u + 0.8 * k) - h (0.8 * k);
            break;
        default:
            y = 2.5 * std::tanh (0.1 * u) + 0.9 * b * std::pow (std::tanh (0.5 * u), 2.0);
            break;
        }
        // The output gain scales dry and driven sound alike. With mix 0 and output 0 dB, out
        // equals x and the result is 0 dB.
        const double out = (x + (y - x) * m) * o;
        sumIn += x * x;
        sumOut += out * out;
    }
    // Ratio of summed squares, so it compares power over the whole period. The tiny addend keeps
    // the logarithm finite when the output gain is zero.
    return sumIn > 1.0e-20 ? (float)(10.0 * std::log10 ((sumOut + 1.0e-30) / sumIn)) : 0.0f;
}

float DrivePage::valueOr (const char* id, float missing) const
{
    const auto* value = processor.parameters.getRawParameterValue (id);
    return value != nullptr ? value->load() : missing;
}

void DrivePage::estimateHeat()
{
    const EstimateInputs now{ (float)std::clamp (juce::roundToInt (valueOr ("drvType", 0.0f)), 0, 5),
                              valueOr ("drvDrive", 12.0f), valueOr ("drvBias", 0.0f), valueOr ("drvMix", 1.0f),
                              valueOr ("drvOutGain", 0.0f) };
    // The type is already rounded and clamped here, so exact comparison only sees real changes and
    // the 256-sample loop is skipped on steps where nothing moved.
    if (estimateValid && now.type == cached.type && now.drive == cached.drive && now.bias == cached.bias &&
        now.mix == cached.mix && now.output == cached.output)
        return;
    cached = now;
    estimateValid = true;
    heatGainDb = estimateHeatGain ((int)now.type, now.drive, now.bias, now.mix, now.output);
    testLevelDb = -6.0f;
    readoutDirty = true;
}

juce::String DrivePage::levelText (float db)
{
    // The -120 dB floor used for the off state also lands here.
    if (db <= -99.0f)
        return juce::String::fromUTF8 ("\xe2\x88\x92\xe2\x88\x9e");
    const auto t = format::fixed (std::abs (db), 1);
    // Returns before a sign is chosen, so 0.04 and -0.04 both read "0.0".
    if (t == "0.0")
        return t;
    return (db > 0.0f ? juce::String ("+") : format::detail::minusSign()) + t;
}

DrivePage::ReadoutText DrivePage::readoutText (const Readout& r, float testLevel)
{
    ReadoutText t;
    if (r.mode == 0)
    {
        t.value = "Off";
        t.rows[0] = "Heat";
        t.rows[1] = "Turn Drive on";
        t.rows[2] = "to heat notes";
        return t;
    }
    // Negative heat also reads "None"; the Out row still shows the lower level, for example In
    // -6.0 and Out -8.0.
    if (r.heat < 0.05f)
        t.value = "None";
    else
    {
        t.value = "+" + format::fixed (r.heat, 1);
        t.unit = "dB";
    }
    t.rows[0] = r.mode == 2 ? juce::String ("Heat added")
                            : "Heat at " + format::detail::minusSign() + format::fixed (-testLevel, 0) + " dB";
    t.rows[1] = "In " + levelText (r.inputDb) + " dB";
    t.rows[2] = "Out " + levelText (r.outputDb) + " dB";
    return t;
}

void DrivePage::advanceAnimated (float elapsedMs)
{
    driveOn.advance (elapsedMs);
    meter.advance (elapsedMs);
    slides.advance (elapsedMs);
    clipOn.advance (elapsedMs);
}

bool DrivePage::advance (float elapsedMs)
{
    using namespace drive_page_heat;
    if (!isVisible())
        return false;
    if (view != driveView)
    {
        advanceAnimated (elapsedMs);
        return false;
    }

    estimateHeat();
    // The readout's level is the loudest voice's, not the output's.
    const auto voices = frame::takeVoiceSnapshot (
        processor.engine.voiceSnapshot, processor.engine.published.peakVoiceLevel.load (std::memory_order_relaxed));
    const bool on = valueOr ("drvOn", 0.0f) > 0.5f;

    Readout now;
    // A sounding voice wins over the estimate, but only while the drive is on.
    if (on && voices.sounding)
        now = { 2, voices.loudestHeatDb, voices.levelDb, 0.0f };
    else if (on)
        now = { 1, heatGainDb, testLevelDb, 0.0f };
    else
        now = { 0, 0.0f, -120.0f, -120.0f };
    if (now.mode != 0)
        now.outputDb = now.inputDb + now.heat;
    meter.setLevels (now.mode, now.inputDb, now.outputDb);

    // Live heat maps 0 to 18 dB onto 0 to 1 in steps of 0.05: 7 dB gives 0.389, which rounds to
    // 0.4. An estimate leaves the knob at 0.
    const float q =
        now.mode == 2 ? std::clamp (std::round (std::clamp (now.heat / 18.0f, 0.0f, 1.0f) * 20.0f) / 20.0f, 0.0f, 1.0f)
                      : 0.0f;
    drive.setHeat (q);

    sincePaintMs += elapsedMs;
    const auto moved = [] (float a, float b) { return std::abs (a - b) >= kReadoutStep; };
    // Values are compared with the last painted ones, not the last step's, so a slow drift adds up
    // until it passes the step and gets drawn.
    if (now.mode != painted.mode || readoutDirty ||
        (sincePaintMs >= kRepaintMs && (moved (now.heat, painted.heat) || moved (now.inputDb, painted.inputDb) ||
                                        moved (now.outputDb, painted.outputDb))))
    {
        painted = now;
        readoutDirty = false;
        sincePaintMs = 0.0f;
        repaintDesign ({ 1176, 406, 80, 66 });
    }

    advanceAnimated (elapsedMs);
    return false;
}
} // namespace vesk::ui::pages
