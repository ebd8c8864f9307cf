/*
 * Runs a live spectrum display with a draggable frequency line. The pacer calls refresh for its
 * frames; refresh drains the processor's samples into a ring, analyses them once enough are new,
 * and repaints just the areas that differ from what was last shown. Full repaints are requested
 * through the dirty flag, which parameter changes, new header texts, messages and resizing set.
 * Edits of the line go through detectAttachment while dragging and through the coalescer for wheel
 * and keys; endDetectDrag closes both kinds, and a new press calls it before opening its own
 * gesture.
 */
#include "products/marrish/ui/HwScreenComponent.h"

#include "products/marrish/MarrishAudioProcessor.h"
#include "products/marrish/ui/FactoryPresets.h"
#include "products/marrish/ui/HwKnobComponent.h"
#include "shared/ui/GlassBodies.h"
#include "shared/ui/GlassFonts.h"

#include <cmath>

namespace marrish::hw
{
namespace
{
// The natural log of 1000 / 16, about 4.135. xOf and mouseDrag both use it, so the dragged line
// keeps pace with the pointer.
const double kLogSpan = std::log (62.5); // 16 Hz .. 1 kHz
constexpr juce::uint32 kFlashMs = 1400;
} // namespace

HwScreenComponent::HwScreenComponent (MarrishAudioProcessor& p)
    : clock ([] { return juce::Time::getMillisecondCounter(); }), processor (p)
{
    auto& tree = processor.parameters;
    detectParameter = dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter ("detect"));
    if (detectParameter != nullptr)
    {
        detectAttachment = std::make_unique<juce::ParameterAttachment> (
            *detectParameter,
            [this] (float v)
            {
                detectHz = v;
                dirty = true;
            },
            nullptr);
        // Runs the callback above with the present value, so detectHz holds the real parameter
        // value before the first paint.
        detectAttachment->sendInitialUpdate();
    }
    coalescer.setParameter (detectParameter);

    blend = tree.getRawParameterValue ("blend");
    detect = tree.getRawParameterValue ("detect");
    resonance = tree.getRawParameterValue ("resonance");
    clip = tree.getRawParameterValue ("clip");
    output = tree.getRawParameterValue ("output");
    for (int n = 0; n < 6; ++n)
        chips[(size_t)n] = tree.getRawParameterValue ("chip" + juce::String (n + 1) + "On");
    power = tree.getRawParameterValue ("power");
    overrideOn = tree.getRawParameterValue ("overrideOn");
    subSolo = tree.getRawParameterValue ("subSolo");

    // A Hann window: 0 at both ends and close to 1 in the middle, which reduces leakage from
    // cutting the signal into blocks.
    for (int j = 0; j < fftSize; ++j)
        window[(size_t)j] =
            0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float)j / (float)(fftSize - 1));

    setWantsKeyboardFocus (true);
    setOpaque (true);

    // The callbacks hold a safe pointer because refresh or onFrameFollow may run code that deletes
    // this component; it is tested again after each of those calls.
    juce::Component::SafePointer<HwScreenComponent> safe (this);
    pacer.minimumInterval = 0.0125;
    pacer.isActive = [safe] { return safe != nullptr && safe->isShowing(); };
    pacer.onFrame = [safe] (float elapsedMs)
    {
        if (safe == nullptr)
            return;
        // Every frame steps the screen; it shows what moved at most every
        // displayInterval (a frame's jitter allowed).
        safe->sinceDisplayMs += elapsedMs;
        // The threshold is 33.3 - 4 = 29.3 ms. At 60 Hz two frames add up to about 33.3 ms, and
        // without the allowance a slightly early second frame would put the display off to the
        // third.
        const bool show = safe->sinceDisplayMs >= 1000.0f * (float)displayInterval - 4.0f;
        bool moved = safe->refresh (show);
        if (safe != nullptr && show)
            safe->sinceDisplayMs = 0.0f;
        // The call stands left of the || so that the followers are stepped even when the screen
        // itself has moved.
        if (safe != nullptr && safe->onFrameFollow != nullptr)
            moved = safe->onFrameFollow (elapsedMs) || moved;
        if (safe != nullptr)
            safe->pacer.frameMoved (moved);
    };
    pacer.start();
}

