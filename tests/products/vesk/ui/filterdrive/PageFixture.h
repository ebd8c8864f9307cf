#pragma once

#include "products/vesk/ui/layout/FaceLayout.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

// A page on the face at its place in the plate, at the face's scale.
namespace vesk::ui::filterdrive_test
{
struct PageFixture : controls_test::ControlsFixture
{
    template <typename Page> Page& mount (Page& page)
    {
        face.addAndMakeVisible (page);
        page.setBounds (
            layout::toLocal (page.glassBounds (layout::face()), juce::Point<int>(), (float)face.getWidth() / 1280.0f));
        return page;
    }

    // Has the tree record its parameters' changes now (in the undo history too).
    void flushTree() { juce::ignoreUnused (processor->parameters.copyState()); }
};
} // namespace vesk::ui::filterdrive_test
