#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace mbcui
{
struct EditorSize
{
    static constexpr int defaultWidth = 1120, defaultHeight = 800;
    static constexpr int minWidth = 924, minHeight = 660;
    static constexpr int maxWidth = 1680, maxHeight = 1200;
};

// Every rectangle of the multiband window for one window size. The window is
// designed at 1120 x 800; lengths scale by c = min(h / 800, w / 1120),
// limited to 0.72 .. 1.35, each to the nearest pixel.
struct EditorLayout
{
    double c = 1.0;
    float knobScale = 1.0f; // c to two decimals

    juce::Rectangle<int> header, headerInner;
    juce::Rectangle<int> presetBox, slotA, slotB, copy, undo, redo, linkAll, options;

    juce::Rectangle<int> driveStrip, inDrive, driveMode, oversampling, comp, outExciter, flow;
    juce::Rectangle<int> footer, lookahead, mix, output, footerMiddle;

    juce::Rectangle<int> display;
    int displayLeftMargin = 0, displayRightMargin = 0, displayBottomMargin = 0;
    juce::Rectangle<int> inMeter, outMeter;
    juce::Rectangle<int> bandBar, floatingBar;
};

EditorLayout computeEditorLayout (int width, int height);

// The band control bar: the status line and ON, SOLO, MUTE in its title row,
// the eight knobs side by side and the DETECT and MODE selectors on the right.
struct BandBarLayout
{
    juce::Rectangle<int> status, on, solo, mute, detect, mode;
    std::array<juce::Rectangle<int>, 8> knobs;
};

BandBarLayout computeBandBarLayout (juce::Rectangle<int> bandBar, double c);

// The window's scale for a size.
double editorScale (int width, int height);

// Resizable by the host with a corner resizer inside the window's limits, at its default size.
void setUpWindow (juce::AudioProcessorEditor& editor);
} // namespace mbcui