HwScreenComponent::~HwScreenComponent()
{
    // The callbacks go first, so no frame can step the screen while it is being taken down. A drag
    // still open is then ended, so the host gets the end of the gesture it saw begin.
    pacer.onFrame = nullptr;
    pacer.isActive = nullptr;
    endDetectDrag();
}

// Equal column steps are equal frequency ratios: column 0 gives 16 Hz and column 219 gives 16 *
// 62.5 = 1000 Hz.
double HwScreenComponent::columnFrequency (int column)
{
    return 16.0 * std::pow (62.5, (double)column / (double)(columns - 1));
}

// Rounds down to a bin and clamps to 1..4095, which keeps out DC and the Nyquist bin. At 48 kHz a
// bin is 5.86 Hz wide, so 16 Hz reads bin 2 and 1 kHz reads bin 170. The rate must be above zero;
// refresh takes over no other.
int HwScreenComponent::binFor (double frequency, double sampleRate)
{
    const int bin = (int)(frequency / (sampleRate / fftSize));
    if (bin <= 0)
        return 1;
    return bin >= fftSize / 2 ? fftSize / 2 - 1 : bin;
}

// Leaves 2 units at the left, right and bottom and 52 at the top, times uiScale. At scale 1 a
// height of 200 gives a plot from 52 to 198. Sizes too small for the margins give a zero width or
// height, never a negative one.
juce::Rectangle<float> HwScreenComponent::plotArea() const
{
    const float s = uiScale, W = (float)getWidth(), H = (float)getHeight();
    return { 2.0f * s, 52.0f * s, std::max (W - 4.0f * s, 0.0f),
             std::max (std::max (H - 4.0f * s, 0.0f) + 2.0f * s - 52.0f * s, 0.0f) };
}

// Frequencies outside the axis land on its edges. Raising hz to at least 16 also keeps zero and
// negative values away from the logarithm. The middle of the plot is about 126.5 Hz, the geometric
// mean of 16 and 1000.
float HwScreenComponent::xOf (float hz) const
{
    const auto plot = plotArea();
    const double position = std::log (std::max ((double)hz, 16.0) / 16.0) / kLogSpan;
    return plot.getX() + plot.getWidth() * (float)juce::jlimit (0.0, 1.0, position);
}

// The line can be grabbed from less than 14 scaled pixels to either side, but not from outside the
// plot.
bool HwScreenComponent::hitsDetectLine (juce::Point<float> p) const
{
    const auto plot = plotArea();
    return p.x >= plot.getX() && p.x < plot.getRight() && p.y >= plot.getY() && p.y < plot.getBottom() &&
           std::abs (p.x - xOf (detectHz)) < 14.0f * uiScale;
}

// Does not repaint by itself: dirty makes the next refresh do so, even one called without show.
void HwScreenComponent::flashMessage (const juce::String& text)
{
    flashText = text;
    dirty = true;
    flashUntil = clock() + kFlashMs;
}

// An expired message stays in flashText; the time test alone switches back to the preset line.
juce::String HwScreenComponent::headerRightText() const
{
    return flashText.isNotEmpty() && clock() < flashUntil ? flashText : presetText;
}

// The three chips count as one switch: a single one below 0.5 makes chipsOn false. Chips 4 to 6
// play no part in the match.
int HwScreenComponent::findMatchingFactoryPreset() const
{
    const bool chipsOn = value (chips[0]) >= 0.5f && value (chips[1]) >= 0.5f && value (chips[2]) >= 0.5f;
    return ui::matchFactoryPreset (
        { value (blend), value (detect), value (resonance), value (clip), value (output), chipsOn });
}

