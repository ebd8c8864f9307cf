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
// (null while the strip has none).
std::unique_ptr<frame::PagePlate> makePage (frame::PageId page, VeskAudioProcessor& processor,
                                            frame::MacroRow* macroRow);

// Pages are built in this order (each page's constructor may read what the
// ones before it set up in the processor).
inline constexpr frame::PageId pageBuildOrder[] = { frame::PageId::Drive,  frame::PageId::Effects,
                                                    frame::PageId::Filter, frame::PageId::Output,
                                                    frame::PageId::Voice,  frame::PageId::Motion,
                                                    frame::PageId::Source, frame::PageId::Play };
} // namespace vesk::ui::editor
