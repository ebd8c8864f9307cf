/*
 * Animates and paints the live lens. Each advance reads the voices and the newest samples, eases
 * the trace, spectrum, glow and label towards their targets and returns whether the picture
 * changed; paint only draws that eased state. With a signal, analyse supplies the targets,
 * otherwise everything decays to rest. A mounted view takes the place of the trace, while the
 * spectrum stays beneath it and the reflection lies on top.
 */
#include "products/vesk/ui/glass/LensView.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Palette.h"
#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/layout/ChassisSource.h"
#include "products/vesk/ui/type/Faces.h"
#include "shared/ui/ImageTiles.h"
#include "shared/ui/RadialGradientFill.h"

#include <cmath>

namespace vesk::ui::glass
{
namespace
{
// Exponential approach, with d and timeConstant both in milliseconds. A 16.7 ms step with a
// constant of 24 covers 1 - exp(-0.70), about half the distance. For a fixed target, two half
// steps equal one whole step, so the motion doesn't depend on the frame rate.
float easeToward (float value, float target, float d, float timeConstant)
{
    return value + (1.0f - std::exp (-d / timeConstant)) * (target - value);
}

// The artwork rendered to fill the component when one point is one device
// pixel (as art::drawImage draws it there: at the origin, unscaled), else none.
// The picture kept from before while it has the component's size: the store
// may have let its render go, and rendering it again would stall a paint.
juce::Image artAtOnePixelPerPoint (juce::Graphics& g, const juce::String& name, const juce::Component& c,
                                   const juce::Image& kept)
{
    auto* store = art::Store::getInstance();
    if (store == nullptr || g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f)
        return {};
    if (kept.isValid() && kept.getBounds() == c.getLocalBounds())
        return kept;
    return store->rendered (name, c.getWidth(), c.getHeight(), 1.0f);
}
} // namespace

LensView::LensView (VeskAudioProcessor& p) : processor (p)
{
    // A Hann window; dividing by 2047, one less than its length, brings both ends to zero.
    for (int j = 0; j < lens::kFftSize; ++j)
        window[(size_t)j] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float)j / 2047.0f);
    // Rest is -90 dB; a spectrum of zeros would stand for 0 dB and draw at full height.
    spectrum.fill (-90.0f);
    setTitle ("Vesk glass");
    setDescription ("The sound, live: the waveform across the middle, the spectrum rising from the bottom.");
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    // A gradient disc and its rim: no transformed image.
    plainGlass.setClipSplitsAlike (true);
}

LensView::~LensView() = default;

// Uses the same 30 Hz to 18 kHz log axis as the bands, a ratio of 600: 30 Hz lies on the left
// edge, about 735 Hz in the centre. Clamping first keeps the logarithm valid for zero or negative
// input.
float LensView::frequencyToX (double hz, float centreX, float halfWidth)
{
    return centreX - halfWidth +
           2.0f * halfWidth * (float)(std::log (juce::jlimit (30.0, 18000.0, hz) / 30.0) / std::log (600.0));
}

void LensView::mountGlassView (juce::Component* view)
{
    // The old view is only detached, not deleted: the lens doesn't own what is mounted.
    if (glassChild != nullptr)
        removeChildComponent (glassChild);
    glassChild = view;
    if (view != nullptr)
    {
        view->setVisible (true);
        addAndMakeVisible (view);
        view->setBounds (getLocalBounds());
    }
    setInterceptsMouseClicks (false, view != nullptr);
    repaint();
}

void LensView::resized()
{
    if (glassChild != nullptr)
        glassChild->setBounds (getLocalBounds());
}