bool HwScreenComponent::refresh (bool show)
{
    const double rate = processor.sampleRate.load (std::memory_order_relaxed);
    // Samples taken at two rates would give a false spectrum, so the ring and the display start
    // again from silence. A rate of zero or less is ignored and the last good one stays in use.
    if (rate > 0.0 && rate != sampleRateSeen)
    {
        sampleRateSeen = rate;
        std::fill (history.begin(), history.end(), 0.0f);
        display.fill (0.0f);
        writeIndex = 0;
        samplesSinceFft = 0;
        dirty = true;
    }

    // The header's lines are made again only when a value they show changed.
    const std::array<float, 11> lineValues{ value (power),     value (overrideOn), value (subSolo), value (chips[0]),
                                            value (chips[1]),  value (chips[2]),   value (blend),   value (detect),
                                            value (resonance), value (clip),       value (output) };
    // linesMade forces the first pass, because linesMadeFrom starts as zeros and could equal real
    // values.
    if (!linesMade || lineValues != linesMadeFrom)
    {
        linesMade = true;
        linesMadeFrom = lineValues;
        const auto mode = ui::modeLine (value (power) >= 0.5f, value (overrideOn) > 0.5f, value (subSolo) > 0.5f);
        const bool chipsOn = value (chips[0]) >= 0.5f && value (chips[1]) >= 0.5f && value (chips[2]) >= 0.5f;
        const auto preset = ui::presetLine (
            { value (blend), value (detect), value (resonance), value (clip), value (output), chipsOn });
        // Many value changes leave both texts as they were; testing the texts spares a full
        // repaint for those.
        if (mode != modeText || preset != presetText)
        {
            modeText = mode;
            presetText = preset;
            dirty = true;
        }
    }

    float block[1024];
    // Reads until the queue is empty. If more than 8192 samples waited, the ring keeps the newest
    // 8192.
    for (;;)
    {
        const int got = processor.readScreen (block, 1024);
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i)
        {
            history[(size_t)writeIndex] = block[i];
            writeIndex = (writeIndex + 1) % fftSize;
        }
        samplesSinceFft += got;
    }
    // One analysis per refresh at most, over 8192 samples of which at least 2048 are new, about 43
    // ms at 48 kHz. The count is set to zero rather than reduced, so a backlog of 5000 samples
    // gives one analysis and not two.
    if (samplesSinceFft >= 2048)
    {
        samplesSinceFft = 0;
        analyse();
    }

    const auto now = clock();
    const bool signal = processor.subLevel.load (std::memory_order_relaxed) > 0.0001f;
    // Holds for 40 ms after headerRightText has dropped the message. That is longer than the 33 ms
    // display interval, so a showing refresh can still fall after the switch.
    const bool flashing = flashText.isNotEmpty() && now < flashUntil + 40;
    // With no sub level the spectrum fades by 6 percent per refresh. A full column takes 90
    // refreshes to sink below 0.004, after which the fade stops and the screen can come to rest.
    if (!signal && !dirty && !flashing)
    {
        bool any = false;
        for (auto v : display)
            any = any || v > 0.004f;
        if (any)
        {
            for (auto& v : display)
                v *= 0.94f;
            spectrumMoved = true;
        }
    }
    overlay = takeOverlay();
    // False tells the pacer that nothing moves.
    if (!(dirty || signal || flashing || spectrumMoved))
        return false;
    // Leaves spectrumMoved and the shown copies untouched, so the next showing refresh still finds
    // the whole difference.
    if (!show && !dirty)
        return true; // shown by the next refresh that shows

    if (dirty)
    {
        repaint();
    }
    else
    {
        // Only where the spectrum, the hills and the clip bar moved, and the
        // header while a message shows.
        juce::Rectangle<float> area;
        // Gathers the changed parts into one rectangle and keeps empty ones out of it.
        const auto add = [&area] (juce::Rectangle<float> r)
        {
            if (!r.isEmpty())
                area = area.isEmpty() ? r : area.getUnion (r);
        };
        if (spectrumMoved)
            add (spectrumMovedBounds());
        // Both the new and the last shown bounds are needed: the first to draw the hills where
        // they are now, the second to clear them where they were.
        if (!(overlay == shownOverlay))
        {
            add (overlayBounds (overlay));
            add (overlayBounds (shownOverlay));
            // The clip bar at the right edge, apart: it is far from the hills.
            const auto bar = [] (const Overlay& o)
            { return o.clip > 0.001f && o.sub > 0.02f ? o.sub * o.clip : -1.0f; };
            // A bar that is not shown counts as -1, so its appearing or vanishing is a change just
            // like a new length.
            if (bar (overlay) != bar (shownOverlay))
                repaint (juce::Rectangle<float> (plotArea().getRight() - 7.0f, plotArea().getY() + 4.0f, 7.0f, 48.0f)
                             .getSmallestIntegerContainer());
        }
        if (flashing)
            add (plotArea().withHeight (20.0f * uiScale));
        if (!area.isEmpty())
            repaint (area.getSmallestIntegerContainer().expanded (2));
    }
    // Reached only when something was handed to repaint; the copies become the base for the next
    // comparison.
    dirty = false;
    spectrumMoved = false;
    shownOverlay = overlay;
    shownDisplay = display;
    return true;
}

