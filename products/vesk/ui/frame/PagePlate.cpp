/*
 * Supplies the default page bounds around the face's panel and a default animation step that
 * requests no repaint.
 */
#include "products/vesk/ui/frame/PagePlate.h"

namespace vesk::ui::frame
{
juce::Rectangle<int> PagePlate::glassBounds (const layout::Face& face) const
{
    const auto p = face.panel;
    return { p.getX() - 8, p.getY() - 8, p.getWidth() + 16, p.getHeight() + 12 };
}

bool PagePlate::advance (float)
{
    return false;
}
} // namespace vesk::ui::frame