bool LensView::advance (float elapsedMs)
{
    // A long gap between frames counts as at most 100 ms, so the picture doesn't jump after a
    // stall.
    const float d = juce::jlimit (0.0f, 100.0f, elapsedMs);
    const auto voices = lens::summarise (processor.engine.voiceSnapshot.read());

    float peak = 0.0f;
    bool signal = false;
    if (processor.copyAnalysisWindow (samples.data()))
    {
        // Only the newest 2048 samples decide whether there is a signal, the same stretch the
        // transform uses.
        for (int i = lens::kWindow - lens::kFftSize; i < lens::kWindow; ++i)
            peak = juce::jmax (peak, std::abs (samples[(size_t)i]));
        signal = peak > 0.0001f;
    }

    float glowTarget = 0.0f;
    if (signal)
    {
        analyse (d, peak, voices);
        // Even a faint signal glows at 0.8: a peak of 0.1 gives 0.86, and from about 0.33 upwards
        // it is 1.
        glowTarget = juce::jlimit (0.8f, 1.0f, 0.6f * peak + 0.8f);
    }
    else
    {
        for (auto& t : trace)
            t = easeToward (t, 0.0f, d, 140.0f);
        for (auto& s : spectrum)
            s = easeToward (s, -90.0f, d, 260.0f);
    }
    // Lights up quickly and dies away slowly.
    glow = easeToward (glow, glowTarget, d, glowTarget > glow ? 40.0f : 220.0f);

    const auto text = lens::chordText (voices.notes);
    if (text.isNotEmpty())
    {
        // The label is replaced only by new text, so the last chord stays readable while it fades
        // out.
        label = text;
        silenceMs = 0.0f;
    }
    else
    {
        silenceMs += d;
    }
    labelOpacity = easeToward (labelOpacity, lens::labelTarget (text.isNotEmpty(), silenceMs, labelOpacity), d, 90.0f);

    // Easing approaches its target without a definite arrival, so rest is judged by small
    // thresholds on every eased value.
    bool quiet = !signal && glow <= 0.004f && labelOpacity <= 0.01f;
    for (const float t : trace)
        quiet = quiet && std::abs (t) <= 0.002f;
    for (const float s : spectrum)
        quiet = quiet && s <= -89.0f;
    if (!quiet)
    {
        active = true;
        return true;
    }
    if (!active)
        return false;
    // Snaps the leftovers to exact rest and returns true once more, so that the final state is
    // reported as a change; later quiet frames return false.
    glow = labelOpacity = 0.0f;
    trace.fill (0.0f);
    spectrum.fill (-90.0f);
    active = false;
    return true;
}

// Finds a steady stretch of samples for the trace, then computes the spectrum from the newest
// samples. Both only move the eased values a step towards the result.
void LensView::analyse (float d, float peak, const lens::Voices& voices)
{
    juce::ignoreUnused (peak);
    const double rate = processor.getSampleRate() > 0.0 ? processor.getSampleRate() : 48000.0;
    // The lowest voice sets the period so that the trace fits its cycles; pitch 69 is 440 Hz, and
    // 110 Hz stands in when no voice sounds.
    const double frequency =
        voices.sounding ? 440.0 * std::pow (2.0, ((double)voices.lowestPitch - 69.0) / 12.0) : 110.0;
    const int t = juce::roundToInt (rate / juce::jmax (frequency, 20.0));
    int v = 192, u = 16;
    if (t > 15)
    {
        // Shows two periods within 192 to 2496 samples: at 48 kHz, 110 Hz gives u = 436 and v =
        // 872. Periods of 15 samples or fewer keep the defaults above.
        u = juce::jmin (t, 1500);
        v = juce::jlimit (192, 2496, 2 * u);
    }

    // Searches backwards for the latest rising zero crossing that still leaves v samples after it,
    // which keeps the trace from sliding between frames. With v = 872 and u = 436 it looks from
    // 3223 down to 2786, about one period. If none is found, the latest possible start is used.
    int start = 4095 - v;
    const int lowest = juce::jmax (4093 - v - u, 1) + 1;
    for (int j = 4095 - v; j >= lowest; --j)
        if (samples[(size_t)j - 1] < 0.0f && samples[(size_t)j] >= 0.0f)
        {
            start = j;
            break;
        }

    float m = 0.0001f;
    for (int j = start; j < juce::jmin (start + v, lens::kWindow); ++j)
        m = juce::jmax (m, std::abs (samples[(size_t)j]));
    // Aims for a peak of 0.8: m = 0.1 gives a gain of 8. The lower limit of 1 means loud signals
    // are never turned down, and the floor on m avoids dividing by zero.
    autoGain = easeToward (autoGain, juce::jlimit (1.0f, 12.0f, 0.8f / m), d, 160.0f);

    const float norm = std::tanh (1.2f);
    for (int l = 0; l < lens::kTracePoints; ++l)
    {
        const float x = (float)start + (float)l * (float)(v - 1) / 239.0f;
        // Stopping at 4094 keeps the neighbour i + 1 inside the window.
        const int i = juce::jlimit (0, 4094, (int)std::floor (x));
        const float frac = juce::jlimit (0.0f, 1.0f, x - (float)i);
        const float value = samples[(size_t)i] + frac * (samples[(size_t)i + 1] - samples[(size_t)i]);
        // Soft limiting, scaled so that an amplified value of 1 maps to 1; 0.8 comes out near
        // 0.89.
        const float y = std::tanh (1.2f * autoGain * value) / norm;
        trace[(size_t)l] = easeToward (trace[(size_t)l], y, d, 24.0f);
    }

    for (int j = 0; j < lens::kFftSize; ++j)
        fftBuffer[(size_t)j] = samples[(size_t)(lens::kWindow - lens::kFftSize + j)] * window[(size_t)j];
    // The transform works in place and needs a buffer of twice its size; the upper half is cleared
    // of the previous frame's results.
    std::fill (fftBuffer.begin() + lens::kFftSize, fftBuffer.end(), 0.0f);
    fft.performFrequencyOnlyForwardTransform (fftBuffer.data(), true);
    lens::bandLevels (fftBuffer.data(), rate, levels.data());
    lens::smoothBands (levels.data(), smoothed.data());
    for (int k = 0; k < lens::kBands; ++k)
    {
        auto& s = spectrum[(size_t)k];
        // Bands rise fast and fall about ten times slower, so short peaks remain visible.
        s = easeToward (s, smoothed[(size_t)k], d, smoothed[(size_t)k] > s ? 28.0f : 300.0f);
    }
}

