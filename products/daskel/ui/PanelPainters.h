#pragma once

#include <juce_graphics/juce_graphics.h>

// The small drawing primitives the vocal chain's panel controls and the
// faceplate share. Stateless; message thread, inside paint calls.
namespace daskel::hw
{
// Draws a plate picture (latch, plate button) so that the middle 49.67 % of
// its width spans the area and its point at 45.45 % of the height lies on the
// area's vertical centre. Nothing for a null image or an empty clip.
void drawPlateImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area);

// The screen's light spill: the top 72 % of "spill_bottom_png" stretched
// over the area at the opacity (clamped to 0..1); nothing at 0.004 or less,
// outside the clip or without the image. The context's opacity is 1 after.
void drawSpill (juce::Graphics& g, juce::Rectangle<int> area, float opacity);

// Brushed metal: the base colour, a vertical sheen and one line of noise a
// row whose strength is the grain amount.
void paintBrushedPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float grain);

// paintBrushedPanel into a clear image at a scale, with the same pixels: where
// the panel covers a column wholly each row is one colour, so one column is
// painted and copied along the rows, the partly covered ones painted as usual.
void paintBrushedPanelInto (juce::Image& image, float scale, juce::Rectangle<float> area, juce::Colour base,
                            float grain);

// Sets columns [left, right) of the image to column x of `column`, row by row
// (same format; nothing otherwise).
void spreadColumn (const juce::Image& column, int x, juce::Image& image, int left, int right);

// The signed alpha of row i of paintBrushedPanel: white above 0, black below.
float brushedRowValue (int row, float grain);

// One-pixel light top and left edges, dark bottom and right edges.
void drawEdgeLight (juce::Graphics& g, juce::Rectangle<float> area, float strength);

// A slotted screw head; the slot turned by the angle in degrees.
void drawScrew (juce::Graphics& g, float centreX, float centreY, float radius, float angleDegrees);

// An engraved panel label on one line, shortened with an ellipsis when it
// does not fit: lit in engraveLit, else engrave at the dim alpha; from 15 px
// up with a dark copy above and a light one below.
void drawPanelLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float fontHeight,
                     float extraKerning, juce::Justification justification, bool selected, float dimAlpha);
} // namespace daskel::hw