// Maps the sub level in decibels from -54..+3 to 0..1. A level of 1 is 0 dB, giving 54 / 57 =
// 0.947, rounded to 970 / 1024. The rounding also lets tiny level changes compare equal, so they
// cause no repaint. A level of zero skips the logarithm and takes the -60 dB floor.
HwScreenComponent::Overlay HwScreenComponent::takeOverlay() const
{
    Overlay o;
    const float subLevel = processor.subLevel.load (std::memory_order_relaxed);
    const float subDb = subLevel > 0.0f ? std::max (20.0f * std::log10 (subLevel), -60.0f) : -60.0f;
    // In steps of 1/1024: a third of a pixel of the tallest hill at the largest size.
    o.sub = std::round (juce::jlimit (0.0f, 1.0f, (subDb + 54.0f) / 57.0f) * 1024.0f) / 1024.0f;
    o.clip = value (clip);
    for (size_t k = 0; k < 3; ++k)
    {
        o.slotHz[k] = processor.slotFrequencyHz[k].load (std::memory_order_relaxed);
        o.slotState[k] = processor.slotState[k].load (std::memory_order_relaxed);
    }
    return o;
}

// The area the hills take up, joined over the slots in state 2 with a frequency above zero. A slot
// at 50 Hz spans at least 36 to 71 Hz and also the place of 100 Hz. The top is at least 38 pixels
// above the baseline even when sub is 0. Whatever paint draws for a slot must fit inside, or
// partial repaints leave remains of it behind.
juce::Rectangle<float> HwScreenComponent::overlayBounds (const Overlay& o) const
{
    const auto plot = plotArea();
    const float yb = plot.getBottom() - 16.0f;
    juce::Rectangle<float> area;
    for (size_t k = 0; k < 3; ++k)
    {
        const float u = o.slotHz[k];
        if (o.slotState[k] != 2 || u <= 0.0f)
            continue;
        const float a = (plot.getHeight() - 34.0f) * o.sub * (k == 0 ? 1.0f : 0.7f);
        const float x0 = xOf (2.0f * u), xu = xOf (u);
        const float left = std::min ({ xOf (0.72f * u), x0 - 16.0f, xu - 46.0f }) - 3.0f;
        const float right = std::max ({ xOf (1.42f * u), x0 + 16.0f, xu + 50.0f }) + 3.0f;
        const float top = std::min (yb - a - 16.0f, yb - 38.0f) - 3.0f;
        const auto hill = juce::Rectangle<float>::leftTopRightBottom (left, top, right, yb + 2.0f);
        area = area.isEmpty() ? hill : area.getUnion (hill);
    }
    return area;
}

juce::Rectangle<float> HwScreenComponent::spectrumMovedBounds() const
{
    const auto plot = plotArea();
    const float px = plot.getX(), pw = plot.getWidth(), ph = plot.getHeight();
    const float yb = plot.getY() + ph - 16.0f;
    int first = -1, last = -1;
    float top = yb, bottom = plot.getY();
    for (int j = 0; j < columns; ++j)
    {
        const auto k = (size_t)j;
        if (std::abs (display[k] - shownDisplay[k]) * (ph - 30.0f) < 0.02f)
            continue;
        first = first < 0 ? j : first;
        last = j;
    }
    if (first < 0)
        return {};
    // One more column on each side, because the line pieces to the neighbours change along with a
    // moved column.
    first = std::max (0, first - 1);
    last = std::min (columns - 1, last + 1);
    // Old and new heights both count, so the area covers the curve being removed as well as the
    // one being drawn.
    for (int j = first; j <= last; ++j)
        for (const float v : { display[(size_t)j], shownDisplay[(size_t)j] })
        {
            top = std::min (top, yb - (ph - 30.0f) * v);
            bottom = std::max (bottom, yb - (ph - 30.0f) * v);
        }
    const auto xAt = [&] (int j) { return px + (float)j / (float)(columns - 1) * pw; };
    return juce::Rectangle<float>::leftTopRightBottom (xAt (first) - 2.0f, top - 2.0f, xAt (last) + 2.0f,
                                                       std::min (bottom + 2.0f, yb + 1.0f));
}

