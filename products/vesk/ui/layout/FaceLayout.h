#pragma once

#include <juce_graphics/juce_graphics.h>

// The face's fixed parts as rectangles of the 1280 x 860 design ("1x"),
// shared by the frame, header, rail, strip and editor so they agree to the
// pixel. Components map the rows they need with toLocal.
namespace vesk::ui::layout
{
inline constexpr int kDesignWidth = 1280;
inline constexpr int kDesignHeight = 860;

struct Face
{
    using R = juce::Rectangle<int>;

    R header{ 0, 0, 1280, 48 };
    R rail{ 0, 48, 1280, 48 };
    R plate{ 0, 96, 1280, 624 };
    R strip{ 0, 720, 1280, 140 };
    R logo{ 24, 14, 96, 20 };
    R logoRule{ 132, 14, 1, 20 };
    R productWord{ 144, 17, 48, 14 };
    R presetRocker{ 228, 6, 24, 36 };
    R presetName{ 264, 9, 312, 18 };
    R presetLine{ 264, 28, 312, 14 };
    R saveKey{ 928, 8, 64, 32 };
    R tuningTag{ 680, 17, 200, 14 };
    R libraryKey{ 1000, 8, 96, 32 };
    R optionsKey{ 1224, 8, 32, 32 };
    int railRuleY = 95; // the rule under the rail is drawn at railRuleY + 1
    R windowTall{ 24, 104, 608, 608 };
    R panel{ 648, 104, 608, 384 };
    R panelRule{ 648, 494, 608, 3 };
    R sill{ 640, 488, 616, 76 };
    R macroRow{ 648, 562, 608, 150 };
    R windowShort{ 24, 504, 608, 208 };
    R voiceModeSlot{ 648, 526, 192, 16 };
    R voiceModeWords{ 648, 504, 192, 14 };
    R chordGlideKey{ 856, 504, 144, 32 };
    R chordGlideState{ 856, 538, 144, 14 };
    R cleanLegatoKey{ 1016, 506, 112, 28 };
    R cleanLegatoNote{ 1016, 538, 112, 14 };
    R glideGroove{ 1140, 504, 54, 54 };
    R glideKnob{ 1147, 511, 40, 40 };
    R glideValue{ 1204, 507, 52, 16 };
    R glideCaption{ 1204, 523, 52, 14 };
    R glideCurve{ 1204, 540, 52, 12 };
    R keyBedLip{ 136, 722, 1008, 8 };
    R keys{ 136, 732, 1008, 112 };
    R keyBedFoot{ 136, 846, 1008, 12 };
    R octaveCheek{ 0, 720, 136, 140 };
    R octaveCaption{ 24, 740, 104, 14 };
    R octaveValue{ 24, 758, 104, 16 };
    R outCheek{ 1144, 720, 136, 140 };
    R outKnob{ 1160, 748, 48, 48 };
    R outValue{ 1152, 804, 72, 16 };
    R outCaption{ 1152, 822, 72, 14 };
};

// The one face layout; thread-safe one-time initialisation.
const Face& face();

// A design rectangle in the pixels of a parent whose design origin is
// `origin`, at scale s: both edges rounded (halves to even), a non-empty
// rectangle at least 1 pixel wide and high.
juce::Rectangle<int> toLocal (juce::Rectangle<int> r, juce::Point<int> origin, float s);
juce::Rectangle<int> toLocal (juce::Rectangle<int> r, juce::Rectangle<int> parent, float s);
} // namespace vesk::ui::layout