void LensView::settle()
{
    // Runs 668 ms of animation at once; even the slowest easing, 300 ms, covers about 89% of its
    // way if the input holds still.
    for (int i = 0; i < 40; ++i)
        advance (16.7f);
    repaint();
}

void LensView::paint (juce::Graphics& g)
{
    const float a = (float)getWidth() / 528.0f;
    const auto c = getLocalBounds().toFloat().getCentre();
    const float r = 240.0f * a;
    bool drawn = false;
    if (const auto image = artAtOnePixelPerPoint (g, "lens_static", *this, glassPicture.picture()); image.isValid())
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        glassPicture.setPicture (image);
        drawn = glassPicture.drawAt (g, 0, 0);
    }
    // The painted disc is the last resort, used when neither the kept picture nor the artwork can
    // be drawn.
    if (!drawn && !art::drawImage (g, "lens_static", getLocalBounds().toFloat()))
    {
        // A function of the size alone.
        const auto size = (juce::uint64) (juce::uint32)getWidth() << 32 | (juce::uint32)getHeight();
        plainGlass.paint (g, getLocalBounds(), size, frame::chassis::keyBehind (*this),
                          [&] (juce::Graphics& target)
                          {
                              target.setGradientFill (juce::ColourGradient (juce::Colour (0xff38393b), c.x - 0.4f * r,
                                                                            c.y - 0.5f * r, juce::Colour (palette::ink),
                                                                            c.x + 0.3f * r, c.y + 0.6f * r, true));
                              // fillEllipse's path, each pixel's distance worked out four at a time.
                              juce::Path glass;
                              glass.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
                              vantor4::glass::fillRadialPath (target, glass);
                              target.setColour (juce::Colour (palette::ruleLight));
                              target.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.5f * a);
                          });
    }

    juce::Graphics::ScopedSaveState state (g);
    juce::Path disc;
    disc.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    // Set after the glass is drawn, so that only the spectrum, trace and label are cut to the
    // disc.
    g.reduceClipRegion (disc);

    paintSpectrum (g, c, r, a);
    if (glassChild == nullptr)
        paintTrace (g, c, r, a);

    if (labelOpacity >= 0.01f && label.isNotEmpty())
    {
        g.setColour (juce::Colour (palette::fog).withAlpha (0.9f * labelOpacity));
        g.setFont (type::lightFont (22.0f * a));
        g.drawText (label, juce::Rectangle<float> (c.x - 0.6f * r, c.y - 0.8f * r, 1.2f * r, 30.0f * a),
                    juce::Justification::centred, false);
    }
}