void HwScreenComponent::analyse()
{
    // The ring from its oldest sample: from writeIndex to its end, then its start.
    const int tail = fftSize - writeIndex;
    // With writeIndex at 2048, tail is 6144: this loop reads ring places 2048..8191 and the next
    // one 0..2047. With writeIndex at 0 the next loop does nothing.
    for (int j = 0; j < tail; ++j)
        fftBuffer[(size_t)j] = history[(size_t)(writeIndex + j)] * window[(size_t)j];
    for (int j = tail; j < fftSize; ++j)
        fftBuffer[(size_t)j] = history[(size_t)(j - tail)] * window[(size_t)j];
    fft.forward (fftBuffer.data());

    // binsRate starts at 0, which forces the first fill. Low columns can share a bin: columns 0
    // and 1 both read bin 2 at 48 kHz.
    if (binsRate != sampleRateSeen)
    {
        for (int j = 0; j < columns; ++j)
            columnBins[(size_t)j] = binFor (columnFrequency (j), sampleRateSeen);
        binsRate = sampleRateSeen;
    }
    for (int j = 0; j < columns; ++j)
    {
        const int bin = columnBins[(size_t)j];
        const float re = fftBuffer[(size_t)(2 * bin)], im = fftBuffer[(size_t)(2 * bin + 1)];
        // 4096 is close to the sum of the window, so with an unscaled transform a sine of
        // amplitude 1 centred on a bin comes out as about 1, which is 0 dB.
        const float a = std::sqrt (re * re + im * im) * 2.0f / 4096.0f;
        const float level = a > 0.0f ? std::max (20.0f * std::log10 (a), -90.0f) : -90.0f;
        // -66 dB and below give 0, -33 dB gives 0.5 and 0 dB gives 1.
        const float v = juce::jlimit (0.0f, 1.0f, (level + 66.0f) / 66.0f);
        const float old = display[(size_t)j];
        // Rises fast and falls slowly: towards 1 a column goes 0, 0.5, 0.75, while towards 0 it
        // goes 1, 0.88, 0.774.
        display[(size_t)j] = old + (v - old) * (v > old ? 0.5f : 0.12f);
        if (std::abs (display[(size_t)j] - old) > 0.002f)
            spectrumMoved = true;
    }
}

// The default is stored as 0..1 and is turned into Hz first, since the attachment takes real
// values. This sends a whole gesture of its own, so callers end any open one beforehand.
void HwScreenComponent::setDetectToDefault()
{
    if (detectParameter != nullptr && detectAttachment != nullptr)
        detectAttachment->setValueAsCompleteGesture (
            detectParameter->convertFrom0to1 (detectParameter->getDefaultValue()));
}

void HwScreenComponent::nudgeDetect (int steps, bool fine)
{
    // A run of wheel or key steps shares one gesture, so onInteraction is called for the step that
    // opens it and not for those that follow.
    if (onInteraction != nullptr && !coalescer.isGestureOpen())
        onInteraction();
    coalescer.nudge (steps, semitoneFeel (350.0f), fine);
}

// Can be called at any time, also with nothing open. dragging is cleared before endGesture, so a
// nested call cannot end the same gesture twice.
void HwScreenComponent::endDetectDrag()
{
    coalescer.flush();
    wheel = {};
    if (dragging)
    {
        dragging = false;
        if (detectAttachment != nullptr)
            detectAttachment->endGesture();
        repaint();
    }
}

