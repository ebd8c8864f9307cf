#pragma once

#include "shared/ui/PrecisionLookAndFeel.h"

namespace mbcui
{
// The multiband window's look: the kit's precision look with the multiband
// dial (ring 3 px inside the square, body 7 px inside the ring) on sliders
// marked "brisundPrecision", and row knobs ("brisundUtility") drawn 6 px
// larger each side.
class MbLookAndFeel : public vantor4::glass::PrecisionLookAndFeel
{
public:
    static inline const juce::Identifier precisionProperty{ "brisundPrecision" };
    static inline const juce::Identifier utilityProperty{ "brisundUtility" };
    static constexpr vantor4::glass::PrecisionDialProportions dialProportions{ 3.0f, 7.0f };

    MbLookAndFeel();
    ~MbLookAndFeel() override;

    // Panel colour from a band colour: warm hues (32 to 100 degrees) are
    // pulled up to 9.5 degrees toward red and made up to 16 % more saturated;
    // others come back unchanged.
    static juce::Colour panelTint (juce::Colour c);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MbLookAndFeel)
};
} // namespace mbcui