void LensView::paintSpectrum (juce::Graphics& g, juce::Point<float> c, float r, float a)
{
    float highest = 0.0f;
    std::array<juce::Point<float>, lens::kBands> points;
    for (int k = 0; k < lens::kBands; ++k)
    {
        const float s = juce::jlimit (0.0f, 1.0f, (spectrum[(size_t)k] + 90.0f) / 90.0f);
        // An S-curve flattens both ends of the range: -45 dB gives s = 0.5 and h = 0.23. The limit
        // of 0.46 of the diameter keeps the curve below the centre.
        const float h = 0.46f * s * s * (3.0f - 2.0f * s);
        highest = juce::jmax (highest, h);
        points[(size_t)k] = { c.x - r + (float)k * 2.0f * r / 131.0f, c.y + r - h * 2.0f * r };
    }
    if (highest < 0.004f)
        return;

    juce::Path line, area;
    // The area is closed 2 units below the disc, outside the clip. The separate line path lets the
    // stroke follow only the curve's top.
    area.startNewSubPath (c.x - r, c.y + r + 2.0f);
    for (int k = 0; k < lens::kBands; ++k)
    {
        area.lineTo (points[(size_t)k]);
        k == 0 ? line.startNewSubPath (points[0]) : line.lineTo (points[(size_t)k]);
    }
    area.lineTo (c.x + r, c.y + r + 2.0f);
    area.closeSubPath();

    const auto accent = juce::Colour (palette::accent);
    juce::ColourGradient fill (accent.withAlpha ((juce::uint8)36), 0.0f, c.y,
                               juce::Colour (palette::maroon).withAlpha ((juce::uint8)117), 0.0f, c.y + r, false);
    fill.addColour (0.6, juce::Colour (palette::maroon).interpolatedWith (accent, 0.35f).withAlpha ((juce::uint8)66));
    g.setGradientFill (fill);
    g.fillPath (area);
    g.setColour (accent.withAlpha ((juce::uint8)184));
    g.strokePath (line, juce::PathStrokeType (1.25f * a, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void LensView::paintTrace (juce::Graphics& g, juce::Point<float> c, float r, float a)
{
    juce::Path path;
    for (int j = 0; j < lens::kTracePoints; ++j)
    {
        // Narrows the trace to nothing at both ends and leaves the middle at full height. The sine
        // of a rounded pi can be slightly negative, and raising that to 0.6 would give NaN.
        const float taper =
            std::pow (juce::jmax (std::sin (juce::MathConstants<float>::pi * (float)j / 239.0f), 0.0f), 0.6f);
        const juce::Point<float> p (c.x - 0.96f * r + 1.92f * r * (float)j / 239.0f,
                                    c.y - trace[(size_t)j] * 0.4f * r * taper);
        j == 0 ? path.startNewSubPath (p) : path.lineTo (p);
    }
    const auto accent = juce::Colour (palette::accent);
    if (glow > 0.01f)
    {
        g.setColour (accent.withAlpha (0.24f * glow));
        g.strokePath (path,
                      juce::PathStrokeType (5.0f * a, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    // Fades from a dim slate line at rest to warm white at full glow, while the width grows from 1
    // to 1.7 units.
    const auto colour = juce::Colour (palette::slate)
                            .withAlpha ((juce::uint8)140)
                            .interpolatedWith (juce::Colour (palette::warmWhite).withAlpha ((juce::uint8)245), glow);
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType ((1.0f + 0.7f * glow) * a, juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}

void LensView::paintOverChildren (juce::Graphics& g)
{
    // Mostly clear: only its tiles holding any light are blended.
    if (const auto image = artAtOnePixelPerPoint (g, "lens_reflect", *this, reflection); image.isValid())
    {
        // Compares pixel storage, not content, so the tiles are searched again only when a
        // different image arrives.
        if (image.getPixelData() != reflection.getPixelData())
        {
            reflection = image;
            reflectionTiles = vantor4::glass::litTiles (image);
        }
        const juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);
        vantor4::glass::drawLitTilesAtScale (g, reflection, 1.0f, reflectionTiles);
        return;
    }
    art::drawImage (g, "lens_reflect", getLocalBounds().toFloat());
}
} // namespace vesk::ui::glass
