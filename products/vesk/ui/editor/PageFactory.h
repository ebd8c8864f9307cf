#pragma once

#include "products/vesk/ui/frame/PagePlate.h"

#include <memory>

class VeskAudioProcessor;

namespace vesk::ui::frame
{
class MacroRow;
}

namespace vesk::ui::editor
{
// The plate's page for an id: the page's own class once it is built, an
// empty plate until then. The Play page also gets the frame's macro row
// (null while the strip has none). A page's construction reads the processor
// and changes nothing in it, so pages may be built in any order.
std::unique_ptr<frame::PagePlate> makePage (frame::PageId page, VeskAudioProcessor& processor,
                                            frame::MacroRow* macroRow);
} // namespace vesk::ui::editor
