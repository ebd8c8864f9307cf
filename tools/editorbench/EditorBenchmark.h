#pragma once

#include "tools/editorbench/ProductFactories.h"
#include "tools/editorbench/ThreadCpu.h"

#include <juce_core/juce_core.h>

namespace talvane::bench
{
// How long each stretch runs, in seconds.
struct BenchTiming
{
    double open = 5.0;
    double idle = 10.0;
    double silent = 10.0;
    double playing = 10.0;
    double frames = 5.0;

    BenchTiming scaled (double factor) const
    {
        return { open * factor, idle * factor, silent * factor, playing * factor, frames * factor };
    }
};

// One window's cost: process CPU in the first seconds after it was asked
// for, then shares of a core idle with no audio, with silence fed at real
// time (a host playing an empty track) and with noise fed at real time
// (meters and displays moving); the audio thread's own time apart.
struct WindowCost
{
    double openSeconds = 0.0;
    double openMessageSeconds = 0.0;
    CpuShares idle, silent, playing;
};

struct HostedFigures
{
    bool ok = false;
    juce::String error;
    int width = 0, height = 0;
    WindowCost editor, empty; // the empty window has the editor's size; the plug-in stays loaded
};

// The built VST3 loaded through JUCE's hosting, its editor opened in a
// desktop window at its default size, then an empty window of that size.
HostedFigures runHostedEditor (const juce::File& vst3Binary, const BenchTiming& timing);

// Paint time of the whole window per painted frame (thread CPU, ms) while
// audio plays, and of a full repaint.
struct PaintCost
{
    int width = 0, height = 0;
    int frames = 0;
    double framesPerSecond = 0.0;
    double messageThreadShare = 0.0; // per cent of a core
    double medianMs = 0.0, meanMs = 0.0, p95Ms = 0.0, worstMs = 0.0;
    double fullLeastMs = 0.0, fullMeanMs = 0.0, fullWorstMs = 0.0;
    double settleFirstMs = 0.0, settleWorstMs = 0.0; // paints on taking the size, caches built
    double settleCpuMs = 0.0;                        // all the message thread's CPU from setSize until settled (2 s)
};

struct FrameFigures
{
    bool ok = false;
    juce::String error;
    PaintCost atDefault, atLargest;
    // An empty opaque window's first paint on taking the editor's largest
    // size from its default one: the floor a new window image sets.
    double emptyFirstMs = 0.0;
};

// The product's editor in this process (same JUCE and renderer as in a host)
// at its default and its largest size.
FrameFigures runFrameCost (const ProductFactory& product, const BenchTiming& timing);

// Which components paint, how often and how long, idle and with audio: a
// list for finding where a window's time goes (at the default size, or at
// the largest when `largest` is set).
void runPaintCensus (const ProductFactory& product, const BenchTiming& timing, bool largest);

// Snapshots of the settled editor at its default and largest size, while
// noise plays, and after it stopped, as PNG files in `folder`.
void writeSnapshots (const ProductFactory& product, const juce::File& folder);

// The editor's largest size its own limits allow.
juce::Rectangle<int> largestEditorSize (juce::AudioProcessorEditor& editor);

// One line of figures a child run prints and the parent reads back.
juce::String toLine (const HostedFigures& figures);
juce::String toLine (const FrameFigures& figures);
bool fromLine (const juce::String& line, HostedFigures& figures);
bool fromLine (const juce::String& line, FrameFigures& figures);

// The table of all products, before the header line and rows.
void printTable (const juce::StringArray& names, const juce::Array<HostedFigures>& hosted,
                 const juce::Array<FrameFigures>& frames);
} // namespace talvane::bench
