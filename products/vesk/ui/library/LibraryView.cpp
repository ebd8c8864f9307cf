#include "products/vesk/ui/library/LibraryView.h"

#include "products/vesk/processor/VeskAudioProcessor.h"

namespace vesk::ui::library
{
LibraryView::LibraryView (VeskAudioProcessor& p) : processor (p)
{
    setOpaque (true);
    setWantsKeyboardFocus (false);
}

LibraryView::~LibraryView() = default;

void LibraryView::open (bool) {}

int LibraryView::getNumRows() const
{
    return 0;
}

int LibraryView::getSelectedRow() const
{
    return -1;
}

void LibraryView::selectRow (int) {}
void LibraryView::loadRow (int) {}
void LibraryView::selectCurrentRow (bool) {}
void LibraryView::repaintList() {}
void LibraryView::refreshMacros() {}
void LibraryView::setMacroGlow (bool) {}

bool LibraryView::advanceLens (float)
{
    return false;
}

void LibraryView::focusSaveName() {}

void LibraryView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141519));
}
} // namespace vesk::ui::library