void HwScreenComponent::mouseDown (const juce::MouseEvent& e)
{
    setKeyboardFocusVisible (false);
    if (!e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || !hitsDetectLine (e.position))
        return;
    juce::Component::SafePointer<HwScreenComponent> safe (this);
    endDetectDrag();
    if (onInteraction != nullptr)
        onInteraction();
    // onInteraction is outside code and may have deleted this component, so no member is touched
    // before this test.
    if (safe == nullptr || detectAttachment == nullptr)
        return;
    grabKeyboardFocus();
    if (vantor4::ui::isResetClick (e.mods))
    {
        setDetectToDefault();
        return;
    }
    // The drag starts from the line's own frequency and not from the pointer's, so grabbing it a
    // few pixels off does not make it jump.
    dragLogFrequency = std::log ((double)detectHz);
    lastMouseX = e.position.x;
    dragging = true;
    detectAttachment->beginGesture();
}

// Adds up pointer movement in log frequency, so going in or out of fine mode in mid-drag causes no
// jump. On a plot 400 pixels wide, 40 pixels to the right take 200 Hz to about 302 Hz, or to about
// 208 Hz when fine.
void HwScreenComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    const double factor = vantor4::ui::isFineGesture (e.mods) ? 0.1 : 1.0;
    const double width = std::max ((double)getWidth() - 4.0 * uiScale, 0.0);
    if (width > 0.0)
        dragLogFrequency += kLogSpan * (double)(e.position.x - lastMouseX) / width * factor;
    lastMouseX = e.position.x;
    // The running sum itself is limited, so after overshooting 100 or 500 Hz the line moves as
    // soon as the pointer turns back.
    dragLogFrequency = juce::jlimit (std::log (100.0), std::log (500.0), dragLogFrequency);
    detectAttachment->setValueAsPartOfGesture ((float)std::exp (dragLogFrequency));
}

void HwScreenComponent::mouseUp (const juce::MouseEvent&)
{
    endDetectDrag();
}

void HwScreenComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    setKeyboardFocusVisible (false);
    if (!e.mods.isLeftButtonDown() || !hitsDetectLine (e.position))
        return;
    juce::Component::SafePointer<HwScreenComponent> safe (this);
    endDetectDrag();
    if (onInteraction != nullptr)
        onInteraction();
    if (safe != nullptr)
        setDetectToDefault();
}

void HwScreenComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    setKeyboardFocusVisible (false);
    // During a drag the wheel is ignored, so the two kinds of gesture do not overlap.
    if (!hitsDetectLine (e.position) || dragging)
        return;
    const int steps = wheel.stepsFor (details, e.eventTime.toMilliseconds());
    // Movement too small for a whole step changes no value but keeps an open gesture from being
    // closed in between.
    if (steps == 0)
        coalescer.keepOpen();
    else
        nudgeDetect (steps, e.mods.isShiftDown());
}

// Escape ends the gesture and leaves the value where it is. Keys with Ctrl or Alt are passed on,
// except Escape. During a drag the arrow keys are taken but change nothing.
bool HwScreenComponent::keyPressed (const juce::KeyPress& key)
{
    setKeyboardFocusVisible (true);
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        endDetectDrag();
        return true;
    }
    if (key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown())
        return false;
    const bool up = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey;
    const bool down = code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey;
    if (!up && !down)
        return false;
    if (!dragging)
        nudgeDetect (up ? 1 : -1, key.getModifiers().isShiftDown());
    return true;
}

// Closes wheel and key gestures but leaves a drag alone, as its end comes from mouseUp.
void HwScreenComponent::mouseExit (const juce::MouseEvent&)
{
    coalescer.flush();
    wheel = {};
}

void HwScreenComponent::visibilityChanged()
{
    // A hidden screen may never get its mouseUp, which would leave the gesture open at the host.
    if (!isShowing())
        endDetectDrag();
}

void HwScreenComponent::focusLost (FocusChangeType)
{
    keyboardFocusVisible = false;
    endDetectDrag();
    // Needed because endDetectDrag repaints only when it ends a drag, and the focus mark has to go
    // in any case.
    repaint();
}

juce::MouseCursor HwScreenComponent::getMouseCursor()
{
    return dragging ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor;
}

void HwScreenComponent::resized()
{
    // The kept picture no longer fits the new size, so it is dropped, and dirty makes the next
    // refresh repaint everything.
    background = {};
    dirty = true;
}
} // namespace marrish::hw
